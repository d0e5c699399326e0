// The options that several subcommands share.
#pragma once

#include <CLI/CLI.hpp>

#include <charconv>
#include <limits>
#include <string>
#include <vector>

#include "tools/gridkit/formats/grid_formats.h"

namespace gridkit {

// A grid file's format comes from its name unless an option names it.
struct FormatOptions {
  CLI::Option* every = nullptr;    // --format: every grid file of the command
  CLI::Option* inputs = nullptr;   // --from
  CLI::Option* outputs = nullptr;  // --to
  GridFormat every_format = GridFormat::raw;
  GridFormat input_format = GridFormat::raw;
  GridFormat output_format = GridFormat::raw;

  GridFormat of_input(const std::string& path) const;
  GridFormat of_output(const std::string& path) const;
};

// Integer arguments are decimal numbers of their variable's type. Left to itself, CLI11 reads
// 010 as octal 8, takes 0x10 as hex, and clamps an unsigned --seed -1 or a 20-digit number to
// the type's limit without a word.
template <typename Integer>
CLI::Validator decimal_number() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        Integer value{};
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        if (error != std::errc() || stop != end) {
          return "'" + text + "' is not a decimal number from " +
                 std::to_string(std::numeric_limits<Integer>::min()) + " to " +
                 std::to_string(std::numeric_limits<Integer>::max());
        }
        text = std::to_string(value);  // what CLI11 then converts, now without a leading 0
        return {};
      },
      "", "decimal");
}

template <typename Integer>
CLI::Option* add_decimal_option(CLI::App& command, const std::string& name, Integer& value,
                                const std::string& description) {
  return command.add_option(name, value, description)->transform(decimal_number<Integer>());
}

template <typename Integer>
CLI::Option* add_decimal_option(CLI::App& command, const std::string& name,
                                std::vector<Integer>& values, const std::string& description) {
  return command.add_option(name, values, description)->transform(decimal_number<Integer>());
}

// Adds --format, and --from and --to for a command that both reads and writes grids.
void add_format_options(CLI::App& command, FormatOptions& options, bool reads_and_writes);

}  // namespace gridkit
