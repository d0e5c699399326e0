#include "tools/gridkit/core/streamed_passes.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "grid/smooth_rows.h"
#include "tools/gridkit/core/row_workers.h"

namespace gridkit {

namespace {

using gridsmooth::EdgeMode;

// A thread takes at least this many cells of a band, about half a millisecond of work: handing
// over fewer cost more than they save (a 128 MiB grid streamed in bands of 1.7 million cells ran
// a pass in 20 ms on 15 threads of 110 thousand cells each, in 11 ms on one).
constexpr std::int64_t FEWEST_CELLS_A_THREAD = 1 << 20;

// Rows `first` to `end` - 1 of a pass: of the grid itself, or for wrap edges the grid's rows
// before and after it as far as the passes to come reach (row -1 is the last row).
struct RowRange {
  std::int64_t first;
  std::int64_t end;
};

// The rows the pass `stage` (0 for the source) has: with wrap edges each pass has one fewer at
// each end than the one before, down to the grid's own rows after the last.
RowRange rows_of_stage(std::uint64_t stage, std::uint64_t passes, std::int32_t height,
                       EdgeMode edges) {
  if (edges != EdgeMode::wrap) return {0, height};
  const auto beyond = static_cast<std::int64_t>(passes - stage);
  return {-beyond, height + beyond};
}

// A pass's source rows, a band and the two rows it needs before it, and its result rows made
// as the rows below them come.
class Stage {
 public:
  Stage(const gridsmooth::RowPass& pass, std::size_t row_bytes, std::int32_t band_rows, RowRange in,
        RowRange out, std::int32_t height, EdgeMode edges)
      : pass_(pass),
        row_bytes_(row_bytes),
        capacity_(band_rows + 2),
        rows_(static_cast<std::size_t>(capacity_) * row_bytes),
        in_(in),
        out_(out),
        height_(height),
        edges_(edges),
        first_(in.first),
        end_(in.first),
        next_(out.first) {}

  // How many source rows it takes now, making room for them.
  std::int32_t room() {
    const std::int64_t keep_from = std::max(next_ - 1, in_.first);
    if (keep_from > first_) {
      std::memmove(rows_.data(), row(keep_from),
                   static_cast<std::size_t>(end_ - keep_from) * row_bytes_);
      first_ = keep_from;
    }
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(capacity_ - (end_ - first_), in_.end - end_));
  }

  // Where `count` more source rows go, which must be at most room().
  std::uint8_t* place_for(std::int32_t count) {
    std::uint8_t* place = row(end_);
    end_ += count;
    return place;
  }

  // Result rows whose source rows below have come.
  std::int32_t ready() const {
    const std::int64_t last_ready = end_ == in_.end ? out_.end : std::min(out_.end, end_ - 1);
    return static_cast<std::int32_t>(std::max<std::int64_t>(last_ready - next_, 0));
  }

  // The next `count` result rows (at most ready()) into `out`, their rows split among `workers`.
  void smooth_into(std::uint8_t* out, std::int32_t count, RowWorkers& workers) {
    const std::int64_t first = next_;
    const auto fewest = static_cast<std::int32_t>(std::max<std::int64_t>(
        FEWEST_CELLS_A_THREAD * 2 / static_cast<std::int64_t>(row_bytes_), 1));
    workers.split(count, fewest, [&](std::int32_t from, std::int32_t to) {
      for (std::int32_t at = from; at < to; ++at) {
        const std::int64_t result_row = first + at;
        pass_.smooth_row(row(above(result_row)), row(result_row), row(below(result_row)),
                         out + static_cast<std::size_t>(at) * row_bytes_);
      }
    });
    next_ += count;
  }

 private:
  std::uint8_t* row(std::int64_t source_row) {
    return rows_.data() + static_cast<std::size_t>(source_row - first_) * row_bytes_;
  }
  // The rows beside a result row; past the grid's first and last rows, as the edge mode finds
  // them (wrap never goes past: its rows beyond the grid are there).
  std::int64_t above(std::int64_t result_row) const {
    return result_row - 1 >= in_.first ? result_row - 1
                                       : gridsmooth::neighbour_index(-1, height_, edges_);
  }
  std::int64_t below(std::int64_t result_row) const {
    return result_row + 1 < in_.end ? result_row + 1
                                    : gridsmooth::neighbour_index(height_, height_, edges_);
  }

  const gridsmooth::RowPass& pass_;
  std::size_t row_bytes_;
  std::int32_t capacity_;
  std::vector<std::uint8_t> rows_;
  RowRange in_;
  RowRange out_;
  std::int32_t height_;
  EdgeMode edges_;
  std::int64_t first_;  // the first source row held
  std::int64_t end_;    // one past the last
  std::int64_t next_;   // the next result row
};

// The source's rows of one band in the order the first stage takes them: for wrap, row -k is the
// band's row height - k, and row height + k its row k, read where the source seeks. The bands
// come one after another in the source's rows; `position` is the source's next row.
class Feed {
 public:
  Feed(RowSource& source, RowRange rows, std::int64_t band_first, std::int64_t& position)
      : source_(source),
        height_(source.header().size.height),
        next_(rows.first),
        rows_(rows),
        band_first_(band_first),
        position_(position) {}

