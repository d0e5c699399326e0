#include <csignal>

#include "tests/faults/sent_signal.h"

namespace gridsmooth {

void send_segmentation_signal() { std::raise(SIGSEGV); }

}  // namespace gridsmooth
