// The stack of the tool's own that the main body runs on: mapped at start-up with a guard area
// below it, so the back trace knows its exact bounds and a fault in the guard area is a stack
// overflow.
#include <pthread.h>
#include <sys/mman.h>

#include <cstddef>

#include "runtime/platform/posix_process.h"
#include "runtime/platform/process.h"

namespace gridsmooth {
namespace {

constexpr std::size_t MAIN_STACK_SIZE = 8u << 20;
// Larger than one page: a routine with a big frame can step over a single guard page.
constexpr std::size_t GUARD_SIZE = 64u << 10;

StackBounds own_stack{0, 0};

bool own_stack_set_up() { return own_stack.high != 0; }

// For processes that never ran the entry (unit tests): the calling thread's stack.
StackBounds current_thread_stack() {
  pthread_attr_t attributes;
  void* low = nullptr;
  std::size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return {0, 0};
  pthread_attr_getstack(&attributes, &low, &size);
  pthread_attr_destroy(&attributes);
  const auto base = reinterpret_cast<std::uintptr_t>(low);
  return {base, base + size};
}

}  // namespace

StackBounds main_stack_bounds() {
  return own_stack_set_up() ? own_stack : current_thread_stack();
}

bool in_main_stack_guard(std::uintptr_t address) {
  return own_stack_set_up() && address < own_stack.low && address >= own_stack.low - GUARD_SIZE;
}

void* set_up_main_stack() {
  void* mapping = mmap(nullptr, GUARD_SIZE + MAIN_STACK_SIZE, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  // Without its stack the process cannot start; exit code 1, as no run-time error exists yet.
  if (mapping == MAP_FAILED || mprotect(mapping, GUARD_SIZE, PROT_NONE) != 0) exit_process(1);
  const auto low = reinterpret_cast<std::uintptr_t>(mapping) + GUARD_SIZE;
  own_stack = {low, low + MAIN_STACK_SIZE};
  return reinterpret_cast<void*>(own_stack.high);
}

}  // namespace gridsmooth
