// gridkit run as a program on real files: it smooths as gridsmooth does, compares like cmp,
// refuses bad input without leaving or touching a file, and draws what it is asked to.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/gridkit/gridkit_folder.h"
#include "tests/gridkit/libpng_images.h"
#include "tools/gridkit/core/generators.h"

namespace gridkit::testing {
namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class GridkitSmooth : public GridkitFolder {};

TEST_F(GridkitSmooth, PassesEqualAsManyRunsOfGridsmooth) {
  write("in.dat", write_raw(*terrain_grid(3, 5000)));
  std::string previous = "in.dat";
  for (int passes = 1; passes <= 3; ++passes) {
    const std::string next = "gridsmooth" + std::to_string(passes) + ".dat";
    ASSERT_EQ(gridsmooth(previous, next).exit_code, 0);
    previous = next;
    const ProgramRun run =
        gridkit({"smooth", "in.dat", "out.dat", "--passes", std::to_string(passes)});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(read("out.dat"), read(next)) << passes << " passes";
  }
}

TEST_F(GridkitSmooth, ReadsAndWritesAnyFormatAndMayReplaceItsInput) {
  const auto grid = noise_grid(8);
  write("in.dat", write_raw(*grid));
  write("in.png", write_png(*grid));
  ASSERT_EQ(gridsmooth("in.dat", "once.dat").exit_code, 0);
  ASSERT_EQ(gridkit({"smooth", "in.png", "in.png"}).exit_code, 0);
  ASSERT_EQ(gridkit({"convert", "in.png", "back.npy"}).exit_code, 0);
  EXPECT_EQ(write_raw(*read_npy(read("back.npy"))), read("once.dat"));
}

class GridkitDiff : public GridkitFolder {};

TEST_F(GridkitDiff, ExitsLikeCmpAndNamesTheLargestDifference) {
  write("a.dat", write_raw(*constant_grid(0)));
  write("b.dat", write_raw(*impulse_grid(5, 7, -300)));
  write("c.png", write_png(*constant_grid(0)));

  const ProgramRun equal = gridkit({"diff", "a.dat", "c.png"});
  EXPECT_EQ(equal.exit_code, 0);
  EXPECT_TRUE(contains(equal.output, "equal")) << equal.output;

  const ProgramRun different = gridkit({"diff", "a.dat", "b.dat", "--picture", "map.png"});
  EXPECT_EQ(different.exit_code, 1);
  EXPECT_TRUE(
      contains(different.output,
               "1 cell differs; the largest difference is 300, at column 5, row 7 (0, -300)"))
      << different.output;
  EXPECT_TRUE(contains(different.output, "  5, 7: 0, -300\n")) << different.output;
  const DecodedPng map = decode_with_libpng(read("map.png"));
  ASSERT_EQ(map.samples.size(), 1024u * 1024u);
  EXPECT_EQ(map.samples[7 * 1024 + 5], 255);
  EXPECT_EQ(map.samples[7 * 1024 + 6], 0);

  const ProgramRun trouble = gridkit({"diff", "a.dat", "missing.dat"});
  EXPECT_EQ(trouble.exit_code, 2);
  EXPECT_TRUE(contains(trouble.errors, "missing.dat: cannot open")) << trouble.errors;
}

struct BadInput {
  const char* name;
  const char* file;
  Bytes bytes;
  const char* message;
};

void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

std::vector<BadInput> bad_inputs() {
  const Bytes png = write_png(*noise_grid(1));
  return {
      {"RawTooLong", "in.dat", Bytes(2097153),
       "in.dat: has 2097153 bytes; a raw grid file has 2097152"},
      {"PngCutShort", "in.png", Bytes(png.begin(), png.begin() + 5000),
       "in.png: is not a readable PNG"},
      {"NpyOfPgmBytes", "in.npy", write_pgm(*noise_grid(1)),
       "in.npy: its first bytes say PGM, but its name says NPY (--format pgm reads it as PGM)"},
      {"PgmEmpty", "in.pgm", Bytes(), "in.pgm: is not a PGM"},
      {"TiffUnderAnotherName", "in.dat", Bytes{'I', 'I', '*', 0, 8, 0, 0, 0},
       "in.dat: its first bytes say TIFF; gridkit reads raw, PNG, PGM and NPY files"},
  };
}

class GridkitRefusal : public GridkitFolder, public ::testing::WithParamInterface<BadInput> {};

TEST_P(GridkitRefusal, SaysWhyAndLeavesEveryFileAsItWas) {
  const BadInput& input = GetParam();
  write(input.file, input.bytes);
  write("kept.png", {1, 2, 3});
  for (const std::string& output : {std::string("new.png"), std::string("kept.png")}) {
    const auto before = entries();
    const ProgramRun run = gridkit({"convert", input.file, output});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(contains(run.errors, input.message)) << run.errors;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(entries(), before);
  }
  EXPECT_EQ(read("kept.png"), (Bytes{1, 2, 3}));
  EXPECT_EQ(read(input.file), input.bytes);
}

class GridkitOutput : public GridkitFolder {};

TEST_F(GridkitOutput, AFailedWriteLeavesNoFileAndTheOldOutput) {
  constexpr const char* PRLIMIT = "/usr/bin/prlimit";
  if (access(PRLIMIT, X_OK) != 0) GTEST_SKIP() << "needs prlimit (util-linux) to limit file sizes";
  write("in.dat", write_raw(*noise_grid(2)));
  write("out.pgm", {7});
  const auto before = entries();
  const ProgramRun run =
      run_program(PRLIMIT, {"--fsize=100000", GRIDKIT_EXE, "convert", "in.dat", "out.pgm"},
                  folder_.path().string());
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_TRUE(contains(run.errors, "out.pgm: cannot write: File too large")) << run.errors;
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(read("out.pgm"), Bytes{7});
}

TEST_F(GridkitOutput, FoldersAndEndlessOrFullDevicesAreRefusedAndLeaveNoFile) {
  write("g.dat", write_raw(*constant_grid(1)));
  std::filesystem::create_directory(folder_.path() / "folder");
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"convert", "folder", "o.dat"}, "folder: cannot read: Is a directory"},
      {{"convert", "g.dat", "folder"}, "folder: cannot write: Is a directory"},
      {{"convert", "g.dat", "/dev/full"}, "/dev/full: cannot write: No space left on device"},
      {{"stats", "/dev/zero"}, "/dev/zero: more than 67108864 bytes"},
  };
  const auto before = entries();
  for (const auto& [arguments, message] : cases) {
    const ProgramRun run = gridkit(arguments);
    EXPECT_EQ(run.exit_code, 2) << ::testing::PrintToString(arguments);
    EXPECT_TRUE(contains(run.errors, message)) << run.errors;
  }
  EXPECT_EQ(entries(), before);
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path() / "folder"));
}

