// gridkit's TIFF reader and writer: exact round trips of every size and sample type, the
// GeoTIFF tags carried whole, the TIFFs other writers make (tiles, every compression libtiff
// has, 8-bit), and a refusal saying what was found for every TIFF that is not a grid.
#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/gridkit/memory_streams.h"
#include "tests/gridkit/random_sized_grid.h"
#include "tools/gridkit/formats/tiff_format.h"
#include "tools/gridkit/formats/tiff_memory.h"
#include "tools/gridkit/formats/tiff_rows.h"

namespace gridkit::testing {
namespace {

// Tags with a value in nearly every field, so that one dropped or swapped on the way shows. The
// fourth of geo_keys counts the entries of four numbers that follow, 3 here for 16 numbers in all;
// an entry added needs that count raised with it.
GeoTiffTags telling_tags() {
  GeoTiffTags tags;
  tags.tie_points = {0, 0, 0, 500000, 4600000, 0};
  tags.pixel_scale = {30, 30, 0};
  tags.geo_keys = {1, 1, 0, 3, 1024, 0, 1, 1, 1025, 0, 1, 2, 3072, 0, 1, 32633};
  tags.geo_doubles = {6378137.0, 298.257223563};
  tags.geo_ascii = "WGS 84 / UTM zone 33N|WGS 84|";
  tags.nodata = "-32768";
  return tags;
}

// The name becomes the end of a test's name, so it may hold only letters, digits and underscores.
struct NamedLayout {
  const char* name;
  TiffLayout layout;
};

// Every organisation and codec, tiles that overhang the grid and tiles that do not, BigTIFF.
const NamedLayout LAYOUTS[] = {
    {"deflate", {}},
    {"uncompressed", {TiffOrganisation::strips, {}, TiffCompression::none}},
    {"lzw_strips", {TiffOrganisation::strips, {}, TiffCompression::lzw}},
    {"tiled_zstd_16x32", {TiffOrganisation::tiled, {16, 32}, TiffCompression::zstd}},
    {"tiled_lzw", {TiffOrganisation::tiled, {}, TiffCompression::lzw}},
    {"tiled_uncompressed_48x16", {TiffOrganisation::tiled, {48, 16}, TiffCompression::none}},
    {"cog_16x16", {TiffOrganisation::cog, {16, 16}, TiffCompression::deflate}},
    {"bigtiff", {TiffOrganisation::strips, {}, TiffCompression::deflate, true}},
    {"bigtiff_cog", {TiffOrganisation::cog, {32, 16}, TiffCompression::zstd, true}},
};

// By its name: GoogleTest would print the padding bytes of the layout.
void PrintTo(const NamedLayout& named, std::ostream* out) { *out << named.name; }

using SizeAndType = std::tuple<GridSize, SampleType, NamedLayout>;

// Runs over the product of 5 sizes, 4 sample types and 9 layouts, 180 cases, so a size or layout
// added multiplies through the others.
class TiffRoundTrip : public ::testing::TestWithParam<SizeAndType> {};

TEST_P(TiffRoundTrip, GivesBackEverySampleInItsType) {
  const auto [size, type, named] = GetParam();
  const SizedGrid grid = random_grid(size, type);
  const GridFile back = read_tiff(write_tiff(grid, {}, named.layout));
  EXPECT_EQ(back.bands.first(), grid);
  // Written without tags, the file must come back without them: neither side may make up a
  // georeference.
  EXPECT_EQ(back.geo, GeoTiffTags{});
  // A cog of one tile has no overviews: a tiled TIFF is all it is.
  TiffLayout kept = named.layout;
  if (kept.organisation == TiffOrganisation::cog && cog_levels(size, kept.tile).size() == 1) {
    kept.organisation = TiffOrganisation::tiled;
  }
  EXPECT_EQ(back.tiff_layout, kept);
}

INSTANTIATE_TEST_SUITE_P(
    SizesAndTypes, TiffRoundTrip,
    ::testing::Combine(::testing::Values(GridSize{1, 1}, GridSize{1, 9}, GridSize{9, 1},
                                         GridSize{37, 21}, GridSize{1201, 1201}),
                       ::testing::Values(SampleType::int16, SampleType::uint16, SampleType::uint8,
                                         SampleType::float32),
                       ::testing::ValuesIn(LAYOUTS)),
    [](const auto& info) {
      const GridSize size = std::get<0>(info.param);
      return std::to_string(size.width) + "x" + std::to_string(size.height) + "_" +
             std::string(sample_type_row(std::get<1>(info.param)).name) + "_" +
             std::get<2>(info.param).name;
    });

TEST(GeoTiffTagsCarried, ComeBackAsTheyWentIn) {
  const SizedGrid grid = random_grid({5, 3}, SampleType::int16);
  GeoTiffTags tags = telling_tags();
  EXPECT_EQ(read_tiff(write_tiff(grid, tags)).geo, tags);
  tags.tie_points.clear();
  tags.pixel_scale.clear();
  // A 4 x 4 matrix row by row, which in GeoTIFF takes the place of tie points and scale and so is
  // not written beside them. Column 1 of row 0 lands at 500000 + 30 and 4600000 + 5; the terms 4
  // and 5 off the diagonal are a rotation that a scale alone could not carry.
  tags.transformation = {30, 4, 0, 500000, 5, -30, 0, 4600000, 0, 0, 0, 0, 0, 0, 0, 1};
  // The nodata tag is carried as text, so it comes back even where it is no value an int16 sample
  // could have.
  tags.nodata = "nan";
  EXPECT_EQ(read_tiff(write_tiff(grid, tags)).geo, tags);
}

// A TIFF as other writers make it, through libtiff itself.
struct TiffMaking {
  // Left as they are, the fields make a signed 16-bit grey image that gridkit reads; a test names
  // just what it changes. Nothing checks that the fields fit together, which lets the refusal
  // tests make files that are not grids.
  std::uint16_t bits = 16;
  std::uint16_t samples_per_pixel = 1;
  std::uint16_t sample_format = SAMPLEFORMAT_INT;
  std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  std::uint16_t compression = COMPRESSION_NONE;
  std::uint32_t tile_side = 0;  // 0 for strips of 4 rows
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  // 37 x 21 divides by neither the strip height nor the tile sides: strips of 4 rows end in one of
  // a single row, and 16 x 16 tiles, 3 across and 2 down, overhang on the right and below.
  std::uint32_t width = 37;
  std::uint32_t height = 21;
  const char* nodata = nullptr;
};

// Writes `pixels`, given row by row with the samples of a pixel side by side, as one image. They
// must fill width x height pixels, since the copies below take their offsets from the fields and
// not from the size of `pixels`. The fields are set before the first strip or tile because libtiff
// lays out the data by them.
Bytes made_tiff(const TiffMaking& making, const Bytes& pixels) {
  TiffMemory memory = TiffMemory::writing();
  TIFF* tiff = memory.tiff();
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, making.width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, making.height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, making.bits);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, making.samples_per_pixel);
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, making.sample_format);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, making.photometric);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, making.compression);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, making.orientation);
  // A null pointer leaves the tag out altogether, which differs from a tag holding some text.
  if (making.nodata != nullptr) TIFFSetField(tiff, TIFFTAG_GDAL_NODATA, making.nodata);
  // Without a colour map, libtiff takes a palette image for grey.
  if (making.photometric == PHOTOMETRIC_PALETTE) {
    // One entry for each value a sample can take, 256 for 8 bits. The same zeros serve for red,
    // green and blue, since only the presence of the map matters.
    const std::vector<std::uint16_t> colours(std::size_t{1} << making.bits);
    TIFFSetField(tiff, TIFFTAG_COLORMAP, colours.data(), colours.data(), colours.data());
  }
  // The division comes first, so the bits must be a multiple of 8. Three samples of 8 bits give 3
  // bytes a pixel and, at 37 pixels, 111 a row.
  const std::size_t pixel_bytes = making.bits / 8u * making.samples_per_pixel;
  const std::size_t row_bytes = making.width * pixel_bytes;
  if (making.tile_side == 0) {
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 4);
    for (std::uint32_t row = 0; row < making.height; row += 4) {
      // The last strip is cut at the image's end: for 21 rows it starts at row 20, takes min(24,
      // 21) - 20 = 1 row and is strip 5. It is copied because libtiff takes a buffer it may write
      // to and `pixels` is const.
      Bytes strip(pixels.begin() + row * row_bytes,
                  pixels.begin() + std::min(row + 4, making.height) * row_bytes);
      TIFFWriteEncodedStrip(tiff, row / 4, strip.data(), static_cast<tmsize_t>(strip.size()));
    }
    return memory.finish();
  }
  TIFFSetField(tiff, TIFFTAG_TILEWIDTH, making.tile_side);
  TIFFSetField(tiff, TIFFTAG_TILELENGTH, making.tile_side);
  // A TIFF's tiles all have the full size, even those over the edge, so one buffer of a whole tile
  // serves for each.
  Bytes tile(making.tile_side * making.tile_side * pixel_bytes);
  for (std::uint32_t top = 0; top < making.height; top += making.tile_side) {
    for (std::uint32_t left = 0; left < making.width; left += making.tile_side) {
      // Filled anew for each tile, or the overhang would hold samples of the tile before, which a
      // reader's mistake could pass off as image.
      std::fill(tile.begin(), tile.end(), std::uint8_t{0xAB});  // the overhang holds junk
      for (std::uint32_t row = 0; row < making.tile_side && top + row < making.height; ++row) {
        // Clips the tile to the image. At left 32 with tiles of 16, a width of 37 leaves 5 pixels
        // to copy; at top 16 the loop's second condition stops after 5 rows of the 21.
        const std::size_t copied = std::min(making.tile_side, making.width - left) * pixel_bytes;
        std::copy_n(pixels.begin() + (top + row) * row_bytes + left * pixel_bytes, copied,
                    tile.begin() + row * making.tile_side * pixel_bytes);
      }
      // Turns the pixel at the tile's corner into the tile's index: with 3 tiles across, (16, 16)
      // is tile 4. The last argument, the plane, is 0 because the samples of a pixel are stored
      // together in one plane.
      TIFFWriteEncodedTile(tiff, TIFFComputeTile(tiff, left, top, 0, 0), tile.data(),
                           static_cast<tmsize_t>(tile.size()));
    }
  }
  return memory.finish();
}

