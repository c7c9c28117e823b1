/*
 * Plays a game without a window from boot to quit and gathers what happened into a report.
 * RunHeadless steps the boot frame by frame, then either uses up a budget of real seconds or plays
 * a number of game minutes with a BattleRecorder and, if asked, an AutoUpgrader. It reads the
 * results from the global game data before it delivers the quit. BattleSummaryJson and its helpers
 * then turn the finished report into JSON without touching the game.
 */
#include "frontend/headless_run.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <thread>

#include "app/shell/game.hpp"
#include "frontend/auto_upgrader.hpp"
#include "frontend/headless_game.hpp"
#include "platform/system/data_dir.hpp"
#include "platform/system/system_device_clock.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_enums.hpp"
#include "util/date_time.hpp"
#include "util/table_text_format.hpp"

namespace lanehold {

namespace {

// Falls back to the text id and file name when no translation exists. If the file was moved, the
// new file name is put into the translated sentence, or appended bare when that sentence is
// missing too.
std::string NoticeText(const SaveNotice& notice) {
  std::string text = LocalizationCtr::GetText(notice.textId);
  if (text.empty()) text = notice.textId + " (" + notice.fileName + ")";
  if (notice.movedTo.empty()) return text;
  const std::string kept = LocalizationCtr::GetText(kSaveDamagedKept);
  const std::string name = notice.movedTo.filename().string();
  return text + " " + FormatTableText(kept.empty() ? "{0}" : kept, "{0}", name);
}

// A boot that never ends (a step whose work never completes) stops the run after this much
// simulated time instead of hanging it.
constexpr double kBootLimitRealSeconds = 600;

bool OnBackendStep(const LCtr& l) {
  using Step = LCtr::BootStep;
  // Compares step numbers, so every step declared between Login and LoadOnlineData counts as a
  // backend step; reordering the enum changes the answer.
  return l.ProcessCheck() >= static_cast<int>(Step::Login) &&
         l.ProcessCheck() <= static_cast<int>(Step::LoadOnlineData);
}

// The game asked to end (the settings' reset): the run stops at the next frame.
bool QuitRequested(Game& game) {
  return game.recordingAppQuit() != nullptr && game.recordingAppQuit()->Requested();
}

}  // namespace

void StepHeadlessBootFrame(Game& game) {
  game.driver()->Step(1);
  const LCtr& l = game.lctr();
  // Simulated frames run as fast as the machine allows, while a backend answer takes real time.
  // The short sleep keeps the boot from burning through its simulated time limit before the answer
  // can arrive.
  if (!l.IsDone() && OnBackendStep(l) && game.backend() && !game.playfab()->IsOffline()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The sign of gameMinutes picks the mode: negative runs for realSeconds with the boot included,
// zero stops after the boot, and positive plays that many game minutes. In the last mode a
// gameSpeed of zero or less also skips the battle, since game time would never reach its end. The
// battle fields of the report are filled in that mode alone and otherwise keep their defaults.
HeadlessRunReport RunHeadless(const HeadlessRunOptions& options) {
  EnsureDataDir(options.game.dataDir);
  GameSetup setup = options.game;
  setup.headless = true;
  // The calendar of a headless run starts at the machine's present moment.
  setup.headlessStartTicks = SystemDeviceClock().LocalNowTicks();
  HeadlessGame headless(setup);
  Game& game = headless.game();

  HeadlessRunReport report;
  // Saves flagged as made on quitting add 0, so the quit delivered at the end does not raise the
  // count through them. Being declared after the game and the report, the subscription ends before
  // either is destroyed.
  const Subscription saves = game.progressionEvents().gameDataSaved.Subscribe(
      [&report](bool isSaveTimeQuit) { report.autoSaves += isSaveTimeQuit ? 0 : 1; });
  MCtr::SetGameSpeed(options.gameSpeed);

  const auto line = [&](std::string text) {
    // The callback must see the text before the next statement moves it away.
    if (options.onBootLine) options.onBootLine(text);
    report.bootLines.push_back(std::move(text));
  };
  LCtr& l = game.lctr();
  // The subscription is kept in a named variable because the announcements are wanted for the
  // whole boot; a temporary would end at once.
  const Subscription announced = l.announced.Subscribe(
      [&](LCtr::BootStep, std::string_view message) { line(std::string(message)); });

  // The boot, one frame at a time.
  bool idShown = false;
  // What the loading screen says about the backend (retrying, offline), once per change.
  std::string shownStatus;
  // With negative gameMinutes the boot draws on the run's own budget of seconds; otherwise the
  // fixed boot limit applies.
  const double realLimit = options.gameMinutes < 0 ? options.realSeconds : kBootLimitRealSeconds;
  while (!l.IsDone() && game.engine().RealTime() < realLimit) {
    StepHeadlessBootFrame(game);
    const std::string status = l.MessageText();
    // A message equal to the step's own is not a backend status. Clearing shownStatus here lets
    // the same status be reported again later: "retrying" on two frames in a row gives one line,
    // but "retrying", the step message, then "retrying" gives two.
    if (status == l.StepMessage()) {
      shownStatus.clear();
    } else if (status != shownStatus) {
      shownStatus = status;
      line(status);
    }
    if (!idShown && l.IsIdShown()) {
      idShown = true;
      line(l.IdText());
    }
  }
  // The start of the game applies the saved game speed; the run's own speed wins.
  MCtr::SetGameSpeed(options.gameSpeed);
  report.bootFrames = game.driver()->FramesRun();
  // False when the time limit ended the loop; the run carries on below all the same, so readers of
  // the report must check it.
  report.bootDone = l.IsDone();
  report.bootProgress = l.Process();
  for (const SaveNotice& notice : game.dt().TakeNotices()) {
    report.notices.push_back(NoticeText(notice));
  }
  if (PlayfabCtr* p = game.playfab()) {
    for (const std::string& id : p->TakeNotices()) {
      const std::string text = LocalizationCtr::GetText(id);
      // An id without a translation is reported as it is, so the notice is not lost.
      report.notices.push_back(text.empty() ? id : text);
    }
  }

  if (options.gameMinutes < 0) {
    // The boot has already used part of the budget: 30 seconds less a boot of 12.5 leaves 17.5,
    // which at 60 frames per second would be 1050 frames. If the boot used it all, the count is
    // not positive and no frame is played.
    const double left = options.realSeconds - game.engine().RealTime();
    for (int64_t f = std::llround(left * HeadlessDriver::kFramesPerSecond);
         f > 0 && !QuitRequested(game); --f) {
      game.driver()->Step(1);
    }
  } else if (options.gameMinutes > 0 && options.gameSpeed > 0) {
    // Ten game minutes at speed 4 mean 600 game seconds, about 150 real ones, and the real-time
    // limit below becomes 2 * 600 / 4 + 10 = 310 seconds from now. The small tolerance in the loop
    // keeps rounding in the summed frame times from costing an extra frame.
    const double until = game.engine().Time() + options.gameMinutes * 60;
    // A game held paused (the no-connection popup) would never get there: give up after
    // twice the real time the minutes need.
    const double realUntil =
        game.engine().RealTime() + 2 * options.gameMinutes * 60 / options.gameSpeed + 10;
    BattleRecorder recorder;
    Subscription levels;
    // Subscribed before the recorder starts, so that the first cleared level is passed on too. The
    // subscription is declared after the recorder and so ends before the signal it listens to.
    if (options.onLevel) levels = recorder.levelCleared.Subscribe(options.onLevel);
    const double start = game.engine().Time();
    recorder.Start(start);
    // The statistic may already hold earlier researches, so the report gives the difference over
    // this run.
    const int64_t researchesBefore = DTCtr::GD().Statistical.ResearchCount;
    AutoUpgrader upgrader;
    // Whole frames at the game speed; the last one may overshoot by less than a frame.
    while (game.engine().Time() < until - 1e-9 && game.engine().RealTime() < realUntil &&
           !QuitRequested(game)) {
      game.driver()->Step(1);
      // The upgrader gets time counted from the same start as the recorder, so prestige times and
      // level times in the report can be compared directly.
      if (options.autoUpgrade) upgrader.AfterFrame(game.engine().Time() - start);
    }
    report.levels = recorder.Levels();
    report.kills = recorder.Kills();
    report.goldEarned = recorder.GoldEarned();
    report.defeats = recorder.Defeats();
    report.upgradesBought = upgrader.Purchases();
    report.autoPlayer = upgrader.counts();
    const auto& army = DTCtr::GD().ArmyPage;
    // These figures are the game's present totals, not differences, so progress that was there
    // before the battle began is included.
    report.troopsSummoned = DTCtr::GD().Statistical.ArmyTroopsSummonCount;
    report.paidSummons = army.ArmyTroopsManager.SummonManager.Count;
    report.summonLevel = army.ArmyTroopsManager.SummonManager.Level;
    report.troopsOwned = army.ArmyTroopsManager.GetCountTroops();
    report.slotsOpen = army.ArmyTroopsManager.SlotManager.GetCountSlotIsUnlock();
    for (const auto& wall : army.ArmyWallManager.TotalArmyWall) {
      // Adds 1 for each unlocked entry that is not the wall itself; null entries add 0.
      report.towersBuilt += wall && wall->GetType() != ArmyWallType::Wall && wall->IsUnlock;
    }
    const auto& lab = DTCtr::GD().LabPage;
    report.researchesDone = DTCtr::GD().Statistical.ResearchCount - researchesBefore;
    for (const auto& slot : lab.SlotManager.TotalSlot)
      report.labSlotsOpen += slot && slot->IsUnlock;
    for (const auto& card : lab.CardManager.TotalCard) {
      // Cards still at level 0 are left out of the list.
      if (card.Level.GetLevel() > 0)
        report.cardLevels.emplace_back(NameOf(card.GetCardType()), card.Level.GetLevel());
    }
    report.prestiges = upgrader.prestiges();
    report.prestigeLevel = DTCtr::GD().PrestigePage.Level;
    report.income = DTCtr::GD().PrestigePage.Income;
    // Taken at the last played frame, before the quit is delivered, so nothing done on quitting
    // can enter the fingerprint.
    report.battleHash = BattleStateHash();
  }

  if (PlayfabCtr* p = game.playfab()) {
    report.backendState = p->IsOffline() ? "offline" : "online";
  } else {
    report.backendState = "none";
  }
  report.playerId = DTCtr::GS().GS_UserProfile.PlayerId;
  report.deepLinkQuery = ProcessDeepLinkMngr::_idTab;
  report.layoutFlag = LCtr::CM;
  report.gold = DTCtr::GD().Gold.GoldValue;
  report.stage = DTCtr::GD().BattlePage.StageManager.StageCurrent;
  report.level = DTCtr::GD().BattlePage.StageManager.LevelCurrent;

  // Comes after the game's values are read, because quit handlers may still change or save them.
  // It is delivered whichever mode ran, and also after an unfinished boot.
  game.appEvents().DeliverQuit();

  // The same counter gave bootFrames, so this total includes the boot; subtract the two for the
  // frames played after it.
  report.frames = game.driver()->FramesRun();
  report.gameSeconds = game.engine().Time();
  report.realSeconds = game.engine().RealTime();
  return report;
}

namespace {

nlohmann::ordered_json ArmyJson(const HeadlessRunReport& report) {
  const AutoUpgrader::Counts& c = report.autoPlayer;
  // Values from the report describe the game's state, while those from c count what the automatic
  // player did. The summon level is stored from 0 and written from 1.
  return {{"troopsSummoned", report.troopsSummoned},
          {"paidSummons", report.paidSummons},
          {"freeSummonsAsked", c.freeSummonsAsked},
          {"summonLevel", report.summonLevel + 1},
          {"troopsOwned", report.troopsOwned},
          {"troopsPlaced", c.troopsPlaced},
          {"troopLevelsBought", c.troopLevels},
          {"slotsOpen", report.slotsOpen},
          {"slotsBought", c.slotsBought},
          {"towersBuilt", report.towersBuilt},
          {"wallUpgradesBought", c.wallUpgrades}};
}

nlohmann::ordered_json LabJson(const HeadlessRunReport& report) {
  // Starting from an explicit object makes an empty card list come out as {} instead of null.
  nlohmann::ordered_json cards = nlohmann::ordered_json::object();
  for (const auto& [name, level] : report.cardLevels) cards[name] = level;
  return {{"researchesStarted", report.autoPlayer.researchesStarted},
          {"researchesDone", report.researchesDone},
          {"slotsBought", report.autoPlayer.labSlotsBought},
          {"slotsOpen", report.labSlotsOpen},
          {"cardLevels", std::move(cards)}};
}

nlohmann::ordered_json RewardsJson(const HeadlessRunReport& report) {
  const AutoUpgrader::Counts& c = report.autoPlayer;
  return {{"dailyGifts", c.dailyGifts},       {"boostersAsked", c.boostersAsked},
          {"questsClaimed", c.questsClaimed}, {"questListsReplaced", c.questListsReplaced},
          {"freeGemsAsked", c.freeGemsAsked}, {"dailyGemsClaimed", c.dailyGemsClaimed},
          {"flyersTapped", c.flyersTapped}};
}

nlohmann::ordered_json PrestigeJson(const HeadlessRunReport& report) {
  // An explicit array makes a run without a prestige write [] instead of null.
  nlohmann::ordered_json levelUps = nlohmann::ordered_json::array();
  for (const AutoUpgrader::Prestige& p : report.prestiges) {
    levelUps.push_back({{"gameSeconds", p.gameSeconds},
                        {"bestStage", p.bestStage},
                        {"defeatsOnLevel", p.defeatsOnLevel},
                        {"level", p.level},
                        {"income", p.income}});
  }
  // The count covers the level-ups of this run, while level and income are where the game stands
  // at its end, so the two need not agree.
  return {{"levelUpCount", report.prestiges.size()},
          {"level", report.prestigeLevel},
          {"income", report.income},
          {"levelUps", std::move(levelUps)}};
}

}  // namespace

std::string BattleSummaryJson(const HeadlessRunReport& report, float gameSpeed, uint64_t seed) {
  nlohmann::ordered_json levels = nlohmann::ordered_json::array();
  for (const BattleRecorder::LevelResult& r : report.levels) {
    // These rows already count stage and level from 1, so they get no + 1, unlike the report's own
    // stage and level below.
    levels.push_back({{"stage", r.stage},
                      {"level", r.level},
                      {"gameSeconds", r.gameSeconds},
                      {"kills", r.kills},
                      {"goldEarned", r.goldEarned},
                      {"defeats", r.defeats},
                      {"troopsAlive", r.troopsAlive},
                      {"troopsServing", r.troopsServing},
                      {"wallHp", r.wallHp},
                      {"wallHpMax", r.wallHpMax}});
  }
  // The keys keep the order written here because the type is ordered_json. The hash is written as
  // text of 16 hex digits, 31 becoming 000000000000001f, since many JSON readers hold numbers as
  // doubles and would round a 64-bit value.
  nlohmann::ordered_json j = {{"seed", seed},
                              {"gameSpeed", gameSpeed},
                              {"gameSeconds", report.gameSeconds},
                              {"realSeconds", report.realSeconds},
                              {"frames", report.frames},
                              {"bootDone", report.bootDone},
                              {"backend", report.backendState},
                              {"stage", report.stage + 1},
                              {"level", report.level + 1},
                              {"gold", report.gold},
                              {"kills", report.kills},
                              {"goldEarned", report.goldEarned},
                              {"defeats", report.defeats},
                              {"upgradesBought", report.upgradesBought},
                              {"army", ArmyJson(report)},
                              {"lab", LabJson(report)},
                              {"prestige", PrestigeJson(report)},
                              {"rewards", RewardsJson(report)},
                              {"battleHash", fmt::format("{:016x}", report.battleHash)},
                              {"levels", std::move(levels)}};
  return j.dump(2);
}

}  // namespace lanehold
