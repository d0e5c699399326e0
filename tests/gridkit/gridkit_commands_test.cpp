// gridkit run as a program on real files: it smooths as gridsmooth does, compares like cmp,
// refuses bad input without leaving or touching a file, and draws what it is asked to.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/gridkit/gridkit_folder.h"
#include "tests/gridkit/libpng_images.h"
#include "tools/gridkit/core/generators.h"

namespace gridkit::testing {
namespace {

// A plain search for a substring, so an expected text may be just the telling part of a message.
// An empty part is found in any text, so a case that expects no output has to compare with the
// empty string instead.
bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A one-row float32 grid of these values.
SizedGrid float_grid(std::initializer_list<float> values) {
  // The width is the number of values and the height is 1. The cast is needed because size() is
  // unsigned and the braces refuse a narrowing conversion. The type named here has to match the
  // samples<float>() used for the copy.
  SizedGrid grid({static_cast<std::int32_t>(values.size()), 1}, SampleType::float32);
  std::copy(values.begin(), values.end(), grid.samples<float>().begin());
  return grid;
}

// Adds nothing to GridkitFolder. TEST_F takes the suite's name from the class, so each command
// gets its own empty fixture and its tests can be chosen by that name.
class GridkitSmooth : public GridkitFolder {};

// Two ways to the same bytes: gridsmooth is run again on its own last output, while gridkit starts
// from in.dat each time and is told the number of passes. On the third turn gridsmooth3.dat has
// been through three runs, and out.dat comes from one run with --passes 3.
TEST_F(GridkitSmooth, PassesEqualAsManyRunsOfGridsmooth) {
  write("in.dat", tool_raw(terrain_grid(TOOL_SIZE, 3, 5000)));
  std::string previous = "in.dat";
  for (int passes = 1; passes <= 3; ++passes) {
    const std::string next = "gridsmooth" + std::to_string(passes) + ".dat";
    // An ASSERT, because the next turn reads this file: after a failed run the later comparisons
    // would mean nothing.
    ASSERT_EQ(gridsmooth(previous, next).exit_code, 0);
    // Moves the chain on by one run. Without this each turn would smooth in.dat once, and the
    // comparison would fail from two passes on.
    previous = next;
    const ProgramRun run =
        gridkit({"smooth", "in.dat", "out.dat", "--passes", std::to_string(passes)});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    // out.dat is written again on each turn, so it has to be compared before the next one. The
    // comparison is of whole files, byte for byte.
    EXPECT_EQ(read("out.dat"), read(next)) << passes << " passes";
  }
}

// The same grid goes in as raw and as PNG. The raw file is smoothed once by gridsmooth, the PNG by
// gridkit without --passes, so this also holds the default to a single pass.
TEST_F(GridkitSmooth, ReadsAndWritesAnyFormatAndMayReplaceItsInput) {
  const auto grid = noise_grid(TOOL_SIZE, 8);
  write("in.dat", tool_raw(grid));
  write("in.png", write_png(grid));
  ASSERT_EQ(gridsmooth("in.dat", "once.dat").exit_code, 0);
  // Input and output are one name. A program that emptied its output before it had read its input
  // would lose the grid here.
  ASSERT_EQ(gridkit({"smooth", "in.png", "in.png"}).exit_code, 0);
  ASSERT_EQ(gridkit({"convert", "in.png", "back.npy"}).exit_code, 0);
  // PNG and NPY bytes cannot be compared with gridsmooth's raw output, so the result is read back
  // from the NPY and encoded as raw first.
  EXPECT_EQ(tool_raw(read_npy(read("back.npy")).first()), read("once.dat"));
}

// A long run says how far it is on a terminal; a log or a pipe gets nothing.
TEST_F(GridkitSmooth, ShowsProgressOnATerminalOnly) {
  constexpr const char* SCRIPT = "/usr/bin/script";
  // Without the helper program there is no terminal to give gridkit, so the test is skipped and
  // not failed.
  if (access(SCRIPT, X_OK) != 0) GTEST_SKIP() << "needs script (util-linux) for a terminal";
  write("in.dat", tool_raw(noise_grid(TOOL_SIZE, 4)));
  // script takes the whole command as one string and hands it to a shell, so the path of the
  // program and the file names must not need quoting.
  const std::string smooth = std::string(GRIDKIT_EXE) + " smooth in.dat out.dat --passes 3";
  // -q drops script's own messages, -c gives the command and -e makes script exit with the
  // command's status, so the exit code checked next is gridkit's. The recording goes to /dev/null.
  // Standard error is part of the terminal here, which is why the progress line is looked for in
  // the output and not in the errors.
  const ProgramRun terminal =
      run_program(SCRIPT, {"-qec", smooth, "/dev/null"}, folder_.path().string());
  EXPECT_EQ(terminal.exit_code, 0) << terminal.output;
  EXPECT_TRUE(contains(terminal.output, "gridkit: pass 3 of 3 (100%)")) << terminal.output;
  // The same work without a terminal. Its standard error must be quite empty, not just free of the
  // last progress line.
  const ProgramRun file = gridkit({"smooth", "in.dat", "out.dat", "--passes", "3"});
  EXPECT_EQ(file.exit_code, 0);
  EXPECT_EQ(file.errors, "");
}

class GridkitDiff : public GridkitFolder {};

// Three exit codes are held apart: 0 for equal grids, 1 for grids that differ and 2 for a file
// that cannot be read. A script that calls diff can then tell a difference from a failure.
TEST_F(GridkitDiff, ExitsLikeCmpAndNamesTheLargestDifference) {
  // a.dat and c.png hold the same zeros in two formats, so they are equal only if cells are
  // compared and not bytes. b.dat differs from them in a single cell, at column 5, row 7.
  write("a.dat", tool_raw(constant_grid(TOOL_SIZE, 0)));
  write("b.dat", tool_raw(impulse_grid(TOOL_SIZE, 5, 7, -300)));
  write("c.png", write_png(constant_grid(TOOL_SIZE, 0)));

  const ProgramRun equal = gridkit({"diff", "a.dat", "c.png"});
  EXPECT_EQ(equal.exit_code, 0);
  EXPECT_TRUE(contains(equal.output, "equal")) << equal.output;

  // The difference is 0 - (-300) = 300, given without a sign, and the two values follow in the
  // order of the files on the command line.
  const ProgramRun different = gridkit({"diff", "a.dat", "b.dat", "--picture", "map.png"});
  EXPECT_EQ(different.exit_code, 1);
  EXPECT_TRUE(
      contains(different.output,
               "1 cell differs; the largest difference is 300, at column 5, row 7 (0, -300)"))
      << different.output;
  EXPECT_TRUE(contains(different.output, "  5, 7: 0, -300\n")) << different.output;
  const DecodedPng map = decode_with_libpng(read("map.png"));
  // One sample for each cell: the map is grey and at full size, so cell (5, 7) is at 7 * 1024 + 5
  // = 7173. The size is asserted first because the next lines index into the samples.
  ASSERT_EQ(map.samples.size(), 1024u * 1024u);
  // The largest difference is drawn at full brightness, and the neighbour, which is equal in both
  // grids, at 0.
  EXPECT_EQ(map.samples[7 * 1024 + 5], 255);
  EXPECT_EQ(map.samples[7 * 1024 + 6], 0);

  const ProgramRun trouble = gridkit({"diff", "a.dat", "missing.dat"});
  EXPECT_EQ(trouble.exit_code, 2);
  EXPECT_TRUE(contains(trouble.errors, "missing.dat: cannot open")) << trouble.errors;
}

// One file that convert must refuse, with a part of the message it must give. The name labels the
// test and is not used by the program under test.
struct BadInput {
  const char* name;
  const char* file;
  Bytes bytes;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadInput. Without it a failure would print the struct's raw bytes in place of a readable name.
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

std::vector<BadInput> bad_inputs() {
  // Cut to its first 5000 bytes below, so this image has to be longer than that, or begin() + 5000
  // would point past its end. Noise hardly compresses, which keeps it long enough.
  const Bytes png = write_png(noise_grid(TOOL_SIZE, 1));
  // The file names matter as much as the bytes, since several messages come from the two
  // disagreeing. A raw grid of the default size has 1024 x 1024 x 2 = 2097152 bytes, and the first
  // case has one more. The TIFF case is a bare little-endian header whose directory offset, 8, is
  // already the end of the file, so it is known as a TIFF but cannot be read as one.
  return {
      {"RawTooLong", "in.dat", Bytes(2097153),
       "in.dat: has 2097153 bytes; a raw 1024 x 1024 grid has 2097152 (give its size with --size"},
      {"PngCutShort", "in.png", Bytes(png.begin(), png.begin() + 5000),
       "in.png: is not a readable PNG"},
      {"NpyOfPgmBytes", "in.npy", write_pgm(noise_grid(TOOL_SIZE, 1)),
       "in.npy: its first bytes say PGM, but its name says NPY (--format pgm reads it as PGM)"},
      {"PgmEmpty", "in.pgm", Bytes(), "in.pgm: is not a PGM"},
      {"TiffUnderAnotherName", "in.dat", Bytes{'I', 'I', '*', 0, 8, 0, 0, 0},
       "in.dat: its first bytes say TIFF, and it is not a readable TIFF"},
      {"GifNamed", "in.gif", Bytes(100),
       "in.gif: its name says GIF; gridkit reads raw, PNG, PGM, NPY and TIFF files"},
  };
}

// GridkitFolder gives the folder and the way to run the program, WithParamInterface gives
// GetParam(), so each bad input runs as a test of its own in the same kind of folder.
class GridkitRefusal : public GridkitFolder, public ::testing::WithParamInterface<BadInput> {};

// Each input is converted twice, to a name that is not there yet and over a file that is. The
// first run would show an output begun too early, the second an old file that was emptied or
// replaced.
TEST_P(GridkitRefusal, SaysWhyAndLeavesEveryFileAsItWas) {
  const BadInput& input = GetParam();
  write(input.file, input.bytes);
  // Three bytes that are no PNG. They stand for a user's earlier file, and convert has no need to
  // understand them to leave them alone.
  write("kept.png", {1, 2, 3});
  for (const std::string& output : {std::string("new.png"), std::string("kept.png")}) {
    // Taken after both files are written and right before the run, so that the comparison shows a
    // new file, a temporary one left behind included.
    const auto before = entries();
    const ProgramRun run = gridkit({"convert", input.file, output});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(contains(run.errors, input.message)) << run.errors;
    // A refusal belongs on standard error alone, so that a script reading standard output gets
    // nothing it could take for a result.
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(entries(), before);
  }
  // The contents are compared as well, so that a file changed in place under its old name would
  // show. The input is checked too, as it must survive both runs.
  EXPECT_EQ(read("kept.png"), (Bytes{1, 2, 3}));
  EXPECT_EQ(read(input.file), input.bytes);
}

class GridkitOutput : public GridkitFolder {};

// The write fails partway, not at the start: a file may grow to 100000 bytes, while a 16-bit PGM
// of 1024 x 1024 cells needs over two million.
TEST_F(GridkitOutput, AFailedWriteLeavesNoFileAndTheOldOutput) {
  constexpr const char* PRLIMIT = "/usr/bin/prlimit";
  if (access(PRLIMIT, X_OK) != 0) GTEST_SKIP() << "needs prlimit (util-linux) to limit file sizes";
  write("in.dat", tool_raw(noise_grid(TOOL_SIZE, 2)));
  // One byte as the old output, so that even an emptied file would differ from it.
  write("out.pgm", {7});
  const auto before = entries();
  // Going over this limit raises SIGXFSZ, which ends a process by default. The exit code 2 and the
  // text "File too large" asked for below mean that gridkit has to outlive the signal and report
  // the failed write.
  const ProgramRun run =
      run_program(PRLIMIT, {"--fsize=100000", GRIDKIT_EXE, "convert", "in.dat", "out.pgm"},
                  folder_.path().string());
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_TRUE(contains(run.errors, "out.pgm: cannot write: File too large")) << run.errors;
  // Neither a half-written output nor a temporary file may be left beside the old one.
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(read("out.pgm"), Bytes{7});
}

TEST_F(GridkitOutput, FoldersAndEndlessOrFullDevicesAreRefusedAndLeaveNoFile) {
  write("g.dat", tool_raw(constant_grid(TOOL_SIZE, 1)));
  std::filesystem::create_directory(folder_.path() / "folder");
  // /dev/full can be opened but refuses each write, so the error comes late. /dev/zero has no end,
  // so a reader must stop at a limit of its own: for raw input that is the size of the default
  // grid, 1024 x 1024 x 2 = 2097152 bytes, and for PGM, whose header gives the size, a far larger
  // one.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"convert", "folder", "o.dat"}, "folder: cannot read: Is a directory"},
      {{"convert", "g.dat", "folder"}, "folder: cannot write: Is a directory"},
      {{"convert", "g.dat", "/dev/full"}, "/dev/full: cannot write: No space left on device"},
      {{"stats", "/dev/zero"}, "/dev/zero: more than 2097152 bytes"},
      {{"stats", "/dev/zero", "--format", "pgm"}, "/dev/zero: more than 1090519040 bytes"},
  };
  // Taken after the folder is made, so the folder itself is among the entries that have to stay as
  // they are.
  const auto before = entries();
  for (const auto& [arguments, message] : cases) {
    const ProgramRun run = gridkit(arguments);
    EXPECT_EQ(run.exit_code, 2) << ::testing::PrintToString(arguments);
    EXPECT_TRUE(contains(run.errors, message)) << run.errors;
  }
  EXPECT_EQ(entries(), before);
  // The listing above need not show what lies inside the folder, and a file meant for the name
  // "folder" could have been begun in there.
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path() / "folder"));
}

