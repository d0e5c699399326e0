#include "tests/e2e/tool_folder.h"

#include <algorithm>
#include <random>
#include <regex>

namespace gridsmooth::testing {

void ToolFolder::SetUp() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string unique = std::to_string(std::random_device{}());
  folder_ = std::filesystem::temp_directory_path() /
            ("gridsmooth-" + std::string(test->name()) + "-" + unique);
  std::filesystem::create_directories(folder_);
}

void ToolFolder::TearDown() {
  std::error_code ignored;
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> ToolFolder::folder_entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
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
