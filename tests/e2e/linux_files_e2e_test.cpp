// What Linux names can lead the tool to: pipe and FIFO ends, standard descriptors closed at
// start, links and a removed working folder on the way, and names at the length limit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/tool_folder.h"

namespace gridsmooth::testing {
namespace {

namespace fs = std::filesystem;

// The tool run by `sh -c script`, which sees the tool as $0 and `arguments` as $1, $2, ...
ProgramRun smooth_from_shell(const std::string& script, const std::vector<std::string>& arguments) {
  std::vector<std::string> command{"-c", script, GRIDSMOOTH_EXE};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return run_program("/bin/sh", command);
}

// One end of a fresh pipe, inherited by the tool and named as it sees it; the other end is
// closed at once, so the pipe has no writer (reading end) or no reader (writing end).
class LonePipeEnd {
 public:
  explicit LonePipeEnd(bool reading_end) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    kept_ = ends[reading_end ? 0 : 1];
    close(ends[reading_end ? 1 : 0]);
    fcntl(kept_, F_SETFD, 0);
  }
  ~LonePipeEnd() { close(kept_); }
  LonePipeEnd(const LonePipeEnd&) = delete;
  LonePipeEnd& operator=(const LonePipeEnd&) = delete;

  std::string name() const { return "/dev/fd/" + std::to_string(kept_); }

 private:
  int kept_ = -1;
};

// A FIFO whose partner opens the other end as soon as the tool opens its own, and closes it
// again at once: a writer that writes nothing, or a reader that reads nothing.
class FifoWithFleetingPartner {
 public:
  FifoWithFleetingPartner(std::string name, bool tool_reads)
      : name_(std::move(name)), tool_reads_(tool_reads) {
    if (mkfifo(name_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    const int partner_end = tool_reads_ ? O_WRONLY : O_RDONLY;
    partner_ = std::thread([this, partner_end] { close(open(name_.c_str(), partner_end)); });
  }
  ~FifoWithFleetingPartner() {
    // Should the tool never have opened the FIFO, an end in its place lets the partner go.
    const int stand_in = open(name_.c_str(), (tool_reads_ ? O_RDONLY : O_WRONLY) | O_NONBLOCK);
    partner_.join();
    if (stand_in >= 0) close(stand_in);
    fs::remove(name_);
  }
  FifoWithFleetingPartner(const FifoWithFleetingPartner&) = delete;
  FifoWithFleetingPartner& operator=(const FifoWithFleetingPartner&) = delete;

 private:
  std::string name_;
  bool tool_reads_;
  std::thread partner_;
};

class LinuxFileRun : public ToolFolder {
 protected:
  // A path in the test folder of exactly `bytes` bytes.
  std::string path_of_length(std::size_t bytes, char fill) const {
    const std::string folder = path("");
    return folder + std::string(bytes - folder.size(), fill);
  }
};

TEST_F(LinuxFileRun, PipesAndFifosEndTheRunWithoutHanging) {
  write("in.dat", random_grid_bytes(21));
  struct Case {
    const char* what;
    bool named;
    bool tool_reads;
    std::uint32_t exit_code;
  };
  const Case cases[] = {
      {"pipe without a writer as input", false, true, 100},
      {"pipe without a reader as output", false, false, 101},
      {"FIFO whose writer leaves as input", true, true, 100},
      {"FIFO whose reader leaves as output", true, false, 101},
  };
  for (const Case& c : cases) {
    const auto arguments = [&](const std::string& pipe_name) {
      return c.tool_reads ? std::vector<std::string>{pipe_name, path("out.dat")}
                          : std::vector<std::string>{path("in.dat"), pipe_name};
    };
    ProgramRun run{};
    if (c.named) {
      FifoWithFleetingPartner fifo(path("fifo"), c.tool_reads);
      run = smooth(arguments(path("fifo")));
    } else {
      LonePipeEnd end(c.tool_reads);
      run = smooth(arguments(end.name()));
    }
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
    expect_main_body_report(run.output, c.exit_code);
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"in.dat"}) << c.what;
  }
}

TEST_F(LinuxFileRun, AnOutputNamedAfterAClosedStandardDescriptorIsRefused) {
  const std::string input = random_grid_bytes(22);
  write("in.dat", input);
  struct Case {
    const char* descriptor;
    const char* output;
    bool report_reaches_us;
  };
  const Case cases[] = {{"1", "/dev/stdout", false}, {"2", "/dev/stderr", true}};
  for (const Case& c : cases) {
    const ProgramRun run = smooth_from_shell(
        std::string("exec \"$0\" \"$@\" ") + c.descriptor + ">&-", {path("in.dat"), c.output});
    EXPECT_EQ(run.exit_code, 5u) << c.output;
    if (c.report_reaches_us) {
      expect_main_body_report(run.output, 5);
    } else {
      EXPECT_EQ(run.output, "");
    }
    // Had the input landed on the closed descriptor, the output would have been written into it.
    EXPECT_TRUE(read("in.dat") == input) << c.output;
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"in.dat"}) << c.output;
  }
}

TEST_F(LinuxFileRun, AMissingFolderGives3AlsoBehindALinkOrAsTheWorkingFolder) {
  write("in.dat", random_grid_bytes(23));
  fs::create_symlink(path("none/out.dat"), path("link"));
  const ProgramRun through_link = smooth({path("in.dat"), path("link")});
  EXPECT_EQ(through_link.exit_code, 3u);
  expect_main_body_report(through_link.output, 3);

  fs::create_directory(path("gone"));
  const ProgramRun from_removed_folder = smooth_from_shell(
      "cd \"$1\" && rmdir \"$1\" && exec \"$0\" \"$2\" out.dat", {path("gone"), path("in.dat")});
  EXPECT_EQ(from_removed_folder.exit_code, 3u);
  expect_main_body_report(from_removed_folder.output, 3);
  EXPECT_EQ(folder_entries(), (std::vector<std::string>{"in.dat", "link"}));
}

TEST_F(LinuxFileRun, NamesOf255BytesWorkAndOf256AreRefusedWith206) {
  ASSERT_LT(path("").size(), 200u) << "the temporary folder's own path leaves too little room";
  const std::string input = path_of_length(255, 'i');
  const std::string output = path_of_length(255, 'o');
  const std::string grid = random_grid_bytes(24);
  write(fs::path(input).filename().string(), grid);
  ASSERT_EQ(smooth({input, output}).exit_code, 0u);
  EXPECT_TRUE(read(fs::path(output).filename().string()) == smoothed_bytes(grid));
  fs::remove(output);

  for (const auto& arguments : {std::vector<std::string>{path_of_length(256, 'i'), output},
                                std::vector<std::string>{input, path_of_length(256, 'o')}}) {
    const ProgramRun run = smooth(arguments);
    EXPECT_EQ(run.exit_code, 206u);
    expect_main_body_report(run.output, 206);
    EXPECT_EQ(folder_entries(), std::vector<std::string>{fs::path(input).filename().string()});
  }
}

}  // namespace
}  // namespace gridsmooth::testing
