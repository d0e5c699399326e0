// The pool only ever grows: what start-up builds in it lives as long as the process.
#include "runtime/memory_pool.h"

#include <memory_resource>

namespace gridsmooth {
namespace {

std::pmr::monotonic_buffer_resource& pool() {
  // Created on first use and never destroyed, so nothing taken from it is released, not even
  // while static objects are torn down at exit.
  static auto* const resource = new std::pmr::monotonic_buffer_resource;
  return *resource;
}

}  // namespace

void prepare_memory_pool() { pool(); }

void* pool_allocate(std::size_t bytes, std::size_t alignment) {
  return pool().allocate(bytes, alignment);
}

}  // namespace gridsmooth