// The words as they lie in memory, in the machine's byte order, which is how libtiff expects
// samples to be handed to it. Used here for 16-bit grids only.
Bytes pixels_of(const SizedGrid& grid) {
  Bytes pixels(grid.words().size_bytes());
  std::memcpy(pixels.data(), grid.words().data(), pixels.size());
  return pixels;
}

TEST(OtherWritersTiffs, TilesThatOverhangTheImageGiveJustTheImage) {
  // Six tiles, then two side by side, then a single tile larger than the image both ways.
  for (const std::uint32_t side : {16u, 32u, 64u}) {
    const SizedGrid grid = random_grid({37, 21}, SampleType::int16);
    EXPECT_EQ(read_tiff(made_tiff({.tile_side = side}, pixels_of(grid))).bands.first(), grid)
        << side;
  }
}

TEST(OtherWritersTiffs, EveryCompressionThisLibtiffHasIsRead) {
  const SizedGrid grid = random_grid({37, 21}, SampleType::uint16);
  for (const std::uint16_t compression :
       {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_PACKBITS,
        COMPRESSION_LZMA, COMPRESSION_ZSTD}) {
    // LZMA and Zstandard are optional when libtiff is built, so a codec this one lacks is passed
    // over rather than failed.
    if (TIFFIsCODECConfigured(compression) == 0) continue;
    for (const std::uint32_t side : {0u, 16u}) {
      const TiffMaking making{
          .sample_format = SAMPLEFORMAT_UINT, .compression = compression, .tile_side = side};
      EXPECT_EQ(read_tiff(made_tiff(making, pixels_of(grid))).bands.first(), grid)
          << "compression " << compression << ", tiles " << side;
    }
  }
}

