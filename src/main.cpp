#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

#include "frontend/headless_run.hpp"
#include "frontend/screenshot_run.hpp"
#include "frontend/window_run.hpp"
#include "platform/system/data_dir.hpp"
#include "state/build_settings.hpp"
#include "util/log.hpp"
#include "version.hpp"

namespace {

bool ParseSize(const std::string& text, int& width, int& height) {
  int w = 0;
  int h = 0;
  char x = 0;
  std::istringstream in(text);
  if (!(in >> w >> x >> h) || (x != 'x' && x != 'X') || w <= 0 || h <= 0 || !in.eof()) {
    return false;
  }
  width = w;
  height = h;
  return true;
}

}  // namespace

namespace {

int Run(int argc, char** argv) {
  CLI::App app{"Lanehold: hold the lane with a wall, towers and a squad of stickman troops."};
  app.set_version_flag("--version", std::string("lanehold ") + lanehold::kVersion,
                       "Print the version and exit");
  bool headless = false;
  std::string screen = "540x960";
  // What every way of playing starts the game with.
  lanehold::GameSetup game;
  game.assetsDir = lanehold::kDefaultAssetsDir;
  game.dataDir = lanehold::DefaultDataDir();
  lanehold::HeadlessRunOptions run;
  app.add_flag("--headless", headless, "Run without a window, as fast as possible, and report");
  app.add_option("--seconds", run.realSeconds, "Real seconds a headless run lasts")
      ->capture_default_str()
      ->check(CLI::Range(0.0, 86400.0 * 30));
  app.add_option("--speed", run.gameSpeed, "Game speed of a headless run")
      ->capture_default_str()
      ->check(CLI::Range(0.0f, 10.0f));
  app.add_option("--seed", game.seed, "Seed of the random generators")->capture_default_str();
  app.add_option("--data-dir", game.dataDir, "Folder of the save files and the log")
      ->capture_default_str();
  app.add_option("--assets", game.assetsDir, "Folder of the game's data files")
      ->capture_default_str();
  app.add_option("--minutes", run.gameMinutes,
                 "Game minutes a headless run lasts after the boot (0: stop after the boot); "
                 "replaces --seconds")
      ->check(CLI::Range(0.0, 60.0 * 24 * 30));
  app.add_option("--backend", game.backendUrl,
                 "Address of a lanehold-server (default: the backend embedded in the data folder)");
  app.add_flag("--offline", game.offline, "Act as if the device had no network");
  // Adverts: the simulated network's failure rates, to try every failure path by hand.
  app.add_option("--advert-failures", game.advertFailures,
                 "Advert failure rates, e.g. load=0.3,show=0.1,nofill=0.2,early=0.5")
      ->check([](const std::string& text) {
        try {
          lanehold::AdvertsSettings{}.ApplyOverride(text);
          return std::string();
        } catch (const lanehold::BuildSettingsError& e) {
          return std::string(e.what());
        }
      });
  app.add_option("--link", game.link, "The link the game is opened with");
  app.add_flag("--auto-upgrade", run.autoUpgrade,
               "Spend the gold on the battle upgrades as a simple player would");
  bool json = false;
  app.add_flag("--json", json, "Print only the battle summary, as JSON");
  app.add_option("--screen", screen, "Screen size WIDTHxHEIGHT (decides the layout)")
      ->capture_default_str();
  std::string screenshot;
  std::string size;
  lanehold::FrontendOptions front;
  app.add_option("--screenshot", screenshot,
                 "Render the game offscreen after --frames frames and write a PNG to this file");
  app.add_option("--frames", front.frames, "Frames a --screenshot run plays before the picture")
      ->capture_default_str()
      ->check(CLI::Range(1, 60 * 60 * 60));
  app.add_option("--size", size,
                 "WIDTHxHEIGHT of the window (default 540x960) or of the screenshot (1080x1920)");
  app.add_option("--page", front.page,
                 "Tab a --screenshot shows: store, army, battle, prestige, lab")
      ->check(CLI::IsMember({"store", "army", "battle", "prestige", "lab"}));
  app.add_option("--click", front.clicks,
                 "Widget a --screenshot taps (by name) once the page shows; repeat for more")
      ->take_all();
  app.add_option("--quit-after", front.quitAfterSeconds,
                 "Close the window by itself after this many real seconds")
      ->check(CLI::Range(0.0, 86400.0));
  app.add_option("--font", game.fontOverride, "A TrueType font file to use instead of DejaVu Sans");
  // Consent: who answers the consent question on a first launch.
  std::string consent;
  app.add_option("--consent", consent,
                 "Answer to the consent question: accept or decline (default for headless runs "
                 "and screenshots: accept), or ask, which shows the question (the window's "
                 "default)")
      ->check(CLI::IsMember({"accept", "decline", "ask"}));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }

