// The layout of a TIFF output: the command line's choice over an input TIFF's own over the
// default, the tile sizes taken, and when a file must be BigTIFF, by the sizes it may reach.
#include <gtest/gtest.h>

#include "tools/gridkit/formats/tiff_format.h"
#include "tools/gridkit/formats/tiff_layout.h"

namespace gridkit::testing {
namespace {

// Checks pure layout decisions, with no file read or written: which layout results from a request
// and an optional input layout, which tile size strings parse, which overview sizes a cog gets,
// and when a layout and grid call for BigTIFF. The two larger tests walk tables of cases whose
// label is streamed into each failure, so one wrong row is named and the rest still run. The
// constants below keep those rows short.
constexpr auto STRIPS = TiffOrganisation::strips;
constexpr auto TILED = TiffOrganisation::tiled;
constexpr auto COG = TiffOrganisation::cog;
constexpr auto DEFLATE = TiffCompression::deflate;
constexpr auto LZW = TiffCompression::lzw;
constexpr auto ZSTD = TiffCompression::zstd;
constexpr auto NONE = TiffCompression::none;

// An empty optional means the user left that setting open. The BigTIFF flag is a plain bool, so
// false can't be told apart from not asking, and an input that is BigTIFF stays so under it.
TiffChoice asked(std::optional<TiffOrganisation> organisation,
                 std::optional<TiffTileSize> tile = {},
                 std::optional<TiffCompression> compression = {}, bool bigtiff = false) {
  return {organisation, tile, compression, bigtiff};
}

struct LayoutCase {
  const char* what;
  TiffChoice choice;
  // Empty when no TIFF was read, which leaves the defaults to fill whatever the choice leaves
  // open.
  std::optional<TiffLayout> input;
  TiffLayout chosen;
};

TEST(TiffLayoutChosen, IsTheChoiceOverTheInputsOwnOverTheDefault) {
  // Differs from the defaults in organisation, tile and codec, so an inherited value can't pass
  // for a default one. The sides are unequal so that swapping them would show.
  const TiffLayout tiled_lzw{TILED, {64, 32}, LZW, false};
  const LayoutCase cases[] = {
      {"nothing asked, no TIFF read", asked({}), {}, {STRIPS, {}, DEFLATE, false}},
      {"the input's kept", asked({}), tiled_lzw, tiled_lzw},
      {"an input BigTIFF kept",
       asked({}),
       TiffLayout{STRIPS, {}, NONE, true},
       {STRIPS, {}, NONE, true}},
      {"tiled by default 256x256", asked(TILED), {}, {TILED, {256, 256}, DEFLATE, false}},
      {"cog by default 512x512", asked(COG), {}, {COG, {512, 512}, DEFLATE, false}},
      {"cog of the input's tiles", asked(COG), tiled_lzw, {COG, {64, 32}, LZW, false}},
      {"tiles asked tile strips",
       asked({}, TiffTileSize{32, 16}),
       {},
       {TILED, {32, 16}, DEFLATE, false}},
      {"tiles asked of a cog",
       asked(COG, TiffTileSize{16, 16}),
       {},
       {COG, {16, 16}, DEFLATE, false}},
      {"strips over tiles", asked(STRIPS), tiled_lzw, {STRIPS, {64, 32}, LZW, false}},
      {"a codec over the input's", asked({}, {}, ZSTD), tiled_lzw, {TILED, {64, 32}, ZSTD, false}},
      {"BigTIFF asked", asked({}, {}, {}, true), {}, {STRIPS, {}, DEFLATE, true}},
  };
  for (const LayoutCase& layout : cases) {
    const TiffLayout chosen = chosen_tiff_layout(layout.choice, layout.input);
    EXPECT_EQ(chosen.organisation, layout.chosen.organisation) << layout.what;
    EXPECT_EQ(chosen.compression, layout.chosen.compression) << layout.what;
    EXPECT_EQ(chosen.bigtiff, layout.chosen.bigtiff) << layout.what;
    // A strip layout's tile is not compared, so the {64, 32} expected in the strips over tiles
    // case is not a promise callers can rely on.
    if (chosen.organisation != STRIPS) {
      EXPECT_EQ(chosen.tile, layout.chosen.tile) << layout.what;
    }
  }
}

TEST(TiffTileSizes, AreMultiplesOf16UpTo4096) {
  EXPECT_EQ(parse_tile_size("256x512"), (TiffTileSize{256, 512}));
  EXPECT_EQ(parse_tile_size("16x4096"), (TiffTileSize{16, 4096}));
  // 4112 is a multiple of 16 but just over the limit, while 17 and 8 break the multiple. The rest
  // are missing or extra parts, zero, a sign, an exponent, a number too big for 32 bits and a
  // capital X.
  for (const char* refused : {"", "256", "x", "256x", "x256", "0x0", "17x16", "16x8", "4112x16",
                              "-16x16", "16x16x16", "1e2x16", "99999999999x16", "256X256"}) {
    EXPECT_THROW(parse_tile_size(refused), Failure) << refused;
  }
}

// The full size comes first, and halving stops at the first level that fits one tile both ways.
// From 33x1 with tiles of 16, 33 gives 17, then 9, while a side of 1 rounds up to 1 and never
// reaches 0.
TEST(CogLevels, HalveRoundingUpUntilATileHoldsTheLast) {
  EXPECT_EQ(cog_levels({512, 512}, {512, 512}), (std::vector<GridSize>{{512, 512}}));
  EXPECT_EQ(cog_levels({3000, 2000}, {512, 512}),
            (std::vector<GridSize>{{3000, 2000}, {1500, 1000}, {750, 500}, {375, 250}}));
  EXPECT_EQ(cog_levels({33, 1}, {16, 16}), (std::vector<GridSize>{{33, 1}, {17, 1}, {9, 1}}));
}

struct BigTiffCase {
  const char* what;
  TiffLayout layout;
  GridSize size;
  SampleType type;
  bool bigtiff;
};

// A classic TIFF reaches 4 GiB - 1: what may pass it, at its codec's worst, is BigTIFF.
TEST(BigTiffNeeded, WhenTheFileMayPassWhatClassicTiffReaches) {
  // 40000 * 53500 * 2 leaves about 15 million bytes below 4 GiB, some 0.35%, so even a small
  // allowance for deflate's growth tips it over.
  const GridSize just_under{40000, 53500};  // 4.28e9 bytes of int16
  // Most cases come in pairs either side of the limit. Tiles of 4096 pad 40000x50000 to
  // 40960x53248, or 4.36e9 bytes, while tiles of 256 pad it to only 4.03e9. Overviews add about a
  // third: 3.28e9 grows to 4.37e9, but 3e9 to 4e9. The uint8 grid leaves just 65536 bytes below 4
  // GiB for everything besides its samples.
  const BigTiffCase cases[] = {
      {"int16 of 4.28e9 bytes, uncompressed",
       {STRIPS, {}, NONE, false},
       just_under,
       SampleType::int16,
       false},
      {"the same, deflate at its worst",
       {STRIPS, {}, DEFLATE, false},
       just_under,
       SampleType::int16,
       true},
      {"4e9 bytes, deflate",
       {STRIPS, {}, DEFLATE, false},
       {40000, 50000},
       SampleType::int16,
       false},
      {"4e9 bytes, zstd", {STRIPS, {}, ZSTD, false}, {40000, 50000}, SampleType::int16, false},
      {"4e9 bytes, LZW", {STRIPS, {}, LZW, false}, {40000, 50000}, SampleType::int16, true},
      {"2.8e9 bytes, LZW", {STRIPS, {}, LZW, false}, {40000, 35000}, SampleType::int16, false},
      {"float32 of 4.36e9 bytes",
       {STRIPS, {}, NONE, false},
       {33000, 33000},
       SampleType::float32,
       true},
      {"uint8 of 4.29e9 bytes and one row",
       {STRIPS, {}, NONE, false},
       {65536, 65535},
       SampleType::uint8,
       true},
      {"tiles of 256 over 4e9 bytes",
       {TILED, {256, 256}, NONE, false},
       {40000, 50000},
       SampleType::int16,
       false},
      {"tiles of 4096 over them: the overhang",
       {TILED, {4096, 4096}, NONE, false},
       {40000, 50000},
       SampleType::int16,
       true},
      {"cog of 3.3e9 bytes and its overviews",
       {COG, {512, 512}, NONE, false},
       {40000, 41000},
       SampleType::int16,
       true},
      {"cog of 3e9 bytes and its overviews",
       {COG, {512, 512}, NONE, false},
       {40000, 37500},
       SampleType::int16,
       false},
      {"a grid of a million rows of one cell",
       {STRIPS, {}, DEFLATE, false},
       {1, 1000000},
       SampleType::int16,
       false},
  };
  for (const BigTiffCase& big : cases) {
    EXPECT_EQ(needs_bigtiff(big.layout, big.size, big.type, 1), big.bigtiff) << big.what;
  }
}

}  // namespace
}  // namespace gridkit::testing