  std::int64_t left() const { return rows_.end - next_; }

  void read_into(std::uint8_t* place, std::int32_t count) {
    while (count > 0) {
      const auto row = static_cast<std::int32_t>(((next_ % height_) + height_) % height_);
      const std::int32_t run = std::min(count, height_ - row);
      if (band_first_ + row != position_) {
        source_.go_to_row(static_cast<std::int32_t>(band_first_ + row));
      }
      const SizedGrid rows = source_.next_rows(run);
      std::memcpy(place, rows.bytes().data(), rows.bytes().size());
      place += rows.bytes().size();
      position_ = band_first_ + row + run;
      next_ += run;
      count -= run;
    }
  }

 private:
  RowSource& source_;
  std::int32_t height_;
  std::int64_t next_;
  RowRange rows_;
  std::int64_t band_first_;
  std::int64_t& position_;
};

std::vector<Stage> stages_of(const gridsmooth::RowPass& pass, const GridHeader& header,
                             std::size_t row_bytes, const StreamedPasses& run) {
  std::vector<Stage> stages;
  stages.reserve(run.passes);
  const std::int32_t height = header.size.height;
  for (std::uint64_t stage = 0; stage < run.passes; ++stage) {
    stages.emplace_back(
        pass, row_bytes, run.band_rows, rows_of_stage(stage, run.passes, height, run.how.edges),
        rows_of_stage(stage + 1, run.passes, height, run.how.edges), height, run.how.edges);
  }
  return stages;
}

// Source rows into the first stage as it has room, and each stage's ready rows into the next as
// it has room; the last stage's rows ready to be written, at most a band.
std::int32_t move_through(std::vector<Stage>& stages, Feed& feed, std::int32_t band_rows,
                          RowWorkers& workers) {
  const auto fed =
      static_cast<std::int32_t>(std::min<std::int64_t>(stages.front().room(), feed.left()));
  feed.read_into(stages.front().place_for(fed), fed);
  for (std::size_t stage = 0; stage + 1 < stages.size(); ++stage) {
    const std::int32_t moved = std::min(stages[stage].ready(), stages[stage + 1].room());
    stages[stage].smooth_into(stages[stage + 1].place_for(moved), moved, workers);
  }
  return std::min(stages.back().ready(), band_rows);
}

}  // namespace

std::uint64_t streamed_bytes(std::uint64_t row_bytes, std::uint64_t passes,
                             std::int32_t band_rows) {
  return (passes + 2) * (static_cast<std::uint64_t>(band_rows) + 2) * row_bytes;
}

std::int32_t band_rows_within(std::uint64_t memory, std::uint64_t row_bytes, std::uint64_t passes) {
  const std::uint64_t rows = memory / row_bytes / (passes + 2);
  if (rows < 3) return 0;
  const std::uint64_t largest = std::max<std::uint64_t>(LARGEST_BAND_BYTES / row_bytes, 1);
  return static_cast<std::int32_t>(std::min({rows - 2, largest, std::uint64_t{INT32_MAX}}));
}

void smooth_streamed(RowSource& source, RowSink& sink, const StreamedPasses& run) {
  const GridHeader& header = source.header();
  const std::int32_t width = header.size.width;
  const std::int32_t height = header.size.height;
  const std::size_t row_bytes =
      static_cast<std::size_t>(width) * gridsmooth::sample_bytes(header.type);
  const gridsmooth::RowPass pass(header.type, width, run.how);
  RowWorkers workers(run.threads);
  std::int64_t position = 0;
  // Every band a grid of its own, through stages of its own.
  for (std::int32_t band = 0; band < header.bands; ++band) {
    std::vector<Stage> stages = stages_of(pass, header, row_bytes, run);
    const std::int64_t band_first = std::int64_t{band} * height;
    Feed feed(source, rows_of_stage(0, run.passes, height, run.how.edges), band_first, position);
    for (std::int32_t written = 0; written < height;) {
      const std::int32_t done = stages.empty() ? std::min(run.band_rows, height - written)
                                               : move_through(stages, feed, run.band_rows, workers);
      if (done == 0) continue;
      SizedGrid band_rows({width, done}, header.type);
      if (stages.empty()) {
        feed.read_into(band_rows.bytes().data(), done);
      } else {
        stages.back().smooth_into(band_rows.bytes().data(), done, workers);
      }
      sink.write_rows(band_rows);
      written += done;
      if (run.progress) run.progress(band_first + written);
    }
  }
  source.finish();
  sink.finish();
}

}  // namespace gridkit
