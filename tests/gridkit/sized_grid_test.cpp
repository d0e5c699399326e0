// gridkit's grid of any size: its size limits, the two sample types and the move between them,
// and the four raw layouts byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

#include "tests/gridkit/random_sized_grid.h"
#include "tools/gridkit/grid/grid_block.h"
#include "tools/gridkit/grid/raw_layout.h"
#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit {

// GoogleTest prints a parameter's bytes unless told otherwise, and a layout's padding bytes are
// not set: its name says which it is.
void PrintTo(const RawLayout& layout, std::ostream* out) { *out << raw_layout_name(layout); }

}  // namespace gridkit

namespace gridkit::testing {
namespace {

// Catches Failure alone, so an exception of another kind still fails the test. When nothing is
// thrown the text returned holds none of the fragments the tests look for, and their find fails as
// it should.
std::string message_of_failure(const auto& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "(no failure)";
}

TEST(GridSizeText, ReadsWidthByHeightInDecimal) {
  EXPECT_EQ(parse_grid_size("1x1"), (GridSize{1, 1}));
  EXPECT_EQ(parse_grid_size("1201x1201"), (GridSize{1201, 1201}));
  EXPECT_EQ(parse_grid_size("4097x3"), (GridSize{4097, 3}));
  // The largest square of two-byte samples within a gibibyte: 23170 x 23170 x 2 is 1073697800
  // bytes of the 1073741824, and 23171 squared would pass it.
  EXPECT_EQ(parse_grid_size("23170x23170"), (GridSize{23170, 23170}));
}

TEST(GridSizeText, RefusesAnythingElseSayingWhatItGot) {
  // The twenty nines do not fit in 64 bits, so a parser that let the digits wrap would take them
  // for some other width.
  for (const std::string text : {"", "x", "12", "12x", "x12", "+1x2", "1x-2", "1x2x3", "1 x 2",
                                 "0x10x", "1X2", "99999999999999999999x1"}) {
    EXPECT_NE(message_of_failure([&] { parse_grid_size(text); }).find("'" + text + "'"),
              std::string::npos)
        << text;
  }
  // Well formed, but with a side out of range: zero, or 2147483648, which is one more than a
  // signed 32-bit side can hold.
  for (const std::string text : {"0x5", "5x0", "2147483648x1", "1x2147483648"}) {
    EXPECT_NE(message_of_failure([&] { parse_grid_size(text); }).find(text), std::string::npos)
        << text;
  }
}

TEST(GridSizeLimit, HoldsAGibibyteOfSamplesAndNotOneMore) {
  // 2^29 samples of 2 bytes are exactly 2^30 bytes, whichever side is the long one.
  EXPECT_EQ(checked_grid_size(std::uint64_t{1} << 29, 1, 2), (GridSize{1 << 29, 1}));
  EXPECT_EQ(checked_grid_size(1, std::uint64_t{1} << 29, 2), (GridSize{1, 1 << 29}));
  // The first pair is one sample too many and the second one row too many. 2^32 x 2^32 is 2^64,
  // which wraps to 0 in 64 bits, so a check that multiplied before looking at the sides would let
  // it through.
  for (const auto& [width, height] : {std::pair<std::uint64_t, std::uint64_t>{(1u << 29) + 1, 1},
                                      {1u << 15, (1u << 14) + 1},
                                      {std::uint64_t{1} << 32, std::uint64_t{1} << 32},
                                      {UINT64_MAX, 2}}) {
    EXPECT_THROW(checked_grid_size(width, height, 2), FormatRefusal) << width << " x " << height;
  }
  EXPECT_NE(message_of_failure([] { checked_grid_size(0, 3, 2); }).find("is 0 x 3"),
            std::string::npos);
}

// Read in bands of rows, a grid may have sides of up to 32 bits, whatever its bytes.
TEST(GridSizeLimit, SidesOfThirtyOneBitsAndNotOneMore) {
  EXPECT_EQ(checked_grid_sides(INT32_MAX, INT32_MAX), (GridSize{INT32_MAX, INT32_MAX}));
  // 1200000000 cells are over a gibibyte even at one byte each: only the sides are bounded here,
  // not their product.
  EXPECT_EQ(checked_grid_sides(30000, 40000), (GridSize{30000, 40000}));
  for (const auto& [width, height] : {std::pair<std::uint64_t, std::uint64_t>{1u << 31, 1},
                                      {1, 1u << 31},
                                      {0, 1},
                                      {UINT64_MAX, 2}}) {
    EXPECT_THROW(checked_grid_sides(width, height), FormatRefusal) << width << " x " << height;
  }
}

// Every byte of a grid's block is 0 to begin with, up to the last, and a copy is a block of its
// own.
TEST(GridBlocks, StartAtZeroAndCopyIntoBlocksOfTheirOwn) {
  constexpr std::size_t MEBIBYTE = std::size_t{1} << 20;
  // Sizes on whole mebibytes and a byte or so to either side, so that a tail left uncleared or
  // uncopied at such an edge would show.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, MEBIBYTE - 1, MEBIBYTE,
                                 2 * MEBIBYTE, 2 * MEBIBYTE + 1, 5 * MEBIBYTE + 3}) {
    GridBlock block(size);
    ASSERT_EQ(block.bytes().size(), size);
    EXPECT_TRUE(std::ranges::all_of(block.bytes(), [](std::uint8_t byte) { return byte == 0; }))
        << size;
    if (size < 2) continue;  // the first byte and the last apart
    block.bytes().back() = 7;
    // The block is no longer all zeros, so equality here shows that the last byte was copied too.
    // Writing to the copy's front must then leave the original's front at 0.
    GridBlock copy = block;
    EXPECT_EQ(copy, block) << size;
    copy.bytes().front() = 9;
    EXPECT_NE(copy, block) << size;
    EXPECT_EQ(block.bytes().front(), 0) << size;
    GridBlock moved = std::move(copy);
    EXPECT_EQ(moved.bytes().front(), 9) << size;
    EXPECT_EQ(moved.bytes().back(), 7) << size;
    // Assigning over a block that already holds bytes replaces them: the front goes from 9 back to
    // 0.
    moved = block;
    EXPECT_EQ(moved, block) << size;
  }
}

