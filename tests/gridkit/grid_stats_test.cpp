// A grid's figures from its rows a band at a time are the whole grid's, for every sample type,
// nodata value, number of bins and band height, and so are those of a file read in rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/gridkit/memory_streams.h"
#include "tools/gridkit/core/grid_stats.h"
#include "tools/gridkit/core/row_stats.h"
#include "tools/gridkit/failure.h"

namespace gridkit {
namespace {

// Random values over the type's range, with some nodata cells and, for floats, NaN and both
// infinities.
SizedGrid random_values(GridSize size, SampleType type, double nodata) {
  const SampleTypeRow& row = sample_type_row(type);
  SizedGrid grid(size, type);
  // The fixed seed gives the same grid at each run, so a failure can be repeated.
  std::mt19937 random(7);
  // Floats are drawn from -1e6 to 1e6, not from their whole range.
  std::uniform_real_distribution<double> spread(row.is_integer ? row.lowest : -1e6,
                                                row.is_integer ? row.highest : 1e6);
  const double specials[] = {nodata, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
  for (std::size_t cell = 0; cell < grid.cells(); ++cell) {
    double value = row.is_integer ? std::floor(spread(random)) : spread(random);
    // Every eleventh cell from cell 3 on is special. For integers the remainder by 1 is 0, so it
    // is nodata. For floats the remainder by 4 chooses: cell 3 gets minus infinity, 14 infinity,
    // 25 NaN and 36 nodata.
    if (cell % 11 == 3) value = specials[cell % (row.is_integer ? 1 : 4)];
    grid.set_value(cell, value);
  }
  return grid;
}

// Copies whole rows out as a grid of their own. The caller keeps top + count within the grid's
// height; nothing here checks it.
SizedGrid rows_of(const SizedGrid& grid, std::int32_t top, std::int32_t count) {
  SizedGrid rows({grid.width(), count}, grid.type());
  const std::size_t row_bytes = grid.bytes().size() / std::size_t(grid.height());
  std::copy_n(grid.bytes().begin() + std::ptrdiff_t(row_bytes * std::size_t(top)),
              row_bytes * std::size_t(count), rows.bytes().begin());
  return rows;
}

GridStats stats_in_bands(const SizedGrid& grid, std::int32_t band, std::int32_t bins,
                         std::optional<double> nodata) {
  StatsCounter counter(grid.type(), bins, nodata);
  const auto each_band = [&](auto feed) {
    // The last band is cut to the rows that are left: 23 rows in bands of 7 come as 7, 7, 7 and 2.
    for (std::int32_t top = 0; top < grid.height(); top += band) {
      feed(rows_of(grid, top, std::min(band, grid.height() - top)));
    }
  };
  each_band([&](const SizedGrid& rows) { counter.add(rows); });
  // The second read must wait until the first has seen every row, and it feeds the same bands
  // again from the top.
  if (counter.needs_second_read())
    each_band([&](const SizedGrid& rows) { counter.add_again(rows); });
  return counter.result();
}

TEST(StatsCounter, GivesTheWholeGridsFiguresFromBandsOfRows) {
  const SampleType types[] = {SampleType::int16, SampleType::uint16, SampleType::uint8,
                              SampleType::float32};
  for (const SampleType type : types) {
    // Each value fits its type, so that planted cells hold it exactly: -32768 is the lowest int16,
    // and 200 fits uint8 too.
    const double nodata = type == SampleType::int16 ? -32768 : 200;
    const SizedGrid grid = random_values({37, 23}, type, nodata);
    // The grid is the same both times. With no nodata marked, the planted cells count as data.
    for (const std::optional<double> marked : {std::optional<double>(), std::optional(nodata)}) {
      // No bins at all, a few, and more bins than the 37 * 23 = 851 cells.
      for (const std::int32_t bins : {0, 7, 1000}) {
        const GridStats whole = grid_stats(grid, bins, marked);
        const std::string what = std::string(sample_type_row(type).name) + ", " +
                                 std::to_string(bins) + " bins, nodata " +
                                 (marked ? number_text(*marked) : "none");
        for (const std::int32_t band : {1, 3, 7, 23}) {
          // The figures must be equal, not merely close, so the result may not depend on where the
          // bands are cut. A band of 23 is the whole grid at once.
          EXPECT_EQ(stats_in_bands(grid, band, bins, marked), whole) << what << ", band " << band;
        }
        std::int64_t counted = 0;
        for (const HistogramBin& bin : whole.histogram) counted += bin.count;
        // Each data cell falls in exactly one bin, unless no bins were asked for.
        EXPECT_EQ(counted, bins == 0 ? 0 : whole.data_cells) << what;
        // No cell may be left out of both counts, NaN and the infinities included.
        EXPECT_EQ(whole.data_cells + whole.nodata_cells, std::int64_t(grid.cells())) << what;
      }
    }
  }
}

TEST(StatsOfRows, AreTheWholeGridsOfARawFileAndAFloatGridNeedsAnInputThatSeeks) {
  for (const RawLayout layout : {RawLayout{SampleType::int16, std::endian::big},
                                 RawLayout{SampleType::float32, std::endian::little}}) {
    // The 3 is planted in the grid, but both calls below are given no nodata value, so it is
    // counted as data.
    const SizedGrid grid = random_values({19, 13}, layout.type, 3);
    const Bytes file = encode_raw(grid, layout);
    for (const bool seeks : {true, false}) {
      const std::string what = raw_layout_name(layout) + (seeks ? ", seeking" : ", a pipe");
      testing::MemoryInput input(file, seeks);
      const std::unique_ptr<RowSource> source = open_raw_rows(input, {grid.size(), layout});
      // Float figures take a second read of the rows, which a pipe cannot give, so the refusal is
      // expected. The int16 grid is read from a pipe all the same.
      if (layout.type == SampleType::float32 && !seeks) {
        EXPECT_THROW(stats_of_rows(*source, 4, 16, std::nullopt), Failure) << what;
        continue;
      }
      const std::vector<GridStats> stats = stats_of_rows(*source, 4, 16, std::nullopt);
      // One entry a band, and a raw file here has one. The size is asserted first because the next
      // line indexes it.
      ASSERT_EQ(stats.size(), 1u) << what;
      EXPECT_EQ(stats[0], grid_stats(grid, 16, std::nullopt)) << what;
    }
  }
}

}  // namespace
}  // namespace gridkit