TEST(OtherWritersTiffs, EightBitGreyIsUint8DataWithItsValuesAndNodataAsTheyAre) {
  const Bytes pixels{0, 1, 128, 255};
  const GridFile read = read_tiff(made_tiff(
      {.bits = 8, .sample_format = SAMPLEFORMAT_UINT, .width = 2, .height = 2, .nodata = "255"},
      pixels));
  EXPECT_EQ(read.geo.nodata, "255");
  EXPECT_EQ(read.bands.first().type(), SampleType::uint8);
  EXPECT_EQ(read.bands.first().bytes()[0], 0);
  EXPECT_EQ(read.bands.first().value(1), 1);
  EXPECT_EQ(read.bands.first().value(2), 128);
  EXPECT_EQ(read.bands.first().value(3), 255);
  // Reading what was written and writing it again gives the same file, so a second round trip
  // changes neither samples nor tags.
  EXPECT_EQ(
      write_tiff(read.bands.first(), read.geo),
      write_tiff(read_tiff(write_tiff(read.bands.first(), read.geo)).bands.first(), read.geo));
}

// `count` bands of one size and type, each unlike the others.
GridBands distinct_bands(GridSize size, SampleType type, std::size_t count) {
  std::vector<SizedGrid> bands;
  for (std::size_t band = 0; band < count; ++band) {
    // random_grid seeds itself from the size alone, so without the step below the bands would all
    // be the same and a mix-up of their order would go unseen.
    SizedGrid grid = random_grid(size, type);
    for (std::uint16_t& word : grid.words())
      word = static_cast<std::uint16_t>(word ^ (band * 0x1357));
    bands.push_back(std::move(grid));
  }
  return GridBands(std::move(bands));
}

// The bands' samples pixel by pixel, as an interleaving writer stores them.
Bytes interleaved(const GridBands& bands) {
  const std::size_t sample = sample_bytes(bands.type());
  Bytes pixels(bands.first().bytes().size() * bands.count());
  for (std::size_t band = 0; band < bands.count(); ++band) {
    for (std::size_t cell = 0; cell < bands.first().cells(); ++cell) {
      // Sample `band` of pixel `cell` goes to place cell x count + band: with 3 bands, cell 2 of
      // band 1 is the eighth sample, at index 7.
      std::memcpy(pixels.data() + (cell * bands.count() + band) * sample,
                  bands[band].bytes().data() + cell * sample, sample);
    }
  }
  return pixels;
}

