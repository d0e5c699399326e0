#include "tools/gridkit/formats/tiff_client.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "tools/gridkit/failure.h"

namespace gridkit {

// Where libtiff's bytes come from or go, and where libtiff is in them: libtiff seeks as it
// pleases, and the stream is moved there only when read or written.
struct TiffClient::Channel {
  ByteInput* input = nullptr;
  ByteOutput* output = nullptr;
  std::uint64_t position = 0;
  std::optional<std::uint64_t> stream_position;  // none until known
  std::uint64_t written_end = 0;
  std::string error;
  std::exception_ptr stream_failure;

  template <typename Seek>
  void move_stream(Seek seek) {
    if (stream_position != position) seek(position);
    stream_position = position;
  }
};

namespace {

using Channel = TiffClient::Channel;

Channel& channel_of(thandle_t handle) { return *static_cast<Channel*>(handle); }

// libtiff is C: nothing may be thrown through it. A failure is kept and reported as an error.
template <typename Transfer>
tmsize_t transferred(Channel& channel, Transfer transfer) {
  if (channel.stream_failure) return -1;
  try {
    return transfer();
  } catch (...) {
    channel.stream_failure = std::current_exception();
    return -1;
  }
}

tmsize_t read_bytes(thandle_t handle, void* destination, tmsize_t count) {
  Channel& channel = channel_of(handle);
  if (count < 0) return -1;
  return transferred(channel, [&] {
    const std::span into(static_cast<std::uint8_t*>(destination), static_cast<std::size_t>(count));
    std::size_t got = 0;
    if (channel.input != nullptr) {
      channel.move_stream([&](std::uint64_t offset) { channel.input->seek(offset); });
      got = channel.input->read(into);
    } else {
      channel.move_stream([&](std::uint64_t offset) { channel.output->seek(offset); });
      got = channel.output->read(into);
    }
    channel.position += got;
    channel.stream_position = channel.position;
    return static_cast<tmsize_t>(got);
  });
}

tmsize_t write_bytes(thandle_t handle, void* source, tmsize_t count) {
  Channel& channel = channel_of(handle);
  if (channel.output == nullptr || count < 0) return -1;
  return transferred(channel, [&] {
    channel.move_stream([&](std::uint64_t offset) { channel.output->seek(offset); });
    channel.output->write({static_cast<const std::uint8_t*>(source), std::size_t(count)});
    channel.position += static_cast<std::uint64_t>(count);
    channel.stream_position = channel.position;
    channel.written_end = std::max(channel.written_end, channel.position);
    return count;
  });
}

toff_t size_of(thandle_t handle) {
  const Channel& channel = channel_of(handle);
  if (channel.input != nullptr) return channel.input->size().value_or(0);
  return channel.written_end;
}

toff_t seek_to(thandle_t handle, toff_t offset, int whence) {
  Channel& channel = channel_of(handle);
  const std::uint64_t base = whence == SEEK_CUR   ? channel.position
                             : whence == SEEK_END ? size_of(handle)
                                                  : 0;
  // libtiff passes a negative offset from the end or the current place as its two's complement.
  channel.position = base + offset;
  return channel.position;
}

int close_nothing(thandle_t) { return 0; }

int map_nothing(thandle_t, void**, toff_t*) { return 0; }

void unmap_nothing(thandle_t, void*, toff_t) {}

constexpr const char* STREAM_NAME = "stream";

// libtiff names the part that failed, or the file, which here says nothing.
int keep_first_error(TIFF*, void* user_data, const char* module, const char* format,
                     va_list arguments) {
  std::string& error = static_cast<Channel*>(user_data)->error;
  if (error.empty()) {
    char message[512];
    std::vsnprintf(message, sizeof message, format, arguments);
    const bool named = module != nullptr && std::strcmp(module, STREAM_NAME) != 0;
    error = named ? std::string(module) + ": " + message : message;
  }
  return 1;
}

int drop_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// libtiff knows the GeoTIFF tags and GDAL's nodata and metadata tags by number only; told their
// types, it reads and writes them as any other. (libgeotiff would tell it the same, but it links
// PROJ and through it some forty libraries that every run of gridkit would load: 12 ms of each
// start.)
TIFFExtendProc next_extender = nullptr;

void add_geotiff_tags(TIFF* tiff) {
  static char pixel_scale[] = "ModelPixelScale";
  static char tie_points[] = "ModelTiepoint";
  static char transformation[] = "ModelTransformation";
  static char key_directory[] = "GeoKeyDirectory";
  static char double_params[] = "GeoDoubleParams";
  static char ascii_params[] = "GeoAsciiParams";
  static char nodata[] = "GDALNoDataValue";
  static char metadata[] = "GDALMetadata";
  constexpr short ANY = TIFF_VARIABLE;
  static const TIFFFieldInfo fields[] = {
      {GEOTIFF_PIXEL_SCALE, ANY, ANY, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, pixel_scale},
      {GEOTIFF_TIE_POINTS, ANY, ANY, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, tie_points},
      {GEOTIFF_TRANSFORMATION, ANY, ANY, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, transformation},
      {GEOTIFF_KEY_DIRECTORY, ANY, ANY, TIFF_SHORT, FIELD_CUSTOM, 1, 1, key_directory},
      {GEOTIFF_DOUBLE_PARAMS, ANY, ANY, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, double_params},
      {GEOTIFF_ASCII_PARAMS, ANY, ANY, TIFF_ASCII, FIELD_CUSTOM, 1, 0, ascii_params},
      {TIFFTAG_GDAL_NODATA, ANY, ANY, TIFF_ASCII, FIELD_CUSTOM, 1, 0, nodata},
      {TIFFTAG_GDAL_METADATA, ANY, ANY, TIFF_ASCII, FIELD_CUSTOM, 1, 0, metadata},
  };
  TIFFMergeFieldInfo(tiff, fields, sizeof fields / sizeof fields[0]);
  if (next_extender != nullptr) next_extender(tiff);
}

void know_geotiff_tags() {
  static const bool known = [] {
    next_extender = TIFFSetTagExtender(add_geotiff_tags);
    return true;
  }();
  (void)known;
}

struct OptionsFreer {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

}  // namespace

TiffClient::TiffClient(std::unique_ptr<Channel> channel, const char* mode)
    : channel_(std::move(channel)) {
  know_geotiff_tags();
  const std::unique_ptr<TIFFOpenOptions, OptionsFreer> options(TIFFOpenOptionsAlloc());
  if (!options) throw Failure("TIFF library: out of memory");
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keep_first_error, channel_.get());
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), drop_warning, nullptr);
  // No single block libtiff takes for a file may be larger than a whole grid.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(GRID_BYTE_LIMIT));
  tiff_.reset(TIFFClientOpenExt(STREAM_NAME, mode, channel_.get(), read_bytes, write_bytes, seek_to,
                                close_nothing, size_of, map_nothing, unmap_nothing, options.get()));
}

