// The format readers and writers on bytes: exact round trips, agreement with a second PNG
// codec, and a refusal that says what was found for every kind of bad file.
#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "tests/gridkit/libpng_images.h"
#include "tools/gridkit/commands/grid_files.h"
#include "tools/gridkit/core/generators.h"
#include "tools/gridkit/formats/format_detection.h"
#include "tools/gridkit/formats/format_table.h"
#include "tools/gridkit/formats/grid_formats.h"

namespace gridkit::testing {
namespace {

using gridsmooth::GRID_CELLS;

// With this size a grid has GRID_CELLS cells, 1024 * 1024 = 1048576, and GRID_BYTES bytes at two
// bytes a sample, 2097152. Tests that loop to GRID_CELLS or read with an empty shape count on
// that.
constexpr GridSize TOOL_SIZE{1024, 1024};

Bytes tool_raw(const SizedGrid& grid) { return encode_raw(grid, RawLayout::i16le); }

// Takes the grid by value, so shift_to changes a copy and a caller can pass a temporary straight
// in.
SizedGrid unsigned_grid(SizedGrid grid) {
  grid.shift_to(SampleType::uint16);
  return grid;
}

// Noise and a checkerboard of the two extremes, signed and unsigned, of sizes with a side of
// one, odd sides, and sides longer than the tool's.
std::vector<SizedGrid> telling_grids() {
  std::vector<SizedGrid> grids;
  // Six sizes with two grids each make 12 round trips for each format.
  for (const GridSize size : {TOOL_SIZE, GridSize{1, 1}, GridSize{1, 7}, GridSize{13, 1},
                              GridSize{1201, 3}, GridSize{5, 2049}}) {
    grids.push_back(noise_grid(size, 11));
    grids.push_back(unsigned_grid(checkerboard_grid(size, -32768, 32767)));
  }
  return grids;
}

class RoundTrip : public ::testing::TestWithParam<GridFormat> {};

// The grid comes back of its size and sample type: raw in the layout of its type, since a raw
// file says neither.
TEST_P(RoundTrip, GivesBackEverySampleSizeAndType) {
  for (const SizedGrid& grid : telling_grids()) {
    // The signed grids go through big-endian and the unsigned ones through little-endian, so raw
    // files are tried in both byte orders. The same layout must serve the write and the read, or
    // the raw samples come back with their bytes swapped.
    const RawLayout layout = grid.type() == SampleType::int16 ? RawLayout::i16be : RawLayout::u16le;
    const GridFile back =
        read_grid(GetParam(), write_grid(GetParam(), {grid, {}}, layout), {grid.size(), layout});
    EXPECT_TRUE(back.bands.first() == grid) << grid.width() << " x " << grid.height();
  }
}

// This list is kept by hand, so a new format joins these round trips only when it is added here;
// the FormatTable test below walks format_rows() by itself. A format listed here must hold both
// int16 and uint16.
INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip,
                         ::testing::Values(GridFormat::raw, GridFormat::png, GridFormat::pgm,
                                           GridFormat::npy));

TEST(PngWithLibpng, DecodesWhatGridkitWritesAsSampleOffsetBy32768) {
  const auto grid = noise_grid(TOOL_SIZE, 5);
  const DecodedPng decoded = decode_with_libpng(write_png(grid));
  ASSERT_EQ(decoded.width, 1024u);
  ASSERT_EQ(decoded.height, 1024u);
  ASSERT_EQ(decoded.channels, 1u);
  // The size is asserted, not just expected, because the loop below indexes samples up to
  // GRID_CELLS - 1 and would run past the end of a shorter vector.
  ASSERT_EQ(decoded.samples.size(), static_cast<std::size_t>(GRID_CELLS));
  for (std::int32_t cell = 0; cell < GRID_CELLS; ++cell) {
    // PNG samples are unsigned, so -32768 is stored as 0, 0 as 32768 and 32767 as 65535. ASSERT
    // ends the test at the first wrong cell instead of reporting up to a million of them.
    ASSERT_EQ(decoded.samples[cell], grid.value(cell) + 32768) << "cell " << cell;
  }
}

TEST(PngWithLibpng, GridkitReadsSixteenBitsAndEightBitsExactly) {
  std::vector<std::uint16_t> pixels(GRID_CELLS);
  // The product is cut to 16 bits: cell 9362 holds 65534 and cell 9363 holds 65541 - 65536 = 5, so
  // the pixels run through both low and high values.
  for (std::int32_t cell = 0; cell < GRID_CELLS; ++cell)
    pixels[cell] = static_cast<std::uint16_t>(cell * 7);
  const auto sixteen = read_png(encode_with_libpng(1024, 1024, PNG_FORMAT_LINEAR_Y, pixels));
  EXPECT_EQ(sixteen.type(), SampleType::uint16);
  EXPECT_EQ(sixteen.value(0), 0);
  // 12345 * 7 = 86415, which is 20879 or 0x518F in 16 bits. Its two bytes differ, so a swapped
  // byte order shows here, as it would not in the 0 of the first cell.
  EXPECT_EQ(sixteen.value(12345), static_cast<std::uint16_t>(12345 * 7));

  // The vector is reused with values of 0 to 255 only, so that each one fits the 8-bit image made
  // from it.
  for (std::int32_t cell = 0; cell < GRID_CELLS; ++cell) pixels[cell] = cell % 256;
  const auto eight = read_png(encode_with_libpng(1024, 1024, PNG_FORMAT_GRAY, pixels));
  EXPECT_EQ(eight.type(), SampleType::uint8);
  EXPECT_EQ(eight.value(0), 0);
  EXPECT_EQ(eight.value(1), 1);
  EXPECT_EQ(eight.value(255), 255);
  // Cell 263 holds 263 % 256 = 7, a check past the first run of 256 values.
  EXPECT_EQ(eight.value(256 + 7), 7);
}

// Rows of an interlaced image come in seven passes; they land where they belong.
TEST(PngWithLibpng, GridkitReadsInterlacedImages) {
  // A 1 x 1 image has a pixel in the first pass only, and the other six are empty. Neither 13 x 7
  // nor 300 x 201 is a multiple of the 8 x 8 block that the passes are laid out on, so their last
  // blocks are partial.
  for (const GridSize size : {GridSize{1, 1}, GridSize{13, 7}, GridSize{300, 201}}) {
    const SizedGrid grid = unsigned_grid(noise_grid(size, 21));
    const std::vector<std::uint16_t> pixels(grid.words().begin(), grid.words().end());
    const Bytes png = encode_interlaced_with_libpng(std::uint32_t(size.width),
                                                    std::uint32_t(size.height), pixels);
    EXPECT_TRUE(read_png(png) == grid) << size.width << " x " << size.height;
  }
}

// The added bytes are zeros, since resize fills with them. The text comes as a string_view with
// its own length, so a zero byte inside it, as in an NPY prefix, does not end it.
Bytes with_text(std::string_view text, std::size_t data_bytes) {
  Bytes bytes(text.begin(), text.end());
  bytes.resize(bytes.size() + data_bytes);
  return bytes;
}

// A version 1.0 header padded to numpy's 128 bytes, or as long as the dict needs.
Bytes npy_with_header(std::string header, std::size_t data_bytes) {
  // The max keeps a longer dict whole: a plain resize to 118 would cut off the one with a
  // 9000-byte descr.
  header.resize(std::max<std::size_t>(header.size(), 118), ' ');
  header += '\n';
  // These are six bytes, so the version that follows sits at indexes 6 (major) and 7 (minor);
  // NpyMinorVersion overwrites index 7.
  std::string prefix = "\x93NUMPY";
  // The version 1.0, then the header's length in two bytes, low byte first: 300, or 0x012C,
  // becomes 0x2C 0x01. The newline must already be in the header, as the length counts it, and a
  // length above 65535 would not fit.
  prefix += {'\x01', '\x00', static_cast<char>(header.size() & 0xFF),
             static_cast<char>(header.size() >> 8)};
  // The joined string is a temporary that lives until with_text returns, by which time its bytes
  // have been copied.
  return with_text(prefix + header, data_bytes);
}

std::string repeated(std::string_view text, std::size_t times) {
  std::string all;
  for (std::size_t time = 0; time < times; ++time) all += text;
  return all;
}

// The index must lie inside the bytes, as it is not checked. The bytes are taken by value, so the
// caller's file stays as it was.
Bytes with_byte(Bytes bytes, std::size_t at, std::uint8_t value) {
  bytes[at] = value;
  return bytes;
}

// Lets a case put chosen bytes after the zeros of with_text, such as one last pixel of 101 in a
// grid with maxval 100.
Bytes operator+(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Only for sizes up to that of the bytes: a larger one would add zeros at the end instead of
// cutting.
Bytes cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

Bytes with_flipped_byte(Bytes bytes, std::size_t at) {
  // XOR with a nonzero value changes the byte whatever it was: 0x00 becomes 0x55 and 0x55 becomes
  // 0x00. Writing a fixed value could by chance leave the file intact.
  bytes[at] ^= 0x55;
  return bytes;
}

// Every maxval the format allows, binary or plain, with its pixels as they are: uint8 up to
// maxval 255, uint16 above.
struct PgmPixel {
  // Measured with strlen, so it can hold no zero byte. It must end with the whitespace that parts
  // the header from the pixels, and give a size of 1024 x 1024, since pgm_of_one_pixel writes
  // GRID_CELLS pixels.
  const char* header;
  // A std::string and not a C string, because a binary pixel may hold a zero byte: 256 is
  // "\x01\x00", given with its length of 2.
  std::string pixel;  // as the file spells every pixel
  std::int32_t sample;
  SampleType type;
};

Bytes pgm_of_one_pixel(const PgmPixel& file) {
  Bytes bytes(file.header, file.header + std::strlen(file.header));
  // The digit of the magic tells the two kinds apart: P2 is plain text, P5 is binary.
  const bool plain = file.header[1] == '2';
  for (std::int32_t cell = 0; cell < GRID_CELLS; ++cell) {
    bytes.insert(bytes.end(), file.pixel.begin(), file.pixel.end());
    // Plain pixels need whitespace between them; every 70th gets a newline, after cells 69, 139
    // and so on. Binary pixels must follow each other with nothing between, or the added bytes
    // would be read as samples.
    if (plain) bytes.push_back(cell % 70 == 69 ? '\n' : ' ');
  }
  return bytes;
}

TEST(PgmReader, TakesEveryMaxvalBinaryOrPlain) {
  // A maxval up to 255 takes one byte a pixel and a larger one takes two, high byte first: 0x01
  // 0xF4 is 500, and maxval 256 is the smallest with two. Samples are not scaled to the maxval, so
  // 1 with maxval 1 stays 1. The case with carriage returns has a comment right after the maxval,
  // whose newline ends both the comment and the header.
  const std::vector<PgmPixel> files = {
      {"P5\n1024 1024\n65535\n", "\x12\x34", 0x1234, SampleType::uint16},
      {"P5\n1024 1024\n255\n", "\x01", 1, SampleType::uint8},
      {"P5 1024 1024 1\n", "\x01", 1, SampleType::uint8},
      {"P5\n1024 1024\n1000\n", std::string("\x01\xF4", 2), 500, SampleType::uint16},
      {"P5\n1024 1024\n256\n", std::string("\x01\x00", 2), 256, SampleType::uint16},
      {"P5\r\n# made by hand\r\n1024 1024 255# maxval, then one byte\n", "\xFF", 255,
       SampleType::uint8},
      {"P2\n1024 1024\n65535\n", "4660", 0x1234, SampleType::uint16},
      {"P2 1024 1024 255 ", "1", 1, SampleType::uint8},
      {"P2\n1024 1024\n1\n", "0", 0, SampleType::uint8},
  };
  for (const PgmPixel& file : files) {
    const auto grid = read_pgm(pgm_of_one_pixel(file));
    EXPECT_EQ(grid.type(), file.type) << file.header;
    EXPECT_EQ(grid.value(0), file.sample) << file.header;
    // The last cell shows that the reader kept its place through all the pixels; the first shows
    // that it began at the right byte, as one byte off would turn 0x1234 into 0x3412.
    EXPECT_EQ(grid.value(GRID_CELLS - 1), file.sample) << file.header;
  }
}

// How a file's format is known: --format, else the name's extension, else the first bytes.
struct NamedFile {
  const char* name;
  // Stands for --format; when empty, the name and then the bytes decide.
  std::optional<GridFormat> named;
  // What the bytes really are, whatever the name says, so that a case can set the two against each
  // other.
  GridFormat written_as;
  std::vector<std::string> refusal_parts;  // none: read as the grid written
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NamedFile; without it a failure would print the bytes of the struct.
void PrintTo(const NamedFile& file, std::ostream* out) { *out << file.name; }

std::vector<NamedFile> named_files() {
  using enum GridFormat;
  // Only the last extension counts, so x.npy.dat goes by "dat", which names no format and leaves
  // the choice to the bytes; "png" without a dot has no extension at all. Bytes with no known
  // signature are raw under such names, but under x.npy they go to the NPY reader, which refuses
  // them. Where name and signature disagree the file is refused, unless --format settles it, as in
  // the first x.png case.
  return {
      {"a/b.PNG", {}, png, {}},
      {"grid", {}, png, {}},
      {"-", {}, npy, {}},
      {"grid.dat", {}, pgm, {}},
      {"grid.dat", {}, raw, {}},
      {"png", {}, raw, {}},
      {"x.npy.dat", {}, raw, {}},
      {"x.png", pgm, pgm, {}},
      {"x.png", {}, pgm, {"its first bytes say PGM", "its name says PNG", "--format pgm"}},
      {"x.npy", {}, raw, {"not a .npy file"}},
      {"x.tif", {}, tiff, {}},
      {"-", {}, tiff, {}},
      {"x.TIFF", {}, raw, {"not a readable TIFF"}},
      {"x.tiff", {}, png, {"its first bytes say PNG", "its name says TIFF", "--format png"}},
      {"x.gif", {}, raw, {"its name says GIF", "gridkit reads raw, PNG, PGM, NPY and TIFF"}},
      {"x.JPG", {}, png, {"its first bytes say PNG", "its name says JPEG"}},
  };
}

class FormatOfFile : public ::testing::TestWithParam<NamedFile> {};

TEST_P(FormatOfFile, IsNamedOrTakenFromTheExtensionOrTheBytes) {
  const NamedFile& file = GetParam();
  const auto grid = noise_grid(TOOL_SIZE, 9);
  // The reads below give an empty shape, so the raw cases come back equal only because this size
  // and layout are the ones assumed without one.
  const Bytes bytes = write_grid(file.written_as, {grid, {}}, RawLayout::i16le);
  if (file.refusal_parts.empty()) {
    EXPECT_TRUE(read_grid_file(extension_of(file.name), bytes, file.named, {}).bands.first() ==
                grid);
    return;
  }
  try {
    read_grid_file(extension_of(file.name), bytes, file.named, {});
    // Reached only when nothing was thrown. FAIL records the failure and returns from the test,
    // and an exception of another type passes the catch and fails the test too.
    FAIL() << "read without complaint";
  } catch (const FormatRefusal& refusal) {
    for (const std::string& part : file.refusal_parts) {
      EXPECT_NE(std::string(refusal.what()).find(part), std::string::npos) << refusal.what();
    }
  }
}

// The cases get numbers for names, since their file names hold dots and slashes and some, such as
// "-" and "grid.dat", come more than once.
INSTANTIATE_TEST_SUITE_P(Names, FormatOfFile, ::testing::ValuesIn(named_files()));

TEST(FormatOfFile, SaysWhatTheFirstBytesAreWhenTheNameDoesNot) {
  // Two bytes short: 512 * 512 * 2 = 524288 are needed and 524286 are there. The whole message is
  // compared here, not parts of it.
  const std::vector<std::pair<Bytes, std::string>> files = {
      {with_text("P5\n512 512\n65535\n", 2 * 512 * 512 - 2),
       "its first bytes say PGM, and it has 524286 bytes of pixels after its header; a 512 x 512 "
       "grid with maxval 65535 needs 524288 (--format raw reads it as raw)"},
  };
  for (const auto& [bytes, message] : files) {
    try {
      read_grid_file("dat", bytes, std::nullopt, {});
      FAIL() << "read without complaint: " << message;
    } catch (const FormatRefusal& refusal) {
      EXPECT_EQ(refusal.what(), message);
    }
  }
  // A raw grid whose first samples spell a signature is still raw when --format says so.
  const Bytes raw = with_text("P5\n", gridsmooth::GRID_BYTES - 3);
  // The text and the zeros together are exactly GRID_BYTES long. The first two bytes, 'P' (0x50)
  // and '5' (0x35), make 0x3550 as a little-endian sample.
  EXPECT_EQ(read_grid_file("dat", raw, GridFormat::raw, {}).bands.first().value(0), 0x3550);
}

// Each format is whole: it reads back what it writes, its signature knows its own files and no
// other format's, and its extensions name it whatever their case; an extension names one format.
TEST(FormatTable, EveryRowReadsWhatItWritesAndIsKnownByItsSignatureAndExtensions) {
  // Width and height differ, so a format that swapped them would not give back an equal grid.
  const SizedGrid grid = noise_grid({5, 3}, 9);
  const RawShape shape{grid.size(), RawLayout::i16le};
  for (const FormatRow& row : format_rows()) {
    SCOPED_TRACE(row.name);
    // Asserted because both are called through below, where a null one would crash the test
    // instead of failing it.
    ASSERT_TRUE(row.read != nullptr && row.write != nullptr);
    EXPECT_FALSE(row.extensions.empty());
    EXPECT_FALSE(row.holds.empty());
    // Compares addresses: format_row must hand out the very row of the table that format_rows()
    // walks. The signature loop below tells rows apart in the same way.
    EXPECT_EQ(&format_row(row.format), &row);
    const Bytes bytes = row.write({grid, {}}, shape.layout);
    EXPECT_EQ(row.read(bytes, shape).bands.first(), grid);
    // Raw is the one format without a signature, hence the null check before each call in the loop
    // below.
    EXPECT_EQ(row.has_signature == nullptr, row.format == GridFormat::raw);
    for (const FormatRow& other : format_rows()) {
      if (other.has_signature != nullptr) {
        // The row itself is among the others, so this asks for a yes from its own signature and a
        // no from the rest. The bytes of a raw grid must get a no from every one.
        EXPECT_EQ(other.has_signature(bytes), &other == &row) << other.name;
      }
    }
    for (const std::string_view extension : row.extensions) {
      // An extension is a view of constant text, so it is copied before its letters are changed.
      std::string upper(extension);
      std::ranges::transform(upper, upper.begin(), [](char c) { return std::toupper(c); });
      EXPECT_EQ(row_of_extension(upper), &row) << upper;
      EXPECT_EQ(foreign_of_extension(extension), nullptr) << extension;
      EXPECT_EQ(output_format_of_extension(extension, std::nullopt), row.format);
      // The shape goes along for the raw rows, whose 5 x 3 grid could not be told from the bytes
      // alone.
      EXPECT_EQ(read_grid_file(extension, bytes, std::nullopt, shape).bands.first(), grid);
    }
  }
  for (const ForeignFormat& foreign : foreign_formats()) {
    for (const std::string_view extension : foreign.extensions) {
      // The other half of the check above: no extension may belong both to a row and to a foreign
      // format.
      EXPECT_EQ(row_of_extension(extension), nullptr) << extension;
      EXPECT_THROW(output_format_of_extension(extension, std::nullopt), FormatRefusal);
    }
  }
}

TEST(OutputFormat, ComesFromTheNameUnlessNamedAndRefusesFormatsNotWritten) {
  EXPECT_EQ(output_format("out.dat", std::nullopt), GridFormat::raw);
  EXPECT_EQ(output_format("-", std::nullopt), GridFormat::raw);
  // The dot belongs to the folder, so the file itself has no extension and falls to raw.
  EXPECT_EQ(output_format("out.png/grid", std::nullopt), GridFormat::raw);
  EXPECT_EQ(output_format("OUT.NPY", std::nullopt), GridFormat::npy);
  // The named format wins over the extension, as it does for out.asc below, which is refused when
  // nothing is named.
  EXPECT_EQ(output_format("out.tif", GridFormat::pgm), GridFormat::pgm);
  EXPECT_EQ(output_format("out.TIFF", std::nullopt), GridFormat::tiff);
  for (const char* name :
       {"out.raw", "N46E007.HGT", "height.r16", "out.bin", "grid", ".grid", "folder.d/grid"}) {
    EXPECT_EQ(output_format(name, std::nullopt), GridFormat::raw) << name;
  }
  EXPECT_EQ(output_format("out.asc", GridFormat::raw), GridFormat::raw);
  // These extensions are refused instead of falling to raw as unknown ones like "dat" do. The last
  // one counts: out.dat.gz is refused for its gz.
  for (const char* name :
       {"out.jpg", "out.gif", "out.npz", "out.heic", "out.avif", "out.jxl", "out.svg", "out.tga",
        "out.ico", "out.hdr", "out.asc", "out.flt", "out.csv", "out.gz", "out.zip", "out.dat.gz"}) {
    try {
      output_format(name, std::nullopt);
      FAIL() << name << " taken";
    } catch (const Failure& refusal) {
      EXPECT_NE(std::string(refusal.what()).find(", png, pgm, npy and tiff, named by"),
                std::string::npos)
          << refusal.what();
    }
  }
  EXPECT_NO_THROW(check_picture_name("map.png"));
  EXPECT_NO_THROW(check_picture_name("-"));
  EXPECT_THROW(check_picture_name("map.jpg"), Failure);
  // A picture must be a PNG, so this name is refused even though output_format takes the same
  // extension.
  EXPECT_THROW(check_picture_name("map.npy"), Failure);
}

struct BadFile {
  // Also the name of the test case, so it must be unique and made of letters and digits only.
  const char* name;
  GridFormat format;
  Bytes bytes;
  // Each of these must be somewhere in the message, in no set order.
  std::vector<std::string> message_parts;
};

void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

std::vector<BadFile> bad_files() {
  const auto grid = noise_grid(TOOL_SIZE, 3);
  const Bytes png = write_png(grid);
  // Zeros enough for the largest image made from them, 512 x 512 with three channels; the smaller
  // images need only the start.
  const std::vector<std::uint16_t> small(512 * 512 * 3, 0);
  const std::size_t grid_bytes = gridsmooth::GRID_BYTES;
  // A dict the reader accepts, for the cases whose fault lies elsewhere, so that they are refused
  // for that fault and not for the dict.
  const std::string grid_dict = "{'descr': '<i2', 'fortran_order': False, 'shape': (1024, 1024), }";
  // Each case should break one thing only, as an earlier fault would hide the one meant.
  // NpyShapeBeyond32Bits has 4294967297 columns, 2^32 + 1, which would pass as 1 if cut to 32
  // bits. PgmWidestGrid has no pixels: 536870912 * 2 = 1073741824 must be worked out from the
  // header alone. A PNG ends with an IEND chunk of 12 bytes, so size - 1 is the last byte of its
  // CRC and size - 12 - 1 the last byte of the CRC before it.
  return {
      {"RawOneByteShort", GridFormat::raw, Bytes(grid_bytes - 1), {"2097151 bytes", "2097152"}},
      {"RawEmpty", GridFormat::raw, Bytes(), {"has 0 bytes", "2097152"}},
      {"PngRgb",
       GridFormat::png,
       encode_with_libpng(512, 512, PNG_FORMAT_RGB, small),
       {"512 x 512", "RGB", "8-bit", "greyscale, 16-bit"}},
      {"PngRgbEightWide",
       GridFormat::png,
       encode_with_libpng(8, 3, PNG_FORMAT_RGB, small),
       {"is an 8 x 3 PNG, RGB"}},
      {"PngWithAlpha",
       GridFormat::png,
       encode_with_libpng(16, 8, PNG_FORMAT_LINEAR_Y_ALPHA, small),
       {"16 x 8", "greyscale with alpha", "16-bit"}},
      {"PngCutShort", GridFormat::png, cut(png, png.size() / 2), {"not a readable PNG"}},
      {"PngCorruptData",
       GridFormat::png,
       with_flipped_byte(png, png.size() / 2),
       {"not a readable PNG"}},
      {"PngNotAPng", GridFormat::png, write_pgm(grid), {"not a readable PNG"}},
      {"PgmPlainCutShort",
       GridFormat::pgm,
       with_text("P2\n1024 1024\n65535\n1 2 3", 0),
       {"plain PGM pixels cut short"}},
      {"PgmPlainTooMany",
       GridFormat::pgm,
       with_text("P2\n1024 1024\n1\n" + repeated("1 ", GRID_CELLS + 1), 0),
       {"more than 1024 x 1024"}},
      {"PgmEightBitTwoBytesEach",
       GridFormat::pgm,
       with_text("P5\n1024 1024\n255\n", grid_bytes),
       {"maxval 255 needs 1048576"}},
      {"PgmMaxvalZero",
       GridFormat::pgm,
       with_text("P5\n1024 1024\n0\n", 0),
       {"maxval 0", "1 to 65535"}},
      {"PgmMaxvalAboveSixteenBits",
       GridFormat::pgm,
       with_text("P5\n1024 1024\n65536\n", grid_bytes),
       {"maxval 65536", "1 to 65535"}},
      {"PgmPixelAboveMaxval",
       GridFormat::pgm,
       with_text("P5\n1024 1024\n100\n", GRID_CELLS - 1) + Bytes{101},
       {"pixel of 101", "maxval 100"}},
      {"PgmNoSpaceAfterMagic",
       GridFormat::pgm,
       with_text("P51024 1024 65535\n", grid_bytes),
       {"P5 or P2"}},
      {"PgmNoSpaceBetweenNumbers",
       GridFormat::pgm,
       with_text("P5 1024 1024x65535\n", grid_bytes),
       {"not a number"}},
      {"PgmVerticalTabIsNoSpace",
       GridFormat::pgm,
       with_text("P5\n1024\v1024\n65535\n", grid_bytes),
       {"not a number"}},
      {"NpyShapeBeyond32Bits",
       GridFormat::npy,
       npy_with_header(
           "{'descr': '<i2', 'fortran_order': False, 'shape': (99999999999, 4294967297), }", 16),
       {"is 4294967297 x 99999999999, more than gridkit holds"}},
      {"PgmWidestGrid",
       GridFormat::pgm,
       with_text("P5 536870912 1 65535\n", 0),
       {"a 536870912 x 1 grid with maxval 65535 needs 1073741824"}},
      {"PgmNoColumns",
       GridFormat::pgm,
       with_text("P5 0 # a comment\n512 65535\n", 0),
       {"0 x 512", "at least one row and one column"}},
      {"PgmShortPixels",
       GridFormat::pgm,
       with_text("P5\n1024 1024\n65535\n", grid_bytes - 2),
       {"2097150 bytes of pixels", "2097152"}},
      {"PgmCutHeader", GridFormat::pgm, with_text("P5\n1024 10", 0), {"cut short"}},
      {"NpyFloat64",
       GridFormat::npy,
       npy_with_header("{'descr': '<f8', 'fortran_order': False, 'shape': (1024, 1024), }",
                       8 * GRID_CELLS),
       {"'<f8'", "int16, uint16, uint8 or float32", "'|u1', '<f4'"}},
      {"NpyShape",
       GridFormat::npy,
       npy_with_header("{'descr': '<i2', 'fortran_order': False, 'shape': (2, 2, 256, 1024), }",
                       grid_bytes),
       {"(2, 2, 256, 1024)", "two axes", "three for several bands (bands, rows, columns)"}},
      {"NpyNoBand",
       GridFormat::npy,
       npy_with_header("{'descr': '<i2', 'fortran_order': False, 'shape': (0, 512, 1024), }",
                       grid_bytes),
       {"(0, 512, 1024): no band"}},
      {"NpyBandsBeyondWhatGridkitHolds",
       GridFormat::npy,
       npy_with_header("{'descr': '<i2', 'fortran_order': False, 'shape': (1025, 1024, 1024), }",
                       grid_bytes),
       {"is 1024 x 1024, more than gridkit holds"}},
      {"NpyOneAxis",
       GridFormat::npy,
       npy_with_header("{'descr': '<i2', 'fortran_order': False, 'shape': (1048576,), }",
                       grid_bytes),
       {"(1048576,)"}},
      {"NpyShortData",
       GridFormat::npy,
       npy_with_header(grid_dict, grid_bytes - 2),
       {"2097150 bytes of array data"}},
      {"NpyGarbledHeader",
       GridFormat::npy,
       npy_with_header("{'descr': <i2}", grid_bytes),
       {"header that cannot be read"}},
      {"NpyHeaderPastEnd",
       GridFormat::npy,
       cut(npy_with_header(grid_dict, 0), 60),
       {"header longer than the file"}},
      {"NpyNoMagic", GridFormat::npy, tool_raw(grid), {"not a .npy file"}},
      {"NpyMinorVersion",
       GridFormat::npy,
       with_byte(npy_with_header(grid_dict, grid_bytes), 7, 1),
       {"version 1.1", "1.0, 2.0 and 3.0"}},
      {"NpyKeyMissing",
       GridFormat::npy,
       npy_with_header("{'descr': '<i2', 'shape': (1024, 1024), }", grid_bytes),
       {"header that cannot be read"}},
      {"NpyTextAfterDict",
       GridFormat::npy,
       npy_with_header(grid_dict + " x", grid_bytes),
       {"header that cannot be read"}},
      {"NpyEntriesWithoutComma",
       GridFormat::npy,
       npy_with_header("{'descr': '<i2' 'fortran_order': False, 'shape': (1024, 1024)}",
                       grid_bytes),
       {"header that cannot be read"}},
      {"NpyShapeWithoutComma",
       GridFormat::npy,
       npy_with_header("{'descr': '<i2', 'fortran_order': False, 'shape': (1024 1024)}",
                       grid_bytes),
       {"header that cannot be read"}},
      {"NpyOneItemShapeWithoutComma",
       GridFormat::npy,
       npy_with_header("{'descr': '<i2', 'fortran_order': False, 'shape': (1048576)}", grid_bytes),
       {"header that cannot be read"}},
      {"NpyLeadingZero",
       GridFormat::npy,
       npy_with_header("{'descr': '<i2', 'fortran_order': False, 'shape': (01024, 1024)}",
                       grid_bytes),
       {"header that cannot be read"}},
      {"NpyControlBytesInDescr",
       GridFormat::npy,
       npy_with_header("{'descr': '\x1b[2J\n', 'fortran_order': False, 'shape': (1024, 1024)}",
                       grid_bytes),
       {"header that cannot be read"}},
      {"NpyEscapeInDescr",
       GridFormat::npy,
       npy_with_header(
           "{'descr': '\x1b]0;owned\x07\x9b', 'fortran_order': False, 'shape': (1024, 1024)}",
           grid_bytes),
       {"'\\x1b]0;owned\\x07\\x9b'"}},
      {"NpyLongDescr",
       GridFormat::npy,
       npy_with_header("{'descr': '" + std::string(9000, 'A') +
                           "', 'fortran_order': False, 'shape': (1024, 1024)}",
                       grid_bytes),
       {"(9000 bytes)"}},
      {"NpyHeaderOverNumpysLimit",
       GridFormat::npy,
       npy_with_header(grid_dict + std::string(10000, ' '), grid_bytes),
       {"bytes; numpy reads headers of up to 10000"}},
      {"PngLastIdatCrc",
       GridFormat::png,
       with_flipped_byte(png, png.size() - 12 - 1),
       {"not a readable PNG"}},
      {"PngIendCrc",
       GridFormat::png,
       with_flipped_byte(png, png.size() - 1),
       {"not a readable PNG"}},
  };
}

class Refusal : public ::testing::TestWithParam<BadFile> {};

// Every refusal is one short line of printable ASCII, whatever bytes the file holds.
bool is_short_printable_line(std::string_view message) {
  // At most 199 bytes, each from 0x20 to 0x7E, which leaves out newlines and escapes. Bytes from
  // 0x80 up fail whether char is signed, and so negative, or unsigned.
  return message.size() < 200 &&
         std::all_of(message.begin(), message.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

TEST_P(Refusal, SaysWhatWasFoundAndWhatIsNeeded) {
  const BadFile& file = GetParam();
  try {
    // The empty shape makes the raw cases need the default 2097152 bytes; the other formats say
    // their own size.
    read_grid(file.format, file.bytes, {});
    FAIL() << "read without complaint";
  } catch (const FormatRefusal& refusal) {
    const std::string message = refusal.what();
    for (const std::string& part : file.message_parts) {
      EXPECT_NE(message.find(part), std::string::npos)
          << "message: " << message << "\nlacks: " << part;
    }
    // This makes the reader spell out control bytes found in a file, as in NpyEscapeInDescr, and
    // shorten long text, as in NpyLongDescr with its 9000 bytes.
    EXPECT_TRUE(is_short_printable_line(message)) << message;
  }
}

// The last argument names each test after its case, such as
// BadFiles/Refusal.SaysWhatWasFoundAndWhatIsNeeded/RawEmpty, so that one bad file can be run alone
// with a filter.
INSTANTIATE_TEST_SUITE_P(BadFiles, Refusal, ::testing::ValuesIn(bad_files()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gridkit::testing
