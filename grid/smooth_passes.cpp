#include "grid/smooth_passes.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>

#include "grid/smooth_pass_kernels.h"
#include "grid/smooth_rows.h"
#include "grid/wake_signal.h"

namespace gridsmooth {

namespace {

// A thread waiting for a round spins (see SPINS_BEFORE_SLEEPING); once it has spun a few
// microseconds with the round not over, the band it waits for most likely belongs to a thread
// that has lost its core, and it looks for bands nobody has taken.
constexpr std::int32_t SPINS_BETWEEN_LOOKS = 1 << 7;

// A band's window of rows for a round of passes: a round smooths its band `depth` passes deep
// between two waits for the others, in rows of its own that stay in its core's cache, and
// needs as many rows around the band: each pass loses one at each side, except at a side of
// the grid whose edge is not wrapped, where the window ends and the edge mode rules.
constexpr std::size_t WINDOW_BYTES = std::size_t{512} << 10;
constexpr std::int32_t DEEPEST_ROUND = 8;
constexpr std::int32_t THINNEST_BAND = 8 * DEEPEST_ROUND;

// The passes in rounds of `depth`, each round from the grid the last one left into the other
// grid of the two, so that the last lands in `result`; a round of one pass goes from grid to
// grid directly.
class PassRounds {
 public:
  PassRounds(const GridView& source, void* result, void* spare, std::int64_t passes,
             std::int32_t bands, const PassOptions& options)
      : source_(source),
        result_(static_cast<std::byte*>(result)),
        spare_(static_cast<std::byte*>(spare)),
        options_(options),
        kernel_(chosen_pass_kernel()),
        row_pass_(source.type, source.width, options),
        passes_(passes),
        bands_(bands),
        row_bytes_(static_cast<std::size_t>(source.width) * sample_bytes(source.type)),
        depth_(round_depth()),
        rounds_((passes + depth_ - 1) / depth_) {}

  std::int64_t rounds() const { return rounds_; }

  // Room for the two windows of one thread's rounds.
  std::size_t scratch_bytes() const {
    return depth_ == 1 ? 0 : 2 * window_rows(depth_) * row_bytes_;
  }

  void smooth(std::int32_t band, std::int64_t round, std::byte* scratch) const {
    const GridView from = view_of(input_of(round));
    if (depth_ == 1) {
      smooth_rows(plan_pass(kernel_, from, output_of(round), options_), band_end(band - 1),
                  band_end(band));
    } else {
      smooth_in_window(band, round, from, scratch);
    }
  }

 private:
  // The deepest round whose window fits a core's cache, and one pass where the bands are too
  // thin for halos or alone (one band waits for no one).
  std::int32_t round_depth() const {
    const std::int32_t thinnest = band_end(0);
    const std::int32_t depth = std::clamp(thinnest / 4, 1, DEEPEST_ROUND);
    return bands_ > 1 && window_rows(depth) * row_bytes_ <= WINDOW_BYTES ? depth : 1;
  }

  // The rows of the widest window `depth` passes deep: bands differ by one row at most.
  std::size_t window_rows(std::int32_t depth) const {
    return static_cast<std::size_t>(band_end(0)) + 1 + 2 * static_cast<std::size_t>(depth);
  }

  // The first row after `band`.
  std::int32_t band_end(std::int32_t band) const {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(source_.height) * (band + 1) /
                                     bands_);
  }

  GridView view_of(const void* samples) const {
    GridView view = source_;
    view.samples = samples;
    return view;
  }

  const std::byte* input_of(std::int64_t round) const {
    return round == 0 ? static_cast<const std::byte*>(source_.samples) : output_of(round - 1);
  }

  std::byte* output_of(std::int64_t round) const {
    return (rounds_ - 1 - round) % 2 == 0 ? result_ : spare_;
  }

  const std::byte* row_of(const GridView& grid, std::int64_t row) const {
    const std::int64_t height = source_.height;
    const std::int64_t inside = ((row % height) + height) % height;
    return static_cast<const std::byte*>(grid.samples) +
           static_cast<std::size_t>(inside) * row_bytes_;
  }