// A link to nothing, as /dev/stdout is while standard output is closed, stays the link it was.
TEST_F(GridkitOutput, ALinkToNothingIsRefusedAndStaysALink) {
  write("g.dat", write_raw(*constant_grid(1)));
  const auto link = folder_.path() / "link.dat";
  std::filesystem::create_symlink(folder_.path() / "missing" / "grid.dat", link);
  const ProgramRun run = gridkit({"convert", "g.dat", "link.dat"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_TRUE(contains(run.errors, "link.dat: cannot write: No such file or directory"))
      << run.errors;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::read_symlink(link), folder_.path() / "missing" / "grid.dat");
}

// A named pipe is opened as any program opens one, waiting for the other end; every program
// here runs under `timeout`, so a lost end fails the test instead of hanging it. The pipe on
// standard output is named through /proc, not /dev/stdout: should gridkit ever rename a file
// over the name it was given, the test then fails without replacing a link in /dev.
TEST_F(GridkitOutput, NamedPipesAndPipesAreReadAndWrittenThrough) {
  const auto grid = noise_grid(6);
  write("in.dat", write_raw(*grid));
  for (const char* fifo : {"in.fifo", "out.fifo"}) {
    ASSERT_EQ(mkfifo((folder_.path() / fifo).c_str(), 0600), 0);
  }
  const std::string gridkit_exe = std::string("timeout 60 ") + GRIDKIT_EXE;
  const ProgramRun run = run_program(
      "/bin/sh",
      {"-c", "timeout 60 cat in.dat >in.fifo & " + gridkit_exe +
                 " convert --to png in.fifo out.fifo & timeout 60 cat out.fifo >fifo.png; "
                 "wait $! || exit; " +
                 gridkit_exe + " convert --to npy in.dat /proc/self/fd/1 | cat >piped.npy"},
      folder_.path().string());
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(read("fifo.png"), write_png(*grid));
  EXPECT_EQ(read("piped.npy"), write_npy(*grid)) << run.errors;
  EXPECT_TRUE(std::filesystem::is_fifo(folder_.path() / "out.fifo"));  // written through, kept
}

INSTANTIATE_TEST_SUITE_P(BadInputs, GridkitRefusal, ::testing::ValuesIn(bad_inputs()),
                         [](const auto& info) { return std::string(info.param.name); });

class GridkitUsage : public GridkitFolder {};

TEST_F(GridkitUsage, MistakesExitTwoWithAMessageAndWriteNothing) {
  write("g.dat", write_raw(*constant_grid(1)));
  const std::vector<std::vector<std::string>> mistakes = {
      {},
      {"bogus"},
      {"make", "constant", "40000", "o.dat"},
      {"make", "impulse", "1024", "0", "5", "o.dat"},
      {"make", "ramp"},
      {"make", "constant", "0x10", "o.dat"},
      {"make", "noise", "--seed", "-1", "o.dat"},
      {"make", "noise", "--seed", "18446744073709551616", "o.dat"},
      {"convert", "g.dat", "o.dat", "--to", "jpeg"},
      {"smooth", "g.dat", "o.dat", "--passes", "-1"},
      {"smooth", "g.dat", "o.dat", "--passes", "99999999999999999999"},
      {"preview", "o.png", "g.dat", "--scale", "0.3"},
      {"preview", "o.png", "g.dat", "--range", "5", "5"},
      {"stats"},
  };
  const auto before = entries();
  for (const auto& arguments : mistakes) {
    const ProgramRun run = gridkit(arguments);
    EXPECT_EQ(run.exit_code, 2) << ::testing::PrintToString(arguments);
    EXPECT_NE(run.errors, "") << ::testing::PrintToString(arguments);
    EXPECT_EQ(run.output, "") << ::testing::PrintToString(arguments);
  }
  EXPECT_EQ(entries(), before);
}

TEST_F(GridkitUsage, HelpAndVersionGoToStandardOutput) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, {"stats", "--help"}, {"make", "terrain", "--help"}}) {
    const ProgramRun run = gridkit(arguments);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(contains(run.output, "Usage: gridkit")) << run.output;
  }
  EXPECT_TRUE(gridkit({"--version"}).output.starts_with("gridkit "));
}

