// gridkit's outputs on real files: a replacement is a new file with only the old permission
// bits, nothing is left by a signal, descriptors are written through, and an output that its
// user could not write, or that would replace an input with something else, is refused.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/gridkit/gridkit_folder.h"
#include "tests/support/memory_limits.h"
#include "tools/gridkit/core/generators.h"

namespace gridkit::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* STRACE = "/usr/bin/strace";
constexpr const char* SETPRIV = "/usr/bin/setpriv";

// Where gridkit writes: a file system with files without a name (as the test folder's is), or
// one without them.
enum class FileSystem { unnamed_files, named_only };

std::string shown(FileSystem file_system) {
  return file_system == FileSystem::unnamed_files ? "with unnamed files" : "named files only";
}

class GridkitFiles : public GridkitFolder {
 protected:
  // `script` run by the shell in the folder, with $gridkit the program, run on `file_system`.
  ProgramRun shell(const std::string& script,
                   FileSystem file_system = FileSystem::unnamed_files) const {
    const std::string gridkit = file_system == FileSystem::unnamed_files
                                    ? std::string(GRIDKIT_EXE)
                                    : std::string(WITHOUT_UNNAMED_FILES_EXE) + " " + GRIDKIT_EXE;
    return run_program("/bin/sh", {"-c", "gridkit='" + gridkit + "'; " + script},
                       folder_.path().string());
  }

  bool can_trace() const {
    return run_program(STRACE, {"-o", "/dev/null", "/bin/true"}, folder_.path().string())
               .exit_code == 0;
  }

  // `command` with `signal` delivered at its first system call `call`, then its exit status
  // printed. LeakSanitizer, in the sanitized builds, cannot work under a tracer.
  static std::string signalled_at_first(const std::string& call, int signal,
                                        const std::string& command) {
    return "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " + std::string(STRACE) +
           " -f -qq -o /dev/null -e trace=" + call + " -e inject=" + call +
           ":signal=" + std::to_string(signal) + ":when=1 " + command + "; echo $?";
  }

  // `grids` inputs in0.dat, in1.dat, ... each with gridsmooth's output once-in0.dat, ...; the
  // first `old_outputs` of them with an output {7} in out/. Returns the names, each after a space.
  std::string batch_of(int grids, int old_outputs) const {
    fs::create_directory(folder_.path() / "out");
    std::string inputs;
    for (int grid = 0; grid < grids; ++grid) {
      const std::string name = "in" + std::to_string(grid) + ".dat";
      write(name, tool_raw(noise_grid(TOOL_SIZE, static_cast<std::uint64_t>(grid))));
      if (grid < old_outputs) write("out/" + name, {7});
      EXPECT_EQ(gridsmooth(name, "once-" + name).exit_code, 0);
      inputs += " " + name;
    }
    return inputs;
  }

  struct stat status(const std::string& name) const {
    struct stat file {};
    EXPECT_EQ(lstat((folder_.path() / name).c_str(), &file), 0) << name;
    return file;
  }

  void change_owner(const std::string& name, uid_t owner) const {
    ASSERT_EQ(chown((folder_.path() / name).c_str(), owner, static_cast<gid_t>(-1)), 0);
  }

  void change_mode(const std::string& name, mode_t mode) const {
    ASSERT_EQ(chmod((folder_.path() / name).c_str(), mode), 0);
  }
};

uid_t nobody() {
  const passwd* user = getpwnam("nobody");
  return user == nullptr ? static_cast<uid_t>(-1) : user->pw_uid;
}

class GridkitReplacement : public GridkitFiles {};

