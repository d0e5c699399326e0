/*
 * Reads and writes numpy's .npy arrays as grids of one or more bands. On reading, npy_grid_of
 * checks the header and yields the type, shape, order and start of the data; read_npy then checks
 * the data's length, sorts the elements into bands and puts the samples in the machine's byte
 * order. On writing, npy_header_of builds a padded version 1.0 header and write_npy appends the
 * bands in little-endian order. Input that does not fit is refused by throwing FormatRefusal.
 */
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "tools/gridkit/formats/grid_formats.h"
#include "tools/gridkit/formats/npy_grid.h"
#include "tools/gridkit/formats/npy_header.h"
#include "tools/gridkit/formats/quoted_text.h"
#include "tools/gridkit/formats/sample_codes.h"
#include "tools/gridkit/sentence.h"

namespace gridkit {

namespace {

constexpr std::string_view MAGIC = "\x93NUMPY";
// numpy aligns the data to 64 bytes and leaves room after the dict for a longer first axis.
constexpr std::size_t ALIGNMENT = 64;
constexpr std::size_t GROWTH_DIGITS = 21;
// numpy refuses longer headers unless told to trust the file.
constexpr std::size_t LONGEST_HEADER = 10000;

struct HeaderSpan {
  std::size_t text_start;
  std::size_t text_length;
};

// Version 1 stores the header's length in 16 bits, versions 2 and 3 in 32.
HeaderSpan header_span(ByteView bytes) {
  // Ten bytes cover the magic string, the two version bytes and a 16-bit length, so the reads
  // below stay in bounds.
  if (bytes.size() < 10 || !starts_like_npy(bytes)) {
    throw FormatRefusal("is not a .npy file: it does not begin with \\x93NUMPY");
  }
  const std::uint8_t major = bytes[6];
  const std::uint8_t minor = bytes[7];
  if (major == 1 && minor == 0) return {10, load_little_endian(&bytes[8])};
  // Versions 2 and 3 need two bytes more; a file too short for them falls through to the refusal.
  // The upper half is widened before the shift so that it cannot overflow an int.
  if ((major == 2 || major == 3) && minor == 0 && bytes.size() >= 12) {
    return {12,
            load_little_endian(&bytes[8]) + (std::size_t{load_little_endian(&bytes[10])} << 16)};
  }
  throw FormatRefusal("is a .npy file of format version " + std::to_string(major) + "." +
                      std::to_string(minor) + "; gridkit reads versions 1.0, 2.0 and 3.0");
}

// Written as Python writes a tuple, with a comma after a single axis: (5,) but (3, 4).
std::string shape_text(const std::vector<std::uint64_t>& shape) {
  std::string text = "(";
  for (std::size_t axis = 0; axis < shape.size(); ++axis) {
    text += (axis == 0 ? "" : ", ") + std::to_string(shape[axis]);
  }
  return text + (shape.size() == 1 ? ",)" : ")");
}

// The sample type of a dtype: the byte order ('|' for one byte, as numpy writes it; '<' or '>'
// for any), then the type's code.
const SampleTypeRow* row_of_dtype(std::string_view descr) {
  // Also guarantees that descr[0] exists, on which npy_grid_of relies after checked_dtype.
  if (descr.size() < 2) return nullptr;
  const char order = descr[0];
  for (const SampleTypeRow& row : sample_type_rows()) {
    const bool one_byte = sample_bytes(row.type) == 1;
    if (descr.substr(1) == row.npy_code &&
        (order == '<' || order == '>' || (one_byte && order == '|'))) {
      return &row;
    }
  }
  return nullptr;
}

// Built from the table row_of_dtype searches, so a new sample type appears in the message by
// itself. One-byte types are listed with '|' alone, though '<' and '>' are accepted too.
std::string dtype_list() {
  std::vector<std::string> dtypes;
  for (const SampleTypeRow& row : sample_type_rows()) {
    const std::string code(row.npy_code);
    if (sample_bytes(row.type) == 1) {
      dtypes.push_back("'|" + code + "'");
    } else {
      dtypes.push_back("'<" + code + "'");
      dtypes.push_back("'>" + code + "'");
    }
  }
  return in_a_sentence(dtypes, " or ");
}

const SampleTypeRow& checked_dtype(const NpyHeader& header) {
  const SampleTypeRow* row = row_of_dtype(header.descr);
  if (row == nullptr) {
    throw FormatRefusal("holds an array of dtype " + quoted_excerpt(header.descr) +
                        "; a grid needs " +
                        sample_type_names([](const SampleTypeRow&) { return true; }, " or ") +
                        " (" + dtype_list() + ")");
  }
  return *row;
}

struct ArrayShape {
  std::size_t bands;
  GridSize size;
};

// (rows, columns) for one band, (bands, rows, columns) for several.
ArrayShape checked_grid_array(const NpyHeader& header) {
  const std::vector<std::uint64_t>& shape = header.shape;
  if (shape.size() != 2 && shape.size() != 3) {
    throw FormatRefusal("holds an array of shape " + shape_text(shape) +
                        "; a grid needs two axes (rows, columns), or three for several bands "
                        "(bands, rows, columns)");
  }
  const std::uint64_t bands = shape.size() == 3 ? shape[0] : 1;
  // Counted from the end, so both forms share the code: (3, 1024, 2048) gives 3 bands, 1024 rows
  // and 2048 columns. checked_grid_sides takes the columns first.
  const std::uint64_t rows = shape[shape.size() - 2];
  const std::uint64_t columns = shape[shape.size() - 1];
  if (bands == 0) throw FormatRefusal("holds an array of shape " + shape_text(shape) + ": no band");
  if (bands > GRID_BYTE_LIMIT) {
    throw FormatRefusal("holds an array of shape " + shape_text(shape) +
                        ", more bands than gridkit holds");
  }
  return {static_cast<std::size_t>(bands), checked_grid_sides(columns, rows)};
}

// As numpy.save writes the type: little-endian, '|' for one byte.
std::string dtype_written(SampleType type) {
  return (sample_bytes(type) == 1 ? "|" : "<") + std::string(sample_type_row(type).npy_code);
}

}  // namespace

bool starts_like_npy(ByteView bytes) {
  return bytes.size() >= MAGIC.size() && std::memcmp(bytes.data(), MAGIC.data(), MAGIC.size()) == 0;
}

// Looks at the header alone and leaves the length of the data to its caller, so bytes that stop at
// the header's end are enough.
NpyGrid npy_grid_of(ByteView bytes) {
  const HeaderSpan span = header_span(bytes);
  // header_span has made sure that text_start lies within the bytes, so the subtraction cannot
  // wrap; this test must precede the view of the text below.
  if (bytes.size() - span.text_start < span.text_length) {
    throw FormatRefusal("has a .npy header longer than the file");
  }
  if (span.text_length > LONGEST_HEADER) {
    throw FormatRefusal("has a .npy header of " + std::to_string(span.text_length) +
                        " bytes; numpy reads headers of up to " + std::to_string(LONGEST_HEADER));
  }
  const auto* text = reinterpret_cast<const char*>(bytes.data() + span.text_start);
  const NpyHeader header = parse_npy_header(std::string_view(text, span.text_length));
  const SampleTypeRow& row = checked_dtype(header);
  const auto [bands, size] = checked_grid_array(header);
  return {size,
          bands,
          row.type,
          header.fortran_order,
          header.descr[0] == '>' ? std::endian::big : std::endian::little,
          span.text_start + span.text_length,
          shape_text(header.shape)};
}

// Needs only the front of the file: 12 bytes do for every version read. The length is as the file
// states it, not yet held against LONGEST_HEADER.
std::size_t npy_header_length(ByteView prefix) {
  const HeaderSpan span = header_span(prefix);
  return span.text_start + span.text_length;
}

void refuse_npy_data_length(const NpyGrid& npy, std::uint64_t length) {
  throw FormatRefusal("has " + std::to_string(length) + " bytes of array data; a " + npy.shape +
                      " array of " + std::string(sample_type_row(npy.type).name) + " samples has " +
                      std::to_string(npy.size.cells() * npy.bands * sample_bytes(npy.type)));
}

GridBands read_npy(ByteView bytes) {
  const NpyGrid npy = npy_grid_of(bytes);
  const std::size_t count = npy.bands;
  const std::size_t sample = sample_bytes(npy.type);
  // Every band counts toward the most gridkit holds whole.
  const GridSize size =
      checked_grid_size(static_cast<std::uint64_t>(npy.size.width),
                        static_cast<std::uint64_t>(npy.size.height), count * sample);
  const ByteView data = bytes.subspan(npy.data_start);
  const std::size_t cells = size.cells();
  // The length must match exactly, so trailing bytes are refused like missing ones. Testing before
  // the bands are allocated keeps a short file with a huge shape from claiming memory.
  if (data.size() != cells * count * sample) refuse_npy_data_length(npy, data.size());
  std::vector<SizedGrid> bands(count, SizedGrid(size, npy.type));
  const auto width = static_cast<std::size_t>(size.width);
  const auto height = static_cast<std::size_t>(size.height);
  for (std::size_t element = 0; element < cells * count; ++element) {
    // In Fortran order the first index (the band, else the row) varies fastest.
    const std::size_t band = npy.fortran_order ? element % count : element / cells;
    const std::size_t row_and_column = npy.fortran_order ? element / count : element % cells;
    // For 2 bands of 2 rows by 3 columns, element 7 in Fortran order is band 7 % 2 = 1 with
    // row_and_column 3, so row 3 % 2 = 1, column 3 / 2 = 1 and cell 1 * 3 + 1 = 4. In C order it
    // is band 7 / 6 = 1, cell 1.
    const std::size_t cell = npy.fortran_order
                                 ? row_and_column % height * width + row_and_column / height
                                 : row_and_column;
    std::memcpy(&bands[band].bytes()[cell * sample], &data[element * sample], sample);
  }
  // The loop above copied the bytes as the file orders them, so this step must follow it.
  for (SizedGrid& band : bands) match_byte_order(band, npy.order);
  return GridBands(std::move(bands));
}

// An int16 grid of 1024 by 1024 has a dict of 65 characters; 17 spaces of growth room make 82, 35
// of padding 117 and the newline 118. With the 10 bytes in front, the data starts at 128, a
// multiple of 64.
Bytes npy_header_of(GridSize size, SampleType type, std::size_t bands) {
  const std::string first_axis =
      std::to_string(bands > 1 ? bands : static_cast<std::size_t>(size.height));
  const std::string bands_axis = bands > 1 ? first_axis + ", " : "";
  const std::string rows = bands > 1 ? std::to_string(size.height) : first_axis;
  std::string header = "{'descr': '" + dtype_written(type) +
                       "', 'fortran_order': False, 'shape': (" + bands_axis + rows + ", " +
                       std::to_string(size.width) + "), }";
  // A 64-bit number has at most 20 digits, so the subtraction cannot wrap.
  header.append(GROWTH_DIGITS - first_axis.size(), ' ');
  // The 4 stands for the version and length bytes, the 1 for the closing newline. The outer
  // remainder below adds nothing when the total is already aligned.
  const std::size_t unpadded = MAGIC.size() + 4 + header.size() + 1;
  header.append((ALIGNMENT - unpadded % ALIGNMENT) % ALIGNMENT, ' ');
  header += '\n';

  std::string prefix(MAGIC);
  // Version 1.0, then the length with its low byte first: 118 is 0x76, 0x00. A braced list is used
  // because a plain string literal would end at the first zero byte. The short dict always fits 16
  // bits.
  prefix += {'\x01', '\x00', static_cast<char>(header.size() & 0xFF),
             static_cast<char>(header.size() >> 8)};
  prefix += header;
  return Bytes(prefix.begin(), prefix.end());
}

Bytes write_npy(const GridBands& bands) {
  Bytes bytes = npy_header_of(bands.size(), bands.type(), bands.count());
  // Each band is copied, so the byte swap leaves the caller's grid alone. Whole bands one after
  // another are the C order of (bands, rows, columns).
  for (SizedGrid samples : bands) {
    match_byte_order(samples, std::endian::little);
    bytes.insert(bytes.end(), samples.bytes().begin(), samples.bytes().end());
  }
  return bytes;
}

}  // namespace gridkit
