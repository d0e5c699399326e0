// gridkit's sample types, one row each: what a type holds and how every format spells it. The
// readers, writers and options take what they need from a type's row, so a new type is a row
// (and its pass in the kernel table).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "grid/smooth_pass.h"

namespace gridkit {

using gridsmooth::SampleType;

struct SampleTypeRow {
  SampleType type;
  std::string_view name;  // as --type and messages spell it
  double lowest;          // the range of its values (of its finite values, for floats)
  double highest;
  bool is_integer;
  std::string_view raw_word;  // raw layouts: the word, then "le" or "be" unless one byte long
  std::string_view npy_code;  // NPY dtype: '<' or '>' (or '|' for one byte), then the code
  std::uint16_t tiff_bits;    // TIFF BitsPerSample
  std::uint16_t tiff_format;  // TIFF SampleFormat: 1 unsigned, 2 signed, 3 floating point
  bool in_png_and_pgm;        // as their pixels (int16 shifted by 32768 and marked)
};

// int16 and uint16, which the 16-bit formats store each as the other shifted by 32768.
inline bool is_sixteen_bit_integer(SampleType type) {
  return type == SampleType::int16 || type == SampleType::uint16;
}

std::span<const SampleTypeRow> sample_type_rows();

// A value in messages and in GDAL_NODATA: the shortest text that reads back as it ("-9999",
// "0.5", "nan", "inf").
std::string number_text(double value);

// Whether a sample of the row's type holds `value` exactly: a whole number in an integer type's
// range; for float32 NaN, an infinity or a finite value in its range.
bool type_holds(const SampleTypeRow& row, double value);
const SampleTypeRow& sample_type_row(SampleType type);

// "int16, uint16, uint8 and float32"-like: the names of the types `take` says yes to, in a
// sentence ending in `last_joint`.
std::string sample_type_names(bool (*take)(const SampleTypeRow& row), std::string_view last_joint);

}  // namespace gridkit