// Root converting into another user's set-id file must not make a set-id file of its own.
TEST_F(GridkitReplacement, KeepsOnlyThePermissionBitsAndBelongsToItsMaker) {
  if (geteuid() != 0 || nobody() == static_cast<uid_t>(-1)) {
    GTEST_SKIP() << "giving a file to user nobody needs root";
  }
  struct Case {
    mode_t before;
    uid_t owner;
  };
  const std::vector<Case> cases = {
      {04755, nobody()}, {02755, nobody()}, {06777, 0}, {01644, 0},
      {0640, nobody()},  {0444, 0},  // root may write any file, so it replaces this one too
  };
  write("in.dat", tool_raw(noise_grid(TOOL_SIZE, 3)));
  for (const Case& row : cases) {
    write("out.dat", {7});
    change_owner("out.dat", row.owner);
    change_mode("out.dat", row.before);
    const ProgramRun run = gridkit({"convert", "in.dat", "out.dat"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const struct stat after = status("out.dat");
    EXPECT_EQ(after.st_mode & 07777, row.before & 0777) << std::oct << row.before;
    EXPECT_EQ(after.st_uid, 0u) << std::oct << row.before;
    EXPECT_EQ(read("out.dat"), read("in.dat"));
    fs::remove(folder_.path() / "out.dat");
  }
}

TEST_F(GridkitReplacement, AHardLinkKeepsTheOldFileAndASymbolicLinkItsTarget) {
  write("in.dat", tool_raw(noise_grid(TOOL_SIZE, 4)));
  write("out.dat", {7});
  fs::create_hard_link(folder_.path() / "out.dat", folder_.path() / "twin.dat");
  fs::create_symlink("target.dat", folder_.path() / "link.dat");
  write("target.dat", {8});
  for (const char* output : {"out.dat", "link.dat"}) {
    const ProgramRun run = gridkit({"convert", "in.dat", output});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
  }
  EXPECT_EQ(read("out.dat"), read("in.dat"));
  EXPECT_EQ(read("twin.dat"), Bytes{7});
  EXPECT_TRUE(fs::is_symlink(folder_.path() / "link.dat"));
  EXPECT_EQ(read("target.dat"), read("in.dat"));
}

// The temporary name is short whatever the output's, so the longest name a folder holds works.
TEST_F(GridkitReplacement, AnOutputNameOf255BytesIsWritten) {
  write("in.dat", tool_raw(noise_grid(TOOL_SIZE, 5)));
  const std::string longest = std::string(251, 'n') + ".dat";
  for (const FileSystem file_system : {FileSystem::unnamed_files, FileSystem::named_only}) {
    for (int run_number = 0; run_number < 2; ++run_number) {  // new, then replaced
      const ProgramRun run = shell("$gridkit convert in.dat " + longest, file_system);
      ASSERT_EQ(run.exit_code, 0) << shown(file_system) << ": " << run.errors;
      EXPECT_EQ(entries(), (std::set<std::string>{"in.dat", longest})) << shown(file_system);
      EXPECT_EQ(read(longest), read("in.dat"));
    }
    fs::remove(folder_.path() / longest);
  }
}

// An ordinary user may replace what they could write, and nothing else, however the folder
// lets them rename.
TEST_F(GridkitReplacement, AnOutputItsUserCouldNotWriteIsRefused) {
  if (geteuid() != 0 || nobody() == static_cast<uid_t>(-1) || access(SETPRIV, X_OK) != 0) {
    GTEST_SKIP() << "needs root and setpriv to run gridkit as user nobody";
  }
  struct Case {
    const char* what;
    uid_t owner;
    mode_t mode;
    bool replaced;
  };
  const std::vector<Case> cases = {
      {"own read-only file", nobody(), 0444, false},
      {"another user's file in an open folder", 0, 0644, false},
      {"own writable file", nobody(), 0640, true},
  };
  // The build folder may be private; a copy of the program in the test folder is not.
  fs::copy_file(GRIDKIT_EXE, folder_.path() / "gridkit");
  fs::permissions(folder_.path(), fs::perms::all);
  write("in.dat", tool_raw(noise_grid(TOOL_SIZE, 6)));
  change_mode("in.dat", 0644);
  for (const Case& row : cases) {
    write("out.dat", {7});
    change_owner("out.dat", row.owner);
    change_mode("out.dat", row.mode);
    const auto before = entries();
    const ProgramRun run =
        run_program(SETPRIV,
                    {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                     (folder_.path() / "gridkit").string(), "convert", "in.dat", "out.dat"},
                    folder_.path().string());
    EXPECT_EQ(entries(), before) << row.what;
    if (row.replaced) {
      EXPECT_EQ(run.exit_code, 0) << row.what << ": " << run.errors;
      EXPECT_EQ(read("out.dat"), read("in.dat")) << row.what;
      continue;
    }
    EXPECT_EQ(run.exit_code, 2) << row.what;
    EXPECT_EQ(run.errors, "gridkit: out.dat: cannot write: Permission denied\n") << row.what;
    EXPECT_EQ(read("out.dat"), Bytes{7}) << row.what;
  }
}

struct SignalCase {
  const char* name;
  int signal;
  FileSystem file_system;
};

void PrintTo(const SignalCase& signal, std::ostream* out) { *out << signal.name; }

class GridkitSignal : public GridkitFiles, public ::testing::WithParamInterface<SignalCase> {};

// strace delivers the signal at gridkit's first write, which is the output's: the process ends
// with the file half written, every run. Without files without a name, even SIGKILL would
// leave one, so it is a case only with them.
TEST_P(GridkitSignal, LeavesNoFileBehindAndEndsByTheSignal) {
  if (!can_trace()) GTEST_SKIP() << "needs strace, allowed to trace";
  const SignalCase& row = GetParam();
  write("in.dat", tool_raw(noise_grid(TOOL_SIZE, 7)));
  write("out.dat", {7});
  const auto before = entries();
  const ProgramRun run =
      shell(std::string(STRACE) + " -f -qq -o /dev/null -e trace=write -e inject=write:signal=" +
                std::to_string(row.signal) + ":when=1 $gridkit convert in.dat out.dat; echo $?",
            row.file_system);
  EXPECT_EQ(run.output, std::to_string(128 + row.signal) + "\n") << run.errors;
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(read("out.dat"), Bytes{7});
}

// In a batch every thread writing an output has a temporary of its own; a signal to any of them
// removes every one, and each output is its old file or the whole new grid.
TEST_F(GridkitFiles, ASignalInABatchLeavesNoTemporaryOfAnyThread) {
  if (!can_trace()) GTEST_SKIP() << "needs strace, allowed to trace";
  const std::string inputs = batch_of(8, 8);
  const ProgramRun run = shell(
      signalled_at_first("write", SIGTERM, "$gridkit smooth --out-dir out --threads 8" + inputs),
      FileSystem::named_only);
  EXPECT_EQ(run.output, std::to_string(128 + SIGTERM) + "\n") << run.errors;
  for (const auto& entry : fs::directory_iterator(folder_.path() / "out")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name.starts_with("in")) << name;
    const Bytes output = read("out/" + name);
    EXPECT_TRUE(output == Bytes{7} || output == read("once-" + name)) << name;
  }
}

// A batch puts its outputs on disk together before it names any of them: killed at that moment,
// as a crash would end it, it leaves every output as it was and nothing beside them; run whole,
// it names every one.
TEST_F(GridkitFiles, ABatchNamesNoOutputBeforeAllAreOnDisk) {
  if (!can_trace()) GTEST_SKIP() << "needs strace, allowed to trace";
  const std::string inputs = batch_of(6, 2);
  const std::string batch = "$gridkit smooth --out-dir out --threads 3" + inputs;
  const ProgramRun killed = shell(signalled_at_first("syncfs", SIGKILL, batch));
  EXPECT_EQ(killed.output, std::to_string(128 + SIGKILL) + "\n") << killed.errors;
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder_.path() / "out")) {
    left.insert(entry.path().filename().string());
  }
  EXPECT_EQ(left, (std::set<std::string>{"in0.dat", "in1.dat"}));
  EXPECT_EQ(read("out/in0.dat"), Bytes{7});
  EXPECT_EQ(read("out/in1.dat"), Bytes{7});

  const ProgramRun whole = shell(batch);
  ASSERT_EQ(whole.exit_code, 0) << whole.errors;
  for (int grid = 0; grid < 6; ++grid) {
    const std::string name = "in" + std::to_string(grid) + ".dat";
    EXPECT_EQ(read("out/" + name), read("once-" + name)) << name;
  }
}

