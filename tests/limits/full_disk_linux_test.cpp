// A real full disk, which /dev/full does not show: a small tmpfs takes part of the output, then
// refuses the rest. Mounting needs root; elsewhere the test is skipped.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tests/e2e/tool_folder.h"

namespace gridsmooth::testing {
namespace {

// Half a grid: the write moves part of the output and then meets a full disk.
constexpr const char* DISK_SIZE = "size=1m";

class FullDisk : public ToolFolder {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    std::filesystem::create_directory(disk());
    if (mount("tmpfs", disk().c_str(), "tmpfs", 0, DISK_SIZE) != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) umount(disk().c_str());
  }

  std::string disk() const { return path("disk"); }

  std::uintmax_t disk_capacity() const {
    struct statvfs info {};
    statvfs(disk().c_str(), &info);
    return std::uintmax_t{info.f_blocks} * info.f_frsize;
  }

 private:
  bool mounted_ = false;
};

TEST_F(FullDisk, KeepsTheBytesThatFittedAndEndsWithError101) {
  const std::string input = random_grid_bytes(31);
  write("in.dat", input);
  // An older, larger output on the disk: the create empties it before the write.
  write("disk/out.dat", std::string(disk_capacity() - 4096, 'o'));
  const ProgramRun run = smooth({path("in.dat"), path("disk/out.dat")});
  EXPECT_EQ(run.exit_code, 101u);
  expect_main_body_report(run.output, 101);
  EXPECT_TRUE(read("in.dat") == input);
  const std::string output = read("disk/out.dat");
  EXPECT_EQ(output.size(), disk_capacity());
  EXPECT_TRUE(output == smoothed_bytes(input).substr(0, output.size()));
}

}  // namespace
}  // namespace gridsmooth::testing
