// The run-time's storage pool: what start-up builds (the argument table and its strings) comes
// from here and is never released before the process ends.
#pragma once

#include <cstddef>

namespace gridsmooth {

// Sets the pool up; calling it again changes nothing. `pool_allocate` also works before it.
void prepare_memory_pool();
void* pool_allocate(std::size_t bytes, std::size_t alignment);

}  // namespace gridsmooth
