#pragma once

#include <CLI/CLI.hpp>

#include <string_view>

namespace lanehold::cli {

// The exit status for a failed parse. --help and --version print as CLI11 prints them and give
// 0; every other error is one line on standard error, "PROGRAM: WHAT (see PROGRAM --help)",
// and gives kBadArguments.
inline constexpr int kBadArguments = 2;
int ReportParseError(const CLI::App& app, const CLI::ParseError& error, std::string_view program);

}  // namespace lanehold::cli
