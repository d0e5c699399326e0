#include "tests/e2e/tool_folder.h"

#include <algorithm>
#include <filesystem>
#include <regex>

namespace gridsmooth::testing {

bool ToolFolder::exists(const std::string& name) const {
  return std::filesystem::exists(folder_.path() / name);
}

std::vector<std::string> ToolFolder::folder_entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string expect_main_body_report(const std::string& output, std::uint32_t code) {
  const std::regex report("Runtime error " + std::to_string(code) +
                          " at 0x([0-9A-F]{8})\r\n"
                          "  0x\\1\r\n"
                          "  0x[0-9A-F]{8}\r\n"
                          "\r\n");
  std::smatch match;
  EXPECT_TRUE(std::regex_match(output, match, report)) << "report was:\n" << output;
  return match.size() > 1 ? match[1].str() : std::string();
}

}  // namespace gridsmooth::testing