// `extra_samples` has one entry for each band beyond those the colour model accounts for, three
// for RGB and one for grey: 4 bands of RGB need 1, and 5 bands of grey need 4.
struct BandsCase {
  std::size_t count;
  SampleType type;
  bool rgb;
  std::vector<std::uint16_t> extra_samples;
};

TEST(TiffBands, SeveralBandsComeBackInTheirOrderWithHowTheyAreSeen) {
  const std::vector<BandsCase> cases = {
      {2, SampleType::int16, false, {EXTRASAMPLE_UNSPECIFIED}},
      {3, SampleType::uint8, true, {}},
      {4, SampleType::uint8, true, {EXTRASAMPLE_UNASSALPHA}},
      {5, SampleType::float32, false, {0, 0, 0, 0}},
      {3, SampleType::uint16, false, {0, 0}},
  };
  for (const BandsCase& band_case : cases) {
    const GridBands bands = distinct_bands({37, 21}, band_case.type, band_case.count);
    GeoTiffTags tags = telling_tags();
    tags.rgb = band_case.rgb;
    tags.extra_samples = band_case.extra_samples;
    // An item of metadata with attributes and a text of its own, which has to come back beside the
    // georeference in each layout.
    tags.metadata = {{{{"name", "UNITTYPE"}, {"sample", "1"}, {"role", "unittype"}}, "m"}};
    const TiffTileSize tile{16, 16};
    for (const TiffLayout& layout :
         {TiffLayout{}, TiffLayout{.organisation = TiffOrganisation::tiled, .tile = tile},
          TiffLayout{.organisation = TiffOrganisation::cog,
          .tile = tile,
          .compression = TiffCompression::zstd}}) {
      const GridFile back = read_tiff(write_tiff(bands, tags, layout));
      EXPECT_EQ(back.bands, bands) << band_case.count;
      EXPECT_EQ(back.geo, tags) << band_case.count;
      // No allowance for a cog of one tile is needed as in the single-band round trip: 37 x 21
      // takes six tiles of 16 x 16, so the layout comes back as a cog.
      EXPECT_EQ(back.tiff_layout, layout) << band_case.count;
    }
  }
}

TEST(TiffBands, InterleavedPixelsOfOtherWritersAreDealtOutToTheBands) {
  // Three samples of grey, with no tag saying what the extra two are, are still three bands; only
  // the rgb mark differs from the RGB file.
  for (const std::uint16_t photometric : {PHOTOMETRIC_RGB, PHOTOMETRIC_MINISBLACK}) {
    for (const std::uint32_t side : {0u, 16u}) {
      const GridBands bands = distinct_bands({37, 21}, SampleType::uint8, 3);
      const TiffMaking making{.bits = 8,
                              .samples_per_pixel = 3,
                              .sample_format = SAMPLEFORMAT_UINT,
                              .photometric = photometric,
                              .compression = COMPRESSION_ADOBE_DEFLATE,
                              .tile_side = side};
      const GridFile read = read_tiff(made_tiff(making, interleaved(bands)));
      EXPECT_EQ(read.bands, bands) << photometric << ", tiles " << side;
      EXPECT_EQ(read.geo.rgb, photometric == PHOTOMETRIC_RGB);
    }
  }
}

// `message` is a part of the refusal's text that says what was found, so the wording around it may
// change without breaking the case.
struct RefusedTiff {
  const char* name;
  TiffMaking making;
  const char* message;
};

// GoogleTest would print a case's bytes, padding and all; its name says which it is.
void PrintTo(const RefusedTiff& refused, std::ostream* out) { *out << refused.name; }

// Each file is made by made_tiff from fields that depart from a readable grid, and libtiff itself
// writes it, so the refusal is of what the image is and not of a broken file.
class TiffRefusal : public ::testing::TestWithParam<RefusedTiff> {};

// The fields of a 16-bit grey image `width` x `height` in strips of `rows`.
void set_grey_fields(TIFF* tiff, std::uint32_t width, std::uint32_t height, std::uint32_t rows,
                     std::uint16_t compression = COMPRESSION_NONE) {
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  // The sample format and the samples per pixel are left unset, and their TIFF defaults are one
  // unsigned sample: that is why the test of overviews compares with a uint16 grid.
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rows);
}

// The reader's refusal of the file, or "(read)".
std::string refusal_of(ByteView file) {
  // Only a FormatRefusal is turned into text; any other exception goes on and fails the test, so a
  // message found here is known to come from a refusal.
  try {
    read_tiff(file);
    return "(read)";
  } catch (const FormatRefusal& refusal) {
    return refusal.what();
  }
}

TEST_P(TiffRefusal, SaysWhatTheFileHolds) {
  const TiffMaking& making = GetParam().making;
  // Zeros throughout, since the cases differ in their fields alone. The width is widened first so
  // that the product is not taken in 32 bits.
  const Bytes pixels(std::size_t{making.width} * making.height * making.bits / 8 *
                     making.samples_per_pixel);
  const Bytes file = made_tiff(making, pixels);
  EXPECT_NE(refusal_of(file).find(GetParam().message), std::string::npos) << refusal_of(file);
}

