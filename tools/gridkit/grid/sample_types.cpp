/*
 * Keeps the one table of sample types and answers from it: the row of a type, whether a value fits
 * a row, the names of chosen rows in a sentence. The table is constant, so calls may come in any
 * order. number_text alone does without it.
 */
#include "tools/gridkit/grid/sample_types.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tools/gridkit/failure.h"
#include "tools/gridkit/sentence.h"

namespace gridkit {

namespace {

constexpr std::uint16_t TIFF_UNSIGNED = 1;
constexpr std::uint16_t TIFF_SIGNED = 2;
constexpr std::uint16_t TIFF_FLOAT = 3;

constexpr SampleTypeRow SAMPLE_TYPE_ROWS[] = {
    {SampleType::int16, "int16", -32768, 32767, true, "i16", "i2", 16, TIFF_SIGNED, true},
    {SampleType::uint16, "uint16", 0, 65535, true, "u16", "u2", 16, TIFF_UNSIGNED, true},
    {SampleType::uint8, "uint8", 0, 255, true, "u8", "u1", 8, TIFF_UNSIGNED, true},
    {SampleType::float32, "float32", -std::numeric_limits<float>::max(),
     std::numeric_limits<float>::max(), false, "f32", "f4", 32, TIFF_FLOAT, false},
};

}  // namespace

std::span<const SampleTypeRow> sample_type_rows() { return SAMPLE_TYPE_ROWS; }

const SampleTypeRow& sample_type_row(SampleType type) {
  for (const SampleTypeRow& row : SAMPLE_TYPE_ROWS) {
    if (row.type == type) return row;
  }
  throw Failure("unknown sample type");
}

std::string number_text(double value) {
  char text[32];
  // The shortest text of a double takes at most 24 characters, so the buffer always has room and
  // the error code goes unread.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

bool type_holds(const SampleTypeRow& row, double value) {
  // NaN and infinities are settled first, as the range test below would turn them all away. For
  // int16, 32768 is out of range, and 0.5 fails because trunc makes it 0.
  if (!std::isfinite(value)) return !row.is_integer;
  return value >= row.lowest && value <= row.highest &&
         (!row.is_integer || std::trunc(value) == value);
}

std::string sample_type_names(bool (*take)(const SampleTypeRow& row), std::string_view last_joint) {
  std::vector<std::string> names;
  for (const SampleTypeRow& row : SAMPLE_TYPE_ROWS) {
    if (take(row)) names.emplace_back(row.name);
  }
  return in_a_sentence(names, last_joint);
}

}  // namespace gridkit
