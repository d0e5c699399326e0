/*
 * Turns argv into one checked CommandLine value for the command the user chose. For each command
 * an add_ function registers the options with CLI11 and binds them to a struct of raw texts; after
 * the parse, the matching _options function checks those texts and builds the options. CLI11 keeps
 * references to the bound texts and the structs keep pointers to CLI11's options, so both must
 * stay alive and in place until chosen_command has run. Parsing first tries the command named in
 * argv[1] alone, then the whole program, which also supplies help and usage messages. Bad values
 * end in a Failure naming the option.
 */
#include "tools/gridkit/commands/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <list>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "tools/gridkit/commands/grid_passes.h"
#include "tools/gridkit/commands/option_values.h"
#include "tools/gridkit/commands/pass_words.h"
#include "tools/gridkit/formats/format_table.h"
#include "tools/gridkit/formats/quoted_text.h"

namespace gridkit {

namespace {

// Built from format_rows, so a format added to that table becomes a word of --format, --from and
// --to with no change here.
std::vector<Word<GridFormat>> format_choices() {
  std::vector<Word<GridFormat>> words;
  for (const FormatRow& row : format_rows()) words.push_back({row.word, row.format});
  return words;
}
constexpr Word<Colormap> COLORMAP_WORDS[] = {{"grey", Colormap::grey},
                                             {"viridis", Colormap::viridis}};
// The preview's scale, kept as the number of cells on a side of one pixel.
constexpr Word<std::int32_t> SCALE_WORDS[] = {{"1", 1}, {"0.5", 2}, {"0.25", 4}};

// Every value is taken as the text given and checked after parsing: CLI11's own conversions
// read 010 as octal, take 0x10 as hex and clamp out-of-range numbers, and its mapping
// transformers also accept the mapped values.
struct OptionText {
  // CLI11 writes here during the parse; the text stays empty when the option is absent.
  std::string text;
  // Null until add_text registers the option. A command that lacks an option therefore reads it as
  // not given, as `make` does with --from.
  CLI::Option* option = nullptr;
  // Counts occurrences instead of testing the text, so an option given with an empty value still
  // reaches its parser and is refused there.
  bool given() const { return option != nullptr && option->count() > 0; }
};

// CLI11 keeps a reference to value.text, so `value` must not move or die before the parse is over.
// The returned option lets the caller chain type_name or check.
CLI::Option* add_text(CLI::App& command, const std::string& name, OptionText& value,
                      const std::string& description) {
  value.option = command.add_option(name, value.text, description);
  return value.option;
}

// --memory and -q, of the commands that stream a grid larger than memory.
struct StreamingTexts {
  OptionText memory;
  bool quiet = false;
};

void add_streaming_options(CLI::App& command, StreamingTexts& streaming) {
  add_text(command, "--memory", streaming.memory,
           "Memory the run may take: a grid that fits four times in it is held whole, a larger "
           "one streamed in bands of rows, a band for every pass")
      ->type_name("BYTES (with K, M, G or T; default half the machine's memory)");
  command.add_flag("-q,--quiet", streaming.quiet, "No progress line on a terminal");
}

// Any bound is taken; one too small for a run is refused by the run, saying what it takes.
constexpr std::uint64_t LEAST_MEMORY = 1;

// No value means the user set no bound; the default is left to the code that runs the command.
std::optional<std::uint64_t> memory_value(const StreamingTexts& streaming) {
  if (!streaming.memory.given()) return std::nullopt;
  return byte_count_value("--memory", streaming.memory.text, LEAST_MEMORY);
}

struct FormatTexts {
  OptionText every;          // --format
  OptionText input;          // --from
  OptionText output;         // --to
  OptionText size;           // --size
  OptionText layout;         // --layout
  OptionText output_layout;  // --to-layout
  OptionText band;           // --band
};

// SIZE_NAME repeats this size for the help text, so the two must change together.
constexpr std::string_view DEFAULT_SIZE = "1024x1024";
constexpr std::string_view SIZE_NAME = "WIDTHxHEIGHT (default 1024x1024)";
constexpr std::string_view LAYOUT_TEXT =
    "Layout of raw grid files: the sample type (i16 int16, u16 uint16, u8 uint8, f32 float32), "
    "then little- (le) or big-endian (be) for samples longer than a byte; a grid written in a "
    "16-bit layout of the other sign is shifted by 32768";

void add_raw_options(CLI::App& command, FormatTexts& formats, const std::string& size_text) {
  add_text(command, "--size", formats.size, size_text)->type_name(std::string(SIZE_NAME));
  add_text(command, "--layout", formats.layout, std::string(LAYOUT_TEXT))
      ->type_name(raw_layout_names("|") + " (default i16le)");
}

std::string format_type_name() { return format_words("|"); }

// The extensions come from the raw row of the format table, so the help follows that table.
std::string raw_output_names() {
  return extension_list(format_row(GridFormat::raw), ", ") + " or without an extension";
}

// A TIFF counts its samples per pixel in 16 bits.
constexpr std::int32_t MOST_BANDS = 65535;

void add_format_options(CLI::App& command, FormatTexts& formats, bool reads_and_writes) {
  add_text(command, "--band", formats.band,
           "Take band N alone of every grid file read (from 1, as GDAL counts); without it "
           "every band is read, and a command that shows or compares one grid refuses a file "
           "of several")
      ->type_name("N");
  add_text(command, "--format", formats.every,
           "Format of every grid file, whatever its name and bytes (by default a " +
               read_extension_list() +
               " name says it, else the file's first bytes do; raw when neither does, and an "
               "output is raw when named " +
               raw_output_names() + ")")
      ->type_name(format_type_name());
  // A command that only reads grids stops here. Its --from, --to and --to-layout texts keep a null
  // option, and format_choice turns them into empty choices.
  if (!reads_and_writes) {
    add_raw_options(command, formats, "Size of raw grid files, which do not say it");
    return;
  }
  add_raw_options(command, formats, "Size of a raw input, which does not say it");
  add_text(command, "--to-layout", formats.output_layout,
           "Layout of a raw output, when not that of --layout")
      ->type_name(raw_layout_names("|"));
  add_text(command, "--from", formats.input, "Format of the input, whatever its name")
      ->type_name(format_type_name());
  add_text(command, "--to", formats.output, "Format of the output, whatever its name")
      ->type_name(format_type_name());
}

// `name` is the option's name, for the message when the word is unknown. An empty result says that
// no format was named, which is different from naming raw.
std::optional<GridFormat> format_of(std::string_view name, const OptionText& given) {
  if (!given.given()) return std::nullopt;
  return word_value<GridFormat>(name, given.text, format_choices());
}

// The size and layout parsers say what is wrong; the option's name goes in front.
template <typename Parse>
auto parsed_option(std::string_view name, const OptionText& given, std::string_view fallback,
                   Parse parse) {
  try {
    // The fallback replaces an absent option, not an empty one: without --size the parser reads
    // 1024x1024, while an empty --size value is parsed as it stands. Callers that pass an empty
    // fallback have checked given() first.
    return parse(given.given() ? std::string_view(given.text) : fallback);
  } catch (const Failure& failure) {
    throw Failure(std::string(name) + ": " + failure.what());
  }
}

// Every command with format options comes through here, so a malformed --size or --layout is
// refused even when no raw file is involved.
RawShape raw_shape(const FormatTexts& formats) {
  const RawLayout layout = parsed_option("--layout", formats.layout, "i16le", parse_raw_layout);
  const GridSize size = parsed_option("--size", formats.size, DEFAULT_SIZE, parse_grid_size);
  return {size, layout};
}

// The values are positional and must follow the order of FormatChoice's members. The TIFF choice
// is left at its defaults here; convert_options and smooth_options set it afterwards. --band is
// accepted from 1 to 65535.
FormatChoice format_choice(const FormatTexts& formats) {
  return {
      format_of("--format", formats.every),
      format_of("--from", formats.input),
      format_of("--to", formats.output),
      raw_shape(formats),
      formats.output_layout.given()
          ? std::optional(parsed_option("--to-layout", formats.output_layout, "", parse_raw_layout))
          : std::nullopt,
      formats.band.given()
          ? std::optional(decimal_value<std::int32_t>("--band", formats.band.text, 1, MOST_BANDS))
          : std::nullopt,
      {}};
}

// For arguments that are not file names; file names go through add_required_file, which also
// refuses an empty one. A name without dashes is a positional argument to CLI11.
void add_required(CLI::App& command, const std::string& name, std::string& text,
                  const std::string& description) {
  command.add_option(name, text, description)->required();
}

// An empty file name would reach the system as the current folder or as nothing at all.
const CLI::Validator FILE_NAME(
    [](const std::string& name) { return name.empty() ? "'' is not a file name" : std::string(); },
    "", "file name");

// `Names` is a string for one file or a vector of strings for several; CLI11 runs the check on
// each value given.
template <typename Names>
CLI::Option* add_file(CLI::App& command, const std::string& name, Names& names,
                      const std::string& description) {
  return command.add_option(name, names, description)->check(FILE_NAME);
}

void add_required_file(CLI::App& command, const std::string& name, std::string& file,
                       const std::string& description) {
  add_file(command, name, file, description)->required();
}

// A kind of `make` takes make's options after its name as well as before it, so that its help
// lists them.
struct KindLine {
  // Owned by its parent CLI11 app, not by this struct.
  const CLI::App* command;
  GridKind kind;
  // The options given after the kind; those given before it are in MakeLine.
  FormatTexts formats;
};

struct MakeLine {
  CLI::App* command = nullptr;
  // A list, because adding an element leaves the earlier ones where they are. A vector could move
  // them as it grows, and CLI11's references to their texts would dangle.
  std::list<KindLine> kinds;  // CLI11 holds on to every option's text
  // Shared by the kinds, since one run makes one kind: `value` is V for constant and impulse but A
  // for checkerboard, whose B goes to `other`.
  std::string output, value, other, column, row;
  // Defaults are kept as text so that the help can show them and make_options checks them just as
  // it checks a value from the user.
  std::string seed = "1";
  std::string noise = "0";
  FormatTexts formats;
};

// A kind of `make`, whose last argument is the output.
void add_make_formats(CLI::App& command, FormatTexts& formats) {
  // These options, with those of add_raw_options, are what `make` takes before its kind.
  // usage_message lists the same three in MAKE_VALUED, so another option with a value added here
  // must be added there too.
  add_text(command, "--format", formats.every,
           "Format of the grid file, whatever its name (by default a " + read_extension_list() +
               " name says it; raw when named " + raw_output_names() + ")")
      ->type_name(format_type_name());
  add_raw_options(command, formats, "Size of the grid made");
}

CLI::App& add_kind(MakeLine& line, GridKind kind, const std::string& name,
                   const std::string& description) {
  CLI::App* command = line.command->add_subcommand(name, description);
  // The element is put in the list first and its options are bound afterwards, so CLI11 refers to
  // the texts in the list and not to those of the temporary.
  add_make_formats(*command, line.kinds.emplace_back(KindLine{command, kind, {}}).formats);
  return *command;
}

// CLI11 fills positional arguments in the order they were registered, so each kind calls this
// after its other arguments to make OUT the last.
void add_output(CLI::App& kind, MakeLine& line) {
  add_required_file(kind, "OUT", line.output, "The grid file to write");
}

void add_seed(CLI::App& kind, MakeLine& line) {
  kind.add_option("--seed", line.seed, "Seed: the same seed gives the same grid")
      ->type_name("S")
      ->capture_default_str();
}

void add_make(CLI::App& program, MakeLine& line) {
  line.command = program.add_subcommand("make", "Make a grid file of one KIND");
  // Exactly one kind. With none, CLI11 throws and usage_message lists the kinds.
  line.command->require_subcommand(1);
  // Lets an argument a subcommand does not know be tried by its parent. It is set before the kinds
  // are added because a CLI11 subcommand copies this setting from its parent when it is created.
  line.command->fallthrough();
  // Make's own set of the format options, for `make --size 64x64 zeros OUT`; add_kind gives each
  // kind another set.
  add_make_formats(*line.command, line.formats);

  add_output(add_kind(line, GridKind::zeros, "zeros", "Every sample 0"), line);

  CLI::App& constant = add_kind(line, GridKind::constant, "constant", "Every sample V");
  add_required(constant, "V", line.value, "The value");
  add_output(constant, line);

  CLI::App& impulse = add_kind(line, GridKind::impulse, "impulse", "V at one cell, 0 elsewhere");
  // The order of registration is the order on the command line: COLUMN, ROW, V, OUT.
  add_required(impulse, "COLUMN", line.column, "Column, from 0");
  add_required(impulse, "ROW", line.row, "Row, from 0");
  add_required(impulse, "V", line.value, "The value");
  add_output(impulse, line);

  CLI::App& checkerboard = add_kind(line, GridKind::checkerboard, "checkerboard",
                                    "A where column + row is even, B elsewhere");
  add_required(checkerboard, "A", line.value, "The value on even cells");
  add_required(checkerboard, "B", line.other, "The value on odd cells");
  add_output(checkerboard, line);

  add_output(add_kind(line, GridKind::ramp, "ramp",
                      "From -32768 at the top left to 32767 at the bottom right"),
             line);

  CLI::App& noise =
      add_kind(line, GridKind::noise, "noise", "Uniform noise over the whole int16 range");
  add_seed(noise, line);
  add_output(noise, line);

  CLI::App& terrain = add_kind(line, GridKind::terrain, "terrain",
                               "A landscape that wraps at the edges, over -30000 to 30000");
  add_seed(terrain, line);
  terrain.add_option("--noise", line.noise, "Add uniform noise of up to +-A to every sample")
      ->type_name("A (0 to 30000)")
      ->capture_default_str();
  add_output(terrain, line);
}

// Each of make's options as given after the kind, else as given before it.
FormatTexts given_after_or_before(const FormatTexts& after, const FormatTexts& before) {
  // With `make --size 64x64 zeros --size 32x32 OUT` the later 32x32 wins. Each option is chosen on
  // its own, so a --layout before the kind still holds beside a --size after it. The copy carries
  // the option pointer, so given() keeps working on the result.
  const auto either = [](const OptionText& later, const OptionText& earlier) {
    return later.given() ? later : earlier;
  };
  // Positional, in the order of FormatTexts' fields. Make registers no input, output,
  // output_layout or band option, so those stay not given.
  return {either(after.every, before.every),   either(after.input, before.input),
          either(after.output, before.output), either(after.size, before.size),
          either(after.layout, before.layout), either(after.output_layout, before.output_layout),
          either(after.band, before.band)};
}

// Reads just the texts that belong to the chosen kind; the other members of MakeOptions keep their
// defaults.
MakeOptions make_options(const MakeLine& line, const KindLine& chosen) {
  const GridKind kind = chosen.kind;
  MakeOptions options;
  options.kind = kind;
  options.output = line.output;
  // Settled before the kind's own values, because the cell of an impulse is checked against the
  // grid's size.
  options.formats = format_choice(given_after_or_before(chosen.formats, line.formats));
  if (kind == GridKind::constant || kind == GridKind::impulse) {
    options.value = decimal_value<std::int16_t>("V", line.value);
  }
  if (kind == GridKind::impulse) {
    const GridSize size = options.formats.raw.size;
    // With --size 64x32, COLUMN runs from 0 to 63 and ROW from 0 to 31.
    options.column = decimal_value<std::int32_t>("COLUMN", line.column, 0, size.width - 1);
    options.row = decimal_value<std::int32_t>("ROW", line.row, 0, size.height - 1);
  }
  if (kind == GridKind::checkerboard) {
    options.value = decimal_value<std::int16_t>("A", line.value);
    options.other = decimal_value<std::int16_t>("B", line.other);
  }
  if (kind == GridKind::noise || kind == GridKind::terrain) {
    // Without --seed this parses the default text "1", so a run with no seed gives the same grid
    // each time.
    options.seed = decimal_value<std::uint64_t>("--seed", line.seed);
  }
  if (kind == GridKind::terrain) {
    options.noise = decimal_value<std::int32_t>("--noise", line.noise, 0, 30000);
  }
  return options;
}

// How a TIFF output is laid out; what is not given comes from an input TIFF.
struct TiffTexts {
  OptionText organisation;  // --tiff
  OptionText tile;          // --tile
  OptionText compression;   // --compress
  // False means that BigTIFF was not asked for, not that it is forbidden: a large output or a
  // BigTIFF input can still lead to one.
  bool bigtiff = false;     // --bigtiff
};

// The words are repeated by hand in the type name of --tiff in add_tiff_options; a new one belongs
// in both places.
constexpr Word<TiffOrganisation> TIFF_WORDS[] = {{"strips", TiffOrganisation::strips},
                                                 {"tiled", TiffOrganisation::tiled},
                                                 {"cog", TiffOrganisation::cog}};
// The type name of --compress repeats these words by hand as well.
constexpr Word<TiffCompression> COMPRESSION_WORDS[] = {{"deflate", TiffCompression::deflate},
                                                       {"lzw", TiffCompression::lzw},
                                                       {"zstd", TiffCompression::zstd},
                                                       {"none", TiffCompression::none}};

void add_tiff_options(CLI::App& command, TiffTexts& tiff) {
  add_text(command, "--tiff", tiff.organisation,
           "Layout of a TIFF output: strips, tiles, or a Cloud Optimized GeoTIFF (tiles, "
           "overviews each the 2 x 2 mean of the one before, directories first); by default an "
           "input TIFF's own, else strips")
      ->type_name("strips|tiled|cog");
  add_text(command, "--tile", tiff.tile,
           "Tiles of a TIFF output, multiples of 16 (default an input TIFF's own, else 256x256, "
           "512x512 for cog); tiles a TIFF of strips")
      ->type_name("WxH");
  add_text(command, "--compress", tiff.compression,
           "Codec of a TIFF output, after the predictor that suits its samples (by default an "
           "input TIFF's own where it is one of these, else deflate)")
      ->type_name("deflate|lzw|zstd|none");
  command.add_flag("--bigtiff", tiff.bigtiff,
                   "Write a TIFF output as BigTIFF (as it is anyway when it may pass 4 GiB, or the "
                   "input was one)");
}

// A member is set when its option was given and otherwise keeps TiffChoice's default, so that an
// input TIFF's own layout can fill the gap later.
TiffChoice tiff_choice(const TiffTexts& tiff) {
  TiffChoice choice;
  if (tiff.organisation.given()) {
    choice.organisation = word_value("--tiff", tiff.organisation.text, TIFF_WORDS);
  }
  if (tiff.tile.given()) {
    choice.tile = parsed_option("--tile", tiff.tile, "", parse_tile_size);
  }
  if (tiff.compression.given()) {
    choice.compression = word_value("--compress", tiff.compression.text, COMPRESSION_WORDS);
  }
  choice.bigtiff = tiff.bigtiff;
  return choice;
}

void add_input_and_output(CLI::App& command, std::string& input, std::string& output) {
  add_required_file(command, "IN", input, "The grid file to read");
  add_required_file(command, "OUT", output, "The grid file to write (may be IN)");
}

struct ConvertLine {
  // Stays null when the command is not built, which parsed() relies on. The other command structs
  // follow the same rule.
  CLI::App* command = nullptr;
  std::string input, output;
  OptionText type;
  FormatTexts formats;
  TiffTexts tiff;
  StreamingTexts streaming;
};

// Taken from sample_type_rows, which feeds both the help of --type and the check of its value, so
// the two cannot drift apart.
std::vector<Word<SampleType>> sample_type_choices() {
  std::vector<Word<SampleType>> words;
  for (const SampleTypeRow& row : sample_type_rows()) words.push_back({row.name, row.type});
  return words;
}

void add_convert(CLI::App& program, ConvertLine& line) {
  line.command = program.add_subcommand("convert", "Convert a grid file to another format");
  add_input_and_output(*line.command, line.input, line.output);
  std::string type_names;
  for (const Word<SampleType>& word : sample_type_choices()) {
    // The separator goes before each name but the first, so the list has no bar at either end.
    type_names += (type_names.empty() ? "" : "|") + std::string(word.word);
  }
  add_text(*line.command, "--type", line.type,
           "Sample type of the output, every value kept: a value the type cannot hold is "
           "refused, never wrapped or clamped")
      ->type_name(type_names);
  add_format_options(*line.command, line.formats, true);
  add_tiff_options(*line.command, line.tiff);
  add_streaming_options(*line.command, line.streaming);
}

ConvertOptions convert_options(const ConvertLine& line) {
  // A copy that is not const, because format_choice leaves the TIFF part for this function to fill
  // in.
  FormatChoice formats = format_choice(line.formats);
  formats.tiff = tiff_choice(line.tiff);
  return {line.input,
          line.output,
          formats,
          line.type.given() ? std::optional(word_value<SampleType>("--type", line.type.text,
                                                                   sample_type_choices()))
                            : std::nullopt,
          memory_value(line.streaming),
          line.streaming.quiet};
}

struct SmoothLine {
  CLI::App* command = nullptr;
  std::string input;
  // The first positional file goes to `input` and the rest come here, because their meaning
  // depends on --out-dir, which may stand after them on the line.
  std::vector<std::string> more;  // OUT, or with --out-dir the other inputs
  std::string passes = "1";
  OptionText threads;
  OptionText folder;
  OptionText edges;
  OptionText nodata;
  FormatTexts formats;
  TiffTexts tiff;
  StreamingTexts streaming;
};

// --nodata: a value in the file's own units; one the grid's type cannot hold marks no cell.
void add_nodata(CLI::App& command, OptionText& nodata, const std::string& description) {
  add_text(command, "--nodata", nodata, description)
      ->type_name("V (a number or nan; default: a GeoTIFF's GDAL_NODATA, or nan for float grids)");
}

// An empty result means that no value was given; it is not the same as nan, which is a value a
// user can give.
std::optional<double> nodata_value(const OptionText& nodata) {
  if (!nodata.given()) return std::nullopt;
  return number_value("--nodata", nodata.text);
}

void add_smooth(CLI::App& program, SmoothLine& line) {
  line.command = program.add_subcommand(
      "smooth", "Smooth a grid file as gridsmooth does, in any format, N times");
  add_required_file(*line.command, "IN", line.input, "The grid file to read");
  // Not marked as required, since `smooth IN --out-dir DIR` is complete without it. smooth_options
  // checks the number of files once it knows whether a folder was given.
  add_file(*line.command, "OUT", line.more,
           "The grid file to write (may be IN); with --out-dir, more grid files to read");
  line.command
      ->add_option("--passes", line.passes,
                   "Number of passes, up to 18446744073709551615; 0 converts only")
      ->type_name("N")
      ->capture_default_str();
  add_text(*line.command, "--threads", line.threads,
           "Threads that share the work: the rows of each pass, or with --out-dir the grids")
      ->type_name("N (1 to 1024, default every core)");
  // Uses the check for file names, so an empty DIR is refused during the parse.
  add_text(*line.command, "--out-dir", line.folder,
           "Smooth every file given into DIR, each under its own file name; a grid that fails "
           "is named and the others are carried on (exit 2 if any failed)")
      ->type_name("DIR")
      ->check(FILE_NAME);
  add_text(*line.command, "--edges", line.edges,
           "Where a border cell finds its neighbours outside the grid: on the far side (wrap, "
           "gridsmooth's own), in itself (nearest), or in the cell one further in (mirror)")
      ->type_name("wrap|nearest|mirror (default wrap)");
  add_nodata(*line.command, line.nodata,
             "Cells of this value hold no data: they stay as they are, and every other cell "
             "becomes the mean of its neighbours that hold data");
  add_format_options(*line.command, line.formats, true);
  add_tiff_options(*line.command, line.tiff);
  add_streaming_options(*line.command, line.streaming);
}

// Returns one of two option types: SmoothBatchOptions when --out-dir is given, else SmoothOptions.
// The values shared by both are checked first, so a bad --passes is reported before a wrong number
// of files.
CommandLine smooth_options(const SmoothLine& line) {
  const auto passes = decimal_value<std::uint64_t>("--passes", line.passes);
  // A number from the user outside the range is refused, but the default is capped instead, so a
  // machine with more cores than MOST_THREADS still runs.
  const std::int32_t threads =
      line.threads.given()
          ? decimal_value<std::int32_t>("--threads", line.threads.text, 1, MOST_THREADS)
          : std::min(cores_available(), MOST_THREADS);
  FormatChoice formats = format_choice(line.formats);
  formats.tiff = tiff_choice(line.tiff);
  // Wrap is named here as the default, and the type name of --edges says so in its help; keep them
  // in step.
  const auto edges = line.edges.given() ? word_value("--edges", line.edges.text, EDGE_WORDS)
                                        : gridsmooth::EdgeMode::wrap;
  const std::optional<double> nodata = nodata_value(line.nodata);
  if (line.folder.given()) {
    // Puts the files back in command-line order: `smooth a b c --out-dir d` stores a in `input`
    // and b, c in `more`, and the batch gets a, b, c.
    std::vector<std::string> inputs{line.input};
    inputs.insert(inputs.end(), line.more.begin(), line.more.end());
    return SmoothBatchOptions{inputs, line.folder.text, passes, threads, formats, edges, nodata};
  }
  // Without a folder there must be exactly one file after IN. For `smooth a b c`, `more` holds
  // two, and the message adds IN to report 3 files.
  if (line.more.size() != 1) {
    throw Failure(line.more.empty() ? "smooth: OUT is required; see gridkit smooth --help"
                                    : "smooth: " + std::to_string(line.more.size() + 1) +
                                          " files given, without --out-dir it takes IN and OUT; "
                                          "see gridkit smooth --help");
  }
  return SmoothOptions{line.input,
                       line.more[0],
                       passes,
                       threads,
                       formats,
                       edges,
                       nodata,
                       memory_value(line.streaming),
                       line.streaming.quiet};
}

// --memory of the commands that read a file that seeks, in a format read in rows, a band of rows
// at a time.
void add_band_memory(CLI::App& command, OptionText& memory) {
  // Same option name as in add_streaming_options but with another meaning in its help, so a
  // command must register one of the two and not both.
  add_text(command, "--memory", memory,
           "Memory for the rows of a file read a band at a time (a file that seeks, in a format "
           "read in rows): each band at most 16M or half of this, and at least a row")
      ->type_name("BYTES (with K, M, G or T; default half the machine's memory)");
}

// Follows the same rules as memory_value, for commands that hold the option's text directly.
std::optional<std::uint64_t> band_memory_value(const OptionText& memory) {
  if (!memory.given()) return std::nullopt;
  return byte_count_value("--memory", memory.text, LEAST_MEMORY);
}

struct PreviewLine {
  CLI::App* command = nullptr;
  std::string output;
  std::vector<std::string> inputs;
  // Empty, or exactly the two texts LO and HI.
  std::vector<std::string> range;
  OptionText colormap;
  OptionText scale;
  OptionText width;
  bool shade = false;
  OptionText z_factor;
  OptionText nodata;
  OptionText memory;
  FormatTexts formats;
};

void add_preview(CLI::App& program, PreviewLine& line) {
  line.command = program.add_subcommand(
      "preview", "Write an 8-bit PNG of one or more grids side by side, for people to look at");
  // OUT comes before the inputs because IN takes as many files as follow; registered first, it is
  // filled by the first positional argument.
  add_required_file(*line.command, "OUT", line.output, "The PNG picture to write");
  add_file(*line.command, "IN", line.inputs, "The grid files to show, up to 4 to a row")
      ->required();
  line.command
      ->add_option("--range", line.range,
                   "Stretch LO .. HI over black to white (by default the 0.5th to the 99.5th "
                   "percentile of all the grids' cells with data)")
      ->expected(2)
      ->type_name("LO HI");
  add_text(*line.command, "--colormap", line.colormap, "Colours from low to high")
      ->type_name("grey|viridis (default grey)");
  add_text(
      *line.command, "--scale", line.scale,
      "Size of each grid's picture: 1, 0.5 or 0.25 (each pixel the mean of 2 x 2 or 4 x 4 cells)")
      ->type_name("1|0.5|0.25");
  add_text(*line.command, "--width", line.width,
           "Scale the grids down, all alike, until the picture is at most W pixels wide "
           "(default 4120: four 1024 x 1024 grids a pixel a cell)")
      ->type_name("W");
  line.command->add_flag("--shade", line.shade, "Light the surface from the north-west");
  add_text(*line.command, "--z-factor", line.z_factor,
           "Shade the heights times Z against the cells' distances on the ground (metres, from "
           "the georeferencing; 1 apart without it): a vertical exaggeration or a change of unit "
           "(default: 1 where the grid says where it lies, else its relief exaggerated to show)")
      ->type_name("Z");
  add_nodata(*line.command, line.nodata,
             "Cells of this value hold no data: drawn in magenta, left out of the stretch");
  add_band_memory(*line.command, line.memory);
  add_format_options(*line.command, line.formats, false);
}

std::optional<SampleRange> preview_range(const std::vector<std::string>& texts) {
  // No range means that the stretch is worked out from the grids' own cells.
  if (texts.empty()) return std::nullopt;
  const SampleRange range{number_value("--range", texts[0]), number_value("--range", texts[1])};
  // Written as the negation of what is accepted, so nan is refused along with infinities. LO must
  // be strictly below HI: `--range 5 5` is an error.
  if (!(std::isfinite(range.low) && std::isfinite(range.high) && range.low < range.high)) {
    throw Failure("--range: LO " + texts[0] + " is not below HI " + texts[1] +
                  " (both finite numbers)");
  }
  return range;
}

PreviewCommandOptions preview_options(const PreviewLine& line) {
  // The empty braces stand for the picture's settings, which the lines below change where an
  // option asks for it; the rest keep their defaults.
  PreviewCommandOptions options{line.output,
                                line.inputs,
                                {},
                                format_choice(line.formats),
                                nodata_value(line.nodata),
                                band_memory_value(line.memory)};
  options.picture.range = preview_range(line.range);
  options.picture.shade = line.shade;
  if (line.z_factor.given()) {
    const double z_factor = number_value("--z-factor", line.z_factor.text);
    // A nan fails `z_factor > 0` and so is refused here; the test `z_factor <= 0` would have let
    // it through.
    if (!(z_factor > 0) || std::isinf(z_factor)) {
      throw Failure("--z-factor: " + line.z_factor.text + " is not a finite number above 0");
    }
    // Refused instead of ignored, since without --shade the factor would have no effect on the
    // picture.
    if (!line.shade) throw Failure("--z-factor shades the picture; give --shade with it");
    options.picture.z_factor = z_factor;
  }
  // Both set how many cells go into a pixel, so neither could be honoured without overriding the
  // other.
  if (line.scale.given() && line.width.given()) {
    throw Failure("--scale and --width both size the picture; give one of them");
  }
  if (line.width.given()) {
    // The upper bound is 2 to the 20th, 1048576 pixels.
    options.picture.width = decimal_value<std::int32_t>("--width", line.width.text, 1, 1 << 20);
  }
  if (line.colormap.given()) {
    options.picture.colormap = word_value("--colormap", line.colormap.text, COLORMAP_WORDS);
  }
  if (line.scale.given()) {
    // The word becomes cells per pixel side: 0.25 gives 4, so each pixel covers 4 x 4 cells.
    options.picture.shrink = word_value("--scale", line.scale.text, SCALE_WORDS);
  }
  return options;
}

struct DiffLine {
  CLI::App* command = nullptr;
  std::string first, second, picture;
  OptionText tolerance;
  FormatTexts formats;
};

void add_diff(CLI::App& program, DiffLine& line) {
  line.command = program.add_subcommand(
      "diff", "Compare two grids: exit 0 when equal, 1 when they differ, 2 on trouble");
  add_required_file(*line.command, "A", line.first, "The first grid file");
  add_required_file(*line.command, "B", line.second, "The second grid file");
  // The text stays empty when the option is absent, and an empty name is refused when it is given.
  // The diff command can therefore read an empty picture name as no picture wanted.
  add_file(*line.command, "--picture", line.picture,
           "Also write a PNG map of the differences: black where equal, white at the largest")
      ->type_name("OUT.png");
  add_text(*line.command, "--tolerance", line.tolerance,
           "Cells whose values differ by at most T count as equal, as a numeric comparison of "
           "floats takes them; NaN equals NaN")
      ->type_name("T (default 0)");
  add_format_options(*line.command, line.formats, false);
}

DiffOptions diff_options(const DiffLine& line) {
  const double tolerance =
      line.tolerance.given() ? number_value("--tolerance", line.tolerance.text) : 0;
  // The negated test refuses nan as well as negative numbers. 0, the default, passes.
  if (!(tolerance >= 0) || std::isinf(tolerance)) {
    throw Failure("--tolerance: " + line.tolerance.text + " is not a finite number of 0 or more");
  }
  return {line.first, line.second, line.picture, format_choice(line.formats), tolerance};
}

struct StatsLine {
  CLI::App* command = nullptr;
  std::vector<std::string> inputs;
  std::string bins = "16";
  bool json = false;
  OptionText nodata;
  OptionText memory;
  FormatTexts formats;
};

// The type name of --bins states this limit in its help, so both must change together.
constexpr std::int32_t MOST_BINS = 1000;

void add_stats(CLI::App& program, StatsLine& line) {
  line.command = program.add_subcommand(
      "stats", "Print each grid's minimum, maximum, mean, standard deviation and histogram");
  add_file(*line.command, "IN", line.inputs, "The grid files")->required();
  line.command
      ->add_option("--bins", line.bins, "Histogram bins between minimum and maximum; 0: none")
      ->type_name("N (0 to 1000)")
      ->capture_default_str();
  line.command->add_flag("--json", line.json, "Print one JSON array with an object for each file");
  add_nodata(*line.command, line.nodata, "Cells of this value hold no data: counted, left out");
  add_band_memory(*line.command, line.memory);
  add_format_options(*line.command, line.formats, false);
}

// The values are positional and must follow the order of StatsOptions' members.
StatsOptions stats_options(const StatsLine& line) {
  return {line.inputs,
          decimal_value<std::int32_t>("--bins", line.bins, 0, MOST_BINS),
          line.json,
          format_choice(line.formats),
          nodata_value(line.nodata),
          band_memory_value(line.memory)};
}

// The whole command line, as CLI11 fills it in.
struct Lines {
  // One member for each command. CLI11 refers to the texts inside, so a Lines object must not be
  // copied or moved between building the commands and reading them.
  MakeLine make;
  ConvertLine convert;
  SmoothLine smooth;
  PreviewLine preview;
  DiffLine diff;
  StatsLine stats;
};

// A command that was not built was not chosen.
bool parsed(const CLI::App* command) { return command != nullptr && command->parsed(); }

// The program requires exactly one subcommand, so at most one of these tests holds and their order
// does not matter. Value errors surface here, after CLI11's parse has succeeded.
CommandLine chosen_command(const Lines& lines) {
  if (parsed(lines.convert.command)) return convert_options(lines.convert);
  if (parsed(lines.smooth.command)) return smooth_options(lines.smooth);
  if (parsed(lines.preview.command)) return preview_options(lines.preview);
  if (parsed(lines.diff.command)) return diff_options(lines.diff);
  if (parsed(lines.stats.command)) return stats_options(lines.stats);
  // Make has its options built from the kind that was parsed, so the kinds are searched instead of
  // make itself.
  for (const KindLine& kind : lines.make.kinds) {
    if (parsed(kind.command)) return make_options(lines.make, kind);
  }
  // Not expected after a successful parse, because require_subcommand makes CLI11 throw when no
  // command is given.
  throw Failure("no command given");
}

std::string names_of_subcommands(CLI::App& command) {
  std::string names;
  // The filter that accepts everything matters: called without one, get_subcommands returns just
  // the subcommands that were parsed.
  for (const CLI::App* sub : command.get_subcommands([](const CLI::App*) { return true; })) {
    names += (names.empty() ? "" : ", ") + sub->get_name();
  }
  return names;
}

// The first argument after `start` that is not an option or the value of one of
// `valued_options`.
std::string first_word(std::span<const char* const> arguments, std::size_t start,
                       std::span<const std::string_view> valued_options) {
  for (std::size_t at = start; at < arguments.size(); ++at) {
    const std::string_view argument = arguments[at];
    // For `make --size 64x64 foo`, --size matches and the extra step passes over 64x64, so foo is
    // returned. The form --size=64x64 does not match; it is skipped as an option, and nothing
    // after it is lost.
    if (std::ranges::find(valued_options, argument) != valued_options.end()) {
      ++at;
    } else if (!argument.starts_with("-")) {
      return std::string(argument);
    }
  }
  // An empty string means that no such word exists, which missing_word reports as none given.
  return {};
}

// A missing or unknown command or KIND of make, with the list of the right ones.
std::string missing_word(const std::string& prefix, const std::string& what, CLI::App& command,
                         const std::string& word) {
  // The plural is made by adding an s, so `what` must be a word that allows it, as command and
  // kind do.
  const std::string list = "; the " + what + "s are " + names_of_subcommands(command);
  if (word.empty()) return prefix + "no " + what + " given" + list;
  return prefix + "unknown " + what + " " + quoted_excerpt(word) + list;
}

// A lone "-" does not count as an option here. A negative number such as -5 does.
bool is_option_word(const std::string& argument) {
  return argument.size() > 1 && argument.starts_with("-");
}

// The arguments no command took, an unknown option first: it explains the others.
std::string extras_reason(const std::vector<std::string>& extras) {
  const auto option = std::ranges::find_if(extras, is_option_word);
  if (option != extras.end()) return "unknown option " + quoted_excerpt(*option);
  // The test for an empty list protects front(), which is undefined on an empty vector.
  return "unexpected argument " + quoted_excerpt(extras.empty() ? "" : extras.front());
}

const CLI::Option* option_named(const CLI::App* command, const std::string& name) {
  // Climbs from the command to its parents, since an option written after a kind of make may
  // belong to make or to the program.
  for (; command != nullptr; command = command->get_parent()) {
    if (const CLI::Option* option = command->get_option_no_throw(name)) return option;
  }
  return nullptr;
}

// An option given too few values, or more than it takes: CLI11 names it before a colon.
std::string mismatch_reason(const std::string& what, const CLI::App& command) {
  // From a message starting "--size:" this takes "--size". Without a colon the whole message is
  // looked up, normally matches no option, and is returned unchanged by the next line.
  const CLI::Option* option = option_named(&command, what.substr(0, what.find(':')));
  if (option == nullptr) return what;
  const auto most = static_cast<std::size_t>(option->get_items_expected_max());
  const std::string values = most == 1 ? "a value" : std::to_string(most) + " values";
  const std::string form = values + ", " + option->get_type_name();
  // CLI11 reports too few and too many values with the same error type, and the number of results
  // tells them apart. `--range 5` has at most 2 results, so it says that 2 values are needed.
  if (option->results().size() <= most) return option->get_name() + ": needs " + form;
  // An option of one value can exceed its limit by being repeated, hence the separate wording.
  if (most == 1) return option->get_name() + ": given more than once";
  return option->get_name() + ": takes " + form;
}

// Rewords the two kinds of error where CLI11's own text says too little, and passes any other
// message on. `command` is the deepest one chosen, where the search for the option starts.
std::string parse_reason(const CLI::ParseError& error, const CLI::App& program,
                         const CLI::App& command) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    // The argument true also collects what the subcommands left over, not just what the program
    // itself did.
    return extras_reason(program.remaining(true));
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    return mismatch_reason(error.what(), command);
  }
  return error.what();
}

