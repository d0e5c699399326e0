/*
 * Smooths or converts a grid in bands of rows, so that memory follows the row length and the
 * number of passes instead of the grid's size. Both entry points open the input if it qualifies,
 * prepare the output's header and the band height, and hand them to one shared routine. That
 * routine drives smooth_streamed from the input's source into a sink for the output format and
 * commits the file last. Refusals over format or memory come before the output is opened.
 */
#include "tools/gridkit/commands/streamed_files.h"

#include <memory>
#include <optional>
#include <vector>

#include "tools/gridkit/commands/grid_files.h"
#include "tools/gridkit/commands/grid_memory.h"
#include "tools/gridkit/commands/pass_progress.h"
#include "tools/gridkit/commands/rows_of_file.h"
#include "tools/gridkit/core/streamed_passes.h"
#include "tools/gridkit/files/named_descriptor.h"
#include "tools/gridkit/files/output_file.h"
#include "tools/gridkit/files/resource_failure.h"
#include "tools/gridkit/formats/format_table.h"
#include "tools/gridkit/grid/sample_conversion.h"
#include "tools/gridkit/sentence.h"

namespace gridkit {

namespace {

// The width is widened first, so that the product is made in 64 bits.
std::uint64_t row_bytes_of(const GridHeader& header) {
  return static_cast<std::uint64_t>(header.size.width) * sample_bytes(header.type);
}

// The input open for its rows, where it is to be streamed: a file that seeks, in a format read in
// rows (no band taken alone with --band), more than `memory` holds whole. Otherwise none,
// and the whole-grid path reads it afresh.
std::optional<RowsOfFile> grid_to_stream(const std::string& path, const FormatChoice& formats,
                                         std::uint64_t memory) {
  if (formats.band) return std::nullopt;
  std::optional<RowsOfFile> rows = rows_of_file(path, formats, memory);
  if (!rows) return std::nullopt;
  const GridHeader& header = rows->source->header();
  // The size of all bands together in memory, not of the file: 20000 x 10000 cells of 2 bytes in 3
  // bands are 1.2 billion bytes.
  const std::uint64_t grid_bytes = row_bytes_of(header) *
                                   static_cast<std::uint64_t>(header.size.height) *
                                   static_cast<std::uint64_t>(header.bands);
  if (held_whole(grid_bytes, memory)) return std::nullopt;
  return rows;
}

// The formats named in the message come from the table's own create_rows entries, so one that
// gains an entry is listed without a change here.
void check_writes_rows(const std::string& output, GridFormat format) {
  if (format_row(format).create_rows != nullptr) return;
  std::vector<std::string> writers;
  for (const FormatRow& row : format_rows()) {
    if (row.create_rows != nullptr) writers.emplace_back(row.word);
  }
  throw Failure(output + ": a grid larger than memory is written a band of rows at a time, which " +
                "gridkit does for " + in_a_sentence(writers, " and ") + " files, not for " +
                std::string(format_row(format).name));
}

std::int32_t band_rows_for(const RowsOfFile& grid, std::uint64_t passes, std::uint64_t memory) {
  const std::uint64_t row_bytes = row_bytes_of(grid.source->header());
  const std::uint64_t rows_memory = memory_for_rows(memory);
  const std::int32_t band = band_rows_within(rows_memory, row_bytes, passes);
  if (band > 0) return band;
  // Not even one row fits. The least bound named is what a band of one row takes plus what
  // memory_for_rows held back: with a bound of 100, 80 of it for rows and 90 needed, it says 90 +
  // 100 - 80 = 110.
  throw Failure(grid.shown + ": " + std::to_string(passes) + " passes over rows of " +
                std::to_string(row_bytes) + " bytes take more than --memory " +
                std::to_string(memory) + " bytes gives them; they take at least " +
                std::to_string(streamed_bytes(row_bytes, passes, 1) + memory - rows_memory));
}

// Each band converted to `type` before the rows after it.
class ConvertedRows final : public RowSink {
 public:
  // Takes over the format's own sink and passes finish through to it, so that smooth_streamed
  // drives one sink whether or not samples are converted.
  ConvertedRows(std::unique_ptr<RowSink> sink, SampleType type)
      : sink_(std::move(sink)), type_(type) {}
  void write_rows(const SizedGrid& rows) override { sink_->write_rows(converted_to(rows, type_)); }
  void finish() override { sink_->finish(); }

