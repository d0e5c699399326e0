// Every kernel of the table on grids of any size, every sample type, every edge mode, with and
// without nodata, held to a straightforward per-cell reference at every alignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "grid/smooth_pass.h"
#include "grid/smooth_pass_kernels.h"

namespace gridsmooth::testing {
namespace {

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr double INFINITE = std::numeric_limits<double>::infinity();

struct Variant {
  SampleType type;
  EdgeMode edges;
  std::optional<double> nodata;
};

std::string type_name(SampleType type) {
  switch (type) {
    case SampleType::int16: return "int16";
    case SampleType::uint16: return "uint16";
    case SampleType::uint8: return "uint8";
    case SampleType::float32: return "float32";
  }
  return "?";
}

std::string edges_name(EdgeMode edges) {
  switch (edges) {
    case EdgeMode::wrap: return "wrap";
    case EdgeMode::nearest: return "nearest";
    case EdgeMode::mirror: return "mirror";
  }
  return "?";
}

std::string variant_name(const Variant& variant) {
  std::ostringstream name;
  name << type_name(variant.type) << "_" << edges_name(variant.edges);
  if (variant.nodata) name << "_nodata_" << *variant.nodata;
  std::string text = name.str();
  std::replace(text.begin(), text.end(), '-', 'm');
  std::replace_if(
      text.begin(), text.end(), [](char c) { return !std::isalnum(c); }, '_');
  return text;
}

// Names the parameter in messages, instead of its bytes.
void PrintTo(const Variant& variant, std::ostream* out) { *out << variant_name(variant); }

// Nodata at either end of each integer type's range, NaN and ordinary values of float32 (zero
// marking both zeros, a value float32 holds only rounded, an infinity), and values no sample
// can hold, which mark nothing.
const Variant VARIANTS[] = {
    {SampleType::int16, EdgeMode::wrap, {}},
    {SampleType::int16, EdgeMode::nearest, {}},
    {SampleType::int16, EdgeMode::mirror, {}},
    {SampleType::uint16, EdgeMode::wrap, {}},
    {SampleType::uint16, EdgeMode::nearest, {}},
    {SampleType::uint16, EdgeMode::mirror, {}},
    {SampleType::uint8, EdgeMode::wrap, {}},
    {SampleType::uint8, EdgeMode::nearest, {}},
    {SampleType::uint8, EdgeMode::mirror, {}},
    {SampleType::float32, EdgeMode::wrap, {}},
    {SampleType::float32, EdgeMode::nearest, {}},
    {SampleType::float32, EdgeMode::mirror, {}},
    {SampleType::int16, EdgeMode::wrap, INT16_MIN},
    {SampleType::int16, EdgeMode::nearest, INT16_MAX},
    {SampleType::int16, EdgeMode::mirror, INT16_MIN},
    {SampleType::uint16, EdgeMode::wrap, 0},
    {SampleType::uint16, EdgeMode::nearest, UINT16_MAX},
    {SampleType::uint16, EdgeMode::mirror, 0},
    {SampleType::uint8, EdgeMode::wrap, 0},
    {SampleType::uint8, EdgeMode::nearest, UINT8_MAX},
    {SampleType::uint8, EdgeMode::mirror, 7},
    {SampleType::float32, EdgeMode::wrap, NOT_A_NUMBER},
    {SampleType::float32, EdgeMode::nearest, NOT_A_NUMBER},
    {SampleType::float32, EdgeMode::mirror, NOT_A_NUMBER},
    {SampleType::float32, EdgeMode::wrap, -9999},
    {SampleType::float32, EdgeMode::mirror, 0},
    {SampleType::float32, EdgeMode::nearest, 0.1},
    {SampleType::float32, EdgeMode::wrap, -INFINITE},
    {SampleType::int16, EdgeMode::wrap, 40000},
    {SampleType::int16, EdgeMode::nearest, 0.5},
    {SampleType::uint16, EdgeMode::mirror, -1},
    {SampleType::uint8, EdgeMode::wrap, 256},
    {SampleType::float32, EdgeMode::mirror, 1e300},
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

// `count` samples of `type` starting `skew` samples past a 64-byte boundary, so that a kernel
// meets its rows at every alignment.
class Samples {
 public:
  Samples(SampleType type, std::size_t count, std::size_t skew)
      : bytes_per_sample_(sample_bytes(type)), storage_((count + skew) * bytes_per_sample_ + 64) {
    const auto address = reinterpret_cast<std::uintptr_t>(storage_.data());
    start_ = storage_.data() + (64 - address % 64) % 64 + skew * bytes_per_sample_;
  }
  std::byte* data() { return start_; }
  const std::byte* at(std::size_t index) const { return start_ + index * bytes_per_sample_; }
  std::byte* at(std::size_t index) { return start_ + index * bytes_per_sample_; }

 private:
  std::size_t bytes_per_sample_;
  std::vector<std::byte> storage_;
  std::byte* start_;
};

// A sample of any type as a double, which holds every value of each type (NaN as a NaN).
double value_of(SampleType type, const std::byte* sample) {
  const auto as = [sample]<typename T>(T) {
    T value;
    std::memcpy(&value, sample, sizeof value);
    return static_cast<double>(value);
  };
  switch (type) {
    case SampleType::int16: return as(std::int16_t{});
    case SampleType::uint16: return as(std::uint16_t{});
    case SampleType::uint8: return as(std::uint8_t{});
    case SampleType::float32: return as(float{});
  }
  return 0;
}

void store(SampleType type, double value, std::byte* sample) {
  const auto as = [sample]<typename T>(T converted) {
    std::memcpy(sample, &converted, sizeof converted);
  };
  switch (type) {
    case SampleType::int16: return as(static_cast<std::int16_t>(value));
    case SampleType::uint16: return as(static_cast<std::uint16_t>(value));
    case SampleType::uint8: return as(static_cast<std::uint8_t>(value));
    case SampleType::float32: return as(static_cast<float>(value));
  }
}

// The ends of each type's finite range.
double lowest(SampleType type) {
  switch (type) {
    case SampleType::int16: return INT16_MIN;
    case SampleType::uint16:
    case SampleType::uint8: return 0;
    case SampleType::float32: return -std::numeric_limits<float>::max();
  }
  return 0;
}

double highest(SampleType type) {
  switch (type) {
    case SampleType::int16: return INT16_MAX;
    case SampleType::uint16: return UINT16_MAX;
    case SampleType::uint8: return UINT8_MAX;
    case SampleType::float32: return std::numeric_limits<float>::max();
  }
  return 0;
}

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

// Whether a cell holding `value` holds no data.
bool marked(const Variant& variant, double value) {
  if (!variant.nodata) return false;
  if (variant.type != SampleType::float32) return value == *variant.nodata;
  if (std::isnan(*variant.nodata)) return std::isnan(value);
  const bool in_range =
      std::abs(*variant.nodata) <= std::numeric_limits<float>::max() || std::isinf(*variant.nodata);
  return in_range && value == static_cast<float>(*variant.nodata);
}

// The definition cell by cell: the neighbours (those holding data, when nodata is set) summed
// in double from zero in the order up, left, right, down, divided by 4 or their count; C++
// integer division truncating toward zero for the integer types, rounded once to float32.
void reference_pass(const Samples& source, Size size, const Variant& variant, Samples& result) {
  const auto value = [&](std::int32_t column, std::int32_t row) {
    return value_of(variant.type, source.at(static_cast<std::size_t>(row) * size.width + column));
  };
  for (std::int32_t row = 0; row < size.height; ++row) {
    for (std::int32_t column = 0; column < size.width; ++column) {
      const double cell = value(column, row);
      const double neighbours[] = {value(column, inside(row - 1, size.height, variant.edges)),
                                   value(inside(column - 1, size.width, variant.edges), row),
                                   value(inside(column + 1, size.width, variant.edges), row),
                                   value(column, inside(row + 1, size.height, variant.edges))};
      double sum = 0;
      std::int32_t count = 0;
      for (const double neighbour : neighbours) {
        if (marked(variant, neighbour)) continue;
        sum += neighbour;
        ++count;
      }
      const std::int32_t divisor = variant.nodata ? count : 4;
      const bool keeps = marked(variant, cell) || count == 0;
      double mean = sum / divisor;
      if (variant.type != SampleType::float32) {
        mean = static_cast<double>(static_cast<std::int64_t>(sum) / std::max(divisor, 1));
      }
      store(variant.type, keeps ? cell : mean,
            result.at(static_cast<std::size_t>(row) * size.width + column));
    }
  }
}

// Samples a kernel may round or scale wrongly: the ends of each integer range and around zero;
// for float32 both zeros and infinities, NaNs with payloads, the largest finite values (whose
// sums overflow float but not double), the smallest normal and the subnormals, and magnitudes
// so far apart that the order of the sum decides.
std::vector<std::uint32_t> boundary_bits(SampleType type) {
  switch (type) {
    case SampleType::int16:
    case SampleType::uint16:
      return {0x8000, 0x8001, 0x8002, 0xFFFD, 0xFFFE, 0xFFFF, 0,
              1,      2,      3,      0x7FFE, 0x7FFF, 0x7FFD, 4};
    case SampleType::uint8: return {0, 1, 2, 3, 4, 5, 126, 127, 128, 129, 251, 252, 253, 254, 255};
    case SampleType::float32:
      return {0x00000000, 0x80000000, 0x7F800000, 0xFF800000, 0x7FC00000, 0xFFC00000,
              0x7F800001, 0x7FA5A5A5, 0xFFFFFFFF, 0x7F7FFFFF, 0xFF7FFFFF, 0x7F7FFFFE,
              0x00800000, 0x80800000, 0x00000001, 0x80000001, 0x007FFFFF, 0x3F800000,
              0xBF800000, 0x40400000, 0x7149F2CA, 0xF149F2CA, 0x0DA24260, 0x4B800001,
              0x4B800000, 0x3DCCCCCD, 0x3EAAAAAB, 0x5F000000, 0xDF000000, 0x33800000};
  }
  return {};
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
    if (!pass_takes(variant().type)) {
      GTEST_SKIP() << "this build's float math cannot smooth " << type_name(variant().type);
    }
  }

  const PassKernel& kernel() const { return pass_kernels()[std::get<0>(GetParam())]; }
  const Variant& variant() const { return std::get<1>(GetParam()); }
  SampleType type() const { return variant().type; }

  // The sample that marks nodata, in any of its forms: a NaN of any payload or either zero.
  void store_nodata(std::mt19937& generator, std::byte* sample) const {
    const double nodata = *variant().nodata;
    if (type() == SampleType::float32 && (std::isnan(nodata) || nodata == 0)) {
      const std::uint32_t sign = generator() % 2 << 31;
      const std::uint32_t rest = std::isnan(nodata) ? 0x7F800000 | (generator() % 0x7FFFFF + 1) : 0;
      const std::uint32_t bits = sign | rest;
      std::memcpy(sample, &bits, 4);
      return;
    }
    store(type(), std::isinf(nodata) ? nodata : std::clamp(nodata, lowest(type()), highest(type())),
          sample);
  }

  // Random bits, values of the size of elevations, or boundary samples.
  void store_random(std::mt19937& generator, bool boundary, std::byte* sample) const {
    const std::uint32_t bits = generator();
    if (boundary) {
      const std::vector<std::uint32_t> choices = boundary_bits(type());
      const std::uint32_t chosen = choices[bits % choices.size()];
      std::memcpy(sample, &chosen, sample_bytes(type()));
    } else if (type() == SampleType::float32 && bits % 4 != 0) {
      store(type(), std::uniform_real_distribution<double>(-5000, 5000)(generator), sample);
    } else {
      std::memcpy(sample, &bits, sample_bytes(type()));
    }
  }

  // With nodata, one cell in `voids_one_in` on average holds it.
  void fill(Samples& source, std::size_t cells, bool boundary, std::uint32_t seed,
            std::uint32_t voids_one_in) const {
    std::mt19937 generator(seed);
    for (std::size_t cell = 0; cell < cells; ++cell) {
      if (variant().nodata && generator() % voids_one_in == 0) {
        store_nodata(generator, source.at(cell));
      } else {
        store_random(generator, boundary, source.at(cell));
      }
    }
  }

  // The same sample, or NaN for NaN whatever its payload.
  bool same(const std::byte* produced, const std::byte* wanted) const {
    if (std::memcmp(produced, wanted, sample_bytes(type())) == 0) return true;
    return type() == SampleType::float32 && std::isnan(value_of(type(), produced)) &&
           std::isnan(value_of(type(), wanted));
  }

  void expect_same_as_reference(Size size, std::size_t source_skew, std::size_t result_skew,
                                bool boundary, std::uint32_t seed, std::uint32_t voids_one_in = 4,
                                std::optional<std::size_t> lone_void = std::nullopt) {
    const std::size_t cells = static_cast<std::size_t>(size.width) * size.height;
    Samples source(type(), cells, source_skew);
    Samples result(type(), cells, result_skew);
    Samples expected(type(), cells, 0);
    fill(source, cells, boundary, seed, voids_one_in);
    if (lone_void) {
      std::mt19937 generator(seed);
      store_nodata(generator, source.at(*lone_void));
    }
    smooth_pass_with(kernel(), {source.data(), size.width, size.height, type()}, result.data(),
                     {variant().edges, variant().nodata});
    reference_pass(source, size, variant(), expected);
    for (std::size_t at = 0; at < cells; ++at) {
      if (same(result.at(at), expected.at(at))) continue;
      ADD_FAILURE() << size.width << " x " << size.height << ", skews " << source_skew << " and "
                    << result_skew << (boundary ? ", boundary values" : ", random values")
                    << ": first mismatch at column " << at % size.width << ", row "
                    << at / size.width << ": " << value_of(type(), result.at(at)) << " instead of "
                    << value_of(type(), expected.at(at));
      return;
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

// Every start within a 64-byte line, for the source and the result apart.
TEST_P(AnyGrid, MatchesTheDefinitionAtEveryAlignment) {
  std::uint32_t seed = 100;
  const std::size_t skews = 64 / sample_bytes(type());
  for (const Size size : {Size{64, 3}, Size{100, 4}, Size{1024, 3}}) {
    for (std::size_t skew = 0; skew < skews; ++skew) {
      expect_same_as_reference(size, skew, skew, true, ++seed);
      expect_same_as_reference(size, skew, skews - 1 - skew, false, ++seed);
    }
  }
}

// Voids few and far between, so that rows without any lie beside rows with some, alone and a
// few in a row, in narrow rows and wide ones.
TEST_P(AnyGrid, MatchesTheDefinitionWithFewVoids) {
  if (!variant().nodata) GTEST_SKIP() << "no nodata, no voids";
  std::uint32_t seed = 200;
  for (const Size size :
       {Size{34, 40}, Size{65, 30}, Size{200, 20}, Size{1024, 24}, Size{4097, 9}}) {
    for (const std::uint32_t voids_one_in : {300u, 3000u}) {
      expect_same_as_reference(size, 1, 0, true, ++seed, voids_one_in);
    }
  }
}

// One void in a grid without others, in the first, a middle or the last row, at either end of
// the row and on either side of the seams between the stretches of 64 columns that the search
// for voids takes together.
TEST_P(AnyGrid, MatchesTheDefinitionAroundALoneVoid) {
  if (!variant().nodata) GTEST_SKIP() << "no nodata, no voids";
  std::uint32_t seed = 300;
  for (const Size size : {Size{34, 3}, Size{100, 4}, Size{4097, 3}}) {
    const std::int32_t last = size.width - 1;
    for (const std::int32_t column : {0, 1, 2, 31, 32, 33, 62, 63, 64, 65, last - 1, last}) {
      for (const std::int32_t row : {0, 1, size.height - 1}) {
        const auto at = static_cast<std::size_t>(row) * size.width + std::min(column, last);
        expect_same_as_reference(size, 0, 0, false, ++seed, UINT32_MAX, at);
      }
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

TEST(GridWithoutCells, HasNoBytes) {
  EXPECT_EQ((GridView{nullptr, 3, 5, SampleType::float32}.bytes()), 60u);
  EXPECT_EQ((GridView{nullptr, -3, 5, SampleType::float32}.bytes()), 0u);
  EXPECT_EQ((GridView{nullptr, 7, INT32_MIN, SampleType::uint8}.bytes()), 0u);
}

}  // namespace
}  // namespace gridsmooth::testing