TiffClient::TiffClient(TiffClient&&) noexcept = default;
TiffClient::~TiffClient() = default;

TiffClient TiffClient::reading(ByteInput& input) {
  auto channel = std::make_unique<Channel>();
  channel->input = &input;
  TiffClient client(std::move(channel), "r");
  client.rethrow_stream_failure();
  if (!client.tiff_) throw FormatRefusal("is not a readable TIFF: " + client.error());
  return client;
}

TiffClient TiffClient::writing(ByteOutput& output, bool bigtiff) {
  auto channel = std::make_unique<Channel>();
  channel->output = &output;
  TiffClient client(std::move(channel), bigtiff ? "w8" : "w");
  client.check_written();
  if (!client.tiff_) throw Failure("TIFF encoder: " + client.error());
  return client;
}

std::string TiffClient::error() const {
  return channel_->error.empty() ? "libtiff gave no reason" : channel_->error;
}

void TiffClient::rethrow_stream_failure() const {
  if (channel_->stream_failure) std::rethrow_exception(channel_->stream_failure);
}

void TiffClient::check_written() const {
  rethrow_stream_failure();
  if (!channel_->error.empty()) throw Failure("TIFF encoder: " + error());
}

void TiffClient::close_written() {
  const bool flushed = TIFFFlush(tiff_.get()) == 1;
  tiff_.reset();
  check_written();
  if (!flushed) throw Failure("TIFF encoder: " + error());
}

}  // namespace gridkit