// Words a failed parse by how far it got: no command, make without a kind, or a mistake inside a
// command. It relies on CLI11 keeping the subcommands and leftover arguments it had recorded when
// it threw.
std::string usage_message(CLI::App& program, const Lines& lines, const CLI::ParseError& error,
                          std::span<const char* const> arguments) {
  const std::vector<CLI::App*> chosen = program.get_subcommands();
  if (chosen.empty()) {
    // Starts at 1 to skip the program's name.
    const std::string word = first_word(arguments, 1, {});
    const std::vector<std::string> extras = program.remaining(true);
    // `gridkit --foo` has no word that could be a command, so the unknown option is reported.
    // `gridkit --foo bar` is reported as the unknown command bar.
    if (word.empty() && std::ranges::any_of(extras, is_option_word)) {
      return extras_reason(extras) + "; see gridkit --help";
    }
    return missing_word("", "command", program, word);
  }
  if (chosen[0] == lines.make.command && lines.make.command->get_subcommands().empty()) {
    std::size_t after_make = 1;
    // Finds where make stands, as an argument may come before it; the search for the kind starts
    // just after it.
    while (after_make < arguments.size() && std::string_view(arguments[after_make]) != "make") {
      ++after_make;
    }
    // The options of make that take a value. Without this list, `make --size 64x64` would report
    // 64x64 as an unknown kind.
    constexpr std::string_view MAKE_VALUED[] = {"--format", "--size", "--layout"};
    return missing_word("make: ", "kind", *lines.make.command,
                        first_word(arguments, after_make + 1, MAKE_VALUED));
  }
  std::string path;
  const CLI::App* deepest = chosen[0];
  // Walks down the chosen subcommands, so a mistake in `make noise` gives the path "make noise"
  // and points to `gridkit make noise --help`. The last one visited stays in `deepest` for
  // parse_reason.
  for (const CLI::App* command = deepest; command != nullptr;) {
    deepest = command;
    path += (path.empty() ? "" : " ") + command->get_name();
    const auto deeper = command->get_subcommands();
    command = deeper.empty() ? nullptr : deeper[0];
  }
  return path + ": " + parse_reason(error, program, *deepest) + "; see gridkit " + path + " --help";
}