// A link to nothing, as /dev/stdout is while standard output is closed, stays the link it was.
TEST_F(GridkitOutput, ALinkToNothingIsRefusedAndStaysALink) {
  write("g.dat", tool_raw(constant_grid(TOOL_SIZE, 1)));
  const auto link = folder_.path() / "link.dat";
  // The target's own folder does not exist either, so the file cannot be created through the link.
  // That gives the error "No such file or directory" expected below.
  std::filesystem::create_symlink(folder_.path() / "missing" / "grid.dat", link);
  const ProgramRun run = gridkit({"convert", "g.dat", "link.dat"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_TRUE(contains(run.errors, "link.dat: cannot write: No such file or directory"))
      << run.errors;
  // is_symlink looks at the link and does not follow it. A program that writes a temporary file
  // and renames it over the given name would leave a plain file here.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::read_symlink(link), folder_.path() / "missing" / "grid.dat");
}

// A named pipe is opened as any program opens one, waiting for the other end; every program
// here runs under `timeout`, so a lost end fails the test instead of hanging it. The pipe on
// standard output is named through /proc, not /dev/stdout: should gridkit ever rename a file
// over the name it was given, the test then fails without replacing a link in /dev.
TEST_F(GridkitOutput, NamedPipesAndPipesAreReadAndWrittenThrough) {
  const auto grid = noise_grid(TOOL_SIZE, 6);
  write("in.dat", tool_raw(grid));
  // Both pipes have to exist before the shell starts, or its redirection and gridkit would make
  // plain files under these names.
  for (const char* fifo : {"in.fifo", "out.fifo"}) {
    ASSERT_EQ(mkfifo((folder_.path() / fifo).c_str(), 0600), 0);
  }
  // Put before each gridkit run in the script. timeout passes on the program's own exit status, or
  // gives 124 if the time ran out.
  const std::string gridkit_exe = std::string("timeout 60 ") + GRIDKIT_EXE;
  // Writer and converter run in the background while the last cat drains out.fifo, because opening
  // a pipe waits for its other end. $! is the last background job, the converter, so a failed
  // conversion ends the script with that status. The second conversion is on the left of a pipe,
  // so its status is lost and only the bytes of piped.npy tell how it went. Names like in.fifo and
  // fd/1 say no format, so --to gives it.
  const ProgramRun run = run_program(
      "/bin/sh",
      {"-c", "timeout 60 cat in.dat >in.fifo & " + gridkit_exe +
                 " convert --to png in.fifo out.fifo & timeout 60 cat out.fifo >fifo.png; "
                 "wait $! || exit; " +
                 gridkit_exe + " convert --to npy in.dat /proc/self/fd/1 | cat >piped.npy"},
      folder_.path().string());
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  // The pipe must carry exactly the bytes a file would get, with nothing added or left out on the
  // way.
  EXPECT_EQ(read("fifo.png"), write_png(grid));
  EXPECT_EQ(read("piped.npy"), write_npy(grid)) << run.errors;
  EXPECT_TRUE(std::filesystem::is_fifo(folder_.path() / "out.fifo"));  // written through, kept
}

// The name given here ends the test's full name, such as
// BadInputs/GridkitRefusal.SaysWhyAndLeavesEveryFileAsItWas/PgmEmpty. GoogleTest takes only
// letters, digits and underscores in it, and each name once.
INSTANTIATE_TEST_SUITE_P(BadInputs, GridkitRefusal, ::testing::ValuesIn(bad_inputs()),
                         [](const auto& info) { return std::string(info.param.name); });

class GridkitUsage : public GridkitFolder {};

// Every refusal is one line that names the option, what was given and what it takes.
TEST_F(GridkitUsage, MistakesExitTwoWithOneLineSayingWhatIsAllowedAndWriteNothing) {
  // Three good inputs, so that a command line below fails for its own mistake and not for a
  // missing file: a raw grid of the default size, a grid of another size for diff, and a float
  // grid for the formats that hold whole numbers only.
  write("g.dat", tool_raw(constant_grid(TOOL_SIZE, 1)));
  write("small.npy", write_npy(constant_grid({5, 3}, 1)));
  write("floats.npy", write_npy(SizedGrid({2, 2}, SampleType::float32)));
  // Shared by several cases, so a new command has to be added here once. The text is compared as
  // it stands, the order of the commands included.
  const std::string commands = "the commands are make, convert, smooth, preview, diff, stats";
  // The upper end is 2^64 - 1. The cases try -1 and 2^64, one step outside on either side, as a
  // parser that wraps around would turn them into the largest count and 0.
  const std::string any_count = "is not a decimal number from 0 to 18446744073709551615";
  // Each entry is a command line and the start of the line it must give. Many sit one step outside
  // a range: column 1024 of 1024, or 2147483648, one more than an int32 holds. For --width 18 with
  // three grids, two gaps of 8 leave 18 - 16 = 2 columns for 3 pictures. The 500 nines are cut to
  // 40 with the full length after them, and control bytes in a name come back as \x1b or \x0a,
  // which keeps the message on one line.
  const std::vector<std::pair<std::vector<std::string>, std::string>> mistakes = {
      {{}, "gridkit: no command given; " + commands},
      {{"bogus"}, "gridkit: unknown command 'bogus'; " + commands},
      {{"make", "--format", "npy", "bogus", "o.dat"},
       "gridkit: make: unknown kind 'bogus'; the kinds are zeros, constant, impulse, "
       "checkerboard, ramp, noise, terrain"},
      {{"make", "constant", "40000", "o.dat"},
       "gridkit: V: '40000' is not a decimal number from -32768 to 32767"},
      {{"make", "impulse", "1024", "0", "5", "o.dat"},
       "gridkit: COLUMN: '1024' is not a decimal number from 0 to 1023"},
      {{"make", "ramp"}, "gridkit: make ramp: OUT is required; see gridkit make ramp --help"},
      {{"make", "constant", "0x10", "o.dat"}, "gridkit: V: '0x10' is not a decimal number"},
      {{"make", "constant", std::string(500, '9'), "o.dat"},
       "gridkit: V: '" + std::string(40, '9') + "'... (500 bytes) is not a decimal number"},
      {{"make", "noise", "--seed", "-1", "o.dat"}, "gridkit: --seed: '-1' " + any_count},
      {{"make", "noise", "--seed", "18446744073709551616", "o.dat"},
       "gridkit: --seed: '18446744073709551616' " + any_count},
      {{"make", "terrain", "--noise", "30001", "o.dat"},
       "gridkit: --noise: '30001' is not a decimal number from 0 to 30000"},
      {{"convert", "g.dat", "o.dat", "--to", "jpeg"},
       "gridkit: --to: 'jpeg' is not one of raw, png, pgm, npy, tiff"},
      {{"convert", "g.dat", "o.dat", "--to", "2"}, "gridkit: --to: '2' is not one of raw, png"},
      {{"smooth", "g.dat", "o.dat", "--passes", "-1"}, "gridkit: --passes: '-1' " + any_count},
      {{"smooth", "g.dat", "o.dat", "--band", "2"}, "gridkit: g.dat: has one band: no band 2"},
      {{"stats", "--band", "0", "g.dat"},
       "gridkit: --band: '0' is not a decimal number from 1 to 65535"},
      {{"smooth", "g.dat", "o.dat", "--passes", "18446744073709551616"},
       "gridkit: --passes: '18446744073709551616' " + any_count},
      {{"preview", "o.png", "g.dat", "--scale", "0.3"},
       "gridkit: --scale: '0.3' is not one of 1, 0.5, 0.25"},
      {{"preview", "o.png", "g.dat", "--scale", "2"}, "gridkit: --scale: '2' is not one of 1"},
      {{"preview", "o.png", "g.dat", "--colormap", "1"},
       "gridkit: --colormap: '1' is not one of grey, viridis"},
      {{"preview", "o.png", "g.dat", "--range", "5", "5"},
       "gridkit: --range: LO 5 is not below HI 5"},
      {{"preview", "o.png", "g.dat", "--shade", "--z-factor", "0"},
       "gridkit: --z-factor: 0 is not a finite number above 0"},
      {{"preview", "o.png", "g.dat", "--shade", "--z-factor", "inf"},
       "gridkit: --z-factor: inf is not a finite number above 0"},
      {{"preview", "o.png", "g.dat", "--z-factor", "2"},
       "gridkit: --z-factor shades the picture; give --shade with it"},
      {{"stats"}, "gridkit: stats: IN is required; see gridkit stats --help"},
      {{"stats", "--bins", "1001", "g.dat"},
       "gridkit: --bins: '1001' is not a decimal number from 0 to 1000"},
      {{"convert", "g.dat", "o.gif"},
       "gridkit: o.gif: gridkit does not write GIF files; it writes raw (named .raw, .dat, .bin, "
       ".r16, .hgt or without an extension), png, pgm, npy and tiff"},
      {{"convert", "floats.npy", "o.png"},
       "gridkit: o.png: a grid of float32 samples cannot be written as PNG, which holds int16, "
       "uint16 and uint8; raw, npy and tiff hold float32"},
      {{"smooth", "floats.npy", "o.pgm"}, "gridkit: o.pgm: a grid of float32 samples cannot be"},
      {{"convert", "g.dat", "o.asc"}, "gridkit: o.asc: gridkit does not write .asc files; it"},
      {{"smooth", "g.dat", "o.heic"}, "gridkit: o.heic: gridkit does not write .heic files"},
      {{"make", "zeros", "o.csv"}, "gridkit: o.csv: gridkit does not write .csv files"},
      {{"smooth", "g.dat", "o.dat.gz", "--from", "raw"},
       "gridkit: o.dat.gz: gridkit does not write .gz files"},
      {{"make", "--size", "5x3", "impulse", "5", "0", "1", "o.dat"},
       "gridkit: COLUMN: '5' is not a decimal number from 0 to 4"},
      {{"make", "--size", "0x5", "zeros", "o.dat"},
       "gridkit: --size: the size 0x5 is 0 x 5; a grid has at least one row and one column"},
      {{"convert", "--size", "30000x20000", "g.dat", "o.dat"},
       "gridkit: g.dat: has 2097152 bytes; a raw 30000 x 20000 grid has 1200000000"},
      {{"convert", "--size", "2147483648x1", "g.dat", "o.dat"},
       "gridkit: --size: the size 2147483648x1 is 2147483648 x 1, more than gridkit holds"},
      {{"stats", "--size", "1024", "g.dat"},
       "gridkit: --size: '1024' is not a size WIDTHxHEIGHT of decimal numbers"},
      {{"stats", "--layout", "i32le", "g.dat"},
       "gridkit: --layout: 'i32le' is not a raw layout; the layouts are i16le, i16be"},
      {{"convert", "--to-layout", "le", "g.dat", "o.dat"},
       "gridkit: --to-layout: 'le' is not a raw layout"},
      {{"convert", "--tiff", "tiles", "g.dat", "o.tif"},
       "gridkit: --tiff: 'tiles' is not one of strips, tiled, cog"},
      {{"smooth", "--tile", "100x100", "g.dat", "o.tif"},
       "gridkit: --tile: '100x100' is not WIDTHxHEIGHT of multiples of 16 from 16 to 4096"},
      {{"convert", "--compress", "jpeg", "g.dat", "o.tif"},
       "gridkit: --compress: 'jpeg' is not one of deflate, lzw, zstd, none"},
      {{"convert", "--compress", "lzw", "g.dat", "o.npy"},
       "gridkit: o.npy: --tiff, --tile, --compress and --bigtiff lay out a TIFF output, and NPY "
       "is not one"},
      {{"smooth", "--bigtiff", "g.dat", "o.dat"},
       "gridkit: o.dat: --tiff, --tile, --compress and --bigtiff lay out a TIFF output, and raw"},
      {{"smooth", "--edges", "reflect", "g.dat", "o.dat"},
       "gridkit: --edges: 'reflect' is not one of wrap, nearest, mirror"},
      {{"smooth", "--nodata", "1e999", "g.dat", "o.dat"},
       "gridkit: --nodata: '1e999' is not a number (such as -9999, 0.5, 1e30 or nan)"},
      {{"stats", "--nodata", "0x10", "g.dat"}, "gridkit: --nodata: '0x10' is not a number"},
      {{"stats", "--nodata", "", "g.dat"}, "gridkit: --nodata: '' is not a number"},
      {{"preview", "o.png", "g.dat", "--width", "500", "--scale", "0.5"},
       "gridkit: --scale and --width both size the picture; give one of them"},
      {{"preview", "o.png", "g.dat", "g.dat", "g.dat", "--width", "18"},
       "gridkit: --width 18 leaves no room for 3 grids side by side"},
      {{"preview", "o.png", "g.dat", "--width", "0"},
       "gridkit: --width: '0' is not a decimal number from 1 to 1048576"},
      {{"make", "zeros", "o.JPG"}, "gridkit: o.JPG: gridkit does not write JPEG files"},
      {{"preview", "o.jpg", "g.dat"},
       "gridkit: o.jpg: a picture is written as a PNG file, not as JPEG"},
      {{"diff", "g.dat", "small.npy"}, "gridkit: the grids differ in size: 1024 x 1024 and 5 x 3"},
      {{"diff", "g.dat", "g.dat", "--picture", "o.pgm"},
       "gridkit: o.pgm: a picture is written as a PNG file, not as PGM"},
      {{"convert", "g.dat", "a\x1b]0;x\a\nb.gif"},
       "gridkit: a\\x1b]0;x\\x07\\x0ab.gif: gridkit does not write GIF"},
      // The command line's own mistakes, in gridkit's words with the way to the help.
      {{"--bogus"}, "gridkit: unknown option '--bogus'; see gridkit --help"},
      {{"-x", "stats", "g.dat"}, "gridkit: stats: unknown option '-x'; see gridkit stats --help"},
      {{"bogus", "--x"}, "gridkit: unknown command 'bogus'; " + commands},
      {{"convert", "g.dat", "o.dat", "extra", "more"},
       "gridkit: convert: unexpected argument 'extra'; see gridkit convert --help"},
      {{"smooth", "g.dat", "o.dat", "extra", "--bogus"},
       "gridkit: smooth: unknown option '--bogus'; see gridkit smooth --help"},
      {{"make", "zeros", "--seed", "3", "o.dat"},
       "gridkit: make zeros: unknown option '--seed'; see gridkit make zeros --help"},
      {{"make", "zeros", "o.dat", "ramp"},
       "gridkit: make zeros: unexpected argument 'ramp'; see gridkit make zeros --help"},
      {{"smooth", "g.dat", "o.dat", "--passes"},
       "gridkit: smooth: --passes: needs a value, N; see gridkit smooth --help"},
      {{"preview", "o.png", "g.dat", "--range", "1"},
       "gridkit: preview: --range: needs 2 values, LO HI; see gridkit preview --help"},
      {{"preview", "o.png", "g.dat", "--range", "1", "2", "3"},
       "gridkit: preview: --range: takes 2 values, LO HI; see gridkit preview --help"},
      {{"smooth", "--threads", "3", "--threads", "4", "g.dat", "o.dat"},
       "gridkit: smooth: --threads: given more than once; see gridkit smooth --help"},
      {{"convert", "g.dat", ""},
       "gridkit: convert: OUT: '' is not a file name; see gridkit convert --help"},
      {{"convert", "", "o.dat"},
       "gridkit: convert: IN: '' is not a file name; see gridkit convert --help"},
      {{"smooth", "--out-dir", "", "g.dat"},
       "gridkit: smooth: --out-dir: '' is not a file name; see gridkit smooth --help"},
      {{"stats", "g.dat", ""},
       "gridkit: stats: IN: '' is not a file name; see gridkit stats --help"},
      {{"diff", "g.dat", "g.dat", "--picture", ""},
       "gridkit: diff: --picture: '' is not a file name; see gridkit diff --help"},
      {{"make", "zeros", ""},
       "gridkit: make zeros: OUT: '' is not a file name; see gridkit make zeros --help"},
      // Another command's name after a command is one more argument of the command.
      {{"convert", "g.dat", "o.dat", "smooth"},
       "gridkit: convert: unexpected argument 'smooth'; see gridkit convert --help"},
      {{"make", "zeros", "o.dat", "convert"},
       "gridkit: make zeros: unexpected argument 'convert'; see gridkit make zeros --help"},
      // Any count is taken: this one is refused for its output alone.
      {{"smooth", "g.dat", "o.jpg", "--passes", "18446744073709551615"},
       "gridkit: o.jpg: gridkit does not write JPEG"},
  };
  // Listed once for the whole table, after the three inputs are written. A file left by one of the
  // lines shows at the end, though not which line left it.
  const auto before = entries();
  for (const auto& [arguments, message] : mistakes) {
    const ProgramRun run = gridkit(arguments);
    EXPECT_EQ(run.exit_code, 2) << ::testing::PrintToString(arguments);
    // The start is compared and not the whole, as many expected texts stop where the rest is the
    // same as in another case.
    EXPECT_TRUE(run.errors.starts_with(message)) << run.errors;
    // The first newline must be the last byte, which makes the message exactly one line. With
    // empty errors both sides would be npos and pass, so this check relies on the one before it.
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    EXPECT_EQ(run.output, "") << ::testing::PrintToString(arguments);
  }
  EXPECT_EQ(entries(), before);
}

// Each kind of make lists the options it takes, make's own among them, and takes them after
// its name as well as before it.
TEST_F(GridkitUsage, EachKindOfMakeTakesAndListsMakesOptions) {
  // A new kind has to be added to this list by hand, or its help goes unchecked.
  for (const std::string kind :
       {"zeros", "constant", "impulse", "checkerboard", "ramp", "noise", "terrain"}) {
    const ProgramRun help = gridkit({"make", kind, "--help"});
    EXPECT_EQ(help.exit_code, 0) << kind;
    for (const std::string option : {"--format", "--size", "--layout"}) {
      // The newline and two spaces tie the match to the start of a line in the option list, and
      // the space after the name keeps a longer option from passing for a shorter one.
      EXPECT_TRUE(contains(help.output, "\n  " + option + " ")) << kind << ": " << help.output;
    }
  }
  // Three orders of the same request: options before the kind, after it, and on both sides. In the
  // last one --size is given twice and the one after the kind wins: in a 9 x 9 grid the result
  // would not match. Column 4, row 2 is the last cell of a 5 x 3 grid, so width and height swapped
  // would be refused.
  const std::vector<std::vector<std::string>> lines = {
      {"make", "--size", "5x3", "--format", "npy", "impulse", "4", "2", "9", "o.dat"},
      {"make", "impulse", "--size", "5x3", "--format", "npy", "4", "2", "9", "o.dat"},
      {"make", "--size", "9x9", "--format", "npy", "impulse", "--size", "5x3", "4", "2", "9",
       "o.dat"},
  };
  for (const std::vector<std::string>& line : lines) {
    const ProgramRun run = gridkit(line);
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    // The name o.dat would mean raw, so this also shows that --format goes before the extension.
    EXPECT_EQ(read("o.dat"), write_npy(impulse_grid({5, 3}, 4, 2, 9)))
        << ::testing::PrintToString(line);
  }
}

// Help that cannot be written is a failure too; so is a report or a grid whose reader went
// away, which is not a death by SIGPIPE.
TEST_F(GridkitUsage, OutputThatCannotBeWrittenExitsTwoWithOneLine) {
  write("g.dat", tool_raw(noise_grid(TOOL_SIZE, 1)));
  const std::string gridkit_exe = GRIDKIT_EXE;
  // The report has to be longer than a pipe can hold. A short one could be written whole before
  // head is gone, and no write would fail. Naming one file four times with 1000 bins gives a long
  // report from a small set-up.
  const std::string many_bins = " stats --bins 1000 g.dat g.dat g.dat g.dat";
  // >/dev/full fails when the bytes are written, >&- starts the program with standard output
  // closed, and head -c 1 leaves after one byte. A pipeline gives the status of its last program,
  // here head, so the braces save gridkit's own in a file.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {gridkit_exe + " --help >/dev/full", "gridkit: standard output: No space left on device"},
      {gridkit_exe + " --version >&-", "gridkit: standard output: Bad file descriptor"},
      {gridkit_exe + " stats --help >&-", "gridkit: standard output: Bad file descriptor"},
      {"{ " + gridkit_exe + many_bins + "; echo $? >status; } | head -c 1 >/dev/null",
       "gridkit: standard output: Broken pipe"},
      {"{ " + gridkit_exe +
           " convert g.dat /proc/self/fd/1; echo $? >status; } | head -c 1 "
           ">/dev/null",
       "gridkit: /proc/self/fd/1: cannot write: Broken pipe"},
  };
  for (const auto& [command, message] : cases) {
    // Puts the expected text there first, so that the commands without braces, which do not write
    // the file, pass the same check below. In the others the shell writes the real status over it:
    // a death by SIGPIPE would leave 128 + 13 = 141.
    write("status", Bytes{'2', '\n'});
    const ProgramRun run = run_program("/bin/sh", {"-c", command}, folder_.path().string());
    // A command in braces ends in head, which succeeds. The others end in gridkit itself.
    EXPECT_EQ(run.exit_code, command.starts_with("{") ? 0 : 2) << command;
    EXPECT_EQ(read("status"), (Bytes{'2', '\n'})) << command;
    // Compared whole, so a second message or a shell's own complaint fails the test too.
    EXPECT_EQ(run.errors, message + "\n") << command;
  }
}

TEST_F(GridkitUsage, HelpAndVersionGoToStandardOutput) {
  // The first element spells out its type because the loop deduces the type of the list from it. A
  // bare pair of braces has no type to deduce and is converted to that of the first.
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
  write("g.dat", tool_raw(constant_grid(TOOL_SIZE, 1)));
  // With exec the shell becomes gridkit, so the exit code and the errors are the program's own.
  const ProgramRun run =
      run_program("/bin/sh", {"-c", std::string("exec ") + GRIDKIT_EXE + " stats g.dat >/dev/full"},
                  folder_.path().string());
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_TRUE(contains(run.errors, "gridkit: standard output: No space left on device"))
      << run.errors;
}

TEST_F(GridkitStats, GivesRangeMeanSpreadAndHistogramAsTextOrJson) {
  // The two ends of int16, half of the cells each. Their distance, 65535, does not fit in an
  // int16, so a range or a sum kept in the sample type would overflow here.
  write("board.npy", write_npy(checkerboard_grid(TOOL_SIZE, -32768, 32767)));
  const ProgramRun json = gridkit({"stats", "--json", "--bins", "2", "board.npy"});
  ASSERT_EQ(json.exit_code, 0) << json.errors;
  // Both sides are parsed, so spacing and the order of the keys do not matter. The mean is (-32768
  // + 32767) / 2 = -0.5, and each cell lies 32767.5 from it, which is the deviation. Two bins
  // share 65536 possible values, 32768 each, and each takes half of the 1048576 cells.
  EXPECT_EQ(nlohmann::json::parse(json.output), nlohmann::json::parse(R"([{
      "file": "board.npy", "width": 1024, "height": 1024, "sample_type": "int16",
      "band_count": 1, "nodata": null, "bands": [{"band": 1,
      "minimum": -32768, "maximum": 32767, "mean": -0.5,
      "standard_deviation": 32767.5, "data_cells": 1048576, "nodata_cells": 0, "histogram": [
        {"low": -32768, "high": -1, "count": 524288}, {"low": 0, "high": 32767, "count": 524288}]
      }]}])"));

  write("seven.dat", tool_raw(constant_grid(TOOL_SIZE, 7)));
  // Two files in one run, without --bins. A constant grid has no spread, and its histogram is one
  // bin from 7 to 7 that holds each of its cells.
  const ProgramRun text = gridkit({"stats", "seven.dat", "board.npy"});
  ASSERT_EQ(text.exit_code, 0) << text.errors;
  EXPECT_TRUE(contains(text.output,
                       "seven.dat\n  1024 x 1024 int16, 1 band\n"
                       "  minimum 7, maximum 7, mean 7.00, standard deviation 0.00\n"
                       "       7 ..      7  1048576 ####"))
      << text.output;
  EXPECT_TRUE(contains(text.output, "board.npy\n")) << text.output;

  // An escape sequence and a newline in a file name. Printed as they are, they would clear the
  // terminal and split the heading in two, so the report must spell them out as \x1b and \x0a.
  write("a\x1b[2J\nb.dat", tool_raw(constant_grid(TOOL_SIZE, 7)));
  const ProgramRun odd_name = gridkit({"stats", "--bins", "0", "a\x1b[2J\nb.dat"});
  EXPECT_TRUE(odd_name.output.starts_with("a\\x1b[2J\\x0ab.dat\n  1024 x 1024 int16, 1 band\n"))
      << odd_name.output;
}

