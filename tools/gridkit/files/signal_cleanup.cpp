#include "tools/gridkit/files/signal_cleanup.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <string>

#include "tools/gridkit/failure.h"

namespace gridkit {

namespace {

// Temporary names are short and fixed in form. The handler reads lock-free atomics and plain
// memory only: a slot's folder is set once its name is whole, and cleared before it is reused.
constexpr std::size_t LONGEST_NAME = 63;
constexpr int FREE = -1;
constexpr int BEING_NAMED = -2;

struct Temporary {
  std::atomic<int> folder{FREE};
  std::array<char, LONGEST_NAME + 1> name{};
};
static_assert(std::atomic<int>::is_always_lock_free);

std::array<Temporary, MOST_TEMPORARIES> temporaries;
thread_local Temporary* this_threads_temporary = nullptr;
std::atomic<bool> dying{false};

// Another thread, which holds its signals while it names a file, records the name within
// microseconds; a thread that took a fault while naming one never will, so the wait ends.
void wait_while_being_named(const Temporary& temporary) {
  constexpr int LONGEST_WAIT = 1 << 20;
  for (int look = 0; look < LONGEST_WAIT && temporary.folder.load() == BEING_NAMED; ++look) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
}

void remove_temporaries_and_die(int signal) {
  dying.store(true);  // no thread starts naming a file from now on
  for (const Temporary& temporary : temporaries) {
    wait_while_being_named(temporary);
    const int folder = temporary.folder.load();
    if (folder >= 0) ::unlinkat(folder, temporary.name.data(), 0);
  }
  // The default action is restored only now: a second signal to another thread of a batch runs
  // this cleanup too, instead of ending the process half way through this one. SA_NODEFER
  // lets the default act at once.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(signal, &default_action, nullptr);
  ::raise(signal);
}

// Signals whose default action ends the process; stopping and the ignored-by-default ones
// leave the file with a living process.
bool ends_the_process(int signal) {
  switch (signal) {
    case SIGKILL:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH: return false;
    default: return true;
  }
}

void install_handlers() {
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction current {};
    if (!ends_the_process(signal) || ::sigaction(signal, nullptr, &current) != 0) continue;
    if (current.sa_handler != SIG_DFL) continue;  // ignored, or someone else's
    struct sigaction cleanup {};
    cleanup.sa_handler = remove_temporaries_and_die;
    cleanup.sa_flags = SA_NODEFER;
    sigfillset(&cleanup.sa_mask);  // nothing else interrupts the removal
    sigdelset(&cleanup.sa_mask, signal);
    ::sigaction(signal, &cleanup, nullptr);
  }
}

// A slot no other thread holds; there are never more writing threads than slots.
Temporary& free_slot() {
  for (Temporary& slot : temporaries) {
    int expected = FREE;
    if (slot.folder.compare_exchange_strong(expected, BEING_NAMED)) return slot;
  }
  throw Failure("more than " + std::to_string(MOST_TEMPORARIES) + " outputs written at once");
}

}  // namespace

SignalsHeld::SignalsHeld() {
  sigset_t every;
  sigfillset(&every);
  ::pthread_sigmask(SIG_BLOCK, &every, &previous_);
}

SignalsHeld::~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void start_naming_temporary() {
  // Until there is a name to remove, the default actions are the right ones.
  static const bool installed = (install_handlers(), true);
  (void)installed;
  Temporary& slot = free_slot();
  this_threads_temporary = &slot;
  if (dying.load()) {
    // Another thread is removing the temporaries before the process ends: none is made now.
    slot.folder.store(FREE);
    for (;;) ::pause();
  }
}

void remember_temporary(int folder, const std::string& name) {
  Temporary& slot = *this_threads_temporary;
  slot.name.fill(0);
  name.copy(slot.name.data(), LONGEST_NAME);
  slot.folder.store(folder);
}

void forget_temporary() {
  if (this_threads_temporary == nullptr) return;
  this_threads_temporary->folder.store(FREE);
  this_threads_temporary = nullptr;
}

}  // namespace gridkit