TEST(SampleTypes, ChangeByShifting32768BothWays) {
  SizedGrid grid({4, 1}, SampleType::int16);
  const std::int16_t signed_values[] = {-32768, -1, 0, 32767};
  for (std::size_t cell = 0; cell < 4; ++cell) {
    // The words hold a sample's 16 bits whatever its type, so -1 is stored as 0xFFFF. Adding 32768
    // modulo 65536 just flips the top bit, giving 0x7FFF or 32767, and the same step undoes it.
    grid.words()[cell] = static_cast<std::uint16_t>(signed_values[cell]);
  }
  grid.shift_to(SampleType::uint16);
  EXPECT_EQ(grid.type(), SampleType::uint16);
  const std::int32_t unsigned_values[] = {0, 32767, 32768, 65535};
  for (std::size_t cell = 0; cell < 4; ++cell) EXPECT_EQ(grid.value(cell), unsigned_values[cell]);
  grid.shift_to(SampleType::int16);
  for (std::size_t cell = 0; cell < 4; ++cell) EXPECT_EQ(grid.value(cell), signed_values[cell]);
  // Asking for the type the grid already has must change nothing; a shift made regardless would
  // turn -32768 into 0.
  grid.shift_to(SampleType::int16);
  EXPECT_EQ(grid.value(0), -32768);
}

// `first` is what the bytes 01 80 mean in the layout, `second` what FF 7F mean.
struct KnownLayout {
  RawLayout layout;
  std::int32_t first;
  std::int32_t second;
};

// GoogleTest would print a case's bytes, padding and all; its layout's name says which it is.
void PrintTo(const KnownLayout& known, std::ostream* out) { *out << raw_layout_name(known.layout); }

// The bytes 01 80 FF 7F as two samples in each layout.
class RawLayoutBytes : public ::testing::TestWithParam<KnownLayout> {};

TEST_P(RawLayoutBytes, DecodeAsTheLayoutSaysAndEncodeBack) {
  const Bytes bytes{0x01, 0x80, 0xFF, 0x7F};
  const SizedGrid grid = decode_raw(bytes, {2, 1}, GetParam().layout);
  // The grid takes its type from the layout, so encoding it back in that layout needs no shift.
  EXPECT_EQ(grid.type(), sample_type_of(GetParam().layout));
  EXPECT_EQ(grid.value(0), GetParam().first);
  EXPECT_EQ(grid.value(1), GetParam().second);
  EXPECT_EQ(encode_raw(grid, GetParam().layout), bytes);
  EXPECT_EQ(parse_raw_layout(raw_layout_name(GetParam().layout)), GetParam().layout);
}