// Of several files each readable one is reported, in order, and each bad one named on standard
// error; the exit status says that some failed.
TEST_F(GridkitStats, EachReadableFileIsReportedAndEachBadOneNamed) {
  write("seven.dat", tool_raw(constant_grid(TOOL_SIZE, 7)));
  write("board.npy", write_npy(checkerboard_grid(TOOL_SIZE, -1, 1)));
  write("short.dat", Bytes(1000, 0));
  // The bad files stand between the good ones, so a run that stopped at the first failure would
  // never reach board.npy.
  const std::vector<std::string> files = {"seven.dat", "missing.dat", "short.dat", "board.npy"};
  for (const bool json : {false, true}) {
    std::vector<std::string> command = {"stats"};
    if (json) command.push_back("--json");
    command.insert(command.end(), files.begin(), files.end());
    const ProgramRun run = gridkit(command);
    EXPECT_EQ(run.exit_code, 2) << json;
    // The two messages come in the order of the command line. With the count of newlines below,
    // these are the only two, so neither good file is complained about.
    EXPECT_TRUE(
        run.errors.starts_with("gridkit: missing.dat: cannot open: No such file or "
                               "directory\ngridkit: short.dat: has 1000 bytes"))
        << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 2) << run.errors;
    if (json) {
      const nlohmann::json reports = nlohmann::json::parse(run.output);
      // JSON keeps an entry for each file, the bad ones too, so a reader can match reports to
      // names by position. A bad entry has "error" in place of "bands".
      ASSERT_EQ(reports.size(), 4u) << run.output;
      for (std::size_t index = 0; index < files.size(); ++index) {
        EXPECT_EQ(reports.at(index).at("file"), files[index]);
      }
      EXPECT_EQ(reports.at(0).at("bands").at(0).at("minimum"), 7);
      EXPECT_EQ(reports.at(1).at("error"), "missing.dat: cannot open: No such file or directory");
      EXPECT_FALSE(reports.at(1).contains("bands"));
      EXPECT_TRUE(reports.at(2).at("error").get<std::string>().starts_with("short.dat: has 1000"));
      EXPECT_EQ(reports.at(3).at("bands").at(0).at("minimum"), -1);
    } else {
      EXPECT_TRUE(run.output.starts_with("seven.dat\n  1024 x 1024 int16, 1 band\n  minimum 7"))
          << run.output;
      EXPECT_TRUE(contains(run.output, "\nboard.npy\n  1024 x 1024 int16, 1 band\n  minimum -1"))
          << run.output;
      // The text report leaves a bad file out altogether, and standard error is where it is named.
      EXPECT_FALSE(contains(run.output, "short.dat")) << run.output;
    }
  }
}

