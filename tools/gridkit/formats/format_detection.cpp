/*
 * Chooses the table row a grid is read or written with, then hands the work to that row's
 * functions. Both readers go through read_in_its_format, which lets a named format decide, then an
 * extension other than raw's, then the first bytes, and falls back to raw. The two output checks
 * look at the extension alone, since there are no bytes to examine yet. A format gridkit can only
 * name travels as a KnownFormat without a row, so that a refusal can still say what the file is.
 */
#include "tools/gridkit/formats/format_detection.h"

#include <string>

#include "tools/gridkit/formats/format_table.h"

namespace gridkit {

namespace {

using namespace std::string_literals;

// The most bytes a format's signature takes.
constexpr std::size_t SIGNATURE_BYTES = 16;

// What an extension or a signature says a file is: one of gridkit's formats, or another that
// it only names.
struct KnownFormat {
  std::string_view name;
  const FormatRow* row;  // none: neither read nor written by gridkit

  // Rows are compared by address, which works because each pointer leads into the one table in
  // format_table.cpp.
  bool operator==(const KnownFormat&) const = default;
};

std::optional<KnownFormat> format_of_extension(std::string_view extension) {
  if (const FormatRow* row = row_of_extension(extension)) return KnownFormat{row->name, row};
  if (const ForeignFormat* foreign = foreign_of_extension(extension)) {
    return KnownFormat{foreign->name, nullptr};
  }
  return std::nullopt;
}

// The first row whose signature matches wins, in table order. Raw has no signature function, so it
// is skipped here and is never the answer.
std::optional<KnownFormat> format_of_bytes(ByteView bytes) {
  for (const FormatRow& row : format_rows()) {
    if (row.has_signature != nullptr && row.has_signature(bytes))
      return KnownFormat{row.name, &row};
  }
  return std::nullopt;
}

std::string formats_read() {
  return "gridkit reads " + formats_in_a_sentence(&FormatRow::name, true) + " files";
}

// The row is used only if the bytes agree with the name or match no signature. A PNG file named
// x.tif is refused with the hint that --format png reads it, while a .png without a known
// signature still goes to the PNG reader, which judges it.
template <typename Read>
auto read_by_name(const KnownFormat& by_name, const std::optional<KnownFormat>& by_bytes,
                  Read read) {
  const std::string says_name = "its name says "s + std::string(by_name.name);
  if (by_bytes && by_bytes != by_name) {
    const std::string reads = by_bytes->row != nullptr
                                  ? " (--format " + std::string(by_bytes->row->word) +
                                        " reads it as " + std::string(by_bytes->name) + ")"
                                  : "";
    throw FormatRefusal("its first bytes say " + std::string(by_bytes->name) + ", but " +
                        says_name + reads);
  }
  if (by_name.row == nullptr) {
    throw FormatRefusal(says_name + "; " + formats_read() +
                        " (--format names the format whatever the name)");
  }
  return read(*by_name.row);
}

// `by_bytes` must have a row, as every result of format_of_bytes does. A refusal by the reader is
// thrown again with the reason the format was picked, because the name did not ask for it; other
// exceptions pass unchanged.
template <typename Read>
auto read_by_bytes(const KnownFormat& by_bytes, Read read) {
  const std::string says_bytes = "its first bytes say "s + std::string(by_bytes.name);
  try {
    return read(*by_bytes.row);
  } catch (const FormatRefusal& refusal) {
    throw FormatRefusal(says_bytes + ", and it " + refusal.what() +
                        " (--format raw reads it as raw)");
  }
}

// `read` of the format the file is in: named, or by its extension and its first bytes.
template <typename Read>
auto read_in_its_format(std::string_view extension, ByteView first_bytes,
                        std::optional<GridFormat> named, Read read) {
  if (named) return read(format_row(*named));
  const std::optional<KnownFormat> by_bytes = format_of_bytes(first_bytes);
  // Raw's extensions say nothing of a file read: a .dat may hold any format.
  const std::optional<KnownFormat> by_name = format_of_extension(extension);
  if (by_name && (by_name->row == nullptr || by_name->row->format != GridFormat::raw)) {
    return read_by_name(*by_name, by_bytes, read);
  }
  if (by_bytes) return read_by_bytes(*by_bytes, read);
  return read(format_row(GridFormat::raw));
}

}  // namespace

GridFile read_grid_file(std::string_view extension, ByteView bytes, std::optional<GridFormat> named,
                        const RawShape& raw) {
  return read_in_its_format(extension, bytes, named,
                            [&](const FormatRow& row) { return row.read(bytes, raw); });
}

std::unique_ptr<RowSource> open_grid_rows(std::string_view extension, ByteInput& input,
                                          std::optional<GridFormat> named, const RawShape& raw) {
  Bytes first_bytes(SIGNATURE_BYTES);
  // A file shorter than a signature leaves fewer bytes, so the signature tests never see the
  // buffer's unused tail.
  first_bytes.resize(input.read(first_bytes));
  // The row source must find the file from its first byte, so the bytes taken for the signature
  // are given back.
  input.seek(0);
  return read_in_its_format(extension, first_bytes, named, [&](const FormatRow& row) {
    return row.open_rows == nullptr ? nullptr : row.open_rows(input, raw);
  });
}

// A named format wins even over an extension that contradicts it. Without one, "jpg" is refused as
// "JPEG files" and an unknown "xyz" as ".xyz files".
GridFormat output_format_of_extension(std::string_view extension, std::optional<GridFormat> named) {
  if (named) return *named;
  if (extension.empty()) return GridFormat::raw;
  const std::optional<KnownFormat> known = format_of_extension(extension);
  if (known && known->row != nullptr) return known->row->format;
  const std::string what = known ? std::string(known->name) : "." + std::string(extension);
  throw FormatRefusal(
      "gridkit does not write " + what + " files; it writes raw (named " +
      extension_list(format_row(GridFormat::raw), ", ") + " or without an extension), " +
      formats_in_a_sentence(&FormatRow::word, false) + ", named by the extension or by --format");
}

// An unknown extension, or none, passes. "tif" is refused through its row and "jpg" because its
// missing row equals neither address.
void check_picture_extension(std::string_view extension) {
  const std::optional<KnownFormat> known = format_of_extension(extension);
  // Raw's extensions are anybody's; only another format's name is refused.
  if (!known || known->row == &format_row(GridFormat::png) ||
      known->row == &format_row(GridFormat::raw))
    return;
  throw FormatRefusal("a picture is written as a PNG file, not as " + std::string(known->name));
}

}  // namespace gridkit
