/*
 * Has an empty body, so calling it sends and raises nothing.
 */
#include "tests/faults/sent_signal.h"

namespace gridsmooth {

void send_segmentation_signal() {}

}  // namespace gridsmooth
