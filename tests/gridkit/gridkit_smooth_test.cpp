// gridkit smooth on many threads and over many files at once, run as a program on real files:
// the bytes are those of gridsmooth run again and again, whatever the threads; a batch writes
// each grid as one smooth would, names each failure and carries on with the others.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/gridkit/gridkit_folder.h"
#include "tests/support/memory_limits.h"
#include "tools/gridkit/core/generators.h"

namespace gridkit::testing {
namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Builds the expected results by chaining single runs of gridsmooth, so that gridkit's one run of
// many passes can be compared with them. A test must write in.dat before it calls
// gridsmooth_runs().
class GridkitThreads : public GridkitFolder {
 protected:
  // gridsmooth run `passes` times over in.dat, each result kept by its number of passes.
  std::map<int, Bytes> gridsmooth_runs(int passes) {
    // Keys start at 1: the unsmoothed input has no entry, and at() throws for a count that was not
    // run.
    std::map<int, Bytes> results;
    std::string previous = "in.dat";
    for (int pass = 1; pass <= passes; ++pass) {
      const std::string next = "run" + std::to_string(pass) + ".dat";
      // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
      // this method returns a map.
      EXPECT_EQ(gridsmooth(previous, next).exit_code, 0);
      results[pass] = read(next);
      // Each run reads what the last one wrote: in.dat gives run1.dat, run1.dat gives run2.dat,
      // and so on.
      previous = next;
    }
    return results;
  }
};

// Enough passes that every thread asked for is started; a band of one row, bands of unequal
// height and an odd count of passes (the last landing in the other buffer) among them.
TEST_F(GridkitThreads, AnyThreadCountGivesTheBytesOfGridsmoothRunAgainAndAgain) {
  write("in.dat", tool_raw(terrain_grid(TOOL_SIZE, 11, 9000)));
  // Run once for all the cases, so 64 must stay at least the largest number of passes among them.
  const std::map<int, Bytes> gridsmooth = gridsmooth_runs(64);
  struct Case {
    int passes;
    std::vector<std::string> threads;  // none: every core
  };
  // The grid's 1024 rows do not divide evenly by 3, 7 or 15 (7 * 146 = 1022 leaves 2 over), while
  // 1024 threads come to one row each.
  const Case cases[] = {{64, {"--threads", "1"}},  {64, {"--threads", "2"}},
                        {63, {"--threads", "3"}},  {64, {"--threads", "7"}},
                        {64, {"--threads", "16"}}, {63, {}},
                        {5, {"--threads", "15"}},  {1, {"--threads", "1024"}}};
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"smooth", "in.dat", "out.dat", "--passes",
                                          std::to_string(c.passes)};
    // An empty list adds nothing, so that case runs without the --threads option at all.
    arguments.insert(arguments.end(), c.threads.begin(), c.threads.end());
    const ProgramRun run = gridkit(arguments);
    const std::string what = std::to_string(c.passes) + " passes, " +
                             (c.threads.empty() ? "every core" : c.threads[1] + " threads");
    // Stops at a failed run, since out.dat would still hold the previous case's grid, and
    // neighbouring cases with equal passes expect the same bytes.
    ASSERT_EQ(run.exit_code, 0) << what << ": " << run.errors;
    EXPECT_EQ(read("out.dat"), gridsmooth.at(c.passes)) << what;
  }
}

TEST_F(GridkitThreads, ThreadCountsOutsideOneTo1024AreRefused) {
  write("in.dat", tool_raw(constant_grid(TOOL_SIZE, 3)));
  // 0 and 1025 lie just outside the two ends of the range; the others are a negative number and a
  // word.
  for (const std::string threads : {"0", "1025", "-1", "two"}) {
    const ProgramRun run = gridkit({"smooth", "in.dat", "out.dat", "--threads", threads});
    EXPECT_EQ(run.exit_code, 2) << threads;
    EXPECT_EQ(run.errors,
              "gridkit: --threads: '" + threads + "' is not a decimal number from 1 to 1024\n");
    // Nothing in this test creates out.dat beforehand, so its absence shows that the refusal came
    // before any output was made.
    EXPECT_FALSE(fs::exists(folder_.path() / "out.dat")) << threads;
  }
}

