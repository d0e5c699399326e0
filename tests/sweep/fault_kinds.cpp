#include "tests/sweep/fault_kinds.h"

#include "grid/grid.h"

namespace gridsmooth::testing {
namespace {

constexpr std::uint16_t SHORT_READ = 100;
constexpr std::uint16_t SHORT_WRITE = 101;

// A refused open or create: missing file or folder, no handles left, refused access, a drive
// not ready, a sharing conflict, a full disk, an over-long name, a general failure.
constexpr FaultKind REFUSALS[] = {
    {false, 2, 2},  {false, 3, 3},     {false, 4, 4},     {false, 5, 5},    {false, 21, 152},
    {false, 32, 5}, {false, 112, 112}, {false, 206, 206}, {false, 31, 162},
};
constexpr FaultKind READS[] = {
    {false, 6, SHORT_READ},
    {false, 31, SHORT_READ},
    {true, 0, SHORT_READ},
    {true, GRID_BYTES - 1, SHORT_READ},
};
constexpr FaultKind WRITES[] = {
    {false, 112, SHORT_WRITE},
    {false, 31, SHORT_WRITE},
    {true, 0, SHORT_WRITE},
    {true, 1, SHORT_WRITE},
    {true, GRID_BYTES / 2, SHORT_WRITE},
    {true, GRID_BYTES - 1, SHORT_WRITE},
};
// A close that lost written data: a full disk, an I/O error.
constexpr FaultKind CLOSES[] = {{false, 112, 112}, {false, 31, 162}};
// The one failure of a call that has no error code: its failure value.
constexpr FaultKind FAILURE_VALUE[] = {{false, 6, 0}};

}  // namespace

std::span<const FaultKind> fault_kinds(SystemCall call) {
  switch (call) {
    case SystemCall::create_file: return REFUSALS;
    case SystemCall::read_file: return READS;
    case SystemCall::write_file: return WRITES;
    case SystemCall::close: return CLOSES;
    default: return FAILURE_VALUE;
  }
}

}  // namespace gridsmooth::testing
