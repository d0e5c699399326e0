/*
 * Puts fakes in place of the system's write, file type and last error calls, and builds the text
 * that tests expect in a report. The fakes are plain functions with no fixture object to reach, so
 * what they record and what they answer is kept in static members. `SetUp` resets those members
 * for each test before it binds the report output to a made-up handle.
 */
#include "captured_report.h"

#include <cstdio>

#include "runtime/platform/process.h"
#include "runtime/report_output.h"

namespace gridsmooth::testing {

std::vector<std::string> CapturedReport::writes;
std::uint32_t CapturedReport::file_type = OS_FILE_TYPE_DISK;
WriteOutcome CapturedReport::write_outcome = WriteOutcome::complete;
std::vector<std::string> CapturedReport::calls;

namespace {

// ERROR_INVALID_HANDLE, what a failed write reports here.
constexpr std::uint32_t FAKE_LAST_ERROR = 6;
constexpr OsHandle FAKE_HANDLE = 42;

bool fake_write_file(OsHandle, const void* buffer, std::uint32_t bytes, std::uint32_t* done) {
  // Copies the bytes by length, since the buffer carries no promise of a closing null.
  CapturedReport::writes.emplace_back(static_cast<const char*>(buffer), bytes);
  CapturedReport::calls.push_back("WriteFile " + CapturedReport::writes.back());
  switch (CapturedReport::write_outcome) {
    case WriteOutcome::complete: *done = bytes; return true;
    // Reports success with one byte missing, so only a caller that compares the count notices it.
    case WriteOutcome::short_by_one: *done = bytes - 1; return true;
    case WriteOutcome::failed: *done = 0; return false;
  }
  return false;
}

std::uint32_t fake_file_type(OsHandle) {
  CapturedReport::calls.emplace_back("GetFileType");
  return CapturedReport::file_type;
}
std::uint32_t fake_last_error() { return FAKE_LAST_ERROR; }

}  // namespace

void CapturedReport::SetUp() {
  system_calls.write_file = fake_write_file;
  system_calls.file_type = fake_file_type;
  system_calls.last_error = fake_last_error;
  writes.clear();
  calls.clear();
  file_type = OS_FILE_TYPE_DISK;
  write_outcome = WriteOutcome::complete;
  NoStatusPending::SetUp();
  bind_report_output(FAKE_HANDLE);
}

std::string CapturedReport::text() {
  std::string all;
  for (const std::string& write : writes) all += write;
  return all;
}

std::string address_line(std::uintptr_t code_address) {
  // The line takes 4 + 8 + 2 characters and a closing null, 15 of the 16 bytes.
  char line[16];
  std::snprintf(line, sizeof line, "  0x%08X\r\n",
                static_cast<unsigned>(report_address(code_address)));
  return line;
}

std::string report_header(unsigned code, std::uintptr_t site) {
  // Even a 10-digit code needs only 41 bytes with the closing null.
  char line[48];
  std::snprintf(line, sizeof line, "Runtime error %u at 0x%08X\r\n", code,
                static_cast<unsigned>(report_address(site)));
  return line;
}

}  // namespace gridsmooth::testing