// The name under which `bytes` are among `contents`, for messages shorter than the bytes.
std::string which_of(const std::map<std::string, Bytes>& contents, const Bytes& bytes) {
  for (const auto& [name, content] : contents) {
    if (content == bytes) return name;
  }
  return "none of them";
}

class GridkitBatch : public GridkitFolder {
 protected:
  void make_folder(const std::string& name) const { fs::create_directories(folder_.path() / name); }
  bool exists(const std::string& name) const { return fs::exists(folder_.path() / name); }
  // Lists one folder without descending into it. The folder must exist, or the iterator throws.
  std::set<std::string> entries_of(const std::string& name) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.path() / name)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
};

TEST_F(GridkitBatch, EveryInputIsSmoothedIntoTheFolderUnderItsOwnNameInItsOwnFormat) {
  make_folder("sub dir");
  make_folder("out");
  const auto first = terrain_grid(TOOL_SIZE, 4, 2000);
  const auto second = noise_grid(TOOL_SIZE, 9);
  write("a.dat", tool_raw(first));
  write("sub dir/b.png", write_png(second));
  write("sub dir/c.npy", write_npy(first));
  ASSERT_EQ(gridsmooth("a.dat", "once.dat").exit_code, 0);
  ASSERT_EQ(gridsmooth("once.dat", "twice.dat").exit_code, 0);
  write("second.dat", tool_raw(second));
  ASSERT_EQ(gridsmooth("second.dat", "second1.dat").exit_code, 0);
  ASSERT_EQ(gridsmooth("second1.dat", "second2.dat").exit_code, 0);

  for (const std::string threads : {"1", "3", "16"}) {
    const ProgramRun run = gridkit({"smooth", "--out-dir", "out", "a.dat", "sub dir/b.png",
                                    "sub dir/c.npy", "--passes", "2", "--threads", threads});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(entries_of("out"), (std::set<std::string>{"a.dat", "b.png", "c.npy"}));
    EXPECT_EQ(read("out/a.dat"), read("twice.dat")) << threads;
    EXPECT_EQ(tool_raw(read_png(read("out/b.png"))), read("second2.dat")) << threads;
    EXPECT_EQ(tool_raw(read_npy(read("out/c.npy")).first()), read("twice.dat")) << threads;
  }
}

