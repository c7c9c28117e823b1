#include <CLI/CLI.hpp>

#include <iostream>

#include "version.hpp"

int main(int argc, char** argv) {
  CLI::App app{"Lanehold: hold the lane with a wall, towers and a squad of stickman troops."};
  app.set_version_flag("--version", std::string("lanehold ") + lanehold::kVersion,
                       "Print the version and exit");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  std::cout << "Lanehold " << lanehold::kVersion
            << ": the game window arrives with the engine and frontend; try --help.\n";
  return 0;
}
