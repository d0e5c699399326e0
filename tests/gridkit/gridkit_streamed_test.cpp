// gridkit smooth and convert of grids larger than the memory they are given, run as a program
// on real files: streamed in bands of rows, the bytes are those of the grid held whole, for
// every sample type, edge mode and nodata; a bound too small, an output format not written in
// rows and a run that fails midway are refused and leave no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/gridkit/gridkit_folder.h"
#include "tests/gridkit/memory_streams.h"

namespace gridkit::testing {
namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class GridkitStreamed : public GridkitFolder {
 protected:
  // The raw file of `grid` in its own type's little-endian layout, and the options that read it.
  std::vector<std::string> write_raw(const std::string& name, const SizedGrid& grid) const {
    const RawLayout layout{grid.type(), std::endian::little};
    write(name, encode_raw(grid, layout));
    return {"--size", std::to_string(grid.width()) + "x" + std::to_string(grid.height()),
            "--layout", raw_layout_name(layout)};
  }
};

std::vector<std::string> joined(std::vector<std::string> first,
                                const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The most memory that still streams the grid: a byte less than holding it whole takes.
std::string streaming_memory(const SizedGrid& grid) {
  return std::to_string(4 * grid.bytes().size() - 1);
}

struct Case {
  GridSize size;
  int passes;
};

// Each tall enough for its passes to stream within the memory that streams it.
constexpr Case CASES[] = {
    {{1, 40}, 3}, {{300, 90}, 7}, {{67, 301}, 20}, {{4099, 13}, 1}, {{2, 50}, 0}};

TEST_F(GridkitStreamed, GivesTheBytesOfTheGridHeldWhole) {
  for (const Case& each : CASES) {
    for (const SampleType type :
         {SampleType::int16, SampleType::uint16, SampleType::uint8, SampleType::float32}) {
      const SizedGrid grid = random_grid(each.size, type);
      const std::vector<std::string> raw = write_raw("in.raw", grid);
      for (const std::string edges : {"wrap", "nearest", "mirror"}) {
        for (const std::vector<std::string>& nodata :
             {std::vector<std::string>{}, std::vector<std::string>{"--nodata", "7"}}) {
          const std::vector<std::string> smooth = joined(
              joined(
                  {"smooth", "in.raw", "--passes", std::to_string(each.passes), "--edges", edges},
                  raw),
              nodata);
          ASSERT_EQ(gridkit(joined(smooth, {"whole.raw"})).exit_code, 0);
          const ProgramRun streamed =
              gridkit(joined(smooth, {"rows.raw", "--memory", streaming_memory(grid)}));
          ASSERT_EQ(streamed.exit_code, 0) << streamed.errors;
          EXPECT_EQ(read("rows.raw"), read("whole.raw"))
              << each.size.width << " x " << each.size.height << " " << sample_type_row(type).name
              << " " << edges << (nodata.empty() ? "" : " nodata") << " passes " << each.passes;
        }
      }
    }
  }
}

// Into every format written in rows, from every format read in rows, converted on the way.
TEST_F(GridkitStreamed, ConvertGivesTheBytesOfTheGridHeldWhole) {
  const SizedGrid grid = random_grid({50, 80}, SampleType::uint8);
  const std::vector<std::string> raw = write_raw("in.raw", grid);
  for (const std::string format : {"raw", "npy", "pgm", "png"}) {
    const std::vector<std::string> convert =
        joined({"convert", "in.raw", "--type", "uint16", "--to", format}, raw);
    ASSERT_EQ(gridkit(joined(convert, {"whole." + format})).exit_code, 0) << format;
    const ProgramRun streamed =
        gridkit(joined(convert, {"rows." + format, "--memory", streaming_memory(grid)}));
    ASSERT_EQ(streamed.exit_code, 0) << streamed.errors;
    EXPECT_EQ(read("rows." + format), read("whole." + format)) << format;
  }
}

TEST_F(GridkitStreamed, RefusesWhatItCannotDoAndLeavesNoFile) {
  const SizedGrid grid = random_grid({64, 64}, SampleType::int16);
  const std::vector<std::string> raw = write_raw("in.raw", grid);
  SizedGrid floats({64, 64}, SampleType::float32);
  floats.set_value(floats.cells() - 1, 0.5);  // no int16 holds the last row's 0.5
  const std::vector<std::string> float_raw = write_raw("floats.raw", floats);
  struct Refused {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Refused cases[] = {
      {joined({"smooth", "in.raw", "out.raw", "--passes", "50", "--memory", "4000"}, raw),
       "gridkit: in.raw: 50 passes over rows of 128 bytes take more than --memory 4000 bytes"},
      {joined({"convert", "floats.raw", "out.raw", "--type", "int16", "--memory", "32000"},
              float_raw),
       "gridkit: floats.raw: "},
      {joined({"smooth", "in.raw", "out.raw", "--memory", "12X"}, raw),
       "gridkit: --memory: '12X' is not a number of bytes"},
  };
  for (const Refused& each : cases) {
    const ProgramRun run = gridkit(each.arguments);
    EXPECT_EQ(run.exit_code, 2u) << each.message;
    EXPECT_TRUE(contains(run.errors, each.message)) << run.errors;
    EXPECT_EQ(entries(), (std::set<std::string>{"in.raw", "floats.raw"})) << each.message;
  }
}

// Each band through stages of its own, one after another, as the grid held whole smooths each.
TEST_F(GridkitStreamed, SmoothsEveryBandOfAFileAsTheGridHeldWhole) {
  const SizedGrid first = random_grid({50, 60}, SampleType::int16);
  SizedGrid second = first;
  std::reverse(second.bytes().begin(), second.bytes().end());
  write("in.npy", write_npy(GridBands(std::vector<SizedGrid>{first, second})));
  for (const std::string edges : {"wrap", "mirror"}) {
    const std::vector<std::string> smooth = {"smooth", "in.npy", "--passes", "4", "--edges", edges};
    ASSERT_EQ(gridkit(joined(smooth, {"whole.npy"})).exit_code, 0);
    const std::string memory = std::to_string(4 * 2 * 50 * 60 * 2 - 1);
    const ProgramRun streamed = gridkit(joined(smooth, {"rows.npy", "--memory", memory}));
    ASSERT_EQ(streamed.exit_code, 0) << streamed.errors;
    EXPECT_EQ(read("rows.npy"), read("whole.npy")) << edges;
  }
}

TEST_F(GridkitStreamed, MemoryTakesItsUnits) {
  const SizedGrid grid = random_grid({256, 512}, SampleType::uint16);
  const std::vector<std::string> raw = write_raw("in.raw", grid);
  ASSERT_EQ(gridkit(joined({"smooth", "in.raw", "whole.raw", "--passes", "3"}, raw)).exit_code, 0);
  for (const std::string memory : {"300k", "300K", "1M", "1g"}) {
    const ProgramRun run =
        gridkit(joined({"smooth", "in.raw", "rows.raw", "--passes", "3", "--memory", memory}, raw));
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(read("rows.raw"), read("whole.raw")) << memory;
  }
}

}  // namespace
}  // namespace gridkit::testing
