/*
 * Starts the game in one of several modes chosen by the command line: a save export or import, an
 * offscreen screenshot, a window, or a headless run with a text or JSON report. Options land in
 * one CommandLine, whose GameSetup is completed first and then copied into the headless and
 * frontend options, so both start from the same settings. The modes are tried in that order and
 * the first that applies returns. Among the exit codes set here, 1 stands for a failure, 2 for
 * unusable arguments and 3 for a headless boot that did not finish.
 */
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/shell/save_transfer.hpp"
#include "cli/bash_completion.hpp"
#include "cli/parse_error.hpp"
#include "frontend/headless_run.hpp"
#include "frontend/screenshot_run.hpp"
#include "frontend/window_run.hpp"
#include "platform/system/data_dir.hpp"
#include "platform/system/program_assets.hpp"
#include "state/build_settings.hpp"
#include "util/log.hpp"
#include "version.hpp"

namespace {

// Reads a size such as 540x960 by taking a number, one character and a number: 540, x, 960. The
// outputs are written only on success, so a caller's defaults survive a refused text.
bool ParseSize(const std::string& text, int& width, int& height) {
  int w = 0;
  int h = 0;
  char x = 0;
  std::istringstream in(text);
  // eof() holds only when the second number ran to the very end of the text, so 540x960px is
  // refused, as are 540x (no height) and 540x0 (not positive).
  if (!(in >> w >> x >> h) || (x != 'x' && x != 'X') || w <= 0 || h <= 0 || !in.eof()) {
    return false;
  }
  width = w;
  height = h;
  return true;
}

}  // namespace

