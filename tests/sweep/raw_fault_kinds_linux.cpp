#include "tests/sweep/raw_fault_kinds_linux.h"

#include <cerrno>

#include "grid/grid.h"

namespace gridsmooth::testing {
namespace {

constexpr std::uint16_t SHORT_READ = 100;
constexpr std::uint16_t SHORT_WRITE = 101;

// The I/O status of each errno where it fails a statement, from its Windows error: missing file
// 2, refused 5, general failure (31) 162, disk full (112) for a full disk and a quota, file too
// large 223, no memory 8, too many open files 4. An interruption fails nothing.
constexpr FaultKind NOT_FOUND{false, ENOENT, 2};
constexpr FaultKind REFUSED{false, EACCES, 5};
constexpr FaultKind INTERRUPTED{false, EINTR, 0};
constexpr FaultKind IO_ERROR{false, EIO, 162};
constexpr FaultKind DISK_FULL{false, ENOSPC, 112};
constexpr FaultKind QUOTA{false, EDQUOT, 112};
constexpr FaultKind TOO_LARGE{false, EFBIG, 223};
constexpr FaultKind NO_MEMORY{false, ENOMEM, 8};
constexpr FaultKind NO_DESCRIPTORS{false, EMFILE, 4};

}  // namespace

// The errno each call can give, from its manual page (EIO and EINTR also where a network or
// FUSE file system gives them), and short counts for the transfers.
const std::vector<FaultKind>& raw_fault_kinds(RawCall call) {
  static const std::vector<FaultKind> looks = {NOT_FOUND, REFUSED, INTERRUPTED, IO_ERROR,
                                               NO_MEMORY};
  static const std::vector<FaultKind> opens = {NOT_FOUND, REFUSED,   INTERRUPTED,
                                               IO_ERROR,  DISK_FULL, QUOTA,
                                               TOO_LARGE, NO_MEMORY, NO_DESCRIPTORS};
  static const std::vector<FaultKind> descriptor_looks = {INTERRUPTED, IO_ERROR, NO_MEMORY};
  // A lock another process holds refuses the file; no lock left (ENOLCK) leaves it unlocked.
  static const std::vector<FaultKind> locks = {
      INTERRUPTED, {false, EWOULDBLOCK, 5}, {false, ENOLCK, 0}};
  static const std::vector<FaultKind> truncations = {INTERRUPTED, IO_ERROR, TOO_LARGE};
  static const std::vector<FaultKind> reads = {
      {false, EINTR, SHORT_READ},
      {false, EIO, SHORT_READ},
      {true, 0, SHORT_READ},
      {true, GRID_BYTES - 1, SHORT_READ},
  };
  static const std::vector<FaultKind> writes = {
      {false, EINTR, SHORT_WRITE},
      {false, EIO, SHORT_WRITE},
      {false, ENOSPC, SHORT_WRITE},
      {false, EDQUOT, SHORT_WRITE},
      {false, EFBIG, SHORT_WRITE},
      {true, 0, SHORT_WRITE},
      {true, 1, SHORT_WRITE},
      {true, GRID_BYTES / 2, SHORT_WRITE},
      {true, GRID_BYTES - 1, SHORT_WRITE},
  };
  static const std::vector<FaultKind> closes = {INTERRUPTED, IO_ERROR, DISK_FULL, QUOTA};
  switch (call) {
    case RawCall::stat:
    case RawCall::readlink: return looks;
    case RawCall::open: return opens;
    case RawCall::fstat: return descriptor_looks;
    case RawCall::flock: return locks;
    case RawCall::ftruncate: return truncations;
    case RawCall::read: return reads;
    case RawCall::write: return writes;
    case RawCall::close: return closes;
  }
  return looks;
}

}  // namespace gridsmooth::testing
