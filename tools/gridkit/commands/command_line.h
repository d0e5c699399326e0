// gridkit's command line: the one place that knows how it is spelled (CLI11 lives only behind
// this). It gives the command asked for with its options, or the text asked for instead.
#pragma once

#include <string_view>
#include <variant>

#include "tools/gridkit/commands/command_options.h"

namespace gridkit {

using CommandLine =
    std::variant<ShownText, MakeOptions, ConvertOptions, SmoothOptions, SmoothBatchOptions,
                 PreviewCommandOptions, DiffOptions, StatsOptions>;

// Throws Failure with a one-line message for any mistake in the arguments.
CommandLine parse_command_line(std::string_view version, int argc, const char* const* argv);

}  // namespace gridkit
