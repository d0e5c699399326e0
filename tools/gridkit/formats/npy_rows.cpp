/*
 * Reads and writes .npy grids a band of rows at a time. Reading takes the header off the input,
 * turns it into a grid description and hands both to the packed row source, which carries on from
 * the first sample. Writing puts out the header on construction, then the samples in little-endian
 * order, slice by slice.
 */
#include <algorithm>

#include "tools/gridkit/formats/npy_grid.h"
#include "tools/gridkit/formats/packed_rows.h"

namespace gridkit {

namespace {

constexpr std::size_t PREFIX_BYTES = 12;

// The header read whole: its prefix says its length.
Bytes npy_header_bytes(ByteInput& input) {
  Bytes header(PREFIX_BYTES);
  header.resize(input.read(header));
  const std::size_t length = npy_header_length(header);
  if (length > header.size()) {
    // Only the rest of the header is read, so the input is left at the first sample: a length of
    // 128 after a 12-byte prefix takes 116 more.
    const std::size_t prefix = header.size();
    header.resize(length);
    header.resize(prefix + input.read(std::span(header).subspan(prefix)));
  }
  return header;
}

class NpySink final : public RowSink {
 public:
  NpySink(ByteOutput& output, const GridHeader& header) : output_(output) {
    output_.write(npy_header_of(header.size, header.type, static_cast<std::size_t>(header.bands)));
  }
  void write_rows(const SizedGrid& rows) override {
    for_each_slice(rows, [this](const SizedGrid& slice) {
      output_.write(encode_raw(slice, {slice.type(), std::endian::little}));
    });
  }
  void finish() override {}

 private:
  ByteOutput& output_;
};

}  // namespace

std::unique_ptr<RowSource> open_npy_rows(ByteInput& input, const RawShape&) {
  const Bytes header = npy_header_bytes(input);
  const NpyGrid npy = npy_grid_of(header);
  // In Fortran order a row's samples lie apart, so there are no packed rows to read, and the
  // caller gets null.
  if (npy.fortran_order) return nullptr;
  const std::uint64_t row_bytes =
      static_cast<std::uint64_t>(npy.size.width) * sample_bytes(npy.type);
  const std::endian order = npy.order;
  // Both lambdas capture by value because the source keeps them after this function has returned.
  return open_packed_rows(
      input, {npy.size, npy.type, static_cast<std::int32_t>(npy.bands), {}},
      {npy.data_start, row_bytes, [order](SizedGrid& rows) { match_byte_order(rows, order); },
       [npy](std::uint64_t length) { refuse_npy_data_length(npy, length); }});
}

std::unique_ptr<RowSink> create_npy_rows(ByteOutput& output, const GridHeader& header, RawLayout) {
  return std::make_unique<NpySink>(output, header);
}

}  // namespace gridkit
