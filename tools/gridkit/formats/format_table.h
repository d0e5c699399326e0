// Every grid format gridkit reads and writes, one row each, and the formats it knows only to
// refuse. Detection, the --format words, the help, the messages and the list in the man page all
// come from these rows, so a new format is one row and its reader and writer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tools/gridkit/formats/grid_rows.h"

namespace gridkit {

// The most bytes a file of a grid takes as gridkit writes it, at worst (samples that do not
// compress): every row of every band `per_row` bytes more than its samples, one byte more in
// every `growth` of those (0: none), and `fixed` bytes of headers.
struct FileBound {
  std::uint64_t per_row;
  std::uint64_t growth;
  std::uint64_t fixed;
};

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
  // The largest grids its files hold, as gridkit writes them: the most bytes of a row of one
  // band (in a strip, for TIFF), and the most bytes a file may take at worst, which must stay
  // within LARGEST_INPUT for gridkit to read it back whole.
  std::uint64_t largest_row;
  FileBound file_bound;
};

// Formats named so that gridkit can say what a file is, though it neither reads nor writes them.
struct ForeignFormat {
  std::string_view name;
  std::span<const std::string_view> extensions;
};

std::span<const FormatRow> format_rows();

// The most bytes a file of `format` takes for a grid of this size, type and number of bands.
std::uint64_t largest_file(GridFormat format, GridSize size, SampleType type, std::size_t bands);
// Throws FormatRefusal, naming the limit, when `format` cannot hold a grid of this size, type
// and number of bands as gridkit writes it: to be asked before any work is done for the grid.
// `in_tiles`: a TIFF written in tiles, whose rows no strip limits.
void check_grid_fits(GridFormat format, GridSize size, SampleType type, std::size_t bands,
                     bool in_tiles = false);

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
