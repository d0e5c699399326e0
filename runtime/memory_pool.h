// The run-time's storage pool: what start-up builds (the argument table and its strings) and
// the argument copies come from here and live as long as the process. Nothing here throws:
// running out of memory gives a null pointer, which the caller turns into a run-time error.
//
// Two pools answer to this interface. The heap pool takes its storage from the C library; the
// arena pool, for an image that links no C library, takes it from one static block sized so
// that the longest command line cannot make it run out.
#pragma once

#include <cstddef>

namespace gridsmooth {

// `bytes` (at least 1) of byte storage, never released; null when memory runs out.
char* pool_allocate(std::size_t bytes);

// Gives `block` (null, or a block `pool_resize` returned before) `bytes` of storage, keeping its
// contents up to the smaller size: in place where the pool can, so that a table grown step by
// step costs memory and time in proportion to its final size. Null when memory runs out; the
// old block then stays as it was. One block is resized in a process: the argument table.
void* pool_resize(void* block, std::size_t bytes);

}  // namespace gridsmooth
