/*
 * Serves rows that lie back to back in a file, and cuts bands into slices for the sinks. A source
 * tracks the next row across all bands, reads each request straight into a grid and lets the
 * layout's callback convert it in place. The data's length is checked on opening where the input
 * knows its size; otherwise a short read or leftover bytes in finish() reveal a mismatch.
 */
#include "tools/gridkit/formats/packed_rows.h"

#include <algorithm>

namespace gridkit {

namespace {

class PackedRows final : public RowSource {
 public:
  PackedRows(ByteInput& input, GridHeader header, PackedLayout layout)
      : input_(input), header_(std::move(header)), layout_(std::move(layout)) {
    if (const std::optional<std::uint64_t> size = input_.size()) {
      // The min keeps the subtraction from wrapping when the file ends inside its header: 100
      // bytes with data from 128 count as 0 bytes of data.
      const std::uint64_t data = *size - std::min(*size, layout_.data_start);
      if (data != grid_bytes()) layout_.refuse_length(data);
    }
  }

  const GridHeader& header() const override { return header_; }

  SizedGrid next_rows(std::int32_t count) override {
    // The last band is cut to the rows left: with 10 rows in all and 8 read, a count of 4 gives 2.
    const auto rows =
        static_cast<std::int32_t>(std::min<std::int64_t>(count, all_rows() - next_row_));
    SizedGrid band({header_.size.width, rows}, header_.type);
    const std::size_t got = input_.read(band.bytes());
    // next_row_ has not moved yet, so offset() is the data before this band and the sum is all the
    // data found.
    if (got < band.bytes().size()) layout_.refuse_length(offset() + got);
    next_row_ += rows;
    layout_.to_samples(band);
    return band;
  }

  bool seeks() const override { return input_.size().has_value(); }

  // Rows count through all bands: with a height of 100, row 100 is the first of the second band.
  void go_to_row(std::int32_t row) override {
    input_.seek(layout_.data_start + static_cast<std::uint64_t>(row) * layout_.row_bytes);
    next_row_ = row;
  }

  // A file that seeks had its length checked when opened.
  void finish() override {
    if (seeks()) return;
    std::uint64_t more = 0;
    Bytes chunk(1 << 16);
    while (const std::size_t got = input_.read(chunk)) more += got;
    // This sum is the data's true length only once every row has been read.
    if (more > 0) layout_.refuse_length(grid_bytes() + more);
  }

 private:
  std::uint64_t grid_bytes() const {
    return layout_.row_bytes * static_cast<std::uint64_t>(all_rows());
  }
  // Every band's rows, band after band.
  std::int64_t all_rows() const { return std::int64_t{header_.size.height} * header_.bands; }
  std::uint64_t offset() const { return layout_.row_bytes * static_cast<std::uint64_t>(next_row_); }

  ByteInput& input_;
  GridHeader header_;
  PackedLayout layout_;
  std::int32_t next_row_ = 0;
};

}  // namespace

std::unique_ptr<RowSource> open_packed_rows(ByteInput& input, GridHeader header,
                                            PackedLayout layout) {
  return std::make_unique<PackedRows>(input, std::move(header), std::move(layout));
}

void for_each_slice(const SizedGrid& rows,
                    const std::function<void(const SizedGrid& slice)>& write) {
  constexpr std::size_t SLICE_BYTES = 1 << 20;
  // `rows` needs at least one row and one column, as both divisions rely on them.
  const std::size_t row_bytes = rows.bytes().size() / static_cast<std::size_t>(rows.height());
  // A row of 8194 bytes gives slices of 127 rows; a row longer than a MiB still goes out, one at a
  // time.
  const auto slice_rows =
      static_cast<std::int32_t>(std::max<std::size_t>(SLICE_BYTES / row_bytes, 1));
  if (rows.height() <= slice_rows) return write(rows);
  for (std::int32_t first = 0; first < rows.height(); first += slice_rows) {
    // The slice is a copy that lasts only for this turn of the loop, so `write` must not keep a
    // reference to it.
    SizedGrid slice({rows.width(), std::min(slice_rows, rows.height() - first)}, rows.type());
    const auto start = rows.bytes().begin() + static_cast<std::ptrdiff_t>(first * row_bytes);
    std::copy_n(start, slice.bytes().size(), slice.bytes().begin());
    write(slice);
  }
}

void read_exactly(ByteInput& input, std::span<std::uint8_t> into, const char* what) {
  if (input.read(into) < into.size()) throw FormatRefusal(what);
}

}  // namespace gridkit
