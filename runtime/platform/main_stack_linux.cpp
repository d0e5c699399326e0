// Linux, glibc (pthread_getattr_np, MAP_STACK, MAP_NORESERVE): the main body's stack.
//
// The stack the main body runs on: the tool's own, mapped at start-up with a guard area below
// it, so the back trace knows its exact bounds and a fault in the guard area is a stack
// overflow. Where it cannot be mapped (little memory) the main body runs on the process's own
// stack instead, bounded by what the system says of that stack.
//
// The own stack is kept although the process's stack serves under most limits: it is what
// gives every overflow its 202 whatever `ulimit -s` says. Under `ulimit -s unlimited` the
// process's stack has no bound at all, and an endless recursion on it would take memory until
// the system ran out; its own 8 MiB end at the guard area.
#include <pthread.h>
#include <sys/mman.h>

#include <cstddef>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/common_interface_defs.h>
#endif

#include "runtime/platform/process.h"
#include "runtime/platform/process_linux.h"

namespace gridsmooth {
namespace {

constexpr std::size_t MAIN_STACK_SIZE = 8u << 20;
// Larger than one page: a routine with a big frame can step over a single guard page.
constexpr std::size_t GUARD_SIZE = 64u << 10;

// Recorded once at start-up, so the fault handler never has to ask the system.
StackBounds main_stack{0, 0};
bool main_stack_recorded = false;
bool on_own_stack = false;

// The calling thread's stack: the process's own for the main thread; {0, 0} when unknown.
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

// The bounds of a stack of the tool's own, or {0, 0} when it cannot be mapped.
StackBounds map_own_stack() {
  void* mapping = mmap(nullptr, GUARD_SIZE + MAIN_STACK_SIZE, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) return {0, 0};
  if (mprotect(mapping, GUARD_SIZE, PROT_NONE) != 0) {
    munmap(mapping, GUARD_SIZE + MAIN_STACK_SIZE);
    return {0, 0};
  }
  const auto low = reinterpret_cast<std::uintptr_t>(mapping) + GUARD_SIZE;
  return {low, low + MAIN_STACK_SIZE};
}

// The sanitizer keeps the bounds of each thread's stack; it is told of the move, or it takes
// every call that does not return on the new stack for a stack it does not know.
void announce_stack_switch([[maybe_unused]] StackBounds target) {
#ifdef __SANITIZE_ADDRESS__
  // No fake stack to keep: the process never comes back to the old stack.
  __sanitizer_start_switch_fiber(nullptr, reinterpret_cast<const void*>(target.low),
                                 target.high - target.low);
#endif
}

}  // namespace

StackBounds main_stack_bounds() {
  // Processes that never ran the entry (unit tests) run on the calling thread's stack.
  return main_stack_recorded ? main_stack : current_thread_stack();
}

// The own stack is mapped whole, so only its guard area faults. The process's stack grows on
// demand, and the system stops it short of its lower bound where the address space runs out
// (`ulimit -v`): a fault anywhere in its range is the stack that could not grow.
bool overflows_main_stack(std::uintptr_t address) {
  if (!main_stack_recorded) return false;
  const std::uintptr_t top = on_own_stack ? main_stack.low : main_stack.high;
  return address < top && address >= main_stack.low - GUARD_SIZE;
}

void* set_up_main_stack() {
  const StackBounds own = map_own_stack();
  main_stack_recorded = true;
  if (own.high == 0) {
    main_stack = current_thread_stack();
    return nullptr;
  }
  main_stack = own;
  on_own_stack = true;
  announce_stack_switch(own);
  return reinterpret_cast<void*>(own.high);
}

}  // namespace gridsmooth

#ifdef __SANITIZE_ADDRESS__
// Called by the entry stub as soon as it stands on the tool's own stack.
extern "C" void gridsmooth_main_stack_entered() {
  __sanitizer_finish_switch_fiber(nullptr, nullptr, nullptr);
}
#endif