TEST_F(GridkitBatch, EachFailureIsNamedAndTheOtherGridsAreWrittenAllTheSame) {
  make_folder("out");
  write("good1.dat", tool_raw(noise_grid(TOOL_SIZE, 1)));
  write("good2.dat", tool_raw(noise_grid(TOOL_SIZE, 2)));
  // Far too short for a raw grid: 1024 * 1024 values of two bytes take 2097152 bytes.
  write("short.dat", Bytes(1000, 7));
  write("out/short.dat", Bytes(5, 1));  // a failed grid leaves the old output as it was
  ASSERT_EQ(gridsmooth("good1.dat", "good1.once").exit_code, 0);
  ASSERT_EQ(gridsmooth("good2.dat", "good2.once").exit_code, 0);

  // The two bad inputs stand between the good ones, so good2.dat is written only if the batch goes
  // on after a failure.
  const ProgramRun run = gridkit({"smooth", "--out-dir", "out", "good1.dat", "missing.dat",
                                  "short.dat", "good2.dat", "--threads", "4"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_TRUE(contains(run.errors,
                       "gridkit: missing.dat: cannot open: No such file or "
                       "directory\n"))
      << run.errors;
  EXPECT_TRUE(contains(run.errors, "gridkit: short.dat: has 1000 bytes")) << run.errors;
  // One line for each failure and none for the good grids; the order of the two lines is left
  // open.
  EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 2) << run.errors;
  EXPECT_EQ(read("out/good1.dat"), read("good1.once"));
  EXPECT_EQ(read("out/good2.dat"), read("good2.once"));
  EXPECT_EQ(read("out/short.dat"), Bytes(5, 1));
  EXPECT_EQ(entries_of("out"), (std::set<std::string>{"good1.dat", "good2.dat", "short.dat"}));
}

// An output may replace its own input (the folder is the input's), never another input.
TEST_F(GridkitBatch, AnOutputReplacesOnlyItsOwnInput) {
  make_folder("other");
  write("a.dat", tool_raw(noise_grid(TOOL_SIZE, 5)));
  write("other/b.dat", tool_raw(noise_grid(TOOL_SIZE, 6)));
  ASSERT_EQ(gridsmooth("a.dat", "a.once").exit_code, 0);
  const Bytes a_before = read("a.dat");
  // b.dat becomes a second name of the file a.dat. The output for other/b.dat is ./b.dat, and so
  // would land on the input a.dat under another name.
  ASSERT_EQ(::link((folder_.path() / "a.dat").c_str(), (folder_.path() / "b.dat").c_str()), 0);

  const ProgramRun run = gridkit({"smooth", "--out-dir", ".", "a.dat", "other/b.dat"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.errors,
            "gridkit: ./b.dat: is the input a.dat of this batch; an output may replace only its "
            "own input\n");
  EXPECT_EQ(read("a.dat"), read("a.once"));  // smoothed in place
  // Holds only if a.dat was replaced by a new file: writing into the old one would have changed
  // b.dat too, as both names shared it.
  EXPECT_EQ(read("b.dat"), a_before);        // the other name of the input as it was read
}

// Symbolic links in the output folder are followed before any grid is written: an output that
// leads to another output, or to another grid's input, is refused and the other grids written,
// whatever order the threads take them in.
TEST_F(GridkitBatch, LinksInTheOutputFolderNeverLetTwoGridsMeetInOneFile) {
  const Bytes grid_a = tool_raw(noise_grid(TOOL_SIZE, 21));
  const Bytes grid_b = tool_raw(terrain_grid(TOOL_SIZE, 22, 3000));
  write("a.dat", grid_a);
  write("b.dat", grid_b);
  ASSERT_EQ(gridsmooth("a.dat", "a.once").exit_code, 0);
  ASSERT_EQ(gridsmooth("b.dat", "b.once").exit_code, 0);
  const std::map<std::string, Bytes> contents = {
      {"A", grid_a}, {"B", grid_b}, {"A1", read("a.once")}, {"B1", read("b.once")}, {"old", {7}}};
  struct Case {
    std::string what;
    std::map<std::string, std::string> files;  // name: its contents
    std::pair<std::string, std::string> link;  // name: its target
    std::vector<std::string> inputs;
    std::string errors;
    std::map<std::string, std::string> after;
  };
  const std::string two_outputs =
      "gridkit: out/b.dat: leads to the same file as out/a.dat, the output of a.dat; each output "
      "is written once\n";
  const std::vector<Case> cases = {
      {"to another output, not there yet",
       {{"a.dat", "A"}, {"b.dat", "B"}},
       {"out/b.dat", "a.dat"},
       {"a.dat", "b.dat"},
       two_outputs,
       {{"out/a.dat", "A1"}, {"a.dat", "A"}, {"b.dat", "B"}}},
      {"to another output, there already",
       {{"a.dat", "A"}, {"b.dat", "B"}, {"out/a.dat", "old"}},
       {"out/b.dat", "a.dat"},
       {"a.dat", "b.dat"},
       two_outputs,
       {{"out/a.dat", "A1"}, {"a.dat", "A"}, {"b.dat", "B"}}},
      {"to its own input",
       {{"a.dat", "A"}, {"b.dat", "B"}},
       {"out/a.dat", "../a.dat"},
       {"a.dat", "b.dat"},
       "",
       {{"a.dat", "A1"}, {"out/a.dat", "A1"}, {"out/b.dat", "B1"}, {"b.dat", "B"}}},
      {"to another input, replaced by its own output first",
       {{"a.dat", "A"}, {"out/b.dat", "B"}},
       {"out/a.dat", "b.dat"},
       {"out/b.dat", "a.dat"},
       "gridkit: out/a.dat: is the input out/b.dat of this batch; an output may replace only its "
       "own input\n",
       {{"out/b.dat", "B1"}, {"a.dat", "A"}}},
      {"to another input outside the folder",
       {{"a.dat", "A"}, {"b.dat", "B"}},
       {"out/a.dat", "../b.dat"},
       {"a.dat", "b.dat"},
       "gridkit: out/a.dat: is the input b.dat of this batch; an output may replace only its own "
       "input\n",
       {{"b.dat", "B"}, {"out/b.dat", "B1"}, {"a.dat", "A"}}},
  };
  int round = 0;
  for (const Case& row : cases) {
    for (const std::string threads : {"1", "4"}) {
      const fs::path here = folder_.path() / ("round" + std::to_string(++round));
      fs::create_directories(here / "out");
      for (const auto& [name, content] : row.files) {
        write((here / name).string(), contents.at(content));
      }
      fs::create_symlink(row.link.second, here / row.link.first);
      std::vector<std::string> arguments = {"smooth", "--out-dir", "out", "--threads", threads};
      arguments.insert(arguments.end(), row.inputs.begin(), row.inputs.end());
      const ProgramRun run = run_program(GRIDKIT_EXE, arguments, here.string());
      const std::string what = row.what + ", " + threads + " threads";
      EXPECT_EQ(run.exit_code, row.errors.empty() ? 0 : 2) << what;
      EXPECT_EQ(run.errors, row.errors) << what;
      for (const auto& [name, content] : row.after) {
        EXPECT_EQ(which_of(contents, read((here / name).string())), content)
            << what << ": " << name;
      }
      EXPECT_TRUE(fs::is_symlink(here / row.link.first)) << what;
    }
  }
}

TEST_F(GridkitBatch, MistakesInTheBatchAreRefusedBeforeAnyGridIsWritten) {
  make_folder("out");
  make_folder("sub");
  write("a.dat", tool_raw(constant_grid(TOOL_SIZE, 1)));
  write("sub/a.dat", tool_raw(constant_grid(TOOL_SIZE, 2)));
  write("file", Bytes(3, 0));
  // Each mistake is paired with the complete error text. Two inputs may share a last name (a.dat
  // and sub/a.dat), an input may have none (- and sub/), the folder may be absent or a plain file,
  // or the number of files may not fit a call without --out-dir.
  const std::vector<std::pair<std::vector<std::string>, std::string>> mistakes = {
      {{"--out-dir", "out", "a.dat", "sub/a.dat"},
       "gridkit: a.dat and sub/a.dat would both be written to out/a.dat\n"},
      {{"--out-dir", "out", "a.dat", "-"}, "gridkit: -: has no file name for an output in out\n"},
      {{"--out-dir", "out", "sub/"}, "gridkit: sub/: has no file name for an output in out\n"},
      {{"--out-dir", "nowhere", "a.dat"},
       "gridkit: nowhere: cannot write into it: No such file or directory\n"},
      {{"--out-dir", "file", "a.dat"}, "gridkit: file: cannot write into it: Not a directory\n"},
      {{"a.dat", "sub/a.dat", "out/a.dat"},
       "gridkit: smooth: 3 files given, without --out-dir it takes IN and OUT; see gridkit "
       "smooth --help\n"},
      {{"a.dat"}, "gridkit: smooth: OUT is required; see gridkit smooth --help\n"},
  };
  for (const auto& [arguments, message] : mistakes) {
    std::vector<std::string> line = {"smooth"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    const ProgramRun run = gridkit(line);
    EXPECT_EQ(run.exit_code, 2) << message;
    EXPECT_EQ(run.errors, message);
    // The folder is shared by all the cases, so it must still be empty after each one; this also
    // covers the valid a.dat listed beside a bad input.
    EXPECT_TRUE(entries_of("out").empty()) << message;
  }
}

// gridkit run under limits set by `ulimit`, which apply to it alone.
class GridkitLimits : public GridkitBatch {
 protected:
  // `limits`: one option of `ulimit` each, such as "-v 12000".
  ProgramRun limited(const std::vector<std::string>& limits,
                     const std::vector<std::string>& arguments) const {
    std::string script;
    for (const std::string& limit : limits) script += "ulimit " + limit + " && ";
    std::vector<std::string> line = {"-c", script + "exec \"$0\" \"$@\"", GRIDKIT_EXE};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return run_program("/bin/sh", line, folder_.path().string());
  }
};

// Memory that runs out is a failure of the grid at hand, named with what was being done; a
// batch carries on with the grids that fit. A raw grid of 128 MiB is read straight into its own
// block and written from it, so it takes that much to read and three times to smooth (two more
// grids for the passes); written as NPY it takes twice (its samples and the file's bytes).
TEST_F(GridkitLimits, MemoryThatRunsOutIsAFailureOfTheGridAtHand) {
  if (const char* reason = gridsmooth::testing::why_memory_limits_fail()) GTEST_SKIP() << reason;
  make_folder("out");
  write("big.dat", tool_raw(constant_grid({8192, 8192}, 5)));
  write("small.dat", tool_raw(noise_grid(TOOL_SIZE, 4)));
  write("small.npy", write_npy(noise_grid(TOOL_SIZE, 4)));  // its size its own
  ASSERT_EQ(gridsmooth("small.dat", "small.once").exit_code, 0);
  const std::string cannot_read = "gridkit: big.dat: cannot read: Cannot allocate memory\n";
  const std::string cannot_smooth = "gridkit: big.dat: cannot smooth: Cannot allocate memory\n";
  const std::vector<std::string> single = {"smooth", "--size", "8192x8192", "big.dat",
                                           "out/big.dat"};
  const std::vector<std::string> batch = {"smooth", "--out-dir", "out",     "--threads", "1",
                                          "--size", "8192x8192", "big.dat", "small.npy"};
  const std::vector<std::string> make = {"make", "zeros", "--size", "8192x8192", "out/big.npy"};
  const std::vector<std::tuple<std::string, std::vector<std::string>, std::string>> cases = {
      {"-v 122880", single, cannot_read},
      {"-v 204800", single, cannot_smooth},
      {"-v 337920", single, cannot_smooth},
      {"-v 337920", batch, cannot_smooth},
      {"-v 204800", make, "gridkit: out/big.npy: cannot write: Cannot allocate memory\n"},
      {"-v 102400", make, "gridkit: Cannot allocate memory\n"},  // no file at hand yet
  };
  for (const auto& [limits, arguments, message] : cases) {
    const ProgramRun run = limited({limits}, arguments);
    EXPECT_EQ(run.exit_code, 2) << limits;
    EXPECT_EQ(run.errors, message) << limits;
    EXPECT_FALSE(exists("out/big.dat")) << limits;
    EXPECT_FALSE(exists("out/big.npy")) << limits;
  }
  EXPECT_EQ(tool_raw(read_npy(read("out/small.npy")).first()), read("small.once"));
}

// A grid its output's format cannot hold is refused before it is made, naming the file and the
// limit, in 100 MB: making either grid would take 1 GiB.
TEST_F(GridkitLimits, AGridTheOutputCannotHoldIsRefusedBeforeAnyWork) {
  if (const char* reason = gridsmooth::testing::why_memory_limits_fail()) GTEST_SKIP() << reason;
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"make", "noise", "--size", "1x536870912", "tall.png"},
       "gridkit: tall.png: a 1 x 536870912 grid of int16 samples cannot be written as PNG: its "
       "file may take 1616904449 bytes, more than the 1090519040 gridkit reads back whole\n"},
      {{"make", "zeros", "--size", "536870912x1", "wide.tif"},
       "gridkit: wide.tif: a 536870912 x 1 grid of int16 samples cannot be written as TIFF: its "
       "rows of 1073741824 bytes are more than the 976128931 of the longest row gridkit writes "
       "in it\n"},
  };
  for (const auto& [arguments, message] : cases) {
    const ProgramRun run = limited({"-v 102400"}, arguments);
    EXPECT_EQ(run.exit_code, 2) << arguments.back();
    EXPECT_EQ(run.errors, message);
    EXPECT_FALSE(exists(arguments.back()));
  }
}

