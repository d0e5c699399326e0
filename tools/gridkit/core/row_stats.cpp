/*
 * Gives each band of a grid its own counter and feeds the counters from one forward walk over the
 * source, band after band from the top. If a counter asks for it, the source is rewound and walked
 * once more before the results are taken.
 */
#include "tools/gridkit/core/row_stats.h"

#include <algorithm>

#include "tools/gridkit/failure.h"

namespace gridkit {

namespace {

// Every row of every band, `band_rows` at a time, each to its band's counter by `feed`.
template <typename Feed>
void read_rows(RowSource& source, std::int32_t band_rows, Feed feed) {
  const GridHeader& header = source.header();
  for (std::int32_t band = 0; band < header.bands; ++band) {
    for (std::int32_t top = 0; top < header.size.height; top += band_rows) {
      // With 10 rows and `band_rows` 4 the reads take 4, 4 and 2 rows, so that none runs on into
      // the next band.
      feed(std::size_t(band), source.next_rows(std::min(band_rows, header.size.height - top)));
    }
  }
}

}  // namespace

std::vector<GridStats> stats_of_rows(RowSource& source, std::int32_t band_rows, std::int32_t bins,
                                     std::optional<double> nodata) {
  const GridHeader& header = source.header();
  std::vector<StatsCounter> counters(std::size_t(header.bands),
                                     StatsCounter(header.type, bins, nodata));
  read_rows(source, band_rows,
            [&](std::size_t band, const SizedGrid& rows) { counters[band].add(rows); });
  source.finish();
  if (std::ranges::any_of(counters, [](const StatsCounter& c) { return c.needs_second_read(); })) {
    if (!source.seeks()) {
      throw Failure(
          "a float grid's spread and histogram take a second read of its rows, and this input "
          "does not seek; give a file");
    }
    source.go_to_row(0);
    read_rows(source, band_rows, [&](std::size_t band, const SizedGrid& rows) {
      // Rows no counter needs are still read, to keep the source in step with `band`.
      if (counters[band].needs_second_read()) counters[band].add_again(rows);
    });
  }
  std::vector<GridStats> stats;
  for (const StatsCounter& counter : counters) stats.push_back(counter.result());
  return stats;
}

}  // namespace gridkit