namespace {

// Everything the command line sets.
struct CommandLine {
  bool headless = false;
  bool json = false;
  // The game's own screen size, which decides the layout; --size sets the window or picture
  // separately.
  std::string screen = "540x960";
  std::string screenshot;
  // Stays empty unless given, because its default depends on whether a screenshot is taken.
  std::string size;
  // Consent: who answers the consent question on a first launch.
  std::string consent;
  // What every way of playing starts the game with.
  lanehold::GameSetup game;
  // The game member inside run and front is not filled by the parser; Run copies the finished game
  // setup over it.
  lanehold::HeadlessRunOptions run;
  lanehold::FrontendOptions front;
  // Save export and import: one portable file of the progress in the data folder.
  std::string exportFile;
  std::string importFile;
};

// The option table, one row per option: the parser and the bash completion both read it.
void AddOptions(CLI::App& app, CommandLine& line) {
  app.set_version_flag("--version", std::string("lanehold ") + lanehold::kVersion,
                       "Print the version and exit");
  app.add_flag("--headless", line.headless,
               "Run without a window, as fast as possible, and report");
  // The ceiling is 30 days: 86400 seconds times 30.
  app.add_option("--seconds", line.run.realSeconds, "Real seconds a headless run lasts")
      ->capture_default_str()
      ->check(CLI::Range(0.0, 86400.0 * 30));
  app.add_option("--speed", line.run.gameSpeed, "Game speed of a headless run")
      ->capture_default_str()
      ->check(CLI::Range(0.0f, 10.0f));
  app.add_option("--seed", line.game.seed, "Seed of the random generators")->capture_default_str();
  app.add_option("--data-dir", line.game.dataDir,
                 "Folder of the save files and the log (default: $XDG_DATA_HOME/lanehold, else "
                 "~/.local/share/lanehold)")
      ->type_name("DIR");
  // Run fills in the default after parsing, by asking whether the option was counted.
  app.add_option("--assets", line.game.assetsDir,
                 "Folder of the game's data files (default: ../share/lanehold/assets from the "
                 "program's own folder)")
      ->type_name("DIR");
  app.add_option("--minutes", line.run.gameMinutes,
                 "Game minutes a headless run lasts after the boot (0: stop after the boot); "
                 "replaces --seconds")
      ->check(CLI::Range(0.0, 60.0 * 24 * 30));
  app.add_option("--backend", line.game.backendUrl,
                 "Address of a lanehold-server (default: the backend embedded in the data folder)");
  app.add_flag("--offline", line.game.offline, "Act as if the device had no network");
  // Adverts: the simulated network's failure rates, to try every failure path by hand.
  app.add_option("--advert-failures", line.game.advertFailures,
                 "Advert failure rates, e.g. load=0.3,show=0.1,nofill=0.2,early=0.5")
      ->check([](const std::string& text) {
        // CLI11 takes an empty string as acceptance and other text as the error message. The rates
        // are applied to a throwaway AdvertsSettings here, so a bad list fails during parsing,
        // before the game starts.
        try {
          lanehold::AdvertsSettings{}.ApplyOverride(text);
          return std::string();
        } catch (const lanehold::BuildSettingsError& e) {
          return std::string(e.what());
        }
      });
  // Purchases: the simulated store's account and how it answers.
  app.add_option("--store-account", line.game.storeAccountFile,
                 "File of the simulated store's account, which keeps the one-time packs bought "
                 "(default: the settings' purchases.accountFile, else for a window "
                 "lanehold-store/account.json next to the default data folder; headless runs "
                 "keep it in memory)")
      ->type_name("FILE");
  app.add_option("--purchase-answer", line.game.purchaseAnswer,
                 "How the simulated store answers a purchase: ask (the confirmation popup, the "
                 "default), confirm, cancel or fail")
      ->check(CLI::IsMember({"ask", "confirm", "cancel", "fail"}));
  app.add_option("--link", line.game.link, "The link the game is opened with");
  app.add_flag("--auto-upgrade", line.run.autoUpgrade,
               "Play as a simple player would: upgrades, summons, troops in slots, towers, "
               "research, prestige");
  app.add_flag("--json", line.json, "Print only the battle summary, as JSON");
  app.add_option("--screen", line.screen, "Screen size WIDTHxHEIGHT (decides the layout)")
      ->capture_default_str();
  app.add_option("--screenshot", line.screenshot,
                 "Render the game offscreen after --frames frames and write a PNG to this file")
      ->type_name("FILE");
  // 216000 frames at most, an hour of play at 60 frames a second.
  app.add_option("--frames", line.front.frames,
                 "Frames a --screenshot run plays before the picture")
      ->capture_default_str()
      ->check(CLI::Range(1, 60 * 60 * 60));
  app.add_option("--size", line.size,
                 "WIDTHxHEIGHT of the window (default 540x960) or of the screenshot (1080x1920)");
  app.add_option("--page", line.front.page,
                 "Tab a --screenshot shows: store, army, battle, prestige, lab")
      ->check(CLI::IsMember({"store", "army", "battle", "prestige", "lab"}));
  app.add_option("--click", line.front.clicks,
                 "Widget a --screenshot taps (by name) once the page shows (QuickPacks opens the "
                 "quick pack offer); repeat for more")
      ->take_all();
  app.add_flag("--start-flight", line.front.startFlight,
               "Developer: a --screenshot starts a flight of the flying bonus before its frames");
  app.add_option("--quit-after", line.front.quitAfterSeconds,
                 "Close the window by itself after this many real seconds")
      ->check(CLI::Range(0.0, 86400.0));
  // The window's frame rate cap (window.json in the data folder keeps the player's own).
  app.add_option("--fps", line.front.frameRateCap,
                 "Frames a second the window shows at most (default: the frameRateCap of "
                 "window.json in the data folder, else the display's refresh rate)")
      ->check(CLI::Range(1, 1000));
  app.add_option("--font", line.game.fontOverride,
                 "A TrueType font file to use instead of DejaVu Sans")
      ->type_name("FILE");
  // No default is captured: Run tells an absent answer by the empty string and picks one to suit
  // the mode.
  app.add_option("--consent", line.consent,
                 "Answer to the consent question: accept or decline (default for headless runs "
                 "and screenshots: accept), or ask, which shows the question (the window's "
                 "default)")
      ->check(CLI::IsMember({"accept", "decline", "ask"}));
  // Save export and import.
  auto* exportOption = app.add_option("--export", line.exportFile,
                                      "Write the progress of the data folder to this file and exit")
                           ->type_name("FILE");
  // excludes makes --export and --import together a parse error, so Run may assume that at most
  // one of the two paths is set.
  app.add_option("--import", line.importFile,
                 "Take the progress of an export file into the data folder (the current save is "
                 "copied to backups/ first) and exit")
      ->type_name("FILE")
      ->excludes(exportOption);
  lanehold::cli::AddBashCompletionFlag(app, "lanehold");
}

// Order matters here: the game setup must be complete before it is copied, and the modes return
// early, so what a later mode needs is not prepared for an earlier one. Export and import, for
// instance, return before the log file is set.
int Run(int argc, char** argv) {
  CLI::App app{"Lanehold: hold the lane with a wall, towers and a squad of stickman troops."};
  CommandLine line;
  line.game.dataDir = lanehold::DefaultDataDir();
  AddOptions(app, line);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return lanehold::cli::ReportParseError(app, e, "lanehold");
  }
  const bool headless = line.headless;
  const bool json = line.json;
  const std::string& screen = line.screen;
  const std::string& screenshot = line.screenshot;
  const std::string& size = line.size;
  std::string& consent = line.consent;
  lanehold::GameSetup& game = line.game;
  lanehold::HeadlessRunOptions& run = line.run;
  lanehold::FrontendOptions& front = line.front;