  // Where a window's rows lie in the grid in order, its first pass reads them where they are and
  // its last writes the band straight into its place in the grid; across a wrapped edge, the
  // first pass reads the rows as the edge wraps them and the last writes the band row by row.
  // So no band copies rows, and none is slower than the others for it.
  void smooth_in_window(std::int32_t band, std::int64_t round, const GridView& from,
                        std::byte* scratch) const {
    const std::int32_t first = band_end(band - 1);
    const std::int32_t end = band_end(band);
    const auto passes =
        static_cast<std::int32_t>(std::min<std::int64_t>(depth_, passes_ - round * depth_));
    std::byte* band_rows = output_of(round) + static_cast<std::size_t>(first) * row_bytes_;
    if (passes == 1) {
      smooth_rows(plan_pass(kernel_, from, output_of(round), options_), first, end);
      return;
    }
    const bool wrapped = options_.edges == EdgeMode::wrap;
    const std::int32_t top = wrapped ? first - passes : std::max(first - passes, 0);
    const std::int32_t bottom = wrapped ? end + passes : std::min(end + passes, source_.height);
    const bool grid_top = !wrapped && top == 0;
    const bool grid_bottom = !wrapped && bottom == source_.height;
    const std::int32_t rows = bottom - top;
    const bool in_place = top >= 0 && bottom <= source_.height;
    std::byte* spare_rows = scratch;
    std::byte* other_rows = scratch + static_cast<std::size_t>(rows) * row_bytes_;
    const std::byte* window = row_of(from, top);
    if (!in_place) {
      first_pass_across_edge(from, top, rows, spare_rows);
      window = spare_rows;
      std::swap(spare_rows, other_rows);
    }
    for (std::int32_t pass = in_place ? 1 : 2; pass < passes; ++pass) {
      smooth_window(window, rows, spare_rows, grid_top ? 0 : pass,
                    grid_bottom ? rows : rows - pass);
      window = spare_rows;
      std::swap(spare_rows, other_rows);
    }
    const std::size_t above_band = static_cast<std::size_t>(first - top) * row_bytes_;
    if (in_place) {
      smooth_window(window, rows, band_rows - above_band, first - top, end - top);
    } else {
      last_pass_across_edge(window + above_band, end - first, band_rows);
    }
  }

  // Rows 1 to `rows` - 2 of a window from `top` on, from the grid's rows, the edge wrapped.
  void first_pass_across_edge(const GridView& grid, std::int32_t top, std::int32_t rows,
                              std::byte* window) const {
    for (std::int32_t row = 1; row < rows - 1; ++row) {
      row_pass_.smooth_row(row_of(grid, top + row - 1), row_of(grid, top + row),
                           row_of(grid, top + row + 1),
                           window + static_cast<std::size_t>(row) * row_bytes_);
    }
  }

  // The `rows` rows of a band from the window's rows at `band`, with the rows around them.
  void last_pass_across_edge(const std::byte* band, std::int32_t rows, std::byte* result) const {
    for (std::int32_t row = 0; row < rows; ++row) {
      const std::byte* middle = band + static_cast<std::size_t>(row) * row_bytes_;
      row_pass_.smooth_row(middle - row_bytes_, middle, middle + row_bytes_,
                           result + static_cast<std::size_t>(row) * row_bytes_);
    }
  }

  // Rows `first` to `end` - 1 of one pass over the `rows` rows of a window.
  void smooth_window(const std::byte* window, std::int32_t rows, std::byte* result,
                     std::int32_t first, std::int32_t end) const {
    GridView in_window = source_;
    in_window.samples = window;
    in_window.height = rows;
    smooth_rows(plan_pass(kernel_, in_window, result, options_), first, end);
  }

  const GridView source_;
  std::byte* const result_;
  std::byte* const spare_;
  const PassOptions options_;
  const PassKernel& kernel_;
  const RowPass row_pass_;
  const std::int64_t passes_;
  const std::int32_t bands_;
  const std::size_t row_bytes_;
  const std::int32_t depth_;
  const std::int64_t rounds_;
};

// The grid's rows cut into bands, each thread owning a run of them and the rest to be taken by
// whoever is free. Every round, each band is taken by one thread only: normally its owner, else
// one that has finished its own bands and found this one untaken. A round is over when all its
// bands are done, whichever threads did them, so a thread that loses its core before it takes
// a band holds up no one; the next round starts only then, for it reads what this one wrote.
class BandedPasses {
 public:
  BandedPasses(const PassRounds& rounds, std::int32_t bands)
      : rounds_(rounds), bands_(bands), turns_(std::make_unique<Turn[]>(bands)) {}

  // Every round of member `member`'s share of the bands among `members`, and whatever other
  // bands are left untaken while it waits.
  void run_member(std::int32_t member, std::int32_t members, std::byte* scratch) {
    const auto first = static_cast<std::int32_t>(std::int64_t{bands_} * member / members);
    const auto end = static_cast<std::int32_t>(std::int64_t{bands_} * (member + 1) / members);
    // A thread that comes back from a long wait may find rounds over that others did for it.
    for (std::int64_t round = 0; round < rounds_.rounds(); ++round) {
      round = wait_for_rounds(round, scratch);
      for (std::int32_t band = first; band < end && round < rounds_.rounds(); ++band) {
        if (take(band, round)) smooth_band(band, round, scratch);
      }
    }
    wait_for_rounds(rounds_.rounds(), scratch);
  }

 private:
  struct alignas(64) Turn {
    // The first round of this band not yet taken.
    std::atomic<std::int64_t> next_round{0};
  };

  bool take(std::int32_t band, std::int64_t round) {
    std::int64_t expected = round;
    return turns_[band].next_round.compare_exchange_strong(expected, round + 1,
                                                           std::memory_order_relaxed);
  }

