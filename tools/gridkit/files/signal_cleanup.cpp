#include "tools/gridkit/files/signal_cleanup.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace gridkit {

namespace {

// Temporary names are short and fixed in form; the handler may only read plain memory.
constexpr std::size_t LONGEST_NAME = 63;
volatile std::sig_atomic_t temporary_folder = -1;
std::array<char, LONGEST_NAME + 1> temporary_name{};

void remove_temporary_and_die(int signal) {
  if (temporary_folder >= 0) ::unlinkat(temporary_folder, temporary_name.data(), 0);
  // SA_RESETHAND has restored the default action and SA_NODEFER lets it act at once.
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
    cleanup.sa_handler = remove_temporary_and_die;
    cleanup.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigfillset(&cleanup.sa_mask);  // nothing else interrupts the removal
    sigdelset(&cleanup.sa_mask, signal);
    ::sigaction(signal, &cleanup, nullptr);
  }
}

}  // namespace

SignalsHeld::SignalsHeld() {
  sigset_t every;
  sigfillset(&every);
  ::pthread_sigmask(SIG_BLOCK, &every, &previous_);
}

SignalsHeld::~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void remember_temporary(int folder, const std::string& name) {
  // Until there is a name to remove, the default actions are the right ones.
  static const bool installed = (install_handlers(), true);
  (void)installed;
  std::memset(temporary_name.data(), 0, temporary_name.size());
  name.copy(temporary_name.data(), LONGEST_NAME);
  temporary_folder = folder;
}

void forget_temporary() { temporary_folder = -1; }

}  // namespace gridkit
