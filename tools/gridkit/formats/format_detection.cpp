#include "tools/gridkit/formats/format_detection.h"

#include <algorithm>
#include <string>

#include "tools/gridkit/formats/quoted_text.h"
#include "tools/gridkit/formats/tiff_format.h"

namespace gridkit {

namespace {

using namespace std::string_literals;

struct KnownFormat {
  std::string_view name;             // as messages spell it
  std::optional<GridFormat> format;  // none: known, but neither read nor written by gridkit
  std::string_view word;             // the word of --format
};

constexpr KnownFormat PNG{"PNG", GridFormat::png, "png"};
constexpr KnownFormat PGM{"PGM", GridFormat::pgm, "pgm"};
constexpr KnownFormat NPY{"NPY", GridFormat::npy, "npy"};
constexpr KnownFormat TIFF{"TIFF", GridFormat::tiff, "tiff"};
// The image and array formats a grid might be asked to be in; a name with any other extension
// is raw.
constexpr KnownFormat JPEG{"JPEG", std::nullopt, ""}, GIF{"GIF", std::nullopt, ""},
    BMP{"BMP", std::nullopt, ""}, WEBP{"WebP", std::nullopt, ""},
    JPEG_2000{"JPEG 2000", std::nullopt, ""}, PPM{"PPM", std::nullopt, ""},
    PBM{"PBM", std::nullopt, ""}, PNM{"PNM", std::nullopt, ""}, PAM{"PAM", std::nullopt, ""},
    EXR{"OpenEXR", std::nullopt, ""}, NPZ{"NPZ", std::nullopt, ""};

struct Extension {
  std::string_view suffix;
  const KnownFormat& known;
};

constexpr Extension EXTENSIONS[] = {
    {"png", PNG},   {"pgm", PGM},       {"npy", NPY}, {"tif", TIFF}, {"tiff", TIFF}, {"jpg", JPEG},
    {"jpeg", JPEG}, {"jp2", JPEG_2000}, {"gif", GIF}, {"bmp", BMP},  {"webp", WEBP}, {"ppm", PPM},
    {"pbm", PBM},   {"pnm", PNM},       {"pam", PAM}, {"exr", EXR},  {"npz", NPZ},
};

constexpr std::string_view FORMATS_READ = "gridkit reads raw, PNG, PGM, NPY and TIFF files";

// Raw files have no extension of their own; these are the ones raw grids go by.
constexpr std::string_view RAW_EXTENSIONS[] = {"raw", "dat", "bin", "r16", "hgt"};

// The text after the last dot of the file name; empty for a name without one (a leading dot
// only hides a file).
std::string_view extension_of(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const std::string_view base = name.substr(slash == std::string_view::npos ? 0 : slash + 1);
  const std::size_t dot = base.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return base.substr(dot + 1);
}

const KnownFormat* format_of_name(std::string_view name) {
  const std::string_view suffix = extension_of(name);
  for (const Extension& extension : EXTENSIONS) {
    if (equal_ignoring_case(suffix, extension.suffix)) return &extension.known;
  }
  return nullptr;
}

bool names_raw(std::string_view name) {
  const std::string_view suffix = extension_of(name);
  return suffix.empty() || std::ranges::any_of(RAW_EXTENSIONS, [&](std::string_view raw) {
           return equal_ignoring_case(suffix, raw);
         });
}

constexpr std::string_view FORMATS_WRITTEN =
    "it writes raw (named .raw, .dat, .bin, .r16, .hgt or without an extension), png, pgm, npy "
    "and tiff, named by the extension or by --format";

const KnownFormat* format_of_bytes(ByteView bytes) {
  if (starts_like_png(bytes)) return &PNG;
  if (starts_like_pgm(bytes)) return &PGM;
  if (starts_like_npy(bytes)) return &NPY;
  if (has_tiff_signature(bytes)) return &TIFF;
  return nullptr;
}

GridFile read_by_name(const KnownFormat& by_name, const KnownFormat* by_bytes, ByteView bytes,
                      const RawShape& raw) {
  const std::string says_name = "its name says "s + std::string(by_name.name);
  if (by_bytes != nullptr && by_bytes != &by_name) {
    const std::string reads = by_bytes->format
                                  ? " (--format " + std::string(by_bytes->word) + " reads it as " +
                                        std::string(by_bytes->name) + ")"
                                  : "";
    throw FormatRefusal("its first bytes say " + std::string(by_bytes->name) + ", but " +
                        says_name + reads);
  }
  if (!by_name.format) {
    throw FormatRefusal(says_name + "; " + std::string(FORMATS_READ) +
                        " (--format names the format whatever the name)");
  }
  return read_grid(*by_name.format, bytes, raw);
}

GridFile read_by_bytes(const KnownFormat& by_bytes, ByteView bytes, const RawShape& raw) {
  const std::string says_bytes = "its first bytes say "s + std::string(by_bytes.name);
  if (!by_bytes.format) throw FormatRefusal(says_bytes + "; " + std::string(FORMATS_READ));
  try {
    return read_grid(*by_bytes.format, bytes, raw);
  } catch (const FormatRefusal& refusal) {
    throw FormatRefusal(says_bytes + ", and it " + refusal.what() +
                        " (--format raw reads it as raw)");
  }
}

}  // namespace

GridFile read_grid_file(std::string_view name, ByteView bytes, std::optional<GridFormat> named,
                        const RawShape& raw) {
  if (named) return read_grid(*named, bytes, raw);
  const KnownFormat* by_bytes = format_of_bytes(bytes);
  if (const KnownFormat* by_name = format_of_name(name)) {
    return read_by_name(*by_name, by_bytes, bytes, raw);
  }
  if (by_bytes != nullptr) return read_by_bytes(*by_bytes, bytes, raw);
  return read_grid(GridFormat::raw, bytes, raw);
}

GridFormat output_format(std::string_view name, std::optional<GridFormat> named) {
  if (named) return *named;
  const KnownFormat* known = format_of_name(name);
  if (known != nullptr && known->format) return *known->format;
  if (known == nullptr && names_raw(name)) return GridFormat::raw;
  const std::string what = known != nullptr ? std::string(known->name) + " files"
                                            : "." + std::string(extension_of(name)) + " files";
  throw Failure(std::string(name) + ": gridkit does not write " + what + "; " +
                std::string(FORMATS_WRITTEN));
}

void check_picture_name(std::string_view name) {
  const KnownFormat* known = format_of_name(name);
  if (known == nullptr || known == &PNG) return;
  throw Failure(std::string(name) + ": a picture is written as a PNG file, not as " +
                std::string(known->name));
}

}  // namespace gridkit
