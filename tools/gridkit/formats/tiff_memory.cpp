#include "tools/gridkit/formats/tiff_memory.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "tools/gridkit/failure.h"

namespace gridkit {

struct TiffMemory::Buffer {
  ByteView input;
  Bytes output;
  bool writes = false;
  std::uint64_t position = 0;
  std::string error;

  ByteView contents() const { return writes ? ByteView(output) : input; }
};

namespace {

using Buffer = TiffMemory::Buffer;

Buffer& buffer_of(thandle_t handle) { return *static_cast<Buffer*>(handle); }

tmsize_t read_bytes(thandle_t handle, void* destination, tmsize_t count) {
  Buffer& buffer = buffer_of(handle);
  const ByteView contents = buffer.contents();
  if (count < 0 || buffer.position >= contents.size()) return 0;
  const auto length =
      std::min<std::uint64_t>(static_cast<std::uint64_t>(count), contents.size() - buffer.position);
  std::memcpy(destination, contents.data() + buffer.position, length);
  buffer.position += length;
  return static_cast<tmsize_t>(length);
}

tmsize_t write_bytes(thandle_t handle, void* source, tmsize_t count) {
  Buffer& buffer = buffer_of(handle);
  if (!buffer.writes || count < 0) return -1;
  const std::uint64_t end = buffer.position + static_cast<std::uint64_t>(count);
  if (end > buffer.output.size()) buffer.output.resize(end);
  std::memcpy(buffer.output.data() + buffer.position, source, static_cast<std::size_t>(count));
  buffer.position = end;
  return count;
}

toff_t seek_to(thandle_t handle, toff_t offset, int whence) {
  Buffer& buffer = buffer_of(handle);
  const std::uint64_t base = whence == SEEK_CUR   ? buffer.position
                             : whence == SEEK_END ? buffer.contents().size()
                                                  : 0;
  // libtiff passes a negative offset from the end or the current place as its two's complement.
  buffer.position = base + offset;
  return buffer.position;
}

int close_nothing(thandle_t) { return 0; }

toff_t size_of(thandle_t handle) { return buffer_of(handle).contents().size(); }

int map_nothing(thandle_t, void**, toff_t*) { return 0; }

void unmap_nothing(thandle_t, void*, toff_t) {}

constexpr const char* MEMORY_NAME = "memory";

// libtiff names the part that failed, or the file, which here says nothing.
int keep_first_error(TIFF*, void* user_data, const char* module, const char* format,
                     va_list arguments) {
  std::string& error = static_cast<Buffer*>(user_data)->error;
  if (error.empty()) {
    char message[512];
    std::vsnprintf(message, sizeof message, format, arguments);
    const bool named = module != nullptr && std::strcmp(module, MEMORY_NAME) != 0;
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

TiffMemory::TiffMemory(std::unique_ptr<Buffer> buffer, const char* mode)
    : buffer_(std::move(buffer)) {
  know_geotiff_tags();
  const std::unique_ptr<TIFFOpenOptions, OptionsFreer> options(TIFFOpenOptionsAlloc());
  if (!options) throw Failure("TIFF library: out of memory");
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keep_first_error, buffer_.get());
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), drop_warning, nullptr);
  // No single block libtiff takes for a file may be larger than a whole grid.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(GRID_BYTE_LIMIT));
  tiff_.reset(TIFFClientOpenExt(MEMORY_NAME, mode, buffer_.get(), read_bytes, write_bytes, seek_to,
                                close_nothing, size_of, map_nothing, unmap_nothing, options.get()));
}

TiffMemory::TiffMemory(TiffMemory&&) noexcept = default;
TiffMemory::~TiffMemory() = default;

TiffMemory TiffMemory::reading(ByteView bytes) {
  auto buffer = std::make_unique<Buffer>();
  buffer->input = bytes;
  TiffMemory memory(std::move(buffer), "r");
  if (!memory.tiff_) throw FormatRefusal("is not a readable TIFF: " + memory.error());
  return memory;
}

TiffMemory TiffMemory::writing() {
  auto buffer = std::make_unique<Buffer>();
  buffer->writes = true;
  TiffMemory memory(std::move(buffer), "w");
  if (!memory.tiff_) throw Failure("TIFF encoder: " + memory.error());
  return memory;
}

std::string TiffMemory::error() const {
  return buffer_->error.empty() ? "libtiff gave no reason" : buffer_->error;
}

Bytes TiffMemory::finish() {
  const bool written = TIFFWriteDirectory(tiff_.get()) == 1;
  tiff_.reset();
  if (!written || !buffer_->error.empty()) throw Failure("TIFF encoder: " + error());
  return std::move(buffer_->output);
}

}  // namespace gridkit