// Names are bytes: one that is not UTF-8 still gives valid JSON, each bad byte as U+FFFD.
TEST_F(GridkitStats, JsonIsValidForAnyNameAndHasTheBinsAskedFor) {
  // 0xFF and 0xFE occur nowhere in valid UTF-8. The quotes, the backslash and the newline are
  // valid but must be escaped within a JSON string, so the name tries both rules at once.
  const std::string name = "\xff\xfe \"q\"\\\n.dat";
  write(name, tool_raw(ramp_grid(TOOL_SIZE)));
  const ProgramRun run = gridkit({"stats", "--json", "--bins", "1000", name});
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  const nlohmann::json report = nlohmann::json::parse(run.output).at(0);
  // Two bad bytes give two replacement characters, not one for the pair. The rest of the name
  // comes back unchanged once the JSON is parsed.
  EXPECT_EQ(report.at("file"), "\uFFFD\uFFFD \"q\"\\\n.dat");
  const nlohmann::json& bins = report.at("bands").at(0).at("histogram");
  // The ramp covers the int16 range, and 65536 values do not divide evenly by 1000, so the bins
  // cannot all be equally wide. The test asks for no exact widths, just for both ends, no gaps and
  // a full count.
  ASSERT_EQ(bins.size(), 1000u);
  EXPECT_EQ(bins.front().at("low"), -32768);
  EXPECT_EQ(bins.back().at("high"), 32767);
  std::int64_t cells = 0;
  for (std::size_t bin = 0; bin < bins.size(); ++bin) {
    cells += bins[bin].at("count").get<std::int64_t>();
    if (bin > 0) {
      // Each bin has to start one above the end of the bin before it. A gap would lose values, an
      // overlap would count some twice.
      EXPECT_EQ(bins[bin].at("low"), bins[bin - 1].at("high").get<int>() + 1);
    }
  }
  // Each of the 1048576 cells has to land in a bin, those on the borders included.
  EXPECT_EQ(cells, 1024 * 1024);
}

