/*
 * Lists and probes the test's folder, and checks the text of a run-time error report. The check
 * splits the output into lines, takes the error site from the header and compares the remaining
 * lines with it and with the expected shape.
 */
#include "tests/e2e/tool_folder.h"

#include <algorithm>
#include <filesystem>

namespace gridsmooth::testing {

bool ToolFolder::exists(const std::string& name) const {
  return std::filesystem::exists(folder_.path() / name);
}

std::vector<std::string> ToolFolder::folder_entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no set order; sorting lets tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

bool is_hex_address(const std::string& digits) {
  return digits.size() == 8 && std::all_of(digits.begin(), digits.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
         });
}

// "  0x" and 8 upper-case hexadecimal digits: the digits, or "" when the line is not one.
std::string address_of_line(const std::string& line) {
  if (line.rfind("  0x", 0) != 0) return "";
  const std::string digits = line.substr(4);
  return is_hex_address(digits) ? digits : "";
}

}  // namespace

std::string expect_report(const std::string& output, std::uint32_t code,
                          std::size_t return_addresses) {
  const std::string header = "Runtime error " + std::to_string(code) + " at 0x";
  std::vector<std::string> lines;
  // Text after the last CR LF is not collected, so the check below also requires the output to end
  // with one.
  for (std::size_t start = 0, end; (end = output.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(output.substr(start, end - start));
  }
  // Header, repeated site, return addresses and a closing empty line: one return address makes
  // four lines.
  const std::size_t count = 3 + return_addresses;
  const bool all_lines = lines.size() == count && output.size() >= 2 &&
                         output.compare(output.size() - 2, 2, "\r\n") == 0;
  const std::string site =
      all_lines && lines[0].rfind(header, 0) == 0 ? lines[0].substr(header.size()) : "";
  // With the wrong number of lines, site is empty and the first test fails, so lines[1] is never
  // touched.
  bool well_formed =
      is_hex_address(site) && address_of_line(lines[1]) == site && lines[count - 1].empty();
  for (std::size_t n = 2; well_formed && n + 1 < count; ++n) {
    well_formed = !address_of_line(lines[n]).empty();
  }
  EXPECT_TRUE(well_formed) << "report was:\n" << output;
  return well_formed ? site : "";
}

}  // namespace gridsmooth::testing