class GridkitStats : public GridkitFolder {};

TEST_F(GridkitStats, AReportThatCannotBeWrittenIsAFailure) {
  write("g.dat", write_raw(*constant_grid(1)));
  const ProgramRun run =
      run_program("/bin/sh", {"-c", std::string("exec ") + GRIDKIT_EXE + " stats g.dat >/dev/full"},
                  folder_.path().string());
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_TRUE(contains(run.errors, "gridkit: standard output: No space left on device"))
      << run.errors;
}

TEST_F(GridkitStats, GivesRangeMeanSpreadAndHistogramAsTextOrJson) {
  write("board.npy", write_npy(*checkerboard_grid(-32768, 32767)));
  const ProgramRun json = gridkit({"stats", "--json", "--bins", "2", "board.npy"});
  ASSERT_EQ(json.exit_code, 0) << json.errors;
  EXPECT_EQ(
      json.output,
      "[\n  {\"file\": \"board.npy\", \"minimum\": -32768, \"maximum\": 32767, \"mean\": "
      "-0.500000, \"standard_deviation\": 32767.500000, \"histogram\": [{\"low\": -32768, "
      "\"high\": -1, \"count\": 524288}, {\"low\": 0, \"high\": 32767, \"count\": 524288}]}\n]\n");

  write("seven.dat", write_raw(*constant_grid(7)));
  const ProgramRun text = gridkit({"stats", "seven.dat", "board.npy"});
  ASSERT_EQ(text.exit_code, 0) << text.errors;
  EXPECT_TRUE(contains(text.output,
                       "seven.dat\n  minimum 7, maximum 7, mean 7.00, standard deviation 0.00\n"
                       "       7 ..      7  1048576 ####"))
      << text.output;
  EXPECT_TRUE(contains(text.output, "board.npy\n")) << text.output;
}