// Before the figures, each file's size, type, bands and nodata value, and where it lies: the
// geotransform and the coordinate system, with the file's text shown safely.
TEST_F(GridkitStats, SaysWhatTheFileIsAndWhereItLies) {
  GridFile dem{constant_grid({3, 2}, 5), {}};
  // The tie point puts raster point (0, 0) at 500015, 5199985. With the pixel as a point that is
  // the centre of the first cell, so its outer corner is half a cell of 30 away: 500015 - 15 =
  // 500000 and 5199985 + 15 = 5200000, the figures in the geotransform line.
  dem.geo.tie_points = {0, 0, 0, 500015, 5199985, 0};
  dem.geo.pixel_scale = {30, 30, 0};
  // A GeoTIFF key directory: a header that counts 4 keys, then four numbers for each. They say
  // projected (1024), pixel is point (1025), a citation (1026) and the coordinate system
  // EPSG:32632 (3072). The citation takes 26 characters from offset 0 of the text below, its
  // closing bar and the escape sequence included, so a change to that text has to change the 26.
  dem.geo.geo_keys = {1, 1, 0,    4,     1024, 0, 1,    1, 1025, 0,
                      1, 2, 1026, 34737, 26,   0, 3072, 0, 1,    32632};
  dem.geo.geo_ascii = "WGS 84 / UTM\x1b[2J zone 32N|";
  // No cell holds this value, so the heading shows it but no line counts nodata cells.
  dem.geo.nodata = "-32768";
  write("dem.tif", write_grid(GridFormat::tiff, dem, RawLayout::i16le));
  const ProgramRun run = gridkit({"stats", "--bins", "0", "dem.tif"});
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  // The whole report is compared, so a line added to the heading has to be added here. With --bins
  // 0 it ends at the figures, without a histogram.
  EXPECT_EQ(run.output,
            "dem.tif\n  3 x 2 int16, 1 band, nodata -32768\n"
            "  geotransform 500000 30 0 5200000 0 -30\n"
            "  projection EPSG:32632 \"WGS 84 / UTM\\x1b[2J zone 32N\", projected, pixel is point\n"
            "  minimum 5, maximum 5, mean 5.00, standard deviation 0.00\n");
}