// nohup and the like start a program with a signal ignored; the cleanup must not undo that.
TEST_F(GridkitFiles, ASignalIgnoredFromTheStartStaysIgnored) {
  if (!can_trace()) GTEST_SKIP() << "needs strace, allowed to trace";
  write("in.dat", tool_raw(noise_grid(TOOL_SIZE, 7)));
  write("out.dat", {7});
  const ProgramRun run = shell(
      "trap '' HUP; " + signalled_at_first("write", SIGHUP, "$gridkit convert in.dat out.dat"),
      FileSystem::named_only);
  EXPECT_EQ(run.output, "0\n") << run.errors;
  EXPECT_EQ(entries(), (std::set<std::string>{"in.dat", "out.dat"}));
  EXPECT_EQ(read("out.dat"), read("in.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, GridkitSignal,
    ::testing::Values(SignalCase{"InterruptUnnamed", SIGINT, FileSystem::unnamed_files},
                      SignalCase{"InterruptNamed", SIGINT, FileSystem::named_only},
                      SignalCase{"TerminateUnnamed", SIGTERM, FileSystem::unnamed_files},
                      SignalCase{"TerminateNamed", SIGTERM, FileSystem::named_only},
                      SignalCase{"HangUpUnnamed", SIGHUP, FileSystem::unnamed_files},
                      SignalCase{"HangUpNamed", SIGHUP, FileSystem::named_only},
                      SignalCase{"KillUnnamed", SIGKILL, FileSystem::unnamed_files}),
    [](const auto& info) { return std::string(info.param.name); });

class GridkitDescriptor : public GridkitFiles {};

// A descriptor is written at its offset and read from its offset, and `-` is standard input or
// output; none is replaced by a file of its own.
TEST_F(GridkitDescriptor, IsWrittenThroughNeverRenamedOver) {
  const auto grid = noise_grid(TOOL_SIZE, 8);
  const auto text = [](const std::string& line) { return Bytes(line.begin(), line.end()); };
  const auto joined = [](Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
  };
  write("in.dat", tool_raw(grid));
  write("headed.dat", joined(text("a line before the grid\n"), tool_raw(grid)));
  struct Case {
    std::string script;
    Bytes written;  // what f holds after
  };
  const std::vector<Case> cases = {
      {"{ echo HEAD; $gridkit convert in.dat /dev/stdout --to pgm; echo TAIL; } >f",
       joined(joined(text("HEAD\n"), write_pgm(grid)), text("TAIL\n"))},
      {"echo OLD >f; $gridkit convert in.dat /dev/stdout --to pgm >>f",
       joined(text("OLD\n"), write_pgm(grid))},
      {"$gridkit convert in.dat /dev/fd/3 --to npy 3>f", write_npy(grid)},
      {"$gridkit convert in.dat - --to png >f", write_png(grid)},
      {"$gridkit convert - f --to npy <in.dat", write_npy(grid)},
      {"cat in.dat | $gridkit convert - - --to pgm | cat >f", write_pgm(grid)},
      {"{ $gridkit convert in.dat - && $gridkit convert - /dev/stdout --to npy <in.dat; } >f",
       joined(tool_raw(grid), write_npy(grid))},
      {"{ echo HEAD; ln -s /dev/stdout out; $gridkit convert in.dat out --to npy; rm out; } >f",
       joined(text("HEAD\n"), write_npy(grid))},
      {"{ read -r line; $gridkit convert /dev/stdin f --to npy; } <headed.dat", write_npy(grid)},
  };
  for (const Case& row : cases) {
    const ProgramRun run = shell(row.script);
    EXPECT_EQ(run.exit_code, 0) << row.script << ": " << run.errors;
    EXPECT_EQ(read("f"), row.written) << row.script;
    EXPECT_EQ(entries(), (std::set<std::string>{"in.dat", "headed.dat", "f"})) << row.script;
    fs::remove(folder_.path() / "f");
  }
}

// A standard descriptor closed at start is held by /dev/null, so that no file takes its number:
// with standard error closed, the messages of failing grids, written while other threads write
// their outputs, must not land in one of them.
TEST_F(GridkitDescriptor, ABatchWithStandardErrorClosedWritesEveryOutputExactly) {
  const GridSize size{256, 256};
  fs::create_directories(folder_.path() / "in");
  for (int pair = 100; pair < 300; ++pair) {
    write("in/" + std::to_string(pair) + "g.dat",
          encode_raw(noise_grid(size, pair), RawLayout::i16le));
    write("in/" + std::to_string(pair) + "s.dat", Bytes(100, 0));  // fails, among the good ones
  }
  const std::string batch = "$gridkit smooth --size 256x256 --threads 16 --out-dir ";
  fs::create_directories(folder_.path() / "expected");
  ASSERT_EQ(shell(batch + "expected in/* 2>/dev/null").exit_code, 2);
  for (int round = 0; round < 5; ++round) {
    fs::remove_all(folder_.path() / "out");
    fs::create_directories(folder_.path() / "out");
    EXPECT_EQ(shell(batch + "out in/* 2>&-").exit_code, 2);
    for (int pair = 100; pair < 300; ++pair) {
      const std::string name = std::to_string(pair) + "g.dat";
      ASSERT_EQ(read("out/" + name), read("expected/" + name)) << "round " << round << ": " << name;
    }
  }
}

// `-` and the names of a standard descriptor closed at start are refused, not read from or
// written to /dev/null.
TEST_F(GridkitDescriptor, AStandardDescriptorClosedAtStartIsRefused) {
  write("in.dat", tool_raw(noise_grid(TOOL_SIZE, 8)));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"$gridkit convert in.dat - >&-", "standard output: cannot write"},
      {"$gridkit convert in.dat /dev/stdout >&-", "/dev/stdout: cannot write"},
      {"$gridkit convert in.dat /dev/fd/1 >&-", "/dev/fd/1: cannot write"},
      {"$gridkit convert - out.dat <&-", "standard input: cannot read"},
      {"$gridkit convert /dev/stdin out.dat <&-", "/dev/stdin: cannot read"},
      {"$gridkit stats in.dat >&-", "standard output"},
      {"$gridkit convert in.dat /dev/stderr 2>&-", ""},  // its message to /dev/null
  };
  for (const auto& [script, failure] : cases) {
    const ProgramRun run = shell(script);
    EXPECT_EQ(run.exit_code, 2) << script;
    EXPECT_EQ(run.errors, failure.empty() ? "" : "gridkit: " + failure + ": Bad file descriptor\n")
        << script;
    EXPECT_EQ(run.output, "") << script;
    EXPECT_EQ(entries(), (std::set<std::string>{"in.dat"})) << script;
  }
}

