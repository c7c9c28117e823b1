#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <string_view>

namespace lanehold::cli {

// A bash completion script for `program`, drawn from the app that parses its command line: its
// subcommands, each one's options (with its parents' when it falls through to them), the
// choices of an option checked against a set, files for a value typed FILE and folders for one
// typed DIR. Options without a group (hidden ones) are left out.
std::string BashCompletion(const CLI::App& app, std::string_view program);

// Adds the hidden flag --bash-completion, which prints BashCompletion(app, program) and ends
// the parse with CLI::Success (ReportParseError gives 0 for it). The build writes the
// installed completion files with it.
void AddBashCompletionFlag(CLI::App& app, std::string_view program);

}  // namespace lanehold::cli
