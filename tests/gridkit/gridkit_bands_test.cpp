// gridkit on files of several bands: every band smoothed or converted alike and kept in its
// order with the file's georeferencing and nodata, one band taken with --band, and a file of
// several refused where one grid is written, shown or compared; stats reports each band.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/gridkit/gridkit_folder.h"
#include "tools/gridkit/core/generators.h"
#include "tools/gridkit/formats/format_detection.h"
#include "tools/gridkit/formats/tiff_format.h"

namespace gridkit::testing {
namespace {

// 23 * 17 = 391 cells, the number the text report is checked for at the end. Change both together.
constexpr GridSize SIZE{23, 17};

// The key directory holds a single key, 3072, with the code 32633. The nodata value is text, as
// the tag stores it.
GeoTiffTags placed_with_nodata() {
  GeoTiffTags tags;
  tags.tie_points = {0, 0, 0, 500000, 4600000, 0};
  tags.pixel_scale = {30, 30, 0};
  tags.geo_keys = {1, 1, 0, 1, 3072, 0, 1, 32633};
  tags.nodata = "7";
  return tags;
}

// Three bands of noise in uint16, some of their cells nodata.
GridFile three_bands() {
  std::vector<SizedGrid> bands;
  for (std::uint64_t seed = 1; seed <= 3; ++seed) {
    // Each band has its own seed, so bands swapped or repeated in an output show up.
    SizedGrid band = noise_grid(SIZE, seed);
    // The shift comes before the nodata value is set; the other way round it would move the 7 to
    // another value.
    band.shift_to(SampleType::uint16);
    // Puts one 7 in each band, at cells 11, 22 and 33. The stats test expects exactly one nodata
    // cell a band, so a new seed or size must not bring a 7 of its own.
    band.set_value(seed * 11, 7);
    bands.push_back(std::move(band));
  }
  return {GridBands(std::move(bands)), placed_with_nodata()};
}

class GridkitBands : public GridkitFolder {
 protected:
  // Each test starts from a freshly written in.tif.
  void SetUp() override {
    GridFile file = three_bands();
    write("in.tif", write_tiff(file.bands, file.geo));
  }
  GridFile read_tiff_file(const std::string& name) const { return read_tiff(read(name)); }
};

// Each band of the whole file's output is what the command makes of that band alone.
TEST_F(GridkitBands, SmoothAndConvertTreatEveryBandAsTheyTreatOneAlone) {
  // Each command, and the nodata of its output.
  const std::vector<std::pair<std::vector<std::string>, std::string>> commands = {
      {{"smooth", "--passes", "3", "--edges", "mirror"}, "7"},
      {{"smooth", "--nodata", "0"}, "0"},
      {{"convert", "--type", "float32"}, "7"},
      {{"convert"}, "7"},
  };
  for (const auto& [command, nodata] : commands) {
    std::vector<std::string> whole = command;
    // The file names go after the options, here and for the band alone below.
    whole.insert(whole.end(), {"in.tif", "out.tif"});
    ASSERT_EQ(gridkit(whole).exit_code, 0) << command[0];
    const GridFile out = read_tiff_file("out.tif");
    // The loop below indexes three bands, so a wrong count must stop the test first.
    ASSERT_EQ(out.bands.count(), 3u);
    GeoTiffTags three_grey_bands = placed_with_nodata();
    three_grey_bands.extra_samples = {0, 0};  // bands of data after the first
    // A --nodata given to smooth replaces the file's 7 in the output's tag; the other commands
    // leave it as it was.
    three_grey_bands.nodata = nodata;
    EXPECT_EQ(out.geo, three_grey_bands) << command[0];
    for (std::size_t band = 0; band < 3; ++band) {
      std::vector<std::string> alone = command;
      // The command line counts bands from 1, the grids here from 0.
      alone.insert(alone.end(), {"--band", std::to_string(band + 1), "in.tif", "alone.tif"});
      ASSERT_EQ(gridkit(alone).exit_code, 0) << command[0];
      EXPECT_EQ(out.bands[band], read_tiff_file("alone.tif").bands.first())
          << command[0] << ", band " << band + 1;
    }
  }
}

TEST_F(GridkitBands, ABandTakenAloneIsThatBandInAnyFormat) {
  const GridFile in = three_bands();
  for (const std::string name : {"b.png", "b.pgm", "b.npy", "b.dat", "b.tif"}) {
    // The layout matters to the raw b.dat, but it is given for every name so that one command
    // serves them all.
    ASSERT_EQ(gridkit({"convert", "--band", "2", "--to-layout", "u16le", "in.tif", name}).exit_code,
              0)
        << name;
    // substr(2) drops "b." and leaves the ending, such as "png". The size and layout are passed
    // because a raw file does not state them itself.
    const GridFile back =
        read_grid_file(name.substr(2), read(name), std::nullopt, {SIZE, RawLayout::u16le});
    // Band 2 on the command line is index 1 here.
    EXPECT_EQ(back.bands, GridBands(in.bands[1])) << name;
  }
  // The tags are those of the input with no extra samples, since a single band has none after the
  // first.
  EXPECT_EQ(read_tiff_file("b.tif").geo, placed_with_nodata());
}

// A batch smooths each file as `gridkit smooth` does, a band taken alone too.
TEST_F(GridkitBands, ABatchSmoothsEveryBandOrTheOneTaken) {
  // A second name for the same bytes, so that the second batch writes out/in2.tif and does not
  // meet the first one's out/in.tif.
  write("in2.tif", read("in.tif"));
  std::filesystem::create_directory(folder_.path() / "out");
  ASSERT_EQ(gridkit({"smooth", "--passes", "2", "in.tif", "alone.tif"}).exit_code, 0);
  ASSERT_EQ(gridkit({"smooth", "--passes", "2", "--band", "3", "in.tif", "third.tif"}).exit_code,
            0);
  ASSERT_EQ(gridkit({"smooth", "--passes", "2", "--out-dir", "out", "in.tif"}).exit_code, 0);
  // Whole files are compared byte for byte, so the tags must agree as well as the cells.
  EXPECT_EQ(read("out/in.tif"), read("alone.tif"));
  ASSERT_EQ(
      gridkit({"smooth", "--passes", "2", "--band", "3", "--out-dir", "out", "in2.tif"}).exit_code,
      0);
  EXPECT_EQ(read("out/in2.tif"), read("third.tif"));
}

TEST_F(GridkitBands, NpyHoldsThemAsItsFirstAxis) {
  // With no passes, smooth only changes the format, so the bands must come back exactly as they
  // went in.
  ASSERT_EQ(gridkit({"smooth", "--passes", "0", "in.tif", "bands.npy"}).exit_code, 0);
  EXPECT_EQ(read_npy(read("bands.npy")), three_bands().bands);
  ASSERT_EQ(gridkit({"convert", "bands.npy", "back.tif"}).exit_code, 0);
  // The bands alone are compared: the tags are not expected to survive the way through npy.
  EXPECT_EQ(read_tiff_file("back.tif").bands, three_bands().bands);
}

TEST_F(GridkitBands, SeveralBandsWhereOneGridGoesAreRefusedNamingBand) {
  // The ending shared by the three refusals to write. They are raised for the output's format,
  // while the other messages name the input.
  const std::string one_band = "which holds one band: take one with --band N, or write npy or tiff";
  const std::vector<std::pair<std::vector<std::string>, std::string>> refusals = {
      {{"convert", "in.tif", "out.png"},
       "out.png: a grid of 3 bands cannot be written as PNG, " + one_band},
      {{"convert", "in.tif", "out.pgm"}, "as PGM, " + one_band},
      {{"smooth", "in.tif", "out.dat"}, "as raw, " + one_band},
      {{"preview", "out.png", "in.tif"}, "in.tif: has 3 bands; take one with --band N"},
      {{"diff", "in.tif", "in.tif"}, "in.tif: has 3 bands; take one with --band N"},
      {{"convert", "--band", "4", "in.tif", "out.tif"}, "in.tif: has 3 bands: no band 4"},
  };
  for (const auto& [arguments, message] : refusals) {
    // Taken anew for each command: a refused one must leave the folder as it found it, with no
    // output begun.
    const auto before = entries();
    const ProgramRun run = gridkit(arguments);
    EXPECT_EQ(run.exit_code, 2) << arguments[0];
    // The message may stand anywhere in the errors, which is why some cases give just its last
    // part.
    EXPECT_NE(run.errors.find(message), std::string::npos) << run.errors;
    EXPECT_EQ(entries(), before) << arguments[0];
  }
  // The same command that was refused above passes once a band is taken, and a band compared with
  // itself has no differences.
  EXPECT_EQ(gridkit({"diff", "--band", "3", "in.tif", "in.tif"}).exit_code, 0);
  EXPECT_EQ(gridkit({"stats", "--band", "3", "in.tif"}).exit_code, 0);
}

// Each band's figures in the whole file's report are those of the band taken alone.
TEST_F(GridkitBands, StatsReportsEveryBandAsItReportsTheBandAlone) {
  const ProgramRun whole = gridkit({"stats", "--json", "in.tif"});
  ASSERT_EQ(whole.exit_code, 0) << whole.errors;
  // The report is a list of files, of which this run has one.
  const nlohmann::json report = nlohmann::json::parse(whole.output).at(0);
  EXPECT_EQ(report.at("band_count"), 3);
  // The tag's text "7" comes out as a JSON number; the string would not compare equal.
  EXPECT_EQ(report.at("nodata"), 7);
  ASSERT_EQ(report.at("bands").size(), 3u);
  for (int band = 1; band <= 3; ++band) {
    const ProgramRun alone = gridkit({"stats", "--json", "--band", std::to_string(band), "in.tif"});
    const nlohmann::json alone_report = nlohmann::json::parse(alone.output).at(0);
    // A band taken alone still reports how many the file has, and keeps its own number rather than
    // becoming band 1. Without that the comparison with the whole report below would fail for
    // bands 2 and 3.
    EXPECT_EQ(alone_report.at("band_count"), 3);
    ASSERT_EQ(alone_report.at("bands").size(), 1u);
    EXPECT_EQ(alone_report.at("bands").at(0).at("band"), band);
    EXPECT_EQ(report.at("bands").at(std::size_t(band - 1)), alone_report.at("bands").at(0)) << band;
    // The one cell that three_bands set to 7.
    EXPECT_EQ(report.at("bands").at(std::size_t(band - 1)).at("nodata_cells"), 1) << band;
  }
  // No bins are asked for, as the checks below look at the heading and the first figures of a
  // band.
  const ProgramRun text = gridkit({"stats", "--bins", "0", "in.tif"});
  EXPECT_NE(text.output.find("in.tif\n  23 x 17 uint16, 3 bands, nodata 7\n"), std::string::npos)
      << text.output;
  // The indents are part of the check: a band's heading stands under its file, and its figures one
  // step further in.
  EXPECT_NE(text.output.find("\n  band 3\n    nodata in 1 of 391 cells\n    minimum "),
            std::string::npos)
      << text.output;
}

}  // namespace
}  // namespace gridkit::testing
