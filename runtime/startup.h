// The life of the process around the program's main body.
#pragma once

namespace gridsmooth {

// Binds the report stream, splits the command line (raising run-time error 8 when memory runs
// out) and clears the I/O status. The main body runs it first. A routine of its own in a report's
// back trace, however much the link inlines.
[[gnu::noinline]] void runtime_startup();

}  // namespace gridsmooth

// The program's main body, defined by the program. The process entry calls it with a null
// caller-frame link; it ends the process and never returns.
extern "C" [[noreturn]] void main_body();