// Fields not named keep the defaults of TiffMaking, so "int32" and "int8" are signed only because
// the default format is. The huge tile is deflated, which keeps the file small although one tile
// of 4096 x 4096 two-byte samples is 32 MiB.
INSTANTIATE_TEST_SUITE_P(
    NotGrids, TiffRefusal,
    ::testing::Values(
        RefusedTiff{"ycbcr",
                    {.bits = 8,
                     .samples_per_pixel = 3,
                     .sample_format = SAMPLEFORMAT_UINT,
                     .photometric = PHOTOMETRIC_YCBCR},
                    "YCbCr colour"},
        RefusedTiff{"float64",
                    {.bits = 64, .sample_format = SAMPLEFORMAT_IEEEFP},
                    "64-bit floating-point samples"},
        RefusedTiff{"int32", {.bits = 32}, "32-bit signed integer samples"},
        RefusedTiff{"int8", {.bits = 8}, "8-bit signed integer samples"},
        RefusedTiff{"white_is_zero", {.photometric = PHOTOMETRIC_MINISWHITE}, "white as zero"},
        RefusedTiff{
            "palette",
            {.bits = 8, .sample_format = SAMPLEFORMAT_UINT, .photometric = PHOTOMETRIC_PALETTE},
            "palette colour"},
        RefusedTiff{"bottom_up", {.orientation = ORIENTATION_BOTLEFT}, "orientation 4"},
        RefusedTiff{
            "tile_far_larger_than_image",
            {.compression = COMPRESSION_ADOBE_DEFLATE, .tile_side = 4096, .width = 1, .height = 1},
            "tiles 4096 x 4096"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TiffRefusal, OfBytesThatAreNoTiffOrACutShortOne) {
  EXPECT_THROW(read_tiff(Bytes{}), FormatRefusal);
  const Bytes png_signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_THROW(read_tiff(png_signature), FormatRefusal);
  const Bytes whole = write_tiff(random_grid({300, 200}, SampleType::int16));
  // 8 bytes are the whole header of a classic TIFF, pointing to a directory that is gone; half the
  // file keeps strips but loses the directory that comes after them.
  for (const std::size_t kept : {std::size_t{8}, whole.size() / 2}) {
    EXPECT_THROW(read_tiff(ByteView(whole).first(kept)), FormatRefusal) << kept;
  }
  // The directory comes after the strips: spoiling the first strip keeps the file a TIFF.
  Bytes spoilt = whole;
  // Starting at byte 100 spares the header and spoils compressed data only, so the failure comes
  // from decoding and must name the strip it met.
  std::fill_n(spoilt.begin() + 100, 1000, std::uint8_t{0xFF});
  EXPECT_NE(refusal_of(spoilt).find("strip 0 cannot be decoded"), std::string::npos)
      << refusal_of(spoilt);
}

TEST(TiffRefusal, OfAGridLargerThanGridkitHolds) {
  // One strip of two bytes: the size alone is refused, before any sample is read.
  TiffMemory memory = TiffMemory::writing();
  TIFF* tiff = memory.tiff();
  // 40000 x 40000 samples of 2 bytes are 3200000000 bytes, about three times the gibibyte a whole
  // grid may take.
  set_grey_fields(tiff, 40000, 40000, 1);
  std::uint16_t sample = 0;
  TIFFWriteEncodedStrip(tiff, 0, &sample, sizeof sample);
  const Bytes file = memory.finish();
  EXPECT_NE(refusal_of(file).find("40000 x 40000, more than gridkit holds"), std::string::npos)
      << refusal_of(file);
}

// A few bytes claiming a gibibyte: refused before the grid's memory is taken, whatever the codec
// the header names.
TEST(TiffRefusal, OfAHeaderClaimingMoreThanItsDataCanHold) {
  for (const std::uint16_t compression :
       {COMPRESSION_NONE, COMPRESSION_PACKBITS, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_LZW}) {
    TiffMemory memory = TiffMemory::writing();
    TIFF* tiff = memory.tiff();
    // 23170 x 23170 is just within the gibibyte, so the size limit does not refuse it and the
    // refusal has to come from setting the claim against the data. One strip holds all the rows.
    set_grey_fields(tiff, 23170, 23170, 23170, compression);
    std::uint16_t samples[2] = {};
    // Written raw, the 4 bytes bypass the codec, so the data is equally short under each
    // compression named in the header.
    TIFFWriteRawStrip(tiff, 0, samples, sizeof samples);
    const Bytes file = memory.finish();
    EXPECT_NE(refusal_of(file).find("claims 23170 x 23170 samples (1073697800 bytes)"),
              std::string::npos)
        << compression << ": " << refusal_of(file);
  }
}

// Another image after the first is refused, never left out in silence; an overview is no image
// of its own.
TEST(TiffRefusal, OfSeveralImagesButNotOfOverviews) {
  const SizedGrid grid = random_grid({8, 4}, SampleType::uint16);
  // The first image is always a full one; the second is either another full one, kind 0, or a
  // reduced copy of the first.
  for (const std::uint32_t second_kind : {0u, std::uint32_t{FILETYPE_REDUCEDIMAGE}}) {
    TiffMemory memory = TiffMemory::writing();
    TIFF* tiff = memory.tiff();
    for (const std::uint32_t kind : {0u, second_kind}) {
      TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, kind);
      set_grey_fields(tiff, 8, 4, 4);
      Bytes pixels = pixels_of(grid);
      TIFFWriteEncodedStrip(tiff, 0, pixels.data(), static_cast<tmsize_t>(pixels.size()));
      // Ends this image's directory and begins the next, which starts with no fields: hence all of
      // them are set again on each turn.
      TIFFWriteDirectory(tiff);
    }
    const Bytes file = memory.finish();
    if (second_kind == FILETYPE_REDUCEDIMAGE) {
      EXPECT_EQ(read_tiff(file).bands.first(), grid);
      continue;
    }
    // The message is what tells this refusal from one for damage, as both images are whole.
    EXPECT_NE(refusal_of(file).find("several images (pages)"), std::string::npos)
        << refusal_of(file);
  }
}

TEST(TiffSignature, IsEitherByteOrderOfClassicOrBigTiff) {
  EXPECT_TRUE(has_tiff_signature(write_tiff(SizedGrid({1, 1}, SampleType::int16))));
  // The number 42 for classic TIFF or 43 for BigTIFF follows the two letters in the byte order
  // they name: II puts the low byte first, MM the high one.
  for (const Bytes& start : {Bytes{'I', 'I', 42, 0}, Bytes{'M', 'M', 0, 42},
                             Bytes{'I', 'I', 43, 0, 8, 0}, Bytes{'M', 'M', 0, 43}}) {
    EXPECT_TRUE(has_tiff_signature(start));
  }
  // Too short to tell, the number in the other byte order from the letters, letters that disagree,
  // and the starts of a PGM and a PNG.
  for (const Bytes& start :
       {Bytes{}, Bytes{'I', 'I', 42}, Bytes{'I', 'I', 0, 42}, Bytes{'M', 'M', 42, 0},
        Bytes{'I', 'M', 42, 0}, Bytes{'P', '5', '\n', '1'}, Bytes{0x89, 'P', 'N', 'G'}}) {
    EXPECT_FALSE(has_tiff_signature(start));
  }
}

// An empty `text` stands for a file without the tag; an empty `sample` means that no sample of the
// type can equal the nodata value.
struct NodataText {
  std::optional<std::string> text;
  SampleType type;
  std::optional<std::int32_t> sample;
};

TEST(NodataSample, IsAWholeNumberTheSampleTypeHolds) {
  // What counts is the value and not its spelling: blanks around the number and a fraction of zero
  // are taken, while trailing letters, a real fraction and nan are not. The same text can be a
  // sample of one type and not of another, as -32768 is for int16 but not for uint16.
  const NodataText cases[] = {
      {"-32768", SampleType::int16, -32768}, {" 0\n", SampleType::uint16, 0},
      {"65535", SampleType::uint16, 65535},  {"-9999.0", SampleType::int16, -9999},
      {"-32768", SampleType::uint16, {}},    {"32768", SampleType::int16, {}},
      {"65536", SampleType::uint16, {}},     {"nan", SampleType::int16, {}},
      {"1.5", SampleType::int16, {}},        {"12abc", SampleType::int16, {}},
      {"", SampleType::int16, {}},           {{}, SampleType::int16, {}},
  };
  for (const auto& [text, type, sample] : cases) {
    GeoTiffTags tags;
    tags.nodata = text;
    EXPECT_EQ(nodata_sample(tags, type), sample) << text.value_or("(no tag)");
  }
}

// Every band's rows, band after band, as a row source gives them.
Bytes rows_of(const GridBands& bands) {
  Bytes rows;
  for (const SizedGrid& band : bands)
    rows.insert(rows.end(), band.bytes().begin(), band.bytes().end());
  return rows;
}

Bytes read_in_bands(RowSource& source, std::int32_t band) {
  Bytes rows;
  // A source gives its bands one after another as a single run of rows, so three bands of 41 rows
  // are 123 rows. Read 7 at a time, the rows from 35 to 41 take the last six of one band and the
  // first of the next.
  const std::int32_t all = source.header().size.height * source.header().bands;
  for (std::int32_t row = 0; row < all; row += band) {
    // The last request is cut to the rows left, 4 of the 123 when reading by 7, so the source is
    // never asked for more than it has.
    const SizedGrid read = source.next_rows(std::min(band, all - row));
    rows.insert(rows.end(), read.bytes().begin(), read.bytes().end());
  }
  source.finish();
  return rows;
}

// Strips and tiles decoded a block row at a time give what the whole-grid reader gives, in
// bands of any height across strips, tile rows and planes, from a file or a pipe.
TEST(TiffRows, ReadInBandsAreTheWholeGridsRows) {
  const TiffLayout layouts[] = {
      {},
      {TiffOrganisation::tiled, {16, 32}, TiffCompression::lzw, false},
      {TiffOrganisation::tiled, {48, 16}, TiffCompression::none, true},
  };
  for (const TiffLayout& layout : layouts) {
    for (const std::size_t count : {std::size_t{1}, std::size_t{3}}) {
      const GridBands bands = distinct_bands({37, 41}, SampleType::int16, count);
      const Bytes file = write_tiff(bands, telling_tags(), layout);
      for (const bool seeks : {true, false}) {
        // One row at a time, a height that fits no block, the height of a tile, and all the rows
        // of three bands at once; for a single band the last is trimmed to its 41 rows.
        for (const std::int32_t band : {1, 7, 16, 41 * 3}) {
          // A fresh input for each run, because reading moves its position and a pipe could not be
          // wound back. It is declared before the source that reads through it, so it is destroyed
          // after it.
          MemoryInput input(file, seeks);
          const std::unique_ptr<RowSource> source = open_tiff_rows(input, {});
          EXPECT_EQ(source->header().bands, std::int32_t(count));
          EXPECT_EQ(source->header().tiff_layout, layout);
          EXPECT_EQ(source->header().geo, read_tiff(file).geo);
          EXPECT_EQ(read_in_bands(*source, band), rows_of(bands))
              << int(layout.organisation) << " " << count << " bands in bands of " << band;
        }
      }
    }
  }
}

TEST(TiffRows, InterleavedPixelsAreDealtOutBandAfterBand) {
  for (const std::uint32_t side : {0u, 16u}) {
    const GridBands bands = distinct_bands({37, 21}, SampleType::uint8, 3);
    const Bytes file = made_tiff({.bits = 8,
                                  .samples_per_pixel = 3,
                                  .sample_format = SAMPLEFORMAT_UINT,
                                  .compression = COMPRESSION_ADOBE_DEFLATE,
                                  .tile_side = side},
                                 interleaved(bands));
    MemoryInput input(file, true);
    // Bands of 5 rows over 21 make the fifth request span two bands of the grid, though the file
    // keeps all three together in each pixel.
    EXPECT_EQ(read_in_bands(*open_tiff_rows(input, {}), 5), rows_of(bands)) << side;
  }
}

// Rows written as they come, in bands that end inside strips and tile rows, read back whole.
TEST(TiffRows, WrittenAsTheyComeInEveryLayout) {
  const TiffLayout layouts[] = {
      {},
      {TiffOrganisation::tiled, {16, 16}, TiffCompression::zstd, false},
      {TiffOrganisation::tiled, {32, 48}, TiffCompression::deflate, true},
  };
  for (const TiffLayout& layout : layouts) {
    const GridBands bands = distinct_bands({37, 41}, SampleType::float32, 2);
    MemoryOutput output;
    const std::unique_ptr<RowSink> sink =
        create_tiff_rows(output, {bands.size(), bands.type(), 2, {}, layout}, RawLayout::i16le);
    const Bytes rows = rows_of(bands);
    const std::size_t row_bytes = 37 * sizeof(float);
    // 82 is the 41 rows of both bands. Parts of 7 rows end inside strips and tiles, one part
    // crosses from the first band to the second, and the last has 5 rows.
    for (std::size_t row = 0; row < 82; row += 7) {
      const auto count = static_cast<std::int32_t>(std::min<std::size_t>(7, 82 - row));
      // The part is float32 like the header, although the raw layout handed to the sink says
      // i16le: the type that comes back below is the header's.
      SizedGrid part({37, count}, SampleType::float32);
      std::copy_n(rows.begin() + std::ptrdiff_t(row * row_bytes), part.bytes().size(),
                  part.bytes().begin());
      sink->write_rows(part);
    }
    // The file is read back only after this call, which closes the run of rows; the test below
    // shows that it throws when rows are missing.
    sink->finish();
    const GridFile back = read_tiff(output.bytes());
    EXPECT_EQ(back.bands, bands) << int(layout.organisation);
    EXPECT_EQ(back.tiff_layout, layout) << int(layout.organisation);
  }
}

// An output that cannot seek, as a pipe.
class PipeOutput final : public ByteOutput {
 public:
  void write(ByteView) override {}
  bool seeks() const override { return false; }
  // A plain Failure, so a sink that went on to seek instead of asking seeks() first would not pass
  // for the FormatRefusal the test expects.
  void seek(std::uint64_t) override { throw Failure("a pipe does not seek"); }
  std::size_t read(std::span<std::uint8_t>) override { throw Failure("a pipe is not read"); }
};

TEST(TiffRows, ASinkRefusesACogAPipeAndRowsLeftOut) {
  const GridHeader cog({37, 41}, SampleType::int16, 1, {},
                       TiffLayout{TiffOrganisation::cog, {16, 16}, TiffCompression::none, false});
  MemoryOutput file;
  EXPECT_THROW(create_tiff_rows(file, cog, RawLayout::i16le), FormatRefusal);
  PipeOutput pipe;
  EXPECT_THROW(create_tiff_rows(pipe, GridHeader({37, 41}), RawLayout::i16le), FormatRefusal);
  const std::unique_ptr<RowSink> sink =
      create_tiff_rows(file, GridHeader({37, 41}), RawLayout::i16le);
  // 40 of the 41 rows: the rows given are accepted, and it is finish that finds one missing.
  sink->write_rows(SizedGrid({37, 40}, SampleType::int16));
  EXPECT_THROW(sink->finish(), Failure);
}

// A file that takes `room` bytes and then fails, as a full disk does.
class FullOutput final : public ByteOutput {
 public:
  explicit FullOutput(std::size_t room) : room_(room) {}
  void write(ByteView bytes) override {
    // The room bounds the position and not the total written, so going back to overwrite earlier
    // bytes takes no more of it. A write that does not fit is refused whole and leaves the
    // position where it was.
    if (at_ + bytes.size() > room_) throw Failure("out.tif: cannot write: No space left on device");
    at_ += bytes.size();
  }
  bool seeks() const override { return true; }
  void seek(std::uint64_t offset) override { at_ = offset; }
  std::size_t read(std::span<std::uint8_t>) override { return 0; }

 private:
  std::size_t room_;
  std::uint64_t at_ = 0;
};

// The output's own failure comes out of libtiff as it was, at the write that met it or at the
// end, never a TIFF reported written.
TEST(TiffRows, AWriteThatFailsIsReportedAsItself) {
  const SizedGrid grid = random_grid({600, 600}, SampleType::int16);
  // The samples alone are 600 x 600 x 2 = 720000 bytes, uncompressed so that the size is sure. No
  // room fails the very first write, 5000 bytes fail soon after, and 700000 fail only when most of
  // the grid is out.
  for (const std::size_t room : {std::size_t{0}, std::size_t{5000}, std::size_t{700000}}) {
    FullOutput output(room);
    // Creating the sink is inside the lambda too, since with no room the failure may come before
    // any row is written.
    const auto write = [&] {
      const std::unique_ptr<RowSink> sink = create_tiff_rows(
          output,
          GridHeader(grid.size(), grid.type(), 1, {},
                     TiffLayout{TiffOrganisation::strips, {}, TiffCompression::none, false}),
          RawLayout::i16le);
      sink->write_rows(grid);
      sink->finish();
    };
    try {
      write();
      ADD_FAILURE() << room << " bytes of room: no failure";
    } catch (const Failure& failure) {
      // The whole text is compared and not a part, so wrapping the failure in a message about TIFF
      // would break this.
      EXPECT_STREQ(failure.what(), "out.tif: cannot write: No space left on device") << room;
    }
  }
}

// Every tile of a file's first image as the file stores it, compressed.
std::vector<Bytes> raw_tiles(const Bytes& file) {
  const TiffMemory memory = TiffMemory::reading(file);
  std::vector<Bytes> tiles;
  for (std::uint32_t tile = 0; tile < TIFFNumberOfTiles(memory.tiff()); ++tile) {
    // A mebibyte is ample for one tile: 64 x 64 samples of 2 bytes are 8192 bytes before
    // compression. The buffer is then cut to what was read.
    Bytes raw(1 << 20);
    const tmsize_t got = TIFFReadRawTile(memory.tiff(), tile, raw.data(), tmsize_t(raw.size()));
    raw.resize(got < 0 ? 0 : std::size_t(got));
    tiles.push_back(std::move(raw));
  }
  return tiles;
}

// A cog's image is encoded as a tiled TIFF's is, at the same level of its codec: libtiff keeps
// the level only with the image it was set on, and the cog writes its images after reading
// their directories back.
TEST(CogImage, IsCompressedAsATiledTiffIs) {
  const SizedGrid grid = random_grid({200, 150}, SampleType::int16);
  for (const TiffCompression compression : {TiffCompression::deflate, TiffCompression::zstd}) {
    // 200 x 150 in tiles of 64 makes 4 x 3 = 12 tiles in either file; the cog's overviews are
    // images of their own and are not compared.
    const Bytes cog = write_tiff(grid, {}, {TiffOrganisation::cog, {64, 64}, compression, false});
    const Bytes tiled =
        write_tiff(grid, {}, {TiffOrganisation::tiled, {64, 64}, compression, false});
    // The stored bytes are compared because decoded samples would be equal at any level of the
    // codec and could not show a level that was lost.
    EXPECT_EQ(raw_tiles(cog), raw_tiles(tiled)) << int(compression);
  }
}

}  // namespace
}  // namespace gridkit::testing
