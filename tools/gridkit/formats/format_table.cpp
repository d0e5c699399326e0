/*
 * Holds the table that ties each format to its extensions, signature, readers, writers and limits,
 * and answers lookups and builds message texts from it. Small adapters give the codecs the common
 * signatures the table needs. write_grid checks sample type, band count, row length and greatest
 * file size before it calls a row's writer, while create_grid_rows checks only type and bands
 * before it opens a row sink. Lookups return pointers and references into the table itself, which
 * callers may compare by address. The order of the rows is also the order of signature tests and
 * of the formats in messages.
 */
#include "tools/gridkit/formats/format_table.h"

#include <algorithm>
#include <vector>

#include "tools/gridkit/formats/quoted_text.h"
#include "tools/gridkit/formats/tiff_format.h"
#include "tools/gridkit/formats/tiff_rows.h"
#include "tools/gridkit/sentence.h"

namespace gridkit {

namespace {

// Raw bytes say nothing of their own shape, so size and layout come from the caller.
GridFile read_raw_file(ByteView bytes, const RawShape& raw) {
  return {decode_raw(bytes, raw.size, raw.layout), {}};
}
// Writes the first band only; write_grid has refused a grid of several bands before this runs.
Bytes write_raw_file(const GridFile& file, RawLayout layout) {
  return encode_raw(file.bands.first(), layout);
}

// Turns a reader that takes only bytes into the table's signature. Each READ makes a function of
// its own, whose address a row can hold; the raw shape is ignored because the file states its own.
template <auto READ>
GridFile read_plain_file(ByteView bytes, const RawShape&) {
  return {READ(bytes), {}};
}
// The counterpart for writers of a single band: the raw layout is ignored, and further bands must
// have been refused beforehand.
template <Bytes (*WRITE)(const SizedGrid&)>
Bytes write_plain_file(const GridFile& file, RawLayout) {
  return WRITE(file.bands.first());
}

GridFile read_tiff_file(ByteView bytes, const RawShape&) { return read_tiff(bytes); }
Bytes write_npy_file(const GridFile& file, RawLayout) { return write_npy(file.bands); }
// A grid that brings no TIFF layout of its own is written with the default one.
Bytes write_tiff_file(const GridFile& file, RawLayout) {
  return write_tiff(file.bands, file.geo, file.tiff_layout.value_or(TiffLayout{}),
                    nodata_of(file, std::nullopt));
}

constexpr SampleType EVERY_TYPE[] = {SampleType::int16, SampleType::uint16, SampleType::uint8,
                                     SampleType::float32};
// Unsigned pixels of 8 or 16 bits; a signed grid is stored shifted by 32768 and marked so.
constexpr SampleType PIXEL_TYPES[] = {SampleType::int16, SampleType::uint16, SampleType::uint8};

// Raw grids have no extension of their own; these are the ones they go by (gridsmooth's .dat,
// SRTM's .hgt, terrain editors' .r16).
constexpr std::string_view RAW_EXTENSIONS[] = {"raw", "dat", "bin", "r16", "hgt"};
// Extensions are listed in the order messages show them. The rows keep spans onto these arrays, so
// the arrays must last as long as the table.
constexpr std::string_view PNG_EXTENSIONS[] = {"png"};
constexpr std::string_view PGM_EXTENSIONS[] = {"pgm"};
constexpr std::string_view NPY_EXTENSIONS[] = {"npy"};
constexpr std::string_view TIFF_EXTENSIONS[] = {"tif", "tiff"};

// A row of any length: no format but TIFF limits it below a whole grid.
constexpr std::uint64_t ANY_ROW = GRID_BYTE_LIMIT;

// libtiff writes a strip through one buffer of the strip and a tenth more, which may not pass
// the largest block it takes (GRID_BYTE_LIMIT, tiff_memory.cpp); a strip holds a row at least.
constexpr std::uint64_t largest_tiff_strip() {
  // Ten elevenths of the limit, rounded down, always fits, but the rounding may leave room for a
  // little more, which the loop takes up. With a limit of 100 it starts at 90, accepts 91 (91 + 9
  // = 100) and stops because 92 + 9 = 101.
  std::uint64_t strip = GRID_BYTE_LIMIT * 10 / 11;
  while ((strip + 1) + (strip + 1) / 10 <= GRID_BYTE_LIMIT) ++strip;
  return strip;
}

// PNG: a filter byte before every row; deflate's stored blocks (5 bytes in 16 KiB) and libspng's
// IDAT chunks (12 bytes in 8 KiB) add under 0.2 %; the signature, header, text and end chunks.
// PGM's header (with the comment that marks a signed grid) and NPY's (padded to 64 bytes) are
// short; deflate in TIFF strips adds 0.04 %, and the tags with GDAL's metadata stay within a MiB.
constexpr FileBound RAW_FILE{0, 0, 0};
// The bounds read as bytes added to each row, the divisor of the proportional growth (0 for none),
// and bytes added once. Here 1/256 is about 0.39 %, comfortably above the 0.2 % estimated.
constexpr FileBound PNG_FILE{1, 256, 256};
constexpr FileBound PGM_FILE{0, 0, 128};
constexpr FileBound NPY_FILE{0, 0, 128};
// One part in 1024 is about 0.1 %, above the 0.04 % estimated, and the fixed part is the whole MiB
// allowed for tags.
constexpr FileBound TIFF_FILE{0, 1024, 1 << 20};

// Initialisers are positional, so a new row must keep the order of FormatRow's fields. Raw's null
// signature keeps it out of detection by bytes, and its being the fallback is decided in
// format_detection.cpp.
const FormatRow FORMAT_ROWS[] = {
    {GridFormat::raw, "raw", "raw", RAW_EXTENSIONS, nullptr, read_raw_file, write_raw_file,
     EVERY_TYPE, false, false, open_raw_rows, create_raw_rows, ANY_ROW, RAW_FILE},
    {GridFormat::png, "png", "PNG", PNG_EXTENSIONS, starts_like_png, read_plain_file<read_png>,
     write_plain_file<write_png>, PIXEL_TYPES, false, false, open_png_rows, create_png_rows,
     ANY_ROW, PNG_FILE},
    {GridFormat::pgm, "pgm", "PGM", PGM_EXTENSIONS, starts_like_pgm, read_plain_file<read_pgm>,
     write_plain_file<write_pgm>, PIXEL_TYPES, false, false, open_pgm_rows, create_pgm_rows,
     ANY_ROW, PGM_FILE},
    {GridFormat::npy, "npy", "NPY", NPY_EXTENSIONS, starts_like_npy, read_plain_file<read_npy>,
     write_npy_file, EVERY_TYPE, false, true, open_npy_rows, create_npy_rows, ANY_ROW, NPY_FILE},
    {GridFormat::tiff, "tiff", "TIFF", TIFF_EXTENSIONS, has_tiff_signature, read_tiff_file,
     write_tiff_file, EVERY_TYPE, true, true, open_tiff_rows, create_tiff_rows,
     largest_tiff_strip(), TIFF_FILE},
};

// The image and array formats a grid might be asked to be in.
constexpr std::string_view JPEG_EXTENSIONS[] = {"jpg", "jpeg"};
constexpr std::string_view JPEG_2000_EXTENSIONS[] = {"jp2"};
constexpr std::string_view GIF_EXTENSIONS[] = {"gif"};
constexpr std::string_view BMP_EXTENSIONS[] = {"bmp"};
constexpr std::string_view WEBP_EXTENSIONS[] = {"webp"};
constexpr std::string_view PPM_EXTENSIONS[] = {"ppm"};
constexpr std::string_view PBM_EXTENSIONS[] = {"pbm"};
constexpr std::string_view PNM_EXTENSIONS[] = {"pnm"};
constexpr std::string_view PAM_EXTENSIONS[] = {"pam"};
constexpr std::string_view EXR_EXTENSIONS[] = {"exr"};
constexpr std::string_view NPZ_EXTENSIONS[] = {"npz"};

// These are recognised by extension only: without a signature function, a JPEG under an unknown
// name is not detected as one.
constexpr ForeignFormat FOREIGN_FORMATS[] = {
    {"JPEG", JPEG_EXTENSIONS}, {"JPEG 2000", JPEG_2000_EXTENSIONS},
    {"GIF", GIF_EXTENSIONS},   {"BMP", BMP_EXTENSIONS},
    {"WebP", WEBP_EXTENSIONS}, {"PPM", PPM_EXTENSIONS},
    {"PBM", PBM_EXTENSIONS},   {"PNM", PNM_EXTENSIONS},
    {"PAM", PAM_EXTENSIONS},   {"OpenEXR", EXR_EXTENSIONS},
    {"NPZ", NPZ_EXTENSIONS},
};

bool has_extension(std::span<const std::string_view> extensions, std::string_view extension) {
  return std::ranges::any_of(
      extensions, [&](std::string_view known) { return equal_ignoring_case(extension, known); });
}

std::vector<std::string> dotted(std::span<const std::string_view> extensions) {
  std::vector<std::string> items;
  for (const std::string_view extension : extensions) items.push_back("." + std::string(extension));
  return items;
}

std::string names_of_types(std::span<const SampleType> types) {
  std::vector<std::string> names;
  for (const SampleType type : types) names.emplace_back(sample_type_row(type).name);
  return in_a_sentence(names, " and ");
}

// The alternatives are gathered from the table, so a new format that holds bands appears in the
// message by itself. They are given as --format words, ready to be typed: three bands sent to PNG
// are pointed to npy or tiff.
[[noreturn]] void refuse_bands(const FormatRow& row, std::size_t bands) {
  std::vector<std::string> holders;
  for (const FormatRow& other : FORMAT_ROWS) {
    if (other.holds_bands) holders.emplace_back(other.word);
  }
  throw FormatRefusal("a grid of " + std::to_string(bands) + " bands cannot be written as " +
                      std::string(row.name) + ", which holds one band: take one with --band N" +
                      (holders.empty() ? "" : ", or write " + in_a_sentence(holders, " or ")));
}

// Names both what the refused format holds and which formats hold this type. For float32 samples
// sent to PNG, the latter are raw, npy and tiff.
[[noreturn]] void refuse_sample_type(const FormatRow& row, SampleType type) {
  std::vector<std::string> holders;
  for (const FormatRow& other : FORMAT_ROWS) {
    if (std::ranges::find(other.holds, type) != other.holds.end()) holders.emplace_back(other.word);
  }
  const std::string name(sample_type_row(type).name);
  throw FormatRefusal("a grid of " + name + " samples cannot be written as " +
                      std::string(row.name) + ", which holds " + names_of_types(row.holds) + "; " +
                      in_a_sentence(holders, " and ") + " hold " + name);
}

std::string shape_text(GridSize size, SampleType type, std::size_t bands) {
  return "a " + std::to_string(size.width) + " x " + std::to_string(size.height) + " grid of " +
         (bands > 1 ? std::to_string(bands) + " bands of " : "") +
         std::string(sample_type_row(type).name) + " samples";
}

}  // namespace

// An upper bound, worked out before anything is encoded. Widening to 64 bits comes before the
// multiplication, so a wide row does not wrap in 32 bits. For a 1000 x 1000 uint16 PNG, rows take
// 1000 * (2000 + 1) = 2001000 bytes, growth adds 7816 + 1 and the fixed part 256, which makes
// 2009073.
std::uint64_t largest_file(GridFormat format, GridSize size, SampleType type, std::size_t bands) {
  const FileBound& bound = format_row(format).file_bound;
  const std::uint64_t row_bytes = std::uint64_t(size.width) * sample_bytes(type);
  const std::uint64_t rows = bands * std::uint64_t(size.height) * (row_bytes + bound.per_row);
  // The zero test keeps formats without growth from dividing by zero; the added 1 makes up for the
  // division rounding down.
  return rows + (bound.growth == 0 ? 0 : rows / bound.growth + 1) + bound.fixed;
}

namespace {

// The type is tested first, so a grid that fails on both counts is refused for its sample type.
void check_format_holds(const FormatRow& row, SampleType type, std::size_t bands) {
  if (std::ranges::find(row.holds, type) == row.holds.end()) refuse_sample_type(row, type);
  if (bands > 1 && !row.holds_bands) refuse_bands(row, bands);
}

}  // namespace

// Throws a FormatRefusal for the first limit broken: type, bands, row length, then file size.
// Returning normally means the grid may be written.
void check_grid_fits(GridFormat format, GridSize size, SampleType type, std::size_t bands,
                     bool in_tiles) {
  const FormatRow& row = format_row(format);
  check_format_holds(row, type, bands);
  const std::string cannot =
      shape_text(size, type, bands) + " cannot be written as " + std::string(row.name) + ": ";
  const std::uint64_t row_bytes = std::uint64_t(size.width) * sample_bytes(type);
  // A strip must hold at least one whole row, so a long row can break the limit; a tile holds only
  // part of a wide row, so tiled output is exempt.
  if (row_bytes > row.largest_row && !in_tiles) {
    throw FormatRefusal(cannot + "its rows of " + std::to_string(row_bytes) +
                        " bytes are more than the " + std::to_string(row.largest_row) + " of the " +
                        "longest row gridkit writes in it");
  }
  // The comparison uses the bound, not the encoded size, so a grid that would have compressed to
  // less than the limit is refused as well.
  const std::uint64_t file_bytes = largest_file(format, size, type, bands);
  if (file_bytes > LARGEST_INPUT) {
    throw FormatRefusal(cannot + "its file may take " + std::to_string(file_bytes) +
                        " bytes, more than the " + std::to_string(LARGEST_INPUT) +
                        " gridkit reads back whole");
  }
}

std::span<const FormatRow> format_rows() { return FORMAT_ROWS; }
std::span<const ForeignFormat> foreign_formats() { return FOREIGN_FORMATS; }

// The reference stays valid for the whole run. A GridFormat value without a row ends in a Failure,
// not a FormatRefusal, since it is no fault of a file.
const FormatRow& format_row(GridFormat format) {
  for (const FormatRow& row : FORMAT_ROWS) {
    if (row.format == format) return row;
  }
  throw Failure("unknown grid format");
}

// Gives null for an extension no row lists, which lets callers go on to the foreign formats.
const FormatRow* row_of_extension(std::string_view extension) {
  for (const FormatRow& row : FORMAT_ROWS) {
    if (has_extension(row.extensions, extension)) return &row;
  }
  return nullptr;
}

const ForeignFormat* foreign_of_extension(std::string_view extension) {
  for (const ForeignFormat& foreign : FOREIGN_FORMATS) {
    if (has_extension(foreign.extensions, extension)) return &foreign;
  }
  return nullptr;
}

// The separator goes in front of every word but the first: with "|" the result is
// raw|png|pgm|npy|tiff.
std::string format_words(std::string_view separator) {
  std::string words;
  for (const FormatRow& row : FORMAT_ROWS) {
    words += (words.empty() ? "" : std::string(separator)) + std::string(row.word);
  }
  return words;
}

// The member pointer picks the spelling: &FormatRow::name gives PNG where &FormatRow::word gives
// png.
std::string formats_in_a_sentence(std::string_view FormatRow::*spelling, bool with_raw) {
  std::vector<std::string> items;
  for (const FormatRow& row : FORMAT_ROWS) {
    if (with_raw || row.format != GridFormat::raw) items.emplace_back(row.*spelling);
  }
  return in_a_sentence(items, " and ");
}

std::string extension_list(const FormatRow& row, std::string_view last_joint) {
  return in_a_sentence(dotted(row.extensions), last_joint);
}

std::string read_extension_list() {
  std::vector<std::string> items;
  for (const FormatRow& row : FORMAT_ROWS) {
    // A raw extension does not decide the format of a file being read, so it would mislead in this
    // list.
    if (row.format == GridFormat::raw) continue;
    const std::vector<std::string> of_row = dotted(row.extensions);
    items.insert(items.end(), of_row.begin(), of_row.end());
  }
  return in_a_sentence(items, " or ");
}

// Goes straight to the reader of the given format; extension and signature are not consulted.
GridFile read_grid(GridFormat format, ByteView bytes, const RawShape& raw) {
  return format_row(format).read(bytes, raw);
}

// The check comes before the writer because some writers drop what they cannot hold, such as bands
// after the first.
Bytes write_grid(GridFormat format, const GridFile& file, RawLayout raw_layout) {
  check_grid_fits(format, file.bands.size(), file.bands.type(), file.bands.count(),
                  is_tiled(file.tiff_layout));
  return format_row(format).write(file, raw_layout);
}

// Spares an encoding when the samples in memory already are the raw file. The view is of bytes
// held by `file`, which must therefore outlive it. An empty result is no failure: it means the
// grid has to go through write_grid.
std::optional<ByteView> grid_as_its_file(GridFormat format, const GridFile& file,
                                         RawLayout raw_layout) {
  if (format != GridFormat::raw || !is_held_as(file.bands.first(), raw_layout)) return {};
  // Only the first band's layout was tested above; this refuses a grid with more bands, so none is
  // silently lost.
  check_grid_fits(format, file.bands.size(), file.bands.type(), file.bands.count());
  return file.bands.first().bytes();
}

// Row length and file size are not tested here; a caller that needs those limits has to call
// check_grid_fits itself.
std::unique_ptr<RowSink> create_grid_rows(GridFormat format, ByteOutput& output,
                                          const GridHeader& header, RawLayout raw_layout) {
  const FormatRow& row = format_row(format);
  check_format_holds(row, header.type, std::size_t(header.bands));
  return row.create_rows(output, header, raw_layout);
}

}  // namespace gridkit
