
/*
 * Turns a TIFF's first image into bands of samples and the tags that go with them. The header is
 * read and checked first: the kind of pixels, codec, orientation, number of images and claimed
 * size each can refuse the file before memory for the grid is taken. Only then are the bands
 * decoded, straight into their grids or through a buffer of interleaved pixels. These steps work
 * on libtiff's current directory, so a function that moves to another must come back.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tools/gridkit/formats/tiff_fields.h"
#include "tools/gridkit/formats/tiff_format.h"
#include "tools/gridkit/formats/tiff_memory.h"
#include "tools/gridkit/formats/tiff_rows.h"
#include "tools/gridkit/sentence.h"

namespace gridkit {

namespace {

// The starting values stand wherever a tag is absent and libtiff supplies no default.
struct PixelLayout {
  std::uint16_t bits = 1;
  std::uint16_t samples_per_pixel = 1;
  std::uint16_t sample_format = SAMPLEFORMAT_UINT;
  std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
};

PixelLayout pixel_layout_of(TIFF* tiff) {
  PixelLayout layout;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samples_per_pixel);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &layout.sample_format);
  // Read without a default, for libtiff has none for this tag; a file that lacks it is taken as
  // grey with black as zero.
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric);
  return layout;
}

std::string photometric_name(std::uint16_t photometric) {
  switch (photometric) {
    case PHOTOMETRIC_MINISWHITE: return "grey with white as zero";
    case PHOTOMETRIC_RGB: return "RGB";
    case PHOTOMETRIC_PALETTE: return "palette colour";
    case PHOTOMETRIC_MASK: return "a transparency mask";
    case PHOTOMETRIC_SEPARATED: return "separated (CMYK) colour";
    case PHOTOMETRIC_YCBCR: return "YCbCr colour";
  }
  return "photometric interpretation " + std::to_string(photometric);
}

std::string sample_format_name(std::uint16_t sample_format) {
  switch (sample_format) {
    case SAMPLEFORMAT_UINT: return "unsigned integer";
    case SAMPLEFORMAT_INT: return "signed integer";
    case SAMPLEFORMAT_IEEEFP: return "floating-point";
    case SAMPLEFORMAT_VOID: return "untyped";
  }
  return "complex";
}

// Built from the table of sample types, so a type added there appears in the refusals without a
// change here.
std::string grid_pixels() {
  std::vector<std::string> kinds;
  for (const SampleTypeRow& row : sample_type_rows()) {
    kinds.push_back(std::to_string(row.tiff_bits) + "-bit " + sample_format_name(row.tiff_format) +
                    " (" + std::string(row.name) + ")");
  }
  return "a grid's bands are grey, or RGB(A) taken as data, of samples of " +
         in_a_sentence(kinds, " or ");
}

// Grey bands, or red, green and blue (and more) read as bands of data; other colour spaces
// mean something else by their samples.
bool holds_bands_of_data(const PixelLayout& layout) {
  return layout.photometric == PHOTOMETRIC_MINISBLACK ||
         (layout.photometric == PHOTOMETRIC_RGB && layout.samples_per_pixel >= 3);
}

// Returns the sample type of the grid the pixels make.
SampleType check_grid_pixels(const PixelLayout& layout) {
  const std::string GRID_PIXELS = grid_pixels();
  if (layout.samples_per_pixel == 0) {
    throw FormatRefusal("is a TIFF of 0 samples per pixel; " + GRID_PIXELS);
  }
  if (!holds_bands_of_data(layout)) {
    throw FormatRefusal("is a TIFF in " + photometric_name(layout.photometric) + "; " +
                        GRID_PIXELS);
  }
  for (const SampleTypeRow& row : sample_type_rows()) {
    // Bits alone do not settle the type: 32 of them may hold an integer or a float, so the sample
    // format must match too.
    if (layout.bits == row.tiff_bits && layout.sample_format == row.tiff_format) return row.type;
  }
  throw FormatRefusal("is a TIFF of " + std::to_string(layout.bits) + "-bit " +
                      sample_format_name(layout.sample_format) + " samples; " + GRID_PIXELS);
}

// Refuses what would decode wrongly or not at all: a codec left out of this libtiff, and rows or
// columns stored in another order, which would come out flipped or turned.
void check_readable(TIFF* tiff) {
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  if (TIFFIsCODECConfigured(compression) == 0) {
    throw FormatRefusal("is a TIFF compressed by method " + std::to_string(compression) +
                        ", which this build of libtiff cannot decode");
  }
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  if (orientation != ORIENTATION_TOPLEFT) {
    throw FormatRefusal("is a TIFF whose rows run in orientation " + std::to_string(orientation) +
                        "; gridkit reads the usual orientation 1, first row at the top");
  }
}

// Every band counts toward the most gridkit holds.
GridSize grid_size_of(TIFF* tiff, std::uint64_t pixel_bytes) {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  return checked_grid_size(width, height, pixel_bytes);
}

// Pixels of several samples, each band's sample after the other's, dealt out to the bands.
void deal_out(const Bytes& pixels, std::vector<SizedGrid>& bands) {
  const std::size_t sample = sample_bytes(bands.front().type());
  const std::size_t pixel = sample * bands.size();
  for (std::size_t band = 0; band < bands.size(); ++band) {
    std::uint8_t* samples = bands[band].bytes().data();
    for (std::size_t cell = 0; cell < bands[band].cells(); ++cell) {
      std::memcpy(samples + cell * sample, pixels.data() + cell * pixel + band * sample, sample);
    }
  }
}

std::vector<SizedGrid> read_bands(const TiffClient& client, const GridHeader& header) {
  // The number of bands came from a 16-bit tag, so the cast loses nothing.
  const auto count = static_cast<std::uint16_t>(header.bands);
  std::vector<SizedGrid> bands(count, SizedGrid(header.size, header.type));
  const std::size_t sample = sample_bytes(header.type);
  std::uint16_t planar = PLANARCONFIG_CONTIG;
  TIFFGetFieldDefaulted(client.tiff(), TIFFTAG_PLANARCONFIG, &planar);
  // A single band is stored alike in either arrangement and needs no dealing out. Separate planes
  // go straight into their grids, with one reader for all of them so that its buffers are reused.
  if (count == 1 || planar == PLANARCONFIG_SEPARATE) {
    TiffPlaneRows rows(client, header.size, sample);
    for (std::uint16_t band = 0; band < count; ++band) {
      rows.read(band, 0, header.size.height, bands[band].bytes().data());
    }
    return bands;
  }
  // Interleaved samples all lie in plane 0, read as pixels `count` samples wide. The buffer is as
  // large as all the bands together, so for a while the grid takes twice its memory.
  Bytes pixels(header.size.cells() * sample * count);
  TiffPlaneRows(client, header.size, sample * count).read(0, 0, header.size.height, pixels.data());
  deal_out(pixels, bands);
  return bands;
}

// The most one byte of each codec's data can become: none 1, PackBits 128 (a run of 128 in two
// bytes), LZW some 4096 (a 12-bit code for a string of up to 4094), Deflate 1032; zstd, LZMA and
// the others far more, bounded here by one 32768-byte run in a few bytes.
std::uint64_t most_expansion(std::uint16_t compression) {
  // These factors must not be too low, or check_claimed_size would refuse sound files that
  // compress very well; a factor too high only makes that check looser.
  switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 128;
    case COMPRESSION_LZW: return 4096;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 1032;
  }
  return 32768;
}

// The image data the file holds: every strip's or tile's stated length, none past the file's
// end.
std::uint64_t image_data_bytes(TIFF* tiff, std::uint64_t file_bytes) {
  const bool tiled = TIFFIsTiled(tiff) != 0;
  const std::uint32_t count = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
  std::uint64_t* lengths = nullptr;
  if (TIFFGetField(tiff, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &lengths) != 1 ||
      lengths == nullptr) {
    // With no lengths to go by the file counts as holding no data, and check_claimed_size then
    // refuses any grid that has cells.
    return 0;
  }
  std::uint64_t total = 0;
  // Each length is cut to the file's size and the loop ends once the total reaches it, so the sum
  // stays below twice that size and cannot wrap. In a file of 1000 bytes, lengths of 600 and 700
  // add up to 1300, and 1000 is returned.
  for (std::uint32_t index = 0; index < count && total < file_bytes; ++index) {
    total += std::min(lengths[index], file_bytes);
  }
  return std::min(total, file_bytes);
}

// A header claims what it likes; memory is taken for a grid only when the file's data could
// hold it, so a few bytes cannot take a gibibyte.
void check_claimed_size(TIFF* tiff, GridSize size, std::uint64_t pixel_bytes,
                        std::uint64_t file_bytes) {
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  const std::uint64_t grid_bytes = size.cells() * pixel_bytes;
  const std::uint64_t data = image_data_bytes(tiff, file_bytes);
  // A grid of 1000 x 1000 4-byte samples takes 4000000 bytes. Under deflate 3876 bytes of data
  // could just hold it, as 3876 * 1032 = 4000032, while 3875 are refused.
  if (data * most_expansion(compression) < grid_bytes) {
    throw FormatRefusal("is a TIFF that claims " + std::to_string(size.width) + " x " +
                        std::to_string(size.height) + " samples (" + std::to_string(grid_bytes) +
                        " bytes) in " + std::to_string(data) +
                        " bytes of image data, which cannot hold them: it is cut short or "
                        "damaged");
  }
}

// libtiff counts the values of a tag in 16 or 32 bits, as the tag's definition says.
template <typename Value>
std::vector<Value> array_tag(TIFF* tiff, ttag_t tag) {
  Value* values = nullptr;
  if (TIFFFieldReadCount(TIFFFieldWithTag(tiff, tag)) == TIFF_VARIABLE2) {
    std::uint32_t count = 0;
    if (TIFFGetField(tiff, tag, &count, &values) == 1) return {values, values + count};
  } else {
    std::uint16_t count = 0;
    if (TIFFGetField(tiff, tag, &count, &values) == 1) return {values, values + count};
  }
  return {};
}

// Tells an absent tag from one with empty text, which matters for nodata; the other callers turn
// absence into an empty string.
std::optional<std::string> text_tag(TIFF* tiff, ttag_t tag) {
  const char* text = nullptr;
  if (TIFFGetField(tiff, tag, &text) == 1 && text != nullptr) return std::string(text);
  return std::nullopt;
}

// Collects copies of the tags, so the result stays valid after the TIFF is closed. Extra samples
// keep the kinds the file states for them, such as alpha.
GeoTiffTags geotiff_tags_of(TIFF* tiff, const PixelLayout& layout) {
  GeoTiffTags tags;
  tags.rgb = layout.photometric == PHOTOMETRIC_RGB;
  std::uint16_t extras = 0;
  std::uint16_t* kinds = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extras, &kinds) == 1 && kinds != nullptr) {
    tags.extra_samples.assign(kinds, kinds + extras);
  }
  tags.tie_points = array_tag<double>(tiff, GEOTIFF_TIE_POINTS);
  tags.pixel_scale = array_tag<double>(tiff, GEOTIFF_PIXEL_SCALE);
  tags.transformation = array_tag<double>(tiff, GEOTIFF_TRANSFORMATION);
  tags.geo_keys = array_tag<std::uint16_t>(tiff, GEOTIFF_KEY_DIRECTORY);
  tags.geo_doubles = array_tag<double>(tiff, GEOTIFF_DOUBLE_PARAMS);
  tags.geo_ascii = text_tag(tiff, GEOTIFF_ASCII_PARAMS).value_or("");
  tags.nodata = text_tag(tiff, TIFFTAG_GDAL_NODATA);
  tags.metadata = parse_gdal_metadata(text_tag(tiff, TIFFTAG_GDAL_METADATA).value_or(""));
  return tags;
}

// A GeoTIFF's overviews and masks are pages of their own beside its image; another full image is
// refused, never read as if the first one were the whole file.
void check_one_page(TIFF* tiff) {
  constexpr std::uint32_t OVERVIEW_OR_MASK = FILETYPE_REDUCEDIMAGE | FILETYPE_MASK;
  // Counts the pages that are neither a reduced image nor a mask, from the current one on, and
  // stops at the second. An image with three overviews counts as 1, and a mask of an overview,
  // which has both bits set, is left out too.
  std::uint32_t images = 0;
  const tdir_t first = TIFFCurrentDirectory(tiff);
  do {
    std::uint32_t kind = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SUBFILETYPE, &kind);
    if ((kind & OVERVIEW_OR_MASK) == 0) ++images;
  } while (images < 2 && TIFFReadDirectory(tiff) == 1);
  if (images > 1) {
    throw FormatRefusal(
        "is a TIFF of several images (pages); gridkit reads a TIFF of one image, its overviews "
        "and masks aside");
  }
  // The walk has left libtiff on a later directory. Without this return, the size, the tags and
  // the samples would be read from an overview or mask.
  TIFFSetDirectory(tiff, first);
}

}  // namespace

// The order matters: the pixel check gives the type that the bytes per pixel need, and those give
// the size that is then held against the file's data. `file_bytes` is the length of the whole
// file, the limit for the lengths its tags state.
GridHeader read_tiff_header(TIFF* tiff, std::uint64_t file_bytes) {
  const PixelLayout layout = pixel_layout_of(tiff);
  const SampleType type = check_grid_pixels(layout);
  check_readable(tiff);
  check_one_page(tiff);
  const std::uint64_t pixel_bytes = sample_bytes(type) * layout.samples_per_pixel;
  const GridSize size = grid_size_of(tiff, pixel_bytes);
  check_claimed_size(tiff, size, pixel_bytes, file_bytes);
  return {size, type, layout.samples_per_pixel, geotiff_tags_of(tiff, layout),
          layout_of_tiff(tiff)};
}

GridFile read_tiff(ByteView bytes) {
  // The TIFF reads from `bytes` and stays open until the bands are decoded. It is still on its
  // first image then, as read_tiff_header leaves it there.
  const TiffMemory memory = TiffMemory::reading(bytes);
  const GridHeader header = read_tiff_header(memory.tiff(), bytes.size());
  return {GridBands(read_bands(memory.client(), header)), header.geo, header.tiff_layout};
}

}  // namespace gridkit