// A file that seeks is read a band of rows at a time (here of a few rows, or of one), a pipe
// whole: the figures are the same, for integer grids counted in one read and for float grids
// in two.
TEST_F(GridkitStats, AFileReadInRowsGivesTheFiguresOfTheGridReadWhole) {
  // Sizes that are not powers of two, so that the bands of rows do not come out even and the last
  // one may be shorter.
  SizedGrid floats({300, 200}, SampleType::float32);
  SizedGrid words = noise_grid({301, 199}, 5);
  for (std::size_t cell = 0; cell < floats.cells(); ++cell) {
    // Each seventeenth cell is NaN, from cell 0 on, and as 17 does not divide the width of 300,
    // the holes shift from row to row. The rest lies between -10000 and 10000.
    floats.set_value(cell, cell % 17 == 0 ? std::nan("") : std::sin(double(cell)) * 1e4);
  }
  write("f.raw", encode_raw(floats, {SampleType::float32, std::endian::little}));
  write("u.raw", encode_raw(words, RawLayout::u16be));
  write("i.npy", write_npy(words));
  // The memory limits are chosen against the rows: one of f.raw has 300 x 4 = 1200 bytes, so 16K
  // holds 13 of its 200 rows at most. A limit of 1 is less than any row, and the file must still
  // be read.
  const std::vector<std::pair<std::string, std::vector<std::string>>> files = {
      {"f.raw", {"--size", "300x200", "--layout", "f32le", "--memory", "16K"}},
      {"u.raw", {"--size", "301x199", "--layout", "u16be", "--nodata", "7", "--memory", "10K"}},
      {"i.npy", {"--bins", "1000", "--memory", "1"}},
  };
  for (const auto& [name, options] : files) {
    std::vector<std::string> command = {"stats", "--json"};
    command.insert(command.end(), options.begin(), options.end());
    std::string piped = std::string("exec ") + GRIDKIT_EXE;
    // The words are joined without quotes, so none of them may hold a space or another character
    // the shell would act on. The file's name is not among them yet: it is added to the command
    // only after this string is built.
    for (const std::string& word : command) piped += " " + word;
    const ProgramRun whole =
        run_program("/bin/sh", {"-c", piped + " - < " + name}, folder_.path().string());
    command.push_back(name);
    const ProgramRun in_rows = gridkit(command);
    ASSERT_EQ(in_rows.exit_code, 0) << in_rows.errors;
    ASSERT_EQ(whole.exit_code, 0) << whole.errors;
    nlohmann::json read_whole = nlohmann::json::parse(whole.output).at(0);
    // The grid read from standard input cannot be reported under the file's name, so that field is
    // set alike before the reports are compared. The other fields have to match as they are.
    read_whole["file"] = name;
    EXPECT_EQ(nlohmann::json::parse(in_rows.output).at(0), read_whole) << name;
  }
}

// Nodata cells, by --nodata or a GeoTIFF's own tag, are counted and left out of the rest; a grid
// of nothing else has no minimum.
TEST_F(GridkitStats, LeavesNodataOutAndCountsIt) {
  // Six cells: -32768 at column 1, row 1, and 0 in the others. Either value can then be named as
  // nodata, which leaves five cells or one.
  write("dem.dat", tool_raw(impulse_grid({3, 2}, 1, 1, -32768)));
  ASSERT_EQ(gridkit({"convert", "--size", "3x2", "dem.dat", "dem.tif"}).exit_code, 0);
  // Reads the TIFF back, gives it a nodata tag and writes it again, so the file differs from
  // dem.tif in its tag and not in its cells.
  GridFile marked = read_grid(GridFormat::tiff, read("dem.tif"), {});
  marked.geo.nodata = "0";
  write("zero_marked.tif", write_grid(GridFormat::tiff, marked, RawLayout::i16le));
  // Without nodata the mean is -32768 / 6 = -5461.33. Naming -32768 leaves five zeros, naming 0
  // leaves the one low cell. The fourth case gives --nodata for a file with a tag of its own: one
  // cell is counted and not five, so the option goes before the tag.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--size", "3x2", "dem.dat"},
       "  minimum -32768, maximum 0, mean -5461.33, standard deviation 12211.91\n"},
      {{"--size", "3x2", "--nodata", "-32768", "dem.dat"},
       "  nodata in 1 of 6 cells\n  minimum 0, maximum 0, mean 0.00"},
      {{"zero_marked.tif"}, "  nodata in 5 of 6 cells\n  minimum -32768, maximum -32768"},
      {{"--nodata", "-32768", "zero_marked.tif"}, "  nodata in 1 of 6 cells\n  minimum 0"},
      {{"--size", "3x2", "--nodata", "0", "--bins", "0", "dem.dat"},
       "  nodata in 5 of 6 cells\n  minimum -32768, maximum -32768, mean -32768.00"},
      {{"--size", "1x1", "--nodata", "0", "one.dat"},
       "one.dat\n  1 x 1 int16, 1 band, nodata 0\n  nodata in 1 of 1 cells\n"},
  };
  // Two zero bytes are one int16 cell of 0, which --nodata 0 marks, so no data is left at all.
  write("one.dat", Bytes(2));
  for (const auto& [arguments, part] : cases) {
    std::vector<std::string> command = {"stats"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const ProgramRun run = gridkit(command);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_TRUE(contains(run.output, part)) << run.output;
  }
  const ProgramRun json = gridkit({"stats", "--json", "--size", "1x1", "--nodata", "0", "one.dat"});
  const nlohmann::json file = nlohmann::json::parse(json.output).at(0);
  EXPECT_EQ(file.at("nodata"), 0);
  const nlohmann::json& report = file.at("bands").at(0);
  // null and not 0, which would look like a measured value. The two counts below still add up to
  // the grid's one cell.
  EXPECT_TRUE(report.at("minimum").is_null());
  EXPECT_EQ(report.at("nodata_cells"), 1);
  EXPECT_EQ(report.at("data_cells"), 0);
}

// A nodata value the grid's samples cannot hold would mark no cell, yet land in a GeoTIFF's
// GDAL_NODATA: every command that takes one refuses it for that grid, and takes the edges of
// the range.
TEST_F(GridkitStats, ANodataValueTheSamplesCannotHoldIsRefused) {
  // Both files have the same bytes. --layout alone decides which range applies, so one grid can be
  // tried with signed and with unsigned limits.
  write("signed.dat", tool_raw(constant_grid(TOOL_SIZE, 3)));
  write("unsigned.dat", tool_raw(constant_grid(TOOL_SIZE, 3)));  // read as u16le
  // Outputs go to a folder of their own, so that an empty folder shows that nothing was written,
  // not even a temporary file beside the output.
  std::filesystem::create_directory(folder_.path() / "out");
  const std::string signed_range = ": its samples run from -32768 to 32767";
  // An empty message stands for a run that succeeds. -32769 and 32768 are one step outside int16,
  // and -1 is one below uint16, while 32767 and 65535 are the last values that fit.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"smooth", "--nodata", "40000", "signed.dat", "out/o.tif"},
       "signed.dat: cannot take --nodata 40000" + signed_range},
      {{"smooth", "--nodata", "-32769", "signed.dat", "out/o.tif"},
       "signed.dat: cannot take --nodata -32769" + signed_range},
      {{"smooth", "--layout", "u16le", "--nodata", "-1", "unsigned.dat", "out/o.tif"},
       "unsigned.dat: cannot take --nodata -1: its samples run from 0 to 65535"},
      {{"smooth", "--out-dir", "out", "--nodata", "32768", "signed.dat"},
       "signed.dat: cannot take --nodata 32768" + signed_range},
      {{"stats", "--nodata", "65535", "signed.dat"},
       "signed.dat: cannot take --nodata 65535" + signed_range},
      {{"preview", "out/o.png", "--nodata", "32768", "signed.dat"},
       "signed.dat: cannot take --nodata 32768" + signed_range},
      {{"smooth", "--nodata", "32767", "signed.dat", "out/o.tif"}, ""},
      {{"smooth", "--layout", "u16le", "--nodata", "65535", "unsigned.dat", "out/o.tif"}, ""},
  };
  for (const auto& [arguments, message] : cases) {
    const ProgramRun run = gridkit(arguments);
    const std::string what = ::testing::PrintToString(arguments);
    EXPECT_EQ(run.exit_code, message.empty() ? 0 : 2) << what;
    EXPECT_EQ(run.errors, message.empty() ? "" : "gridkit: " + message + "\n") << what;
    if (message.empty()) {
      // Finds the word after --nodata, so each successful case has to give that option. The tag is
      // text and is compared with the value just as it was typed.
      const auto given = std::find(arguments.begin(), arguments.end(), "--nodata") + 1;
      EXPECT_EQ(read_grid(GridFormat::tiff, read("out/o.tif"), {}).geo.nodata, *given) << what;
    } else {
      EXPECT_TRUE(std::filesystem::is_empty(folder_.path() / "out")) << what;
    }
    // Clears the output of a successful case, since a refusal after it would find the folder not
    // empty. After a refusal there is nothing to remove, which is no error.
    std::filesystem::remove(folder_.path() / "out" / "o.tif");
  }
}

class GridkitPreview : public GridkitFolder {};

// A file that seeks is read a band of rows at a time (here a row, or a few) and scaled down as
// they come, a pipe whole: the pictures are the same, stretched by the same percentiles, for
// whole numbers and floats, at any scale.
TEST_F(GridkitPreview, AFileReadInRowsGivesThePictureOfTheGridReadWhole) {
  SizedGrid floats({300, 200}, SampleType::float32);
  for (std::size_t cell = 0; cell < floats.cells(); ++cell) {
    // Dividing by 50 makes the wave long enough to show as smooth shapes in a picture, so averaged
    // blocks keep different values and do not all come out near 0.
    floats.set_value(cell, cell % 17 == 0 ? std::nan("") : std::sin(double(cell) / 50) * 1e4);
  }
  write("f.raw", encode_raw(floats, {SampleType::float32, std::endian::little}));
  write("i.npy", write_npy(terrain_grid({301, 199}, 4, 3000)));
  // Width 77 does not divide 300, so blocks of cells cross the borders between the bands read. A
  // row of i.npy has 301 x 2 = 602 bytes, so 5K holds 8 of them at most, and a limit of 1 holds
  // less than one.
  const std::vector<std::pair<std::string, std::vector<std::string>>> files = {
      {"f.raw", {"--size", "300x200", "--layout", "f32le", "--memory", "1"}},
      {"f.raw", {"--size", "300x200", "--layout", "f32le", "--width", "77", "--memory", "8K"}},
      {"i.npy", {"--scale", "0.25", "--memory", "1", "--shade", "--colormap", "viridis"}},
      {"i.npy", {"--width", "130", "--memory", "5K", "--nodata", "0"}},
  };
  for (const auto& [name, options] : files) {
    const std::string what = ::testing::PrintToString(options);
    std::vector<std::string> command = {"preview", "rows.png"};
    command.insert(command.end(), options.begin(), options.end());
    command.push_back(name);
    ASSERT_EQ(gridkit(command).exit_code, 0) << what;
    std::string piped = std::string("exec ") + GRIDKIT_EXE + " preview whole.png";
    // preview takes its output first, so rows.png and whole.png come before the options, and the
    // input, a name or - for standard input, comes last.
    for (const std::string& word : options) piped += " " + word;
    const ProgramRun whole =
        run_program("/bin/sh", {"-c", piped + " - < " + name}, folder_.path().string());
    ASSERT_EQ(whole.exit_code, 0) << what << whole.errors;
    // The PNG files are compared byte for byte, which needs the same pixels and the same encoding
    // of them.
    EXPECT_EQ(read("rows.png"), read("whole.png")) << what;
  }
}