  if (!ParseSize(screen, game.screenWidth, game.screenHeight)) {
    std::cerr << "lanehold: --screen wants WIDTHxHEIGHT in pixels, e.g. 1080x1920\n";
    return 2;
  }
  const bool shot = !screenshot.empty();
  front.width = shot ? 1080 : 540;
  front.height = shot ? 1920 : 960;
  if (!size.empty() && !ParseSize(size, front.width, front.height)) {
    std::cerr << "lanehold: --size wants WIDTHxHEIGHT in pixels, e.g. 1080x1920\n";
    return 2;
  }
  if (front.width > 8192 || front.height > 8192) {
    std::cerr << "lanehold: --size is limited to 8192x8192\n";
    return 2;
  }
  if (consent.empty()) consent = headless || shot ? "accept" : "ask";
  game.consentAnswer = consent == "ask" ? std::nullopt : std::optional<bool>(consent == "accept");
  run.game = game;
  front.game = game;
  front.game.watchedAdverts = true;  // the window's adverts are watched, and pictured so
  if (shot) {
    // The picture comes from a fresh game in a folder of its own unless one is given, so
    // taking it never touches the player's saves.
    if (app.count("--data-dir") == 0) front.game.dataDir.clear();
    try {
      lanehold::RenderScreenshot(front, screenshot);
      std::cout << "screenshot written to " << screenshot << "\n";
      return 0;
    } catch (const std::exception& e) {
      std::cerr << "lanehold: " << e.what() << "\n";
      return 1;
    }
  }
  if (!headless) {
    if (game.dataDir.empty()) {
      std::cerr << "lanehold: no data folder (set HOME or XDG_DATA_HOME, or pass --data-dir)\n";
      return 2;
    }
    try {
      lanehold::EnsureDataDir(game.dataDir);
      lanehold::log::SetFile(game.dataDir / "lanehold.log");
      return lanehold::RunWindow(front);
    } catch (const std::exception& e) {
      std::cerr << "lanehold: " << e.what() << "\n";
      return 1;
    }
  }
  if (game.dataDir.empty()) {
    std::cerr << "lanehold: no data folder (set HOME or XDG_DATA_HOME, or pass --data-dir)\n";
    return 2;
  }
  try {
    lanehold::EnsureDataDir(game.dataDir);
    lanehold::log::SetFile(game.dataDir / "lanehold.log");
    if (!json) {
      run.onBootLine = [](std::string_view line) { std::cout << "boot: " << line << "\n"; };
      run.onLevel = [](const lanehold::BattleRecorder::LevelResult& level) {
        std::cout << lanehold::BattleRecorder::Describe(level) << "\n";
      };
    }
    const lanehold::HeadlessRunReport report = lanehold::RunHeadless(run);
    if (json) {
      std::cout << lanehold::BattleSummaryJson(report, run.gameSpeed, game.seed) << "\n";
      return report.bootDone ? 0 : 3;
    }
    for (const std::string& notice : report.notices) std::cout << notice << "\n";
    std::cout << "boot " << (report.bootDone ? "done" : "NOT done") << ": " << report.bootFrames
              << " frames, " << report.bootProgress << "%, backend " << report.backendState
              << (report.playerId.empty() ? "" : ", player " + report.playerId) << ", layout CM "
              << report.layoutFlag
              << (report.deepLinkQuery.empty() ? "" : ", link query " + report.deepLinkQuery)
              << "\n";
    std::cout << "state: stage " << report.stage + 1 << " level " << report.level + 1 << ", gold "
              << report.gold << "\n";
    if (run.gameMinutes > 0) {
      std::cout << "battle: " << report.levels.size() << " levels cleared, " << report.kills
                << " kills, " << report.goldEarned << " gold earned, " << report.defeats
                << " defeats, " << report.upgradesBought << " upgrades bought\n";
      // The army the automatic player built.
      std::cout << "army: " << report.troopsSummoned << " troops summoned (" << report.paidSummons
                << " paid), summon level " << report.summonLevel + 1 << ", "
                << report.troopsOwned << " owned, " << report.slotsOpen << " slots open, "
                << report.towersBuilt << " towers built, " << report.autoPlayer.troopLevels
                << " troop levels and " << report.autoPlayer.wallUpgrades
                << " wall purchases bought\n";
    }
    std::cout << "headless run: " << report.frames << " frames, " << report.realSeconds
              << " real s, " << report.gameSeconds << " game s at speed " << run.gameSpeed << ", "
              << report.autoSaves << " auto-saves, saved on quit to " << game.dataDir.string()
              << "\n";
    if (!report.bootDone) return 3;
  } catch (const std::exception& e) {
    std::cerr << "lanehold: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // What nothing below caught (running out of memory, say) still ends with a message.
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "lanehold: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "lanehold: stopped by an unknown error\n";
  }
  return 1;
}
