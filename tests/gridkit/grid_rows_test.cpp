// Grids read and written a band of rows at a time give the bytes and the refusals of the
// whole-grid readers and writers, for every format that has rows, in bands of every height,
// from inputs that seek and from inputs that do not.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/gridkit/memory_streams.h"
#include "tools/gridkit/formats/format_table.h"

namespace gridkit::testing {
namespace {

std::vector<const FormatRow*> rows_formats() {
  std::vector<const FormatRow*> formats;
  for (const FormatRow& row : format_rows()) {
    if (row.open_rows != nullptr) formats.push_back(&row);
  }
  return formats;
}

std::vector<SizedGrid> grids_of(const FormatRow& format) {
  std::vector<SizedGrid> grids;
  for (const SampleType type : format.holds) {
    for (const GridSize size :
         {GridSize{1, 1}, GridSize{1, 9}, GridSize{11, 1}, GridSize{37, 23}}) {
      grids.push_back(random_grid(size, type));
    }
  }
  return grids;
}

RawLayout layout_of(SampleType type) { return {type, std::endian::big}; }

std::string refusal_of(auto read) {
  try {
    read();
  } catch (const FormatRefusal& refusal) {
    return refusal.what();
  }
  return "no refusal";
}

// The grid read in bands of `band` rows.
SizedGrid read_in_bands(RowSource& source, std::int32_t band) {
  SizedGrid grid(source.header().size, source.header().type);
  std::size_t at = 0;
  for (std::int32_t row = 0; row < grid.height(); row += band) {
    const SizedGrid rows = source.next_rows(std::min(band, grid.height() - row));
    std::copy(rows.bytes().begin(), rows.bytes().end(), grid.bytes().begin() + at);
    at += rows.bytes().size();
  }
  source.finish();
  return grid;
}

TEST(GridRows, ReadInBandsAsTheWholeGridReaderReadsThem) {
  for (const FormatRow* format : rows_formats()) {
    for (const SizedGrid& grid : grids_of(*format)) {
      const RawShape shape{grid.size(), layout_of(grid.type())};
      const Bytes file = format->write({grid, {}}, shape.layout);
      const SizedGrid whole = format->read(file, shape).bands.first();
      for (const bool seeks : {true, false}) {
        for (const std::int32_t band : {1, 2, 5, grid.height()}) {
          MemoryInput input(file, seeks);
          const std::unique_ptr<RowSource> source = format->open_rows(input, shape);
          // A PGM's header has no length of its own: its rows are read where the input seeks.
          if (source == nullptr && !seeks && format->format == GridFormat::pgm) continue;
          ASSERT_NE(source, nullptr);
          EXPECT_TRUE(read_in_bands(*source, band) == whole)
              << format->word << " " << grid.width() << " x " << grid.height() << " band " << band
              << (seeks ? " seeking" : " in order");
        }
      }
    }
  }
}

TEST(GridRows, RowsAtAnyRowWhereTheInputSeeks) {
  for (const FormatRow* format : rows_formats()) {
    const SizedGrid grid = random_grid({7, 9}, format->holds.front());
    const RawShape shape{grid.size(), layout_of(grid.type())};
    const Bytes file = format->write({grid, {}}, shape.layout);
    MemoryInput input(file, true);
    const std::unique_ptr<RowSource> source = format->open_rows(input, shape);
    ASSERT_TRUE(source->seeks());
    for (const std::int32_t row : {8, 0, 4}) {
      source->go_to_row(row);
      const SizedGrid rows = source->next_rows(1);
      const std::size_t row_bytes = rows.bytes().size();
      EXPECT_TRUE(std::equal(rows.bytes().begin(), rows.bytes().end(),
                             grid.bytes().begin() + static_cast<std::ptrdiff_t>(row * row_bytes)))
          << format->word << " row " << row;
    }
  }
}

TEST(GridRows, WrittenInBandsAsTheWholeGridWriterWritesThem) {
  for (const FormatRow* format : rows_formats()) {
    for (const SizedGrid& grid : grids_of(*format)) {
      const RawLayout layout = layout_of(grid.type());
      for (const std::int32_t band : {1, 3, grid.height()}) {
        MemoryOutput output;
        const std::unique_ptr<RowSink> sink =
            format->create_rows(output, {grid.size(), grid.type(), 1, {}}, layout);
        for (std::int32_t row = 0; row < grid.height(); row += band) {
          const std::int32_t rows = std::min(band, grid.height() - row);
          SizedGrid part({grid.width(), rows}, grid.type());
          const std::size_t row_bytes = part.bytes().size() / static_cast<std::size_t>(rows);
          std::copy_n(grid.bytes().begin() + static_cast<std::ptrdiff_t>(row * row_bytes),
                      part.bytes().size(), part.bytes().begin());
          sink->write_rows(part);
        }
        sink->finish();
        EXPECT_EQ(output.bytes(), format->write({grid, {}}, layout))
            << format->word << " " << grid.width() << " x " << grid.height() << " band " << band;
      }
    }
  }
}

// A file cut short or with bytes past its grid is refused as the whole-grid reader refuses
// it, when it is opened where the input seeks and when the rows run out where it does not.
TEST(GridRows, RefuseWhatTheWholeGridReaderRefuses) {
  for (const FormatRow* format : rows_formats()) {
    const SizedGrid grid = random_grid({6, 4}, format->holds.front());
    const RawShape shape{grid.size(), layout_of(grid.type())};
    const Bytes file = format->write({grid, {}}, shape.layout);
    Bytes longer = file;
    longer.push_back(0);
    const Bytes shorter(file.begin(), file.end() - 1);
    for (const Bytes& bad : {longer, shorter}) {
      const std::string expected = refusal_of([&] { format->read(bad, shape); });
      for (const bool seeks : {true, false}) {
        MemoryInput input(bad, seeks);
        EXPECT_EQ(refusal_of([&] {
                    const std::unique_ptr<RowSource> source = format->open_rows(input, shape);
                    // A source left to the whole-grid reader (a PGM's in order) is refused there.
                    if (source != nullptr) read_in_bands(*source, 1);
                    if (source == nullptr) format->read(bad, shape);
                  }),
                  expected)
            << format->word << " of " << bad.size() << " bytes"
            << (seeks ? " seeking" : " in order");
      }
    }
  }
}

// A PGM's pixels are held to its maxval band by band, as the whole-grid reader holds them.
TEST(GridRows, RefuseAPgmPixelAboveItsMaxval) {
  for (const std::string header : {"P5 2 3 100\n", "P5\n# made by hand\n2 3\n1000\n"}) {
    Bytes file(header.begin(), header.end());
    const std::size_t pixel_bytes = header.ends_with("1000\n") ? 2 : 1;
    file.resize(file.size() + 6 * pixel_bytes, 7);
    file.back() = 0xFF;
    const std::string expected = refusal_of([&] { format_row(GridFormat::pgm).read(file, {}); });
    ASSERT_NE(expected.find("above its maxval"), std::string::npos) << expected;
    MemoryInput input(file, true);
    const std::unique_ptr<RowSource> source = format_row(GridFormat::pgm).open_rows(input, {});
    ASSERT_NE(source, nullptr) << header;
    EXPECT_EQ(refusal_of([&] { read_in_bands(*source, 1); }), expected) << header;
  }
}

// The chunks of a PNG with its text chunk moved after its image data.
Bytes with_text_after_image(const Bytes& png) {
  Bytes head(png.begin(), png.begin() + 8);
  Bytes text;
  Bytes rest;
  for (std::size_t at = 8; at < png.size();) {
    const std::size_t length = (std::size_t{png[at]} << 24) | (std::size_t{png[at + 1]} << 16) |
                               (std::size_t{png[at + 2]} << 8) | png[at + 3];
    const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const auto first = png.begin() + static_cast<std::ptrdiff_t>(at);
    const auto end = first + static_cast<std::ptrdiff_t>(length + 12);
    Bytes& into = type == "tEXt" ? text : type == "IHDR" ? head : rest;
    if (type == "IEND") into.insert(into.end(), text.begin(), text.end());
    into.insert(into.end(), first, end);
    at += length + 12;
  }
  head.insert(head.end(), rest.begin(), rest.end());
  return head;
}

// Read in rows as unsigned before the mark of a signed grid comes, a PNG is refused, not read
// wrong.
TEST(GridRows, RefuseAPngMarkedSignedAfterItsImage) {
  SizedGrid grid({3, 2}, SampleType::int16);
  grid.set_value(0, -5);
  const Bytes file = with_text_after_image(format_row(GridFormat::png).write({grid, {}}, {}));
  ASSERT_TRUE(format_row(GridFormat::png).read(file, {}).bands.first() == grid);
  MemoryInput input(file, true);
  const std::unique_ptr<RowSource> source = format_row(GridFormat::png).open_rows(input, {});
  ASSERT_NE(source, nullptr);
  EXPECT_NE(refusal_of([&] { read_in_bands(*source, 2); }).find("marks its pixels as signed"),
            std::string::npos);
}

// Its rows spread through the file, a Fortran-order array is read by the whole-grid reader.
TEST(GridRows, LeaveAFortranOrderNpyToTheWholeGridReader) {
  const std::string header =
      "{'descr': '<i2', 'fortran_order': True, 'shape': (2, 3), }                          \n";
  Bytes file = {0x93, 'N', 'U', 'M', 'P', 'Y', 1, 0, static_cast<std::uint8_t>(header.size()), 0};
  file.insert(file.end(), header.begin(), header.end());
  file.resize(file.size() + 12);
  MemoryInput input(file, true);
  EXPECT_EQ(format_row(GridFormat::npy).open_rows(input, {}), nullptr);
}

}  // namespace
}  // namespace gridkit::testing
