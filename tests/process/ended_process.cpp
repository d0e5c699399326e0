/*
 * Carries a report from a child process to its parent through files named after the running test
 * and an index. The child binds its report output to such a file; the parent reads it after the
 * child has ended, and `TearDown` deletes it.
 */
#include "ended_process.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "runtime/platform/system_calls.h"
#include "runtime/report_output.h"

namespace gridsmooth::testing {

void EndedProcess::SetUp() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  test_name_ = std::string(test->test_suite_name()) + "_" + test->name();
  // Parameterized tests have '/' in their names, which would act as a folder separator in the
  // path.
  std::replace(test_name_.begin(), test_name_.end(), '/', '_');
}

void EndedProcess::TearDown() {
  // A test may use fewer files than this; removing one that does not exist fails without effect.
  for (int index = 0; index < REPORT_FILES; ++index) std::remove(path(index).c_str());
}

std::string EndedProcess::path(int index) const {
  return "report_" + test_name_ + "_" + std::to_string(index) + ".txt";
}

void EndedProcess::report_into_file(int index) const {
  bind_report_output(
      system_calls.create_file(path(index).c_str(), OS_GENERIC_WRITE, OS_CREATE_ALWAYS));
}

std::string EndedProcess::report(int index) const {
  std::ifstream file(path(index), std::ios::binary);
  if (!file) return "(no report file)";
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> EndedProcess::report_lines(int index) const {
  const std::string text = report(index);
  const std::string ending = "\r\n\r\n";
  if (text.size() < ending.size() ||
      text.compare(text.size() - ending.size(), ending.size(), ending) != 0) {
    return {};
  }
  std::vector<std::string> lines;
  // The text is known to end in CR LF, so `find` succeeds on each pass. The closing empty line is
  // kept: "a\r\n\r\n" gives "a" and "".
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace gridsmooth::testing
