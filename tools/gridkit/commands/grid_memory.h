// How much memory a command may take, and whether a grid is held whole within it or streamed in
// bands of rows. Held whole, a run of passes takes about four times the grid's samples (the
// file's bytes, the grid, the result and the grid between passes); streamed, it takes a band of
// rows for every pass.
#pragma once

#include <cstdint>
#include <optional>

namespace gridkit {

// --memory, or without it half the machine's memory.
std::uint64_t memory_bound(std::optional<std::uint64_t> given);

// Whether a grid of `grid_bytes` of samples is held whole within `memory`.
bool held_whole(std::uint64_t grid_bytes, std::uint64_t memory);

// The memory a streamed run may give its rows: the bound less what the program itself takes.
std::uint64_t memory_for_rows(std::uint64_t memory);

}  // namespace gridkit