  void smooth_band(std::int32_t band, std::int64_t round, std::byte* scratch) {
    rounds_.smooth(band, round, scratch);
    if (bands_done_.fetch_add(1, std::memory_order_acq_rel) + 1 ==
        (round + 1) * static_cast<std::int64_t>(bands_)) {
      rounds_done_.store(round + 1, std::memory_order_release);
      wake_.set(static_cast<std::uint32_t>(round + 1));
    }
  }

  // Until at least `rounds` rounds are over, taking the bands of the one under way that
  // nobody has; returns how many are over.
  std::int64_t wait_for_rounds(std::int64_t rounds, std::byte* scratch) {
    for (std::int32_t spins = 1;; ++spins) {
      const std::uint32_t wake = wake_.value();
      const std::int64_t done = rounds_done_.load(std::memory_order_acquire);
      if (done >= rounds) return done;
      if (spins % SPINS_BETWEEN_LOOKS == 0 && take_untaken_bands(done, scratch)) spins = 0;
      if (spins < SPINS_BEFORE_SLEEPING) {
        pause_briefly();
      } else {
        wake_.wait_while(wake);
      }
    }
  }

  bool take_untaken_bands(std::int64_t round, std::byte* scratch) {
    bool took = false;
    for (std::int32_t band = 0; band < bands_; ++band) {
      if (turns_[band].next_round.load(std::memory_order_relaxed) == round && take(band, round)) {
        smooth_band(band, round, scratch);
        took = true;
      }
    }
    return took;
  }

  const PassRounds& rounds_;
  const std::int32_t bands_;
  std::unique_ptr<Turn[]> turns_;
  alignas(64) std::atomic<std::int64_t> bands_done_{0};
  alignas(64) std::atomic<std::int64_t> rounds_done_{0};
  // The rounds over as the 32 bits a sleeping thread waits on.
  WakeSignal wake_;
};

// Bands for `threads` threads, several for each where the grid has the rows: thin enough that a
// thread that falls behind leaves bands for the others to take, thick enough that the rows
// around a band cost about an eighth of it in the deepest round; and thinner where that
// leaves a band's window too large for a core's cache, as long as the bands stay thick enough
// for that round.
std::int32_t bands_for(const GridView& source, std::int32_t threads) {
  // A grid without rows, which no pass touches, takes one band.
  const std::int64_t height = std::max<std::int64_t>(source.height, 1);
  const std::int64_t working = std::clamp<std::int64_t>(threads, 1, height);
  if (working == 1) return 1;
  const auto row_bytes = static_cast<std::size_t>(source.width) * sample_bytes(source.type);
  const auto fits = [&](std::int64_t bands) {
    const auto thickest = static_cast<std::size_t>((height + bands - 1) / bands);
    return (thickest + 1 + 2 * DEEPEST_ROUND) * row_bytes <= WINDOW_BYTES;
  };
  std::int64_t bands = working * std::max<std::int64_t>(height / (working * THINNEST_BAND), 1);
  while (!fits(bands) && height / (bands + working) >= 4 * DEEPEST_ROUND) bands += working;
  return static_cast<std::int32_t>(bands);
}

}  // namespace

void PassCrew::smooth_in_bands(const GridView& source, void* result, void* spare,
                               std::int64_t passes, std::int32_t bands, std::int32_t threads,
                               const PassOptions& options) {
  if (!source.has_cells()) return;
  if (passes <= 0) {
    std::memcpy(result, source.samples, source.bytes());
    return;
  }
  const std::int32_t band_count = std::clamp(bands, 1, source.height);
  const PassRounds rounds(source, result, spare, passes, band_count, options);
  BandedPasses banded(rounds, band_count);
  const std::int32_t members = crew_.grow_to(std::clamp(threads, 1, band_count));
  if (scratch_.size() < static_cast<std::size_t>(members)) scratch_.resize(members);
  crew_.run(members, [&](std::int32_t member) {
    Rows& rows = scratch_[member];
    if (rows.size < rounds.scratch_bytes()) {
      // Written before it is read: no zeroing.
      rows.bytes = std::make_unique_for_overwrite<std::byte[]>(rounds.scratch_bytes());
      rows.size = rounds.scratch_bytes();
    }
    banded.run_member(member, members, rows.bytes.get());
  });
}

void PassCrew::smooth(const GridView& source, void* result, void* spare, std::int64_t passes,
                      std::int32_t threads, const PassOptions& options) {
  smooth_in_bands(source, result, spare, passes, bands_for(source, threads), threads, options);
}

void smooth_passes_in_bands(const GridView& source, void* result, void* spare, std::int64_t passes,
                            std::int32_t bands, std::int32_t threads, const PassOptions& options) {
  PassCrew().smooth_in_bands(source, result, spare, passes, bands, threads, options);
}

void smooth_passes(const GridView& source, void* result, void* spare, std::int64_t passes,
                   std::int32_t threads, const PassOptions& options) {
  PassCrew().smooth(source, result, spare, passes, threads, options);
}

}  // namespace gridsmooth
