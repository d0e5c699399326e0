// Every grid format gridkit reads and writes, one row each, and the formats it knows only to
// refuse. Detection, the --format words, the help, the messages and the list in the man page all
// come from these rows, so a new format is one row and its reader and writer.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "tools/gridkit/formats/grid_rows.h"

namespace gridkit {

struct FormatRow {
  GridFormat format;
  std::string_view word;                         // as --format spells it
  std::string_view name;                         // as messages spell it
  std::span<const std::string_view> extensions;  // of a name in this format, in lower case
  bool (*has_signature)(ByteView bytes);         // none for raw, which has no signature
  GridFile (*read)(ByteView bytes, const RawShape& raw);
  Bytes (*write)(const GridFile& file, RawLayout raw_layout);
  std::span<const SampleType> holds;  // the sample types its files store as they are
  bool keeps_georeferencing;
  bool holds_bands;  // several bands in one file; the others hold one
  // Reading and writing a band of rows at a time; none where only whole grids are.
  OpenRows open_rows;
  CreateRows create_rows;
};

// Formats named so that gridkit can say what a file is, though it neither reads nor writes them.
struct ForeignFormat {
  std::string_view name;
  std::span<const std::string_view> extensions;
};

std::span<const FormatRow> format_rows();
std::span<const ForeignFormat> foreign_formats();
const FormatRow& format_row(GridFormat format);

// The row or the foreign format whose extension `extension` is (in any case), or none.
const FormatRow* row_of_extension(std::string_view extension);
const ForeignFormat* foreign_of_extension(std::string_view extension);

// The rows in words for the help and for messages: their words joined by `separator`
// ("raw|png|..."); their names or words in a sentence ("raw, PNG, ... and TIFF"), raw's among
// them or not; extensions in a sentence (".png, .pgm, ... or .tiff"), of one row (ending as
// `last_joint` says) or of every row but raw's, which name a format when a file is read.
std::string format_words(std::string_view separator);
std::string formats_in_a_sentence(std::string_view FormatRow::*spelling, bool with_raw);
std::string extension_list(const FormatRow& row, std::string_view last_joint = " or ");
std::string read_extension_list();

}  // namespace gridkit