  if (app.count("--assets") == 0) game.assetsDir = lanehold::ProgramAssetsDir();
  // Tested before the modes part, so export and import need the data files folder as well.
  if (!std::filesystem::is_directory(game.assetsDir)) {
    std::cerr << "lanehold: no data files at " << game.assetsDir.string()
              << " (pass --assets DIR)\n";
    return 1;
  }
  if (!ParseSize(screen, game.screenWidth, game.screenHeight)) {
    std::cerr << "lanehold: --screen wants WIDTHxHEIGHT in pixels, e.g. 1080x1920\n";
    return 2;
  }
  const bool shot = !screenshot.empty();
  // Defaults go in before --size is parsed: without the option 540x960 remains for a window and
  // 1080x1920 for a picture.
  front.width = shot ? 1080 : 540;
  front.height = shot ? 1920 : 960;
  if (!size.empty() && !ParseSize(size, front.width, front.height)) {
    std::cerr << "lanehold: --size wants WIDTHxHEIGHT in pixels, e.g. 1080x1920\n";
    return 2;
  }
  // Applies to either side, so 8192x8192 passes and 8193x100 does not; --screen has no such limit
  // here.
  if (front.width > 8192 || front.height > 8192) {
    std::cerr << "lanehold: --size is limited to 8192x8192\n";
    return 2;
  }
  // Save export and import.
  if (!line.exportFile.empty() || !line.importFile.empty()) {
    // An empty export path means that the import path led here. The result's line goes to standard
    // output on success and, with the program's name in front, to standard error otherwise.
    const lanehold::SaveTransferResult result =
        line.exportFile.empty() ? lanehold::ImportSaveCommand(game, line.importFile)
                                : lanehold::ExportSaveCommand(game, line.exportFile);
    (result.exitCode == 0 ? std::cout : std::cerr)
        << (result.exitCode == 0 ? "" : "lanehold: ") << result.line << "\n";
    return result.exitCode;
  }
  // The condition groups as (headless || shot): runs with nobody to answer accept by default, a
  // window asks. An answer given by option is kept.
  if (consent.empty()) consent = headless || shot ? "accept" : "ask";
  // No value means that the question is put to the player; accept becomes true and decline false.
  game.consentAnswer = consent == "ask" ? std::nullopt : std::optional<bool>(consent == "accept");
  // Both copies are taken here, after the paths, sizes and consent are settled. A change made to
  // game further down would no longer reach either of them.
  run.game = game;
  front.game = game;
  front.game.watchedAdverts = true;  // the window's adverts are watched, and pictured so
  // Looked at before headless, so --screenshot together with --headless still makes a picture.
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
    // The default folder can come out empty; without one there is nowhere for the saves and the
    // log.
    if (game.dataDir.empty()) {
      std::cerr << "lanehold: no data folder (set HOME or XDG_DATA_HOME, or pass --data-dir)\n";
      return 2;
    }
    try {
      // The folder has to exist before the log file is placed in it.
      lanehold::EnsureDataDir(game.dataDir);
      lanehold::log::SetFile(game.dataDir / "lanehold.log");
      lanehold::log::Info("data files from " + game.assetsDir.string());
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
    // With --json both callbacks stay unset, so that standard output carries the summary alone and
    // a script can parse it.
    if (!json) {
      run.onBootLine = [](std::string_view line) { std::cout << "boot: " << line << "\n"; };
      run.onLevel = [](const lanehold::BattleRecorder::LevelResult& level) {
        std::cout << lanehold::BattleRecorder::Describe(level) << "\n";
      };
    }
    const lanehold::HeadlessRunReport report = lanehold::RunHeadless(run);
    if (json) {
      std::cout << lanehold::BattleSummaryJson(report, run.gameSpeed, game.seed) << "\n";
      // The summary is printed even when the boot did not finish, so a script has to check the
      // exit code as well.
      return report.bootDone ? 0 : 3;
    }
    for (const std::string& notice : report.notices) std::cout << notice << "\n";
    std::cout << "boot " << (report.bootDone ? "done" : "NOT done") << ": " << report.bootFrames
              << " frames, " << report.bootProgress << "%, backend " << report.backendState
              << (report.playerId.empty() ? "" : ", player " + report.playerId) << ", layout CM "
              << report.layoutFlag
              << (report.deepLinkQuery.empty() ? "" : ", link query " + report.deepLinkQuery)
              << "\n";
    // stage and level count from 0 in the report and from 1 in the text: stage 0, level 4 prints
    // as stage 1 level 5.
    std::cout << "state: stage " << report.stage + 1 << " level " << report.level + 1 << ", gold "
              << report.gold << "\n";
    // With --minutes 0 the run stops after the boot, so there is no battle, army, lab or reward to
    // report.
    if (run.gameMinutes > 0) {
      std::cout << "battle: " << report.levels.size() << " levels cleared, " << report.kills
                << " kills, " << report.goldEarned << " gold earned, " << report.defeats
                << " defeats, " << report.upgradesBought << " upgrades bought\n";
      // The army the automatic player built.
      std::cout << "army: " << report.troopsSummoned << " troops summoned (" << report.paidSummons
                << " paid), summon level " << report.summonLevel + 1 << ", " << report.troopsOwned
                << " owned, " << report.slotsOpen << " slots open, " << report.towersBuilt
                << " towers built, " << report.autoPlayer.troopLevels << " troop levels and "
                << report.autoPlayer.wallUpgrades << " wall purchases bought\n";
      // The research and the prestiges of the automatic player.
      std::cout << "lab: " << report.autoPlayer.researchesStarted << " researches started, "
                << report.researchesDone << " done, " << report.labSlotsOpen << " slots open ("
                << report.autoPlayer.labSlotsBought << " bought), cards:";
      // Cards go on the end of the lab line, whose line end comes with the prestige text below.
      for (const auto& [name, level] : report.cardLevels) std::cout << " " << name << " " << level;
      std::cout << "\nprestige: " << report.prestiges.size() << " level-ups, level "
                << report.prestigeLevel << ", income x" << report.income << "\n";
      // The regular-play rewards the automatic player took.
      std::cout << "rewards: " << report.autoPlayer.dailyGifts << " daily gifts, "
                << report.autoPlayer.boostersAsked << " booster adverts asked, "
                << report.autoPlayer.questsClaimed << " quests claimed, "
                << report.autoPlayer.questListsReplaced << " quest lists replaced, "
                << report.autoPlayer.freeGemsAsked << " free gem adverts asked, "
                << report.autoPlayer.dailyGemsClaimed << " daily gem claims, "
                << report.autoPlayer.flyersTapped << " flying bonuses tapped\n";
      // One line for each prestige, in the order the report holds them; game seconds are shown as
      // minutes, 600 as 10.
      for (const auto& p : report.prestiges) {
        std::cout << "prestige to level " << p.level << " at " << p.gameSeconds / 60
                  << " game min: stage " << p.bestStage << ", " << p.defeatsOnLevel
                  << " defeats on the level, income x" << p.income << "\n";
      }
    }
    std::cout << "data files: " << game.assetsDir.string() << "\n";
    std::cout << "headless run: " << report.frames << " frames, " << report.realSeconds
              << " real s, " << report.gameSeconds << " game s at speed " << run.gameSpeed << ", "
              << report.autoSaves << " auto-saves, saved on quit to " << game.dataDir.string()
              << "\n";
    // Checked last so that an unfinished boot still gets its whole report before the exit code 3.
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
  // Reached after either handler, as a normal run returns from inside the try.
  return 1;
}
