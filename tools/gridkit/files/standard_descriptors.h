// Standard input, output and error closed when gridkit starts are opened onto /dev/null at once,
// so that no file gridkit opens takes their numbers: a message to standard error must never land
// in an output. A name that stands for one of them (`-`, /dev/stdout) is refused all the same.
#pragma once

namespace gridkit {

// Called first, before anything is opened.
void fill_closed_standard_descriptors();

// True for a standard descriptor that was closed at start, which gridkit treats as closed.
bool was_closed_at_start(int fd);

}  // namespace gridkit