struct CommandBuilder {
  // Must equal the name that `add` registers, because parse_named_command compares it with argv[1]
  // to decide which command to build.
  std::string_view name;
  void (*add)(CLI::App& program, Lines& lines);
};

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr. A new command needs a row here, a member in Lines and a test in chosen_command. The
// order is also the order in which usage messages list the commands.
constexpr CommandBuilder COMMAND_BUILDERS[] = {
    {"make", [](CLI::App& program, Lines& lines) { add_make(program, lines.make); }},
    {"convert", [](CLI::App& program, Lines& lines) { add_convert(program, lines.convert); }},
    {"smooth", [](CLI::App& program, Lines& lines) { add_smooth(program, lines.smooth); }},
    {"preview", [](CLI::App& program, Lines& lines) { add_preview(program, lines.preview); }},
    {"diff", [](CLI::App& program, Lines& lines) { add_diff(program, lines.diff); }},
    {"stats", [](CLI::App& program, Lines& lines) { add_stats(program, lines.stats); }},
};

// The flags of the program itself, whichever commands it is built with.
void add_program_flags(CLI::App& program, std::string_view version) {
  // CLI11 answers this flag by throwing CallForVersion, which both parsing functions turn into a
  // ShownText.
  program.set_version_flag("--version", "gridkit " + std::string(version));
  program.require_subcommand(1);
}

