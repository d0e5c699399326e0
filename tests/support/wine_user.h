// win32 test executables only: who Wine runs them as.
#pragma once

namespace gridsmooth::testing {

// Wine checks a file's write protection with the Unix permissions, which root bypasses, so a
// test of write protection means nothing when this is true.
bool wine_runs_as_root();

}  // namespace gridsmooth::testing
