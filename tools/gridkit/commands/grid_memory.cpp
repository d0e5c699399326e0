#include "tools/gridkit/commands/grid_memory.h"

#include <unistd.h>

#include <algorithm>

#include "tools/gridkit/bytes.h"

namespace gridkit {

namespace {

constexpr std::uint64_t WHOLE_GRID_TIMES = 4;
// The program, its libraries and the system's buffers, apart from the rows.
constexpr std::uint64_t PROGRAM_BYTES = std::uint64_t{24} << 20;

}  // namespace

std::uint64_t memory_bound(std::optional<std::uint64_t> given) {
  if (given) return *given;
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return GRID_BYTE_LIMIT * WHOLE_GRID_TIMES;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page) / 2;
}

bool held_whole(std::uint64_t grid_bytes, std::uint64_t memory) {
  return grid_bytes <= GRID_BYTE_LIMIT && grid_bytes <= memory / WHOLE_GRID_TIMES;
}

// A small bound (of tests, mostly) still leaves the rows half of it.
std::uint64_t memory_for_rows(std::uint64_t memory) {
  return memory - std::min(PROGRAM_BYTES, memory / 2);
}

}  // namespace gridkit
