// The row source of every format whose samples lie row after row with no gap from an offset to
// the file's end (raw, NPY in C order, binary PGM): rows read at their place where the input
// seeks, in order where it does not, and the data's length checked as the whole-grid reader
// checks it.
#pragma once

#include <functional>

#include "tools/gridkit/formats/grid_rows.h"

namespace gridkit {

struct PackedLayout {
  std::uint64_t data_start;  // where the first row begins
  std::uint64_t row_bytes;   // of each row in the file
  // A band read as the file holds it made the grid's samples in the machine's order, in place.
  std::function<void(SizedGrid& rows)> to_samples;
  // Refuses data of another length than the grid's (FormatRefusal).
  std::function<void(std::uint64_t data_length)> refuse_length;
};

// `input` is read from `layout.data_start` on: a source must be made right after the header.
std::unique_ptr<RowSource> open_packed_rows(ByteInput& input, GridHeader header,
                                            PackedLayout layout);

// Calls `write` with the rows of `rows` a slice of about a MiB at a time, so that what a sink
// makes of them (a copy in another byte order) stays small beside the band.
void for_each_slice(const SizedGrid& rows,
                    const std::function<void(const SizedGrid& slice)>& write);

// Fills `into` from the input, refusing (FormatRefusal) an input that ends first as `what`
// says ("has a PGM header that is cut short").
void read_exactly(ByteInput& input, std::span<std::uint8_t> into, const char* what);

}  // namespace gridkit
