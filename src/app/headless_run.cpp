/*
 * Plays the game for a set stretch of real time without a window and reports the outcome.
 * RunHeadless builds the game, loads settings, localization, configuration and data, and turns the
 * load notices into readable lines through NoticeText. It then runs the driver, delivers the quit,
 * and only afterwards reads the frame count and both clocks.
 */
#include "app/headless_run.hpp"

#include <fmt/format.h>

#include "app/game.hpp"
#include "platform/data_dir.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace {

std::string NoticeText(const SaveNotice& notice) {
  std::string text = LocalizationCtr::GetText(notice.textId);
  // Without a translation the line still tells which notice and which file it is about.
  if (text.empty()) text = notice.textId + " (" + notice.fileName + ")";
  if (notice.movedTo.empty()) return text;
  const std::string kept = LocalizationCtr::GetText(kSaveDamagedKept);
  const std::string name = notice.movedTo.filename().string();
  // The translated pattern is checked only at run time, so a malformed one throws and the bare
  // file name is appended instead.
  try {
    return text + " " + fmt::format(fmt::runtime(kept.empty() ? "{0}" : kept), name);
  } catch (const fmt::format_error&) {
    return text + " " + name;
  }
}

}  // namespace

HeadlessRunReport RunHeadless(const HeadlessRunOptions& options) {
  EnsureDataDir(options.dataDir);
  GameSetup setup;
  setup.headless = true;
  setup.assetsDir = options.assetsDir;
  setup.dataDir = options.dataDir;
  setup.seed = options.seed;
  // The calendar of a headless run starts at the machine's present moment.
  setup.headlessStartTicks = SystemDeviceClock().LocalNowTicks();
  Game game(setup);

  HeadlessRunReport report;
  DTCtr::CheckLoadSetting();
  game.localization().CheckLoadLocalization();
  DTCtr::CheckLoadConfig();
  DTCtr::CheckLoadData();
  for (const SaveNotice& notice : game.dt().TakeNotices()) {
    report.notices.push_back(NoticeText(notice));
  }

  // Wraps the normal save to count calls other than the quit's; set before the driver runs, so its
  // scheduled saves pass through here.
  game.mctr().saveAllGameData = [&report](bool isSaveTimeQuit) {
    if (!isSaveTimeQuit) ++report.autoSaves;
    DTCtr::SaveAllGameData(isSaveTimeQuit);
  };
  MCtr::SetPlayGame(true);
  MCtr::SetGamePause(false);
  MCtr::SetGameSpeed(options.gameSpeed);
  MCtr::StartSystemTime();
  game.driver()->RunRealSeconds(options.realSeconds);
  game.appEvents().DeliverQuit();

  report.frames = game.driver()->FramesRun();
  report.gameSeconds = game.engine().Time();
  report.realSeconds = game.engine().RealTime();
  return report;
}

}  // namespace lanehold
