/*
 * Streams raw grids, which are bare samples, in bands of rows. Reading hands the packed-row reader
 * the size and layout the caller states; writing encodes each slice straight to the output,
 * holding nothing back.
 */
#include "tools/gridkit/formats/packed_rows.h"
#include "tools/gridkit/grid/sample_conversion.h"

namespace gridkit {

namespace {

class RawSink final : public RowSink {
 public:
  RawSink(ByteOutput& output, RawLayout layout) : output_(output), layout_(layout) {}

  void write_rows(const SizedGrid& rows) override {
    for_each_slice(rows,
                   [this](const SizedGrid& slice) { output_.write(encode_raw(slice, layout_)); });
  }
  void finish() override {}

 private:
  ByteOutput& output_;
  RawLayout layout_;
};

}  // namespace

std::unique_ptr<RowSource> open_raw_rows(ByteInput& input, const RawShape& raw) {
  const GridSize size = raw.size;
  const RawLayout layout = raw.layout;
  // A row of 1000 two-byte samples takes 2000 bytes. The lambdas hold copies of the size and
  // layout, so they do not depend on `raw` staying alive.
  return open_packed_rows(
      input, {size, layout.type, 1, {}},
      {0, static_cast<std::uint64_t>(size.width) * sample_bytes(layout.type),
       [layout](SizedGrid& rows) { match_byte_order(rows, layout.order); },
       [size, layout](std::uint64_t length) { refuse_raw_length(length, size, layout); }});
}

std::unique_ptr<RowSink> create_raw_rows(ByteOutput& output, const GridHeader&,
                                         RawLayout raw_layout) {
  return std::make_unique<RawSink>(output, raw_layout);
}

}  // namespace gridkit
