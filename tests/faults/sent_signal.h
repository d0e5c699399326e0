// A fault that no processor raised: a signal sent to the fault raiser by a process.
#pragma once

namespace gridsmooth::testing {

// Sends the process SIGSEGV, which the handler must decline. Windows has no such signal, and
// the raiser there does nothing for it.
void send_segmentation_signal();

}  // namespace gridsmooth::testing