class GridkitInputs : public GridkitFiles {};

// A picture is not a grid made from its input: it never takes an input's place, by any name.
TEST_F(GridkitInputs, AnOutputThatWouldReplaceAnInputWithSomethingElseIsRefused) {
  write("a.dat", tool_raw(noise_grid(TOOL_SIZE, 9)));
  write("b.dat", tool_raw(constant_grid(TOOL_SIZE, 3)));
  fs::create_hard_link(folder_.path() / "b.dat", folder_.path() / "twin.dat");
  fs::create_symlink("a.dat", folder_.path() / "link.dat");
  const Bytes a = read("a.dat");
  const Bytes b = read("b.dat");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"$gridkit diff a.dat b.dat --picture a.dat", "a.dat"},
      {"$gridkit diff a.dat b.dat --picture twin.dat", "twin.dat"},
      {"$gridkit diff a.dat b.dat --picture link.dat", "link.dat"},
      {"$gridkit preview a.dat a.dat", "a.dat"},
      {"$gridkit preview b.dat - <b.dat", "b.dat"},
      {"$gridkit preview /dev/stdout a.dat >>a.dat", "/dev/stdout"},
  };
  const auto before = entries();
  for (const auto& [script, output] : cases) {
    const ProgramRun run = shell(script);
    EXPECT_EQ(run.exit_code, 2) << script;
    EXPECT_EQ(run.errors, "gridkit: " + output +
                              ": is an input of this command; only a grid made from it may "
                              "replace it\n")
        << script;
    EXPECT_EQ(run.output, "") << script;
    EXPECT_EQ(read("a.dat"), a) << script;
    EXPECT_EQ(read("b.dat"), b) << script;
  }
  EXPECT_EQ(entries(), before);
}

