// gridkit's subcommands. Each adds itself to the program; its callback runs the command and
// leaves the process's exit status in `status`. Failures are thrown as Failure.
#pragma once

#include <CLI/CLI.hpp>

namespace gridkit {

void add_make_command(CLI::App& program, int& status);
void add_convert_command(CLI::App& program, int& status);
void add_smooth_command(CLI::App& program, int& status);
void add_preview_command(CLI::App& program, int& status);
void add_diff_command(CLI::App& program, int& status);
void add_stats_command(CLI::App& program, int& status);

}  // namespace gridkit
