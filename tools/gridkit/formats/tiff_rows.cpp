/*
 * Turns TIFFs into bands of rows and bands of rows into TIFFs. Reading follows one running row
 * number that goes down the first band and then down the next; it is split into a band and a row
 * of that band, and TiffPlaneRows decodes the block holding that row. Writing sets the tags when
 * the sink is made, passes each batch of rows to the block writer, and needs finish as the last
 * call to close the file.
 */
#include "tools/gridkit/formats/tiff_rows.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "tools/gridkit/formats/tiff_blocks.h"
#include "tools/gridkit/formats/tiff_fields.h"
#include "tools/gridkit/formats/tiff_memory.h"

namespace gridkit {

namespace {

// An input that does not seek (a pipe) held whole, as libtiff must read where the directories say.
struct HeldInput {
  Bytes bytes;
  MemoryInput input{bytes};
};

std::unique_ptr<HeldInput> held_whole(ByteInput& input) {
  auto held = std::make_unique<HeldInput>();
  Bytes chunk(1 << 20);
  // A read of 0 bytes ends the loop, so the input is taken to its end.
  while (const std::size_t got = input.read(chunk)) {
    held->bytes.insert(held->bytes.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(got));
  }
  // Made again now that the bytes are complete: the one made with the struct was given an empty
  // vector, whose storage changed as it grew.
  held->input = MemoryInput(held->bytes);
  return held;
}

class TiffRows final : public RowSource {
 public:
  // Each initialiser uses members set before it: the client reads from held_ when there is one,
  // the header comes through the client, and plane_rows_ keeps a reference to client_. The fields
  // must therefore stay declared in this order. Without held_, input.size() must have a value,
  // which open_tiff_rows sees to.
  TiffRows(ByteInput& input, std::unique_ptr<HeldInput> held)
      : held_(std::move(held)),
        client_(TiffClient::reading(held_ ? held_->input : input)),
        header_(read_tiff_header(client_.tiff(), held_ ? held_->bytes.size() : *input.size())),
        interleaved_(header_.bands > 1 && planar_config() == PLANARCONFIG_CONTIG),
        sample_(sample_bytes(header_.type)),
        plane_rows_(client_, header_.size, interleaved_ ? sample_ * header_.bands : sample_) {}

  const GridHeader& header() const override { return header_; }

  // Rows of the first band, then of the next, as the file's planes hold them; an interleaved
  // file's pixels are dealt out a row at a time.
  SizedGrid next_rows(std::int32_t count) override {
    const std::int32_t height = header_.size.height;
    const std::int64_t last = std::int64_t(height) * header_.bands;
    // With 3 bands of height 100 and next_row_ at 250, a count of 64 gives the 50 rows left,
    // starting at plane 2, row 50. A batch may also run from one band into the next.
    const auto rows = static_cast<std::int32_t>(std::min<std::int64_t>(count, last - next_row_));
    // Past the last row there is none to give: a grid of no rows is refused.
    SizedGrid band({header_.size.width, rows}, header_.type);
    const std::size_t row_bytes = std::size_t(header_.size.width) * sample_;
    for (std::int32_t row = 0; row < rows; ++row, ++next_row_) {
      const auto plane = static_cast<std::uint16_t>(next_row_ / height);
      const auto plane_row = static_cast<std::int32_t>(next_row_ % height);
      std::uint8_t* into = band.bytes().data() + std::size_t(row) * row_bytes;
      if (interleaved_) {
        read_interleaved(plane, plane_row, into);
      } else {
        plane_rows_.read(plane, plane_row, 1, into);
      }
    }
    return band;
  }

  bool seeks() const override { return true; }
  void go_to_row(std::int32_t row) override { next_row_ = row; }
  void finish() override {}

 private:
  // Runs while the constructor is still initialising members, so it may use only client_.
  std::uint16_t planar_config() const {
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(client_.tiff(), TIFFTAG_PLANARCONFIG, &planar);
    return planar;
  }

  // An interleaved file has just plane 0, whose rows hold every band's samples; this picks one
  // band's out of them. With 3 bands of 2-byte samples a pixel is 6 bytes, so column 4 of band 1
  // is copied from byte 26 of the row to byte 8 of `into`.
  void read_interleaved(std::uint16_t band, std::int32_t row, std::uint8_t* into) {
    const std::size_t pixel = sample_ * std::size_t(header_.bands);
    pixels_.resize(std::size_t(header_.size.width) * pixel);
    plane_rows_.read(0, row, 1, pixels_.data());
    for (std::int32_t column = 0; column < header_.size.width; ++column) {
      std::memcpy(into + std::size_t(column) * sample_,
                  pixels_.data() + std::size_t(column) * pixel + band * sample_, sample_);
    }
  }

  std::unique_ptr<HeldInput> held_;
  TiffClient client_;
  GridHeader header_;
  bool interleaved_;
  std::size_t sample_;
  TiffPlaneRows plane_rows_;
  Bytes pixels_;
  // Counts rows across all bands, in 64 bits because height times bands can pass 32.
  std::int64_t next_row_ = 0;
};

class TiffSink final : public RowSink {
 public:
  // BigTIFF has to be settled as the file is opened, since its header and offsets differ from a
  // classic TIFF's. The tags follow in the body, before any block is written.
  TiffSink(ByteOutput& output, const GridHeader& header, const TiffLayout& layout)
      : client_(TiffClient::writing(
            output,
            layout.bigtiff || needs_bigtiff(layout, header.size, header.type, header.bands))),
        writer_(client_.tiff(), header.size, header.type, layout, std::size_t(header.bands)) {
    set_image_fields(client_.tiff(), header.size, header.type, layout);
    set_band_fields(client_.tiff(), std::size_t(header.bands), header.geo);
    set_geotiff_fields(client_.tiff(), header.geo);
  }

  void write_rows(const SizedGrid& rows) override {
    writer_.write_rows(rows);
    client_.check_written();
  }

  void finish() override {
    // Tested before closing, so that a grid cut short is reported rather than closed as a finished
    // file.
    if (!writer_.done()) throw Failure("TIFF encoder: the rows ended before the grid's last");
    client_.close_written();
  }

 private:
  TiffClient client_;
  TiffBlockWriter writer_;
};

}  // namespace

std::unique_ptr<RowSource> open_tiff_rows(ByteInput& input, const RawShape&) {
  return std::make_unique<TiffRows>(input, input.size() ? nullptr : held_whole(input));
}

std::unique_ptr<RowSink> create_tiff_rows(ByteOutput& output, const GridHeader& header, RawLayout) {
  const TiffLayout layout = header.tiff_layout.value_or(TiffLayout{});
  if (layout.organisation == TiffOrganisation::cog) {
    throw FormatRefusal(
        "a Cloud Optimized GeoTIFF is written from a grid held whole, its overviews before "
        "it in the file; write it --tiff tiled, or give it the --memory to be held whole");
  }
  if (!output.seeks()) {
    throw FormatRefusal(
        "a TIFF written a band of rows at a time goes to a new file, which libtiff goes back "
        "in to link its directory; not to a pipe or a device");
  }
  return std::make_unique<TiffSink>(output, header, layout);
}

}  // namespace gridkit
