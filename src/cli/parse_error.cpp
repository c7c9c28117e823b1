#include "cli/parse_error.hpp"

#include <iostream>
#include <string>

namespace lanehold::cli {

int ReportParseError(const CLI::App& app, const CLI::ParseError& error, std::string_view program) {
  // Help, version and the completion script are "errors" that end the parse successfully.
  if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
    return app.exit(error);
  }
  std::string what = error.what();
  // CLI11 words some messages over several lines; the line stays one.
  for (char& c : what) {
    if (c == '\n') c = ' ';
  }
  while (!what.empty() && what.back() == ' ') what.pop_back();
  std::cerr << program << ": " << what << " (see " << program << " --help)\n";
  return kBadArguments;
}

}  // namespace lanehold::cli
