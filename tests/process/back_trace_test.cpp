/*
 * Checks which frame records `write_back_trace` visits and which of them it prints, by comparing
 * the captured text with lines built from the same chain. Each chain is a vector of records, so a
 * higher index stands for a caller higher on the stack, and the vector's extent serves as the
 * stack bounds. Captured writes and the file type are static, so the table-driven tests set them
 * afresh for each case.
 */
#include "runtime/back_trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "captured_report.h"

namespace gridsmooth::testing {
namespace {

using BackTraceTest = CapturedReport;

std::uintptr_t return_address_of(std::size_t index) { return 0x00401000 + 0x10 * index; }

// Records linked upward, each to the next; the last has a null link.
std::vector<FrameRecord> upward_chain(std::size_t length) {
  // Sized once, because the links point at elements and a reallocation would leave them dangling.
  std::vector<FrameRecord> chain(length);
  for (std::size_t i = 0; i < length; ++i) {
    chain[i].caller = i + 1 < length ? &chain[i + 1] : nullptr;
    chain[i].return_address = return_address_of(i);
  }
  return chain;
}

StackBounds bounds_of(const std::vector<FrameRecord>& chain) {
  // The upper bound is one past the last record, so a record that ends exactly there still counts
  // as inside.
  return {reinterpret_cast<std::uintptr_t>(chain.data()),
          reinterpret_cast<std::uintptr_t>(chain.data() + chain.size())};
}

// `visited` counts records, not lines: a visited record with address 0 adds no text.
std::string lines_for(const std::vector<FrameRecord>& chain, std::size_t visited) {
  std::string lines;
  for (std::size_t i = 0; i < visited; ++i) {
    if (chain[i].return_address != 0) lines += address_line(chain[i].return_address);
  }
  return lines;
}

struct LimitCase {
  const char* name;
  std::uint32_t file_type;
  std::size_t chain_length;
  // With 20 records, 8 of them zeroed, and 9 visited, only record 8 prints; if zeros did not
  // count, more lines would follow.
  std::size_t nonzero_from;  // records below this index have return address 0
  std::size_t expected_visited;
};

TEST_F(BackTraceTest, StopsAtTheLimitsAndTheNullLink) {
  const LimitCase cases[] = {
      {"console", OS_FILE_TYPE_CHAR, 20, 0, 9},
      {"file", OS_FILE_TYPE_DISK, 300, 0, 257},
      {"pipe", OS_FILE_TYPE_PIPE, 300, 0, 257},
      {"short chain on a console", OS_FILE_TYPE_CHAR, 5, 0, 5},
      {"short chain to a file", OS_FILE_TYPE_DISK, 100, 0, 100},
      {"zero addresses count on a console", OS_FILE_TYPE_CHAR, 20, 8, 9},
      {"zero addresses count to a file", OS_FILE_TYPE_DISK, 300, 256, 257},
  };
  for (const LimitCase& limit : cases) {
    SCOPED_TRACE(limit.name);
    writes.clear();
    file_type = limit.file_type;
    std::vector<FrameRecord> chain = upward_chain(limit.chain_length);
    for (std::size_t i = 0; i < limit.nonzero_from; ++i) chain[i].return_address = 0;
    write_back_trace(chain.data(), bounds_of(chain));
    EXPECT_EQ(CapturedReport::text(), lines_for(chain, limit.expected_visited));
  }
}

TEST_F(BackTraceTest, ZeroReturnAddressesPrintNothing) {
  // Zeros at 1 and 4 must not end the walk: records 2, 3 and 5 still print.
  std::vector<FrameRecord> chain = upward_chain(6);
  chain[1].return_address = 0;
  chain[4].return_address = 0;
  write_back_trace(chain.data(), bounds_of(chain));
  EXPECT_EQ(CapturedReport::text(),
            address_line(return_address_of(0)) + address_line(return_address_of(2)) +
                address_line(return_address_of(3)) + address_line(return_address_of(5)));
}

const FrameRecord* shifted(const FrameRecord* record, std::ptrdiff_t bytes) {
  // Goes through an integer, since the result may be misaligned or outside the chain.
  return reinterpret_cast<const FrameRecord*>(reinterpret_cast<std::uintptr_t>(record) + bytes);
}

struct BrokenLinkCase {
  const char* name;
  std::size_t broken_record;
  // The link of the broken record, from the chain's start.
  const FrameRecord* (*link)(const std::vector<FrameRecord>& chain);
  // One more than `broken_record`: that record itself still prints, and only its link is refused.
  std::size_t expected_visited;
};

TEST_F(BackTraceTest, FollowsOnlyUpwardAlignedLinksInsideTheBounds) {
  const BrokenLinkCase cases[] = {
      {"downward", 2, [](const auto& chain) { return &chain[1]; }, 3},
      {"to itself", 2, [](const auto& chain) { return &chain[2]; }, 3},
      {"misaligned", 1, [](const auto& chain) { return shifted(&chain[2], 1); }, 2},
      {"above the bounds", 3, [](const auto& chain) { return &chain[5] + 1; }, 4},
      {"partly above the bounds", 3,
       [](const auto& chain) { return shifted(&chain[5], sizeof(void*)); }, 4},
  };
  for (const BrokenLinkCase& broken : cases) {
    SCOPED_TRACE(broken.name);
    writes.clear();
    std::vector<FrameRecord> chain = upward_chain(6);
    // Set after the chain is built, as the link is an address inside this very vector.
    chain[broken.broken_record].caller = broken.link(chain);
    write_back_trace(chain.data(), bounds_of(chain));
    EXPECT_EQ(CapturedReport::text(), lines_for(chain, broken.expected_visited));
  }
}

TEST_F(BackTraceTest, FirstRecordOutsideTheBoundsPrintsNothing) {
  const std::vector<FrameRecord> chain = upward_chain(6);
  // Starts at the second record, so `chain[0]` is a well-formed record just below the bounds.
  const StackBounds inner{reinterpret_cast<std::uintptr_t>(&chain[1]),
                          reinterpret_cast<std::uintptr_t>(chain.data() + chain.size())};
  write_back_trace(nullptr, bounds_of(chain));
  write_back_trace(&chain[0], inner);
  // Lies wholly inside the bounds, so only its alignment can rule it out.
  write_back_trace(shifted(&chain[1], 1), inner);
  EXPECT_EQ(CapturedReport::text(), "");
}

}  // namespace
}  // namespace gridsmooth::testing
