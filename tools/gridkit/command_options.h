// The options that several subcommands share.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "tools/gridkit/grid_formats.h"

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

// Adds --format, and --from and --to for a command that both reads and writes grids.
void add_format_options(CLI::App& command, FormatOptions& options, bool reads_and_writes);

}  // namespace gridkit