// 100 x 10: 0 on the left half, 100 on the right, and one outlier of 32767 at the far corner.
SizedGrid grid_of_halves() {
  // A cell's index modulo the width of 100 is its column. The outlier is 1 cell of 1000, few
  // enough for a stretch by percentiles to leave it out, while a stretch to the maximum would
  // press 100 down to nearly black.
  SizedGrid grid = constant_grid({100, 10}, 0);
  for (std::size_t cell = 0; cell < grid.words().size(); ++cell) {
    if (cell % 100 >= 50) grid.words()[cell] = 100;
  }
  grid.words().back() = 32767;
  return grid;
}

TEST_F(GridkitPreview, LaysGridsOutWithGapsOnOneStretch) {
  write("ramp.dat", tool_raw(ramp_grid(TOOL_SIZE)));
  write("zero.dat", tool_raw(constant_grid(TOOL_SIZE, 0)));
  ASSERT_EQ(gridkit({"preview", "two.png", "ramp.dat", "zero.dat", "--scale", "0.5"}).exit_code, 0);
  const DecodedPng two = decode_with_libpng(read("two.png"));
  // Each grid of 1024 cells becomes 512 pixels at half scale, with a gap of 8 between them. The
  // second picture starts at column 520, so x 515 lies in the gap and x 600 in the grid of zeros.
  ASSERT_EQ(two.width, 512u + 8u + 512u);
  ASSERT_EQ(two.height, 512u);
  ASSERT_EQ(two.channels, 1u);
  // Samples lie row by row with the channels of a pixel side by side. Pixel (600, 100) of the grey
  // picture, 1032 wide, is at 100 * 1032 + 600 = 103800.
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
  // Five grids at a quarter scale fill one row of four and start a second: 4 x 256 and 3 gaps make
  // 1048 across, 2 x 256 and one gap make 520 down. The ramp is the fifth, so it takes the left of
  // the second row, and (255, 519) is its last pixel.
  ASSERT_EQ(five.width, 4u * 256u + 3u * 8u);
  ASSERT_EQ(five.height, 2u * 256u + 8u);
  ASSERT_EQ(five.channels, 3u);
  EXPECT_EQ(at(five, 10, 10, 0), 0x44);  // viridis at its lowest: 0 is the bottom of the range
  EXPECT_EQ(at(five, 10, 10, 1), 0x01);
  EXPECT_EQ(at(five, 10, 10, 2), 0x54);
  EXPECT_EQ(at(five, 255, 519, 1), 0xE7);  // the ramp's far corner, above the range: the top
}

// A smaller picture shows each block's mean: a checkerboard is one grey, its mean, at every
// scale, not one of its two values.
TEST_F(GridkitPreview, ScalesDownByAveragingTheCells) {
  write("board.dat", tool_raw(checkerboard_grid(TOOL_SIZE, -1000, 1000)));
  // Blocks of 2 x 2 and 4 x 4 cells both hold as many cells of -1000 as of 1000, so each mean is
  // 0. Taking one cell from each block would give a picture of a single extreme.
  for (const char* scale : {"0.5", "0.25"}) {
    ASSERT_EQ(gridkit({"preview", "board.png", "board.dat", "--scale", scale}).exit_code, 0);
    const DecodedPng board = decode_with_libpng(read("board.png"));
    // Without this an empty picture would pass, as the loop below would have nothing to check.
    ASSERT_FALSE(board.samples.empty());
    for (const std::uint16_t level : board.samples) ASSERT_EQ(level, 128) << scale;
  }
}

// A place in the picture and the value expected in each channel. The number of values also states
// how many channels the picture must have: 1 for grey, 3 for colour.
struct PicturePixel {
  std::uint32_t x, y;
  std::vector<std::uint16_t> channels;
};

// Arguments that follow "preview out.png", the size the picture must have, and a few pixels that
// tell the right stretch from a wrong one.
struct PreviewCase {
  std::vector<std::string> arguments;
  std::uint32_t width, height;
  std::vector<PicturePixel> pixels;
};

// Grids of any size fit a stated width; the stretch leaves out an outlier and nodata, which is
// magenta; a lit flat surface is evenly lit, a little below full light.
TEST_F(GridkitPreview, FitsAWidthStretchesByPercentilesAndMarksNodata) {
  write("big.npy", write_npy(constant_grid({1201, 601}, 0)));
  SizedGrid halves = grid_of_halves();
  write("halves.npy", write_npy(halves));
  write("flat.npy", write_npy(constant_grid({40, 30}, 500)));
  // A float grid: NaN its nodata, its fractions stretched as they are.
  write("floats.npy", write_npy(float_grid({0, std::numeric_limits<float>::quiet_NaN(), 1, 0.5f})));
  // A value v is drawn at 255 * (v - LO) / (HI - LO), rounded: 0.5 gives 128 between 0 and 1, and
  // 64 between 0 and 2. Cell value 100 is white when the outlier is left out, but 255 * 100 /
  // 32767 = 0.78, so 1, when --range takes it in. Two grids in 1000 pixels get (1000 - 8) / 2 =
  // 496 each, so x 497 is in the gap, and 601 rows shrink to 248. Where nodata is marked the
  // picture has three channels.
  const std::vector<PreviewCase> cases = {
      {{"floats.npy"},
       4,
       1,
       {{0, 0, {0, 0, 0}},
        {1, 0, {255, 0, 255}},
        {2, 0, {255, 255, 255}},
        {3, 0, {128, 128, 128}}}},
      {{"--range", "0", "2", "floats.npy"}, 4, 1, {{3, 0, {64, 64, 64}}}},
      {{"--width", "600", "big.npy"}, 600, 300, {{599, 299, {128}}}},
      {{"--width", "1000", "big.npy", "big.npy"}, 1000, 248, {{600, 10, {128}}, {497, 10, {255}}}},
      {{"halves.npy"}, 100, 10, {{0, 0, {0}}, {50, 0, {255}}, {99, 9, {255}}}},
      {{"--range", "0", "32767", "halves.npy"}, 100, 10, {{50, 0, {1}}, {99, 9, {255}}}},
      {{"--nodata", "32767", "halves.npy"}, 100, 10, {{99, 9, {255, 0, 255}}, {0, 0, {0, 0, 0}}}},
      {{"--shade", "flat.npy"}, 40, 30, {{0, 0, {100}}, {20, 15, {100}}}},
  };
  for (const PreviewCase& preview : cases) {
    std::vector<std::string> command = {"preview", "out.png"};
    command.insert(command.end(), preview.arguments.begin(), preview.arguments.end());
    const ProgramRun run = gridkit(command);
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const DecodedPng picture = decode_with_libpng(read("out.png"));
    const std::string shown = ::testing::PrintToString(preview.arguments);
    ASSERT_EQ(picture.width, preview.width) << shown;
    ASSERT_EQ(picture.height, preview.height) << shown;
    for (const PicturePixel& pixel : preview.pixels) {
      // Asserted before the loop, which runs over the picture's channels and would otherwise read
      // past the expected ones.
      ASSERT_EQ(picture.channels, pixel.channels.size()) << shown;
      for (std::uint32_t channel = 0; channel < picture.channels; ++channel) {
        EXPECT_EQ(picture.samples[(pixel.y * picture.width + pixel.x) * picture.channels + channel],
                  pixel.channels[channel])
            << shown << " at " << pixel.x << ", " << pixel.y;
      }
    }
  }
}

class GridkitMake : public GridkitFolder {};

TEST_F(GridkitMake, WritesTheKindInTheFormatOfTheName) {
  ASSERT_EQ(gridkit({"make", "impulse", "5", "7", "-1000", "i.dat"}).exit_code, 0);
  EXPECT_EQ(read("i.dat"), tool_raw(impulse_grid(TOOL_SIZE, 5, 7, -1000)));
  const Bytes raw = read("i.dat");
  // The bytes are checked by hand as well, apart from the helper that encodes the expected grid:
  // -1000 is 0xFC18, and the low byte comes first. Cell (5, 7) starts at byte 2 * 7173 = 14346.
  EXPECT_EQ(raw[2 * (7 * 1024 + 5)], 0x18);
  EXPECT_EQ(raw[2 * (7 * 1024 + 5) + 1], 0xFC);
  ASSERT_EQ(gridkit({"make", "constant", "010", "ten.dat"}).exit_code, 0);  // decimal, not octal
  EXPECT_EQ(read("ten.dat"), tool_raw(constant_grid(TOOL_SIZE, 10)));
  // The format given goes before the name: t.dat holds NPY. The same seed must give the same
  // terrain in another run and another format, and as the two files differ in layout, both are
  // encoded as raw to be compared.
  ASSERT_EQ(gridkit({"make", "--format", "npy", "terrain", "--seed", "4", "t.dat"}).exit_code, 0);
  ASSERT_EQ(gridkit({"make", "terrain", "--seed", "4", "t.pgm"}).exit_code, 0);
  EXPECT_EQ(tool_raw(read_npy(read("t.dat")).first()), tool_raw(read_pgm(read("t.pgm"))));
}