class GridkitPreview : public GridkitFolder {};

TEST_F(GridkitPreview, LaysGridsOutWithGapsOnOneStretch) {
  write("ramp.dat", write_raw(*ramp_grid()));
  write("zero.dat", write_raw(*constant_grid(0)));
  ASSERT_EQ(gridkit({"preview", "two.png", "ramp.dat", "zero.dat", "--scale", "0.5"}).exit_code, 0);
  const DecodedPng two = decode_with_libpng(read("two.png"));
  ASSERT_EQ(two.width, 512u + 8u + 512u);
  ASSERT_EQ(two.height, 512u);
  ASSERT_EQ(two.channels, 1u);
  const auto at = [&](const DecodedPng& png, std::uint32_t x, std::uint32_t y,
                      std::uint32_t channel = 0) {
    return png.samples[(y * png.width + x) * png.channels + channel];
  };
  EXPECT_EQ(at(two, 0, 0), 0);        // the ramp's lowest corner
  EXPECT_EQ(at(two, 511, 511), 255);  // its highest
  EXPECT_EQ(at(two, 515, 100), 255);  // the gap
  EXPECT_EQ(at(two, 600, 100), 128);  // 0, halfway up the common range

  ASSERT_EQ(gridkit({"preview", "five.png", "zero.dat", "zero.dat", "zero.dat", "zero.dat",
                     "ramp.dat", "--scale", "0.25", "--range", "0", "100", "--colormap", "viridis"})
                .exit_code,
            0);
  const DecodedPng five = decode_with_libpng(read("five.png"));
  ASSERT_EQ(five.width, 4u * 256u + 3u * 8u);
  ASSERT_EQ(five.height, 2u * 256u + 8u);
  ASSERT_EQ(five.channels, 3u);
  EXPECT_EQ(at(five, 10, 10, 0), 0x44);  // viridis at its lowest: 0 is the bottom of the range
  EXPECT_EQ(at(five, 10, 10, 1), 0x01);
  EXPECT_EQ(at(five, 10, 10, 2), 0x54);
  EXPECT_EQ(at(five, 255, 519, 1), 0xE7);  // the ramp's far corner, above the range: the top
}

class GridkitMake : public GridkitFolder {};

TEST_F(GridkitMake, WritesTheKindInTheFormatOfTheName) {
  ASSERT_EQ(gridkit({"make", "impulse", "5", "7", "-1000", "i.dat"}).exit_code, 0);
  EXPECT_EQ(read("i.dat"), write_raw(*impulse_grid(5, 7, -1000)));
  const Bytes raw = read("i.dat");
  EXPECT_EQ(raw[2 * (7 * 1024 + 5)], 0x18);
  EXPECT_EQ(raw[2 * (7 * 1024 + 5) + 1], 0xFC);
  ASSERT_EQ(gridkit({"make", "constant", "010", "ten.dat"}).exit_code, 0);  // decimal, not octal
  EXPECT_EQ(read("ten.dat"), write_raw(*constant_grid(10)));
  ASSERT_EQ(gridkit({"make", "--format", "npy", "terrain", "--seed", "4", "t.dat"}).exit_code, 0);
  ASSERT_EQ(gridkit({"make", "terrain", "--seed", "4", "t.pgm"}).exit_code, 0);
  EXPECT_EQ(write_raw(*read_npy(read("t.dat"))), write_raw(*read_pgm(read("t.pgm"))));
}

}  // namespace
}  // namespace gridkit::testing