 private:
  std::unique_ptr<RowSink> sink_;
  SampleType type_;
};

struct RowsOutput {
  std::string path;
  GridFormat format;
  RawLayout raw_layout;
  GridHeader header;
};

// The rows of `grid` through `run` into the output, which becomes the file only once whole.
void stream_into(RowsOfFile& grid, const RowsOutput& output, StreamedPasses run,
                 std::optional<SampleType> type, Progress progress) {
  const std::string shown = shown_name(output.path, STANDARD_OUTPUT);
  check_writes_rows(shown, output.format);
  OutputStream file(output.path, OverAnInput::allowed);
  GridHeader header = output.header;
  // The file must be declared with the type its samples have after conversion, so this comes
  // before create_grid_rows; without a `type` the input's stays.
  header.type = type.value_or(header.type);
  std::unique_ptr<RowSink> sink = named_in_refusal(
      shown, [&] { return create_grid_rows(output.format, file, header, output.raw_layout); });
  if (type) sink = std::make_unique<ConvertedRows>(std::move(sink), *type);
  // Rows are counted over all bands, so 1000 rows in 3 bands make a total of 3000.
  PassProgress line(progress == Progress::hidden ? 0
                                                 : static_cast<std::uint64_t>(header.size.height) *
                                                       static_cast<std::uint64_t>(header.bands),
                    "row");
  if (line.shown()) {
    run.progress = [&line](std::int64_t rows) { line.passed(static_cast<std::uint64_t>(rows)); };
  }
  on_file(grid.shown, "cannot smooth", [&] {
    named_in_refusal(grid.shown, [&] { smooth_streamed(*grid.source, *sink, run); });
  });
  line.finish();
  // Reached once smooth_streamed has returned; an exception on the way skips it and leaves the
  // output uncommitted.
  file.commit();
}

}  // namespace

bool smoothed_in_rows(const SmoothOptions& options, GridFormat output, Progress progress) {
  const std::uint64_t memory = memory_bound(options.memory);
  std::optional<RowsOfFile> grid = grid_to_stream(options.input, options.formats, memory);
  if (!grid) return false;
  // A copy, so the changes below describe the output and leave the source's header alone.
  GridHeader header = grid->source->header();
  header.tiff_layout =
      output_tiff_layout(options.output, output, options.formats, header.tiff_layout);
  // Chosen before mark_smoothed gets the same `header.geo`, so that the choice rests on what the
  // input states.
  const gridsmooth::PassOptions how{
      options.edges, chosen_nodata(header.type, header.geo, options.nodata, options.input)};
  mark_smoothed(header.geo, options.nodata);
  const StreamedPasses run{options.passes, how, options.threads,
                           band_rows_for(*grid, options.passes, memory), nullptr};
  stream_into(*grid, {options.output, output, options.formats.layout_of_output(), header}, run,
              std::nullopt, progress);
  return true;
}

bool converted_in_rows(const ConvertOptions& options, GridFormat output, Progress progress) {
  const std::uint64_t memory = memory_bound(options.memory);
  std::optional<RowsOfFile> grid = grid_to_stream(options.input, options.formats, memory);
  if (!grid) return false;
  // No passes are asked for: rows go from source to sink, and a change of type happens in the sink
  // that stream_into builds.
  const StreamedPasses run{0, {}, 1, band_rows_for(*grid, 0, memory), nullptr};
  GridHeader header = grid->source->header();
  header.tiff_layout =
      output_tiff_layout(options.output, output, options.formats, header.tiff_layout);
  stream_into(*grid, {options.output, output, options.formats.layout_of_output(), header}, run,
              options.type, progress);
  return true;
}

}  // namespace gridkit
