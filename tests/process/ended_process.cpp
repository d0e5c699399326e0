#include "ended_process.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "runtime/platform/system_calls.h"
#include "runtime/report_output.h"

namespace gridsmooth {

void EndedProcess::SetUp() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  path_ = std::string("report_") + test->test_suite_name() + "_" + test->name() + ".txt";
  std::remove(path_.c_str());
}

void EndedProcess::TearDown() { std::remove(path_.c_str()); }

void EndedProcess::report_into_file() const {
  bind_report_output(system_calls.create_file(path_.c_str(), OS_GENERIC_WRITE, OS_CREATE_ALWAYS));
}

std::string EndedProcess::report() const {
  std::ifstream file(path_, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> EndedProcess::report_lines() const {
  const std::string text = report();
  const std::string ending = "\r\n\r\n";
  if (text.size() < ending.size() || text.compare(text.size() - ending.size(), ending.size(),
                                                  ending) != 0) {
    return {};
  }
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace gridsmooth
