/*
 * Sends SIGSEGV to the calling thread with std::raise; no instruction faults.
 */
#include <csignal>

#include "tests/faults/sent_signal.h"

namespace gridsmooth::testing {

void send_segmentation_signal() { std::raise(SIGSEGV); }

}  // namespace gridsmooth::testing