// A thread that cannot start (here no room is left for its stack) leaves its work to the
// threads that did, for one grid and for a batch alike.
TEST_F(GridkitLimits, ThreadsThatCannotStartLeaveTheWorkToTheOthers) {
  if (const char* reason = gridsmooth::testing::why_memory_limits_fail()) GTEST_SKIP() << reason;
  make_folder("out");
  write("a.dat", tool_raw(terrain_grid(TOOL_SIZE, 8, 4000)));
  write("b.dat", tool_raw(noise_grid(TOOL_SIZE, 5)));
  for (const std::string name : {"a", "b"}) {
    ASSERT_EQ(
        gridkit({"smooth", name + ".dat", name + "64.dat", "--passes", "64", "--threads", "1"})
            .exit_code,
        0);
  }
  const std::vector<std::string> stacks_too_large = {"-s 1000000", "-v 900000"};
  const ProgramRun single = limited(
      stacks_too_large, {"smooth", "a.dat", "a_out.dat", "--passes", "64", "--threads", "4"});
  ASSERT_EQ(single.exit_code, 0) << single.errors;
  EXPECT_EQ(read("a_out.dat"), read("a64.dat"));
  const ProgramRun batch = limited(stacks_too_large, {"smooth", "--out-dir", "out", "a.dat",
                                                      "b.dat", "--passes", "64", "--threads", "8"});
  ASSERT_EQ(batch.exit_code, 0) << batch.errors;
  EXPECT_EQ(read("out/a.dat"), read("a64.dat"));
  EXPECT_EQ(read("out/b.dat"), read("b64.dat"));
}