class GridkitSampleTypes : public GridkitFolder {};

// 8-bit files hold data: their values as they are (74 to 255 stays 74 to 255, never scaled by
// 257), smoothed in uint8 and written back as 8-bit, alike in every format.
TEST_F(GridkitSampleTypes, EightBitFilesAreTheirValuesSmoothedAndWrittenBackAsEightBit) {
  SizedGrid grid({5, 3}, SampleType::uint8);
  // Fifteen cells from 74 in steps of 12, which reach 230 at the fourteenth. The last one is then
  // set to 255, so the largest uint8 value is in the grid too.
  for (std::size_t cell = 0; cell < grid.cells(); ++cell) grid.set_value(cell, 74 + cell * 12);
  grid.set_value(grid.cells() - 1, 255);
  const RawLayout u8{SampleType::uint8, std::endian::little};
  // A raw file has no header, so its size and type have to be given on the command line. The other
  // four formats carry them.
  const std::vector<std::string> raw_shape = {"--size", "5x3", "--layout", "u8"};
  // Holds the smoothed grid of the first format, and the results of the others are compared with
  // it.
  std::optional<SizedGrid> first_result;
  for (const auto& [name, format] :
       std::vector<std::pair<std::string, GridFormat>>{{"e.png", GridFormat::png},
                                                       {"e.pgm", GridFormat::pgm},
                                                       {"e.npy", GridFormat::npy},
                                                       {"e.tif", GridFormat::tiff},
                                                       {"e.raw", GridFormat::raw}}) {
    SCOPED_TRACE(name);
    write(name, write_grid(format, {grid, {}}, u8));
    std::vector<std::string> stats = {"stats", "--bins", "0", name};
    // The prefix keeps the extension, so the output is written in the format of the input.
    std::vector<std::string> smooth = {"smooth", name, "out_" + name};
    if (format == GridFormat::raw) {
      stats.insert(stats.end(), raw_shape.begin(), raw_shape.end());
      smooth.insert(smooth.end(), raw_shape.begin(), raw_shape.end());
    }
    const ProgramRun described = gridkit(stats);
    EXPECT_TRUE(contains(described.output, "minimum 74, maximum 255,")) << described.output;
    const ProgramRun smoothed = gridkit(smooth);
    ASSERT_EQ(smoothed.exit_code, 0) << smoothed.errors;
    const SizedGrid result =
        read_grid(format, read("out_" + name), {grid.size(), u8}).bands.first();
    EXPECT_EQ(result.type(), SampleType::uint8);
    if (!first_result) first_result = result;
    EXPECT_EQ(result, *first_result);
  }
  // Guards the loop above: had smooth merely copied its input, the results would all agree with
  // each other and still be wrong.
  EXPECT_NE(*first_result, grid);
}

// convert --type keeps every value or refuses the grid, saying how many cells do not fit and
// which is the first; nothing is written then.
TEST_F(GridkitSampleTypes, ConvertToATypeKeepsEveryValueOrRefusesTheCellsThatDoNotFit) {
  write("ramp.npy", write_npy(ramp_grid({5, 3})));
  write("two_hundred.npy", write_npy(constant_grid({5, 3}, 200)));
  // Two cells, of which one holds 65535, the largest uint16 and too much for int16. This gives the
  // message its singular "1 cell" and a first position that is not column 0.
  SizedGrid top({2, 1}, SampleType::uint16);
  top.set_value(1, 65535);
  write("top.npy", write_npy(top));
  struct Case {
    std::string input;
    std::string type;
    std::string refusal;  // empty: converted
  };
  // The type has to hold the values, not the other type's whole range: 200 fits in uint8 although
  // its grid is int16. The last case is refused for the name of its type, before any cell matters.
  const std::vector<Case> cases = {
      {"two_hundred.npy", "uint8", ""},
      {"ramp.npy", "float32", ""},
      {"two_hundred.npy", "uint16", ""},
      {"top.npy", "int16",
       "gridkit: top.npy: the grid has 1 cell that int16 cannot hold, the first at column 1, row "
       "0 (65535); int16 holds whole numbers from -32768 to 32767"},
      {"ramp.npy", "uint8",
       "gridkit: ramp.npy: the grid has 15 cells that uint8 cannot hold, the first at column 0, "
       "row 0 (-32768); uint8 holds whole numbers from 0 to 255"},
      {"ramp.npy", "int8", "gridkit: --type: 'int8' is not one of int16, uint16, uint8, float32"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.input + " to " + each.type);
    // Removes what the case before may have written, or the check that a refusal leaves no output
    // would find that file.
    std::filesystem::remove(folder_.file("out.npy"));
    const ProgramRun run = gridkit({"convert", "--type", each.type, each.input, "out.npy"});
    if (!each.refusal.empty()) {
      EXPECT_EQ(run.exit_code, 2);
      EXPECT_EQ(run.errors, each.refusal + "\n");
      EXPECT_FALSE(std::filesystem::exists(folder_.file("out.npy")));
      continue;
    }
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const SizedGrid input = read_npy(read(each.input)).first();
    const SizedGrid output = read_npy(read("out.npy")).first();
    EXPECT_EQ(sample_type_row(output.type()).name, each.type);
    for (std::size_t cell = 0; cell < input.cells(); ++cell) {
      // Compared cell by cell because the two grids are of different types. An ASSERT stops at the
      // first cell that differs and does not repeat the failure for the rest.
      ASSERT_EQ(output.value(cell), input.value(cell)) << cell;
    }
  }
}

// A float grid's NaN cells are nodata: stats leaves them out and diff takes NaN as equal to NaN
// alone; --tolerance sets how far apart two values may be and still count as equal.
TEST_F(GridkitSampleTypes, StatsAndDiffTakeFloatGridsWithNanAsNodata) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  write("a.npy", write_npy(float_grid({0.5f, nan, 2.25f, 0.1f})));
  // Differs from a.npy by about 0.0004 in the last cell, between the two small tolerances tried
  // below. hole.npy has a number where a.npy has NaN.
  write("near.npy", write_npy(float_grid({0.5f, nan, 2.25f, 0.1004f})));
  write("hole.npy", write_npy(float_grid({0.5f, 7.0f, 2.25f, 0.1f})));
  // Three cells count: (0.5 + 2.25 + 0.1) / 3 = 0.95. The squared distances add up to 2.615, and
  // the root of 2.615 / 3 is 0.93, so the sum is divided by the number of data cells and not by
  // one less.
  const ProgramRun text = gridkit({"stats", "--bins", "0", "a.npy"});
  EXPECT_TRUE(contains(text.output,
                       "nodata in 1 of 4 cells\n  minimum 0.1, maximum 2.25, mean "
                       "0.95, standard deviation 0.93\n"))
      << text.output << text.errors;
  const ProgramRun json = gridkit({"stats", "--json", "--bins", "2", "a.npy"});
  const auto file = nlohmann::json::parse(json.output).at(0);
  EXPECT_EQ(file.at("sample_type"), "float32");
  EXPECT_EQ(file.at("nodata"), "NaN");
  const auto& report = file.at("bands").at(0);
  // 0.1f is not the double 0.1, so the expected value is widened from the float. JSON has to give
  // the sample's value in full, while the text report above shortens it to 0.1.
  EXPECT_EQ(report.at("minimum"), static_cast<double>(0.1f));
  EXPECT_EQ(report.at("histogram").size(), 2u);
  EXPECT_EQ(report.at("histogram").at(1).at("high"), 2.25);

  // No tolerance makes a number equal to NaN, not even 1000 for a 7. A negative tolerance is a
  // mistake in the command line, so it gives 2 even though the two files are the same.
  const std::vector<std::pair<std::vector<std::string>, int>> diffs = {
      {{"diff", "a.npy", "a.npy"}, 0},
      {{"diff", "a.npy", "near.npy"}, 1},
      {{"diff", "--tolerance", "0.001", "a.npy", "near.npy"}, 0},
      {{"diff", "--tolerance", "0.0001", "a.npy", "near.npy"}, 1},
      {{"diff", "--tolerance", "1000", "a.npy", "hole.npy"}, 1},
      {{"diff", "--tolerance", "-1", "a.npy", "a.npy"}, 2},
  };
  for (const auto& [arguments, exit_code] : diffs) {
    EXPECT_EQ(gridkit(arguments).exit_code, exit_code) << ::testing::PrintToString(arguments);
  }
  // The difference between a number and NaN is given as inf, so such a cell ranks above any finite
  // difference.
  EXPECT_TRUE(contains(gridkit({"diff", "a.npy", "hole.npy"}).output,
                       "1 cell differs; the largest difference is inf, at column 1, row 0 (nan, "
                       "7)"));
}

}  // namespace
}  // namespace gridkit::testing
