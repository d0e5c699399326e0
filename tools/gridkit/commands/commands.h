// gridkit's commands. Each runs with its options and returns the process's exit status;
// failures are thrown as Failure.
#pragma once

#include "tools/gridkit/commands/command_options.h"

namespace gridkit {

int run_command(const ShownText& shown);  // printed on standard output
int run_command(const MakeOptions& options);
int run_command(const ConvertOptions& options);
int run_command(const SmoothOptions& options);
int run_command(const SmoothBatchOptions& options);  // 2 when any grid failed
int run_command(const PreviewCommandOptions& options);
int run_command(const DiffOptions& options);  // cmp's codes: 0 equal, 1 different
int run_command(const StatsOptions& options);

}  // namespace gridkit
