// A named temporary file must not outlive the process, whatever ends it. While one exists, a
// signal that would end the process first removes it, then ends the process as the signal
// would have, so that the exit status still names the signal. Signals the process ignores are
// left ignored.
#pragma once

#include <csignal>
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

// The one temporary file of the output being written: `name` in the folder open as `folder`.
// Recorded and forgotten only while signals are held.
void remember_temporary(int folder, const std::string& name);
void forget_temporary();

}  // namespace gridkit
