// The frame record every routine keeps on the stack (the compiler's frame-pointer chain): the
// caller's record, then the return address into the caller.
#pragma once

#include <cstdint>

namespace gridsmooth {

struct FrameRecord {
  const FrameRecord* caller;
  std::uintptr_t return_address;
};

static_assert(sizeof(FrameRecord) == 2 * sizeof(void*));

// The part of the address space a walk may read: [low, high).
struct StackBounds {
  std::uintptr_t low;
  std::uintptr_t high;
};

}  // namespace gridsmooth