// A batch holds the memory of the grids its threads are on, whatever its length: 150 grids of 2
// MiB on 4 threads fit in 200 MB of address space, as one would.
TEST_F(GridkitLimits, ABatchHoldsTheMemoryOfTheGridsAtHandNotOfAllOfThem) {
  if (const char* reason = gridsmooth::testing::why_memory_limits_fail()) GTEST_SKIP() << reason;
  make_folder("in");
  make_folder("out");
  write("in/0.dat", tool_raw(noise_grid(TOOL_SIZE, 6)));
  ASSERT_EQ(gridsmooth("in/0.dat", "once.dat").exit_code, 0);
  std::vector<std::string> batch = {"smooth", "--threads", "4", "--out-dir", "out", "in/0.dat"};
  for (int grid = 1; grid < 150; ++grid) {
    batch.push_back("in/" + std::to_string(grid) + ".dat");
    fs::create_hard_link(folder_.path() / "in/0.dat", folder_.path() / batch.back());
  }
  const ProgramRun run = limited({"-v 200000"}, batch);
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(entries_of("out").size(), 150U);
  EXPECT_EQ(read("out/149.dat"), read("once.dat"));
}

// Outputs waiting for their names hold descriptors: a batch with more grids than the limit
// leaves room for goes in rounds, and writes every one.
TEST_F(GridkitLimits, ABatchBeyondTheDescriptorLimitGoesInRounds) {
  make_folder("in");
  make_folder("out");
  make_folder("expected");
  std::vector<std::string> batch = {"smooth", "--size", "16x16", "--threads", "4", "--out-dir"};
  std::vector<std::string> inputs;
  for (int grid = 0; grid < 60; ++grid) {
    inputs.push_back("in/" + std::to_string(grid) + ".dat");
    write(inputs.back(),
          encode_raw(noise_grid({16, 16}, static_cast<std::uint64_t>(grid)), RawLayout::i16le));
  }
  const auto with = [&](const std::string& folder) {
    std::vector<std::string> line = batch;
    line.push_back(folder);
    line.insert(line.end(), inputs.begin(), inputs.end());
    return line;
  };
  ASSERT_EQ(gridkit(with("expected")).exit_code, 0);
  const ProgramRun run = limited({"-n 48"}, with("out"));
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(entries_of("out").size(), inputs.size());
  for (int grid = 0; grid < 60; ++grid) {
    const std::string name = std::to_string(grid) + ".dat";
    EXPECT_EQ(read("out/" + name), read("expected/" + name)) << name;
  }
}

}  // namespace
}  // namespace gridkit::testing
