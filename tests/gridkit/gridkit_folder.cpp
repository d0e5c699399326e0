/*
 * Moves whole files in and out of the test's temporary folder and runs both programs with that
 * folder as their working directory, so the plain name given to write() is the one the programs
 * and read() find.
 */
#include "tests/gridkit/gridkit_folder.h"

#include <filesystem>

namespace gridkit::testing {

void GridkitFolder::write(const std::string& name, const Bytes& bytes) const {
  // The view's length comes from the vector, so zero bytes in a grid do not end it.
  folder_.write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Bytes GridkitFolder::read(const std::string& name) const {
  const std::string text = folder_.read(name);
  return Bytes(text.begin(), text.end());
}

std::set<std::string> GridkitFolder::entries() const {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

ProgramRun GridkitFolder::gridkit(const std::vector<std::string>& arguments) const {
  return run_program(GRIDKIT_EXE, arguments, folder_.path().string());
}

ProgramRun GridkitFolder::gridsmooth(const std::string& input, const std::string& output) const {
  return run_program(GRIDSMOOTH_EXE, {input, output}, folder_.path().string());
}

}  // namespace gridkit::testing
