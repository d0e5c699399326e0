// A fixture that catches what `report_output` hands to the system: every write_file call is
// kept, with a file type and a write outcome of the test's choosing, and every system call is
// logged in order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/pending_status.h"
#include "tests/support/system_call_override.h"

namespace gridsmooth::testing {

enum class WriteOutcome { complete, failed, short_by_one };

class CapturedReport : public NoStatusPending {
 public:
  // Every write, in order; the file type and write outcome the fakes give.
  static std::vector<std::string> writes;
  static std::uint32_t file_type;
  static WriteOutcome write_outcome;
  // Every write_file and file_type call, in order: "WriteFile " + the bytes, or "GetFileType".
  static std::vector<std::string> calls;

 protected:
  void SetUp() override;

  // Everything handed over, in order.
  static std::string text();

 private:
  testing::SystemCallOverride override_;
};

// "  0x" + the report's 8 hexadecimal digits of `code_address` + CR LF.
std::string address_line(std::uintptr_t code_address);

// "Runtime error " + `code` + " at 0x" + the 8 digits of `site` + CR LF.
std::string report_header(unsigned code, std::uintptr_t site);

}  // namespace gridsmooth::testing
