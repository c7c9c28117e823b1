#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "app/headless_run.hpp"
#include "platform/data_dir.hpp"
#include "util/log.hpp"
#include "version.hpp"

int main(int argc, char** argv) {
  CLI::App app{"Lanehold: hold the lane with a wall, towers and a squad of stickman troops."};
  app.set_version_flag("--version", std::string("lanehold ") + lanehold::kVersion,
                       "Print the version and exit");
  bool headless = false;
  lanehold::HeadlessRunOptions run;
  run.assetsDir = lanehold::kDefaultAssetsDir;
  run.dataDir = lanehold::DefaultDataDir();
  app.add_flag("--headless", headless, "Run without a window, as fast as possible, and report");
  app.add_option("--seconds", run.realSeconds, "Real seconds a headless run lasts")
      ->capture_default_str()
      ->check(CLI::Range(0.0, 86400.0 * 30));
  app.add_option("--speed", run.gameSpeed, "Game speed of a headless run")
      ->capture_default_str()
      ->check(CLI::Range(0.0f, 10.0f));
  app.add_option("--seed", run.seed, "Seed of the random generators")->capture_default_str();
  app.add_option("--data-dir", run.dataDir, "Folder of the save files and the log")
      ->capture_default_str();
  app.add_option("--assets", run.assetsDir, "Folder of the game's data files")
      ->capture_default_str();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }

  if (!headless) {
    std::cout << "Lanehold " << lanehold::kVersion
              << ": the game window arrives with the frontend; try --headless or --help.\n";
    return 0;
  }
  if (run.dataDir.empty()) {
    std::cerr << "lanehold: no data folder (set HOME or XDG_DATA_HOME, or pass --data-dir)\n";
    return 2;
  }
  try {
    lanehold::EnsureDataDir(run.dataDir);
    lanehold::log::SetFile(run.dataDir / "lanehold.log");
    const lanehold::HeadlessRunReport report = lanehold::RunHeadless(run);
    for (const std::string& notice : report.notices) std::cout << notice << "\n";
    std::cout << "headless run: " << report.frames << " frames, " << report.realSeconds
              << " real s, " << report.gameSeconds << " game s at speed " << run.gameSpeed << ", "
              << report.autoSaves << " auto-saves, saved on quit to " << run.dataDir.string()
              << "\n";
  } catch (const std::exception& e) {
    std::cerr << "lanehold: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
