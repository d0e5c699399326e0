// A named temporary file must not outlive the process, whatever ends it. While one exists, a
// signal that would end the process first removes it, then ends the process as the signal
// would have, so that the exit status still names the signal. Signals the process ignores are
// left ignored.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>

namespace gridkit {

// Holds back every signal that can be held back for its lifetime, so that a file is created
// and recorded, or renamed and forgotten, as one step.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// How many threads may each have a temporary file at once.
inline constexpr std::size_t MOST_TEMPORARIES = 256;

// The one temporary file of the output this thread is writing: `name` in the folder open as
// `folder`. Each step is taken only while this thread holds its signals: naming is started
// before the file gets its name, so that a signal handled meanwhile by another thread waits for
// the name, then the name is recorded, or the naming given up by forgetting.
void start_naming_temporary();
void remember_temporary(int folder, const std::string& name);
void forget_temporary();

}  // namespace gridkit