// Little-endian reads 01 80 as 0x8001, which is -32767 signed and 32769 unsigned, and FF 7F as
// 0x7FFF. Big-endian reads them as 0x0180, or 384, and 0xFF7F, which is -129 signed and 65407
// unsigned. Each layout thus has a pair of values of its own.
INSTANTIATE_TEST_SUITE_P(Layouts, RawLayoutBytes,
                         ::testing::Values(KnownLayout{RawLayout::i16le, -32767, 32767},
                                           KnownLayout{RawLayout::i16be, 384, -129},
                                           KnownLayout{RawLayout::u16le, 32769, 32767},
                                           KnownLayout{RawLayout::u16be, 384, 65407}),
                         [](const auto& info) {
                           return std::string(raw_layout_name(info.param.layout));
                         });

class RawRoundTrip : public ::testing::TestWithParam<std::tuple<RawLayout, GridSize>> {};

TEST_P(RawRoundTrip, GivesBackEverySample) {
  const auto [layout, size] = GetParam();
  // Both extreme words are in the grid, except at 1 x 1, where front and back are one cell and
  // 0x7FFF, written last, stays.
  const SizedGrid grid = random_grid(size, sample_type_of(layout));
  const Bytes bytes = encode_raw(grid, layout);
  // Holds because the four layouts listed below all have two-byte samples; a one-byte or float
  // layout added there would need its own sample size.
  EXPECT_EQ(bytes.size(), size.cells() * 2);
  EXPECT_EQ(decode_raw(bytes, size, layout), grid);
}

INSTANTIATE_TEST_SUITE_P(LayoutsAndSizes, RawRoundTrip,
                         ::testing::Combine(::testing::Values(RawLayout::i16le, RawLayout::i16be,
                                                              RawLayout::u16le, RawLayout::u16be),
                                            ::testing::Values(GridSize{1, 1}, GridSize{1, 7},
                                                              GridSize{7, 1}, GridSize{5, 3},
                                                              GridSize{1201, 1201})),
                         [](const auto& info) {
                           // GoogleTest wants names that are unique and made of letters, digits
                           // and underscores, hence the underscore and the x, as in i16le_5x3.
                           const GridSize size = std::get<1>(info.param);
                           return std::string(raw_layout_name(std::get<0>(info.param))) + "_" +
                                  std::to_string(size.width) + "x" + std::to_string(size.height);
                         });

TEST(RawLayouts, EncodeAGridOfTheOtherTypeShiftedBy32768) {
  SizedGrid grid({3, 1}, SampleType::int16);
  grid.words()[0] = 0x8000;  // -32768
  grid.words()[2] = 0x7FFF;  // 32767
  // The middle cell was never set and is 0, so it becomes 32768, the bytes 80 00. The ends become
  // 0 and 65535.
  EXPECT_EQ(encode_raw(grid, RawLayout::u16be), (Bytes{0x00, 0x00, 0x80, 0x00, 0xFF, 0xFF}));
  grid.shift_to(SampleType::uint16);
  EXPECT_EQ(encode_raw(grid, RawLayout::i16le), (Bytes{0x00, 0x80, 0x00, 0x00, 0xFF, 0x7F}));
}

TEST(RawLayouts, RefuseBytesThatAreNotTheStatedSize) {
  const std::string message = message_of_failure([] {
    // Two samples of two bytes make 4, so 5 bytes are one too many and the 3 below are one too
    // few.
    decode_raw(Bytes(5), {2, 1}, RawLayout::i16le);
  });
  EXPECT_NE(message.find("has 5 bytes"), std::string::npos) << message;
  EXPECT_NE(message.find("2 x 1 grid has 4"), std::string::npos) << message;
  EXPECT_THROW(decode_raw(Bytes(3), {2, 1}, RawLayout::u16be), FormatRefusal);
}

TEST(RawLayouts, NamesAreExactlyTheTypesWordsWithTheirByteOrders) {
  for (const std::string name : {"", "i16", "I16LE", "i16le ", "s16le", "u8le", "f32", "f64le"}) {
    // The whole list of names is looked for, so a layout added or reordered must be changed here
    // as well. Matching is exact in case and spaces; the one-byte u8 takes no byte order, while
    // the wider types need theirs.
    EXPECT_NE(message_of_failure([&] {
                parse_raw_layout(name);
              }).find("i16le, i16be, u16le, u16be, u8, f32le, f32be"),
              std::string::npos)
        << name;
  }
}

}  // namespace
}  // namespace gridkit::testing
