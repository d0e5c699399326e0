// A crew kept for many calls: each call runs as many members as it asks for, no more, each on
// the thread it had before, the caller being the first.
#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "grid/thread_crew.h"

namespace gridsmooth::testing {
namespace {

// The thread each member ran on in one call; a member that did not run has none.
std::vector<std::thread::id> members_run(ThreadCrew& crew, std::int32_t members) {
  std::vector<std::thread::id> threads(8);
  std::mutex guard;
  crew.run(members, [&](std::int32_t member) {
    const std::lock_guard lock(guard);
    threads.at(member) = std::this_thread::get_id();
  });
  return threads;
}

TEST(ThreadCrew, RunsAsManyMembersAsACallAsksEachOnTheThreadItHadBefore) {
  ThreadCrew crew;
  ASSERT_EQ(crew.grow_to(5), 5);
  const std::vector<std::thread::id> first = members_run(crew, 5);
  EXPECT_EQ(first[0], std::this_thread::get_id());
  for (std::int32_t member = 1; member < 5; ++member) {
    EXPECT_NE(first[member], std::thread::id()) << member;
    for (std::int32_t other = 0; other < member; ++other) EXPECT_NE(first[member], first[other]);
  }
  for (const std::int32_t members : {2, 1, 5, 3}) {
    ASSERT_EQ(crew.grow_to(members), members);
    const std::vector<std::thread::id> again = members_run(crew, members);
    for (std::int32_t member = 0; member < 8; ++member) {
      EXPECT_EQ(again[member], member < members ? first[member] : std::thread::id())
          << member << " of " << members;
    }
  }
}

}  // namespace
}  // namespace gridsmooth::testing