class GridkitStreams : public GridkitFiles {};

// A raw grid holds exactly its samples: an input that would be read as raw is refused as soon as
// it gives one byte more, never read on to the end (an endless stream, a sparse 1 GiB file)
// nor held beyond its grid; one that ends short is refused as well. Where a memory limit can be
// set, each run has 200 MB of address space, far less than reading on would take.
TEST_F(GridkitStreams, ARawGridIsReadNoFurtherThanItsSize) {
  write("in.dat", tool_raw(noise_grid(TOOL_SIZE, 10)));
  write("in.png", write_png(noise_grid(TOOL_SIZE, 10)));
  std::ofstream(folder_.path() / "huge.dat").close();
  fs::resize_file(folder_.path() / "huge.dat", std::uintmax_t{1} << 30);
  const std::string too_long =
      " bytes; a raw 1024 x 1024 grid has 2097152 (give its size with "
      "--size WIDTHxHEIGHT)\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"yes | $gridkit stats -", "standard input: more than 2097152" + too_long},
      {"yes | $gridkit stats - --size 16x16 --layout u8",
       "standard input: more than 256 bytes; a raw 16 x 16 grid has 256 (give its size with "
       "--size WIDTHxHEIGHT)\n"},
      {"yes | $gridkit convert --from raw /dev/stdin out.npy",
       "/dev/stdin: more than 2097152" + too_long},
      {"$gridkit stats - <huge.dat", "standard input: has 1073741824" + too_long},
      {"$gridkit smooth huge.dat out.dat", "huge.dat: has 1073741824" + too_long},
      {"head -c 100 in.dat | $gridkit stats -", "standard input: has 100" + too_long},
      {"cat in.dat | $gridkit convert - out.npy", ""},
      {"cat in.png | $gridkit convert - out.npy", ""},
  };
  const char* unlimited = gridsmooth::testing::why_memory_limits_fail();
  for (const auto& [script, failure] : cases) {
    const ProgramRun run = shell(unlimited ? script : "ulimit -v 200000; " + script);
    EXPECT_EQ(run.exit_code, failure.empty() ? 0 : 2) << script;
    EXPECT_EQ(run.errors, failure.empty() ? "" : "gridkit: " + failure) << script;
    if (failure.empty()) {
      EXPECT_EQ(read_npy(read("out.npy")), noise_grid(TOOL_SIZE, 10)) << script;
    }
    fs::remove(folder_.path() / "out.npy");
  }
}

}  // namespace
}  // namespace gridkit::testing
