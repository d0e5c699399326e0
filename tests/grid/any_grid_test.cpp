// Every kernel of the table on grids of any size, both sample types, every edge mode, with and
// without nodata, held to a straightforward per-cell reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "grid/smooth_pass.h"
#include "grid/smooth_pass_kernels.h"

namespace gridsmooth::testing {
namespace {

struct Variant {
  SampleType type;
  EdgeMode edges;
  std::optional<std::int32_t> nodata;
};

std::string edges_name(EdgeMode edges) {
  switch (edges) {
    case EdgeMode::wrap: return "wrap";
    case EdgeMode::nearest: return "nearest";
    case EdgeMode::mirror: return "mirror";
  }
  return "?";
}

std::string variant_name(const Variant& variant) {
  std::string name = variant.type == SampleType::int16 ? "int16_" : "uint16_";
  name += edges_name(variant.edges);
  if (variant.nodata) name += "_nodata_" + std::to_string(*variant.nodata);
  std::replace(name.begin(), name.end(), '-', 'm');
  return name;
}

// Names the parameter in messages, instead of its bytes.
void PrintTo(const Variant& variant, std::ostream* out) { *out << variant_name(variant); }

// Nodata at either end of each type's range, and values no sample can hold, which mark nothing.
const Variant VARIANTS[] = {
    {SampleType::int16, EdgeMode::wrap, {}},
    {SampleType::int16, EdgeMode::nearest, {}},
    {SampleType::int16, EdgeMode::mirror, {}},
    {SampleType::uint16, EdgeMode::wrap, {}},
    {SampleType::uint16, EdgeMode::nearest, {}},
    {SampleType::uint16, EdgeMode::mirror, {}},
    {SampleType::int16, EdgeMode::wrap, INT16_MIN},
    {SampleType::int16, EdgeMode::nearest, INT16_MAX},
    {SampleType::int16, EdgeMode::mirror, INT16_MIN},
    {SampleType::uint16, EdgeMode::wrap, 0},
    {SampleType::uint16, EdgeMode::nearest, UINT16_MAX},
    {SampleType::uint16, EdgeMode::mirror, 0},
    {SampleType::int16, EdgeMode::wrap, 40000},
    {SampleType::uint16, EdgeMode::mirror, -1},
};

struct Size {
  std::int32_t width;
  std::int32_t height;
};

// Single cells, lines and small grids; widths around each vector width and the narrowest row
// each kernel takes; the tool's size, an elevation tile's and a heightmap's.
const Size SIZES[] = {
    {1, 1},   {1, 9},       {9, 1},       {2, 2},    {2, 5},    {5, 2},   {3, 3},
    {7, 7},   {15, 3},      {16, 2},      {17, 3},   {18, 4},   {19, 3},  {31, 2},
    {32, 3},  {33, 3},      {34, 3},      {35, 2},   {63, 3},   {64, 3},  {65, 4},
    {66, 2},  {95, 2},      {96, 3},      {97, 3},   {127, 2},  {128, 3}, {129, 3},
    {200, 5}, {1024, 1024}, {1201, 1201}, {4097, 9}, {3, 1201},
};

// `count` words starting `skew` words past a 64-byte boundary, so that a kernel meets its rows
// at every alignment.
class Words {
 public:
  Words(std::size_t count, std::size_t skew) : storage_(count + 64) {
    const auto address = reinterpret_cast<std::uintptr_t>(storage_.data());
    start_ = storage_.data() + (64 - address % 64) / 2 % 32 + skew;
  }
  std::uint16_t* data() { return start_; }
  const std::uint16_t* data() const { return start_; }

 private:
  std::vector<std::uint16_t> storage_;
  std::uint16_t* start_;
};

// The row or column that stands for `index` one step outside a side of `size` cells.
std::int32_t inside(std::int32_t index, std::int32_t size, EdgeMode edges) {
  if (index >= 0 && index < size) return index;
  if (size == 1) return 0;
  switch (edges) {
    case EdgeMode::wrap: return (index + size) % size;
    case EdgeMode::nearest: return std::clamp(index, 0, size - 1);
    case EdgeMode::mirror: return index < 0 ? -index : 2 * (size - 1) - index;
  }
  return 0;
}

// The definition cell by cell: the mean of the four neighbours (of those holding data, when
// nodata is set), C++ integer division truncating toward zero as the mean must.
std::vector<std::uint16_t> reference_pass(const std::uint16_t* source, Size size,
                                          const Variant& variant) {
  const auto value = [&](std::int32_t column, std::int32_t row) -> std::int32_t {
    const std::uint16_t word = source[static_cast<std::size_t>(row) * size.width + column];
    return variant.type == SampleType::int16 ? static_cast<std::int16_t>(word) : word;
  };
  std::vector<std::uint16_t> result;
  for (std::int32_t row = 0; row < size.height; ++row) {
    for (std::int32_t column = 0; column < size.width; ++column) {
      const std::int32_t cell = value(column, row);
      const std::int32_t neighbours[] = {
          value(inside(column - 1, size.width, variant.edges), row),
          value(inside(column + 1, size.width, variant.edges), row),
          value(column, inside(row - 1, size.height, variant.edges)),
          value(column, inside(row + 1, size.height, variant.edges))};
      std::int32_t sum = 0;
      std::int32_t count = 0;
      for (const std::int32_t neighbour : neighbours) {
        if (neighbour == variant.nodata) continue;
        sum += neighbour;
        ++count;
      }
      const bool keeps = cell == variant.nodata || count == 0;
      result.push_back(static_cast<std::uint16_t>(keeps ? cell : sum / count));
    }
  }
  return result;
}

// A kernel by its place in the table, since a kernel falls back to the ones after it.
using KernelAndVariant = std::tuple<std::size_t, Variant>;

std::vector<std::size_t> kernel_places() {
  std::vector<std::size_t> places(pass_kernels().size());
  for (std::size_t place = 0; place < places.size(); ++place) places[place] = place;
  return places;
}

class AnyGrid : public ::testing::TestWithParam<KernelAndVariant> {
 protected:
  void SetUp() override {
    if (!kernel().runs_here()) {
      GTEST_SKIP() << "the " << kernel().name << " kernel cannot run on this processor";
    }
  }