std::string program_description() {
  return "Make, convert, smooth, look at and compare grid files of 16-bit samples, of any size: "
         "gridsmooth's own 1024 x 1024 signed raw grids, and " +
         formats_in_a_sentence(&FormatRow::name, true) + " (and GeoTIFF) files.";
}

// The exception's message is the version string set in add_program_flags; the newline is added
// because it has none.
ShownText version_text(const CLI::CallForVersion& shown) {
  return ShownText{std::string(shown.what()) + "\n"};
}

// Building every command's options costs a short run more than its grid does, so the command
// named first is built alone, and none for a line that starts with no command (--version). A
// line this does not take cleanly (help, a mistake) is left to the whole program, whose texts
// and messages know every command.
std::optional<CommandLine> parse_named_command(std::string_view version, int argc,
                                               const char* const* argv) {
  // Without a first argument there is no argv[1] to look up.
  if (argc < 2) return std::nullopt;
  const auto builder =
      std::ranges::find(COMMAND_BUILDERS, std::string_view(argv[1]), &CommandBuilder::name);
  const bool named = builder != std::end(COMMAND_BUILDERS);
  CLI::App program(program_description(), "gridkit");
  add_program_flags(program, version);
  Lines lines;
  // When argv[1] is no command name, the program still has its version flag, so `gridkit
  // --version` is answered without building any command.
  if (named) builder->add(program, lines);
  try {
    program.parse(argc, argv);
  } catch (const CLI::CallForVersion& shown) {
    return version_text(shown);
  } catch (const CLI::Error&) {
    // CLI::Error is the base of CLI11's errors and of its help requests, so both are dropped here
    // without a message. parse_command_line then parses the same arguments again with every
    // command built.
    return std::nullopt;
  }
  if (!named) return std::nullopt;
  // Outside the try block: a Failure about a bad value, such as `smooth IN OUT --passes x`, goes
  // straight to the caller without a second parse.
  return chosen_command(lines);
}

}  // namespace

CommandLine parse_command_line(std::string_view version, int argc, const char* const* argv) {
  // An empty result is not an error yet; it means that the whole program has to look at the line.
  if (std::optional<CommandLine> named = parse_named_command(version, argc, argv)) return *named;
  CLI::App program(program_description(), "gridkit");
  add_program_flags(program, version);
  Lines lines;
  for (const CommandBuilder& builder : COMMAND_BUILDERS) builder.add(program, lines);
  try {
    program.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // When a subcommand was already chosen, CLI11's help() gives that command's help, so `gridkit
    // smooth --help` does not print the program's.
    return ShownText{program.help()};
  } catch (const CLI::CallForAllHelp&) {
    // The All mode expands the help of every subcommand in one text.
    return ShownText{program.help("", CLI::AppFormatMode::All)};
  } catch (const CLI::CallForVersion& shown) {
    return version_text(shown);
  } catch (const CLI::ParseError& error) {
    // This handler must come last: CLI11 derives its help and version exceptions from ParseError,
    // so placed earlier it would turn `--help` into a usage error.
    throw Failure(usage_message(program, lines, error, {argv, static_cast<std::size_t>(argc)}));
  }
  return chosen_command(lines);
}

}  // namespace gridkit