  const PassKernel& kernel() const { return pass_kernels()[std::get<0>(GetParam())]; }
  const Variant& variant() const { return std::get<1>(GetParam()); }

  // Random words, or words drawn from the values where a division or a lane trick that is off
  // by one shows, with nodata among them when the variant has it.
  std::uint16_t random_word(std::mt19937& generator, bool boundary) const {
    static constexpr std::uint16_t BOUNDARY_WORDS[] = {
        0x8000, 0x8001, 0x8002, 0xFFFD, 0xFFFE, 0xFFFF, 0, 1, 2, 3, 0x7FFE, 0x7FFF, 0x7FFD, 0x0004};
    if (variant().nodata && generator() % 4 == 0)
      return static_cast<std::uint16_t>(*variant().nodata);
    if (!boundary) return static_cast<std::uint16_t>(generator());
    return BOUNDARY_WORDS[generator() % std::size(BOUNDARY_WORDS)];
  }

  void expect_same_as_reference(Size size, std::size_t source_skew, std::size_t result_skew,
                                bool boundary, std::uint32_t seed) {
    const std::size_t cells = static_cast<std::size_t>(size.width) * size.height;
    Words source(cells, source_skew);
    Words result(cells, result_skew);
    std::mt19937 generator(seed);
    std::generate_n(source.data(), cells, [&] { return random_word(generator, boundary); });
    smooth_pass_with(kernel(), {source.data(), size.width, size.height, variant().type},
                     result.data(), {variant().edges, variant().nodata});
    const std::vector<std::uint16_t> expected = reference_pass(source.data(), size, variant());
    const auto [produced, wanted] =
        std::mismatch(result.data(), result.data() + cells, expected.begin());
    if (wanted != expected.end()) {
      const std::size_t at = static_cast<std::size_t>(wanted - expected.begin());
      ADD_FAILURE() << size.width << " x " << size.height << ", skews " << source_skew << " and "
                    << result_skew << (boundary ? ", boundary values" : ", random values")
                    << ": first mismatch at column " << at % size.width << ", row "
                    << at / size.width << ": word " << *produced << " instead of " << *wanted;
    }
  }
};

TEST_P(AnyGrid, MatchesTheDefinitionOnEverySize) {
  std::uint32_t seed = 1;
  for (const Size& size : SIZES) {
    for (const bool boundary : {false, true})
      expect_same_as_reference(size, 0, 0, boundary, ++seed);
  }
}

TEST_P(AnyGrid, MatchesTheDefinitionAtEveryAlignment) {
  std::uint32_t seed = 100;
  for (const Size size : {Size{64, 3}, Size{100, 4}, Size{1024, 3}}) {
    for (std::size_t skew = 0; skew < 32; ++skew) {
      expect_same_as_reference(size, skew, skew, true, ++seed);
      expect_same_as_reference(size, skew, 31 - skew, false, ++seed);
    }
  }
}

std::string test_name(const ::testing::TestParamInfo<KernelAndVariant>& info) {
  return pass_kernels()[std::get<0>(info.param)].name +
         ("_" + variant_name(std::get<1>(info.param)));
}

INSTANTIATE_TEST_SUITE_P(KernelsAndVariants, AnyGrid,
                         ::testing::Combine(::testing::ValuesIn(kernel_places()),
                                            ::testing::ValuesIn(VARIANTS)),
                         test_name);

TEST(GridWithoutCells, IsLeftAsItIs) {
  std::uint16_t untouched[4] = {1, 2, 3, 4};
  for (const Size size : {Size{0, 0}, Size{0, 5}, Size{5, 0}, Size{-1, 3}, Size{3, INT32_MIN}}) {
    smooth_pass({untouched, size.width, size.height, SampleType::int16}, untouched + 2,
                {EdgeMode::mirror, {}});
  }
  EXPECT_EQ(untouched[2], 3);
  EXPECT_EQ(untouched[3], 4);
}

}  // namespace
}  // namespace gridsmooth::testing
