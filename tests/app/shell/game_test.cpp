/*
 * Runs whole headless games to check what shows only once the program is assembled: controllers
 * registered while a game lives, vibration, saving, the boot and the review link. HeadlessSetup
 * gives the shared assets and a fixed start time, and the tests that touch files add a temporary
 * data folder. Frames and time pass as a test steps the driver. Controllers are reached through
 * static pointers, so one game has to be gone before the next is built.
 */
#include "app/shell/game.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/temp_dir.hpp"
#include "common/test_game_setup.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace {

GameSetup HeadlessSetup() {
  GameSetup setup;
  setup.assetsDir = LANEHOLD_TEST_ASSETS_DIR;
  setup.headlessStartTicks = TicksFromDateTime({2026, 12, 22}, 9, 0, 0);
  return setup;
}

TEST(GameTest, OwnsAndRegistersEveryControllerForItsLifetime) {
  // The second round shows that the first one's teardown leaves nothing behind that keeps a new
  // game from registering.
  for (int round = 0; round < 2; ++round) {
    {
      Game game(HeadlessSetup());
      EXPECT_EQ(FScript::ins, &game.fscript());
      EXPECT_EQ(DTCtr::ins, &game.dt());
      EXPECT_EQ(MCtr::ins, &game.mctr());
      EXPECT_EQ(AudioCtr::ins, &game.audio());
      EXPECT_EQ(PoolManagersCtr::ins, &game.pools());
      EXPECT_EQ(LocalizationCtr::ins, &game.localization());
      // The shipped configuration is in place before anything is loaded.
      EXPECT_GT(DTCtr::GC().System.TimeAutoSaveGame, 0);
      ASSERT_NE(game.driver(), nullptr);
    }
    EXPECT_EQ(FScript::ins, nullptr);
    EXPECT_EQ(DTCtr::ins, nullptr);
    EXPECT_EQ(MCtr::ins, nullptr);
    EXPECT_EQ(AudioCtr::ins, nullptr);
    EXPECT_EQ(PoolManagersCtr::ins, nullptr);
    EXPECT_EQ(LocalizationCtr::ins, nullptr);
  }
}

TEST(GameTest, VibrationFollowsTheSettingsSwitch) {
  Game game(HeadlessSetup());
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Buy);
  game.driver()->Step(60);
  EXPECT_EQ(game.recordingHaptics()->count, 1);
  EXPECT_EQ(game.recordingHaptics()->last, HapticKind::LightImpact);
  DTCtr::GS().IsOnVibrate = false;
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
  game.driver()->Step(60);
  // Still 1: the second button sound added no vibration.
  EXPECT_EQ(game.recordingHaptics()->count, 1);
}

struct GameFiles : ::testing::Test {
  test::TempDir tmp{"lanehold-game"};
  std::filesystem::path dir = tmp.path();
};

TEST_F(GameFiles, AutoSavesOnScheduleAndSavesTheQuitTimeWhenLeaving) {
  GameSetup setup = HeadlessSetup();
  setup.dataDir = dir;
  // The schedule is started by hand here, without the boot's loads and backend steps.
  setup.boot = false;
  // Held by pointer so that it can be destroyed before the second game below takes over the static
  // controller pointers.
  auto game = std::make_unique<Game>(setup);
  int saves = 0;
  const Subscription saved =
      game->progressionEvents().gameDataSaved.Subscribe([&](bool) { ++saves; });
  const double minutes = DTCtr::GC().System.TimeAutoSaveGame;
  ASSERT_GT(minutes, 0);

  MCtr::SetPlayGame(true);
  MCtr::SetGameSpeed(2);
  MCtr::StartSystemTime();
  // Five real minutes are ten game-minutes at speed 2; the auto-save counts real time.
  game->driver()->RunRealSeconds(300);
  // One save falls due every minutes * 60 + 1 real seconds. With a setting of 1 minute that is 61
  // s, and 300 / 61 gives 4 saves, the fraction being dropped; counting the 600 s of game time
  // would give 9.
  EXPECT_EQ(saves, static_cast<int>(300 / (minutes * 60 + 1)));
  EXPECT_TRUE(std::filesystem::exists(dir / "GD.jto"));
  EXPECT_NEAR(game->engine().Time(), 600, 1e-6);

  // Losing the focus saves at once, outside the schedule, and the quit time must be stamped before
  // that save, as the reload below expects it in the file.
  game->appEvents().DeliverFocus(false);
  EXPECT_EQ(saves, static_cast<int>(300 / (minutes * 60 + 1)) + 1);
  EXPECT_EQ(DTCtr::GD().System.TimeQuitTick, FScript::GetCurrentTime());
  EXPECT_TRUE(FScript::Clock().isFakeTime);

  // What was saved loads back in a new game.
  const int64_t quit = DTCtr::GD().System.TimeQuitTick;
  game.reset();
  Game next(setup);
  DTCtr::LoadLocalData();
  EXPECT_EQ(DTCtr::GD().System.TimeQuitTick, quit);
}

}  // namespace

namespace {

TEST_F(GameFiles, BootsOnTheEmbeddedBackendAndStartsTheGame) {
  GameSetup setup = HeadlessSetup();
  setup.dataDir = dir;
  setup.link = "lanehold://open?tab=4";
  // A tall screen, about 2.2 to 1, for which LCtr::CM is expected to be 0 below.
  setup.screenWidth = 1080;
  setup.screenHeight = 2400;
  // Frames run far faster than the backend's worker answers: let the boot wait for it.
  setup.backendOptions.bootWaitSeconds = 1e6f;
  Game game(setup);
  EXPECT_EQ(ProgressionEvents::ins, &game.progressionEvents());
  ASSERT_TRUE(test::FinishBoot(game));
  EXPECT_TRUE(game.lctr().IsIdShown());
  EXPECT_EQ(game.lctr().IdText(), "ID: " + DTCtr::GS().GS_UserProfile.PlayerId);
  EXPECT_FALSE(game.playfab()->IsOffline());
  EXPECT_EQ(LCtr::CM, 0);
  EXPECT_EQ(ProcessDeepLinkMngr::_idTab, "tab=4");
  EXPECT_EQ(AudioCtr::ins->GetNameMusic(), MusicId::BgrPlaybattle);
  EXPECT_TRUE(game.gctr().IsStarted());
  // The second half of the start waits 0.2 s of game time, which is 12 frames at speed 1, so 13
  // frames get past it.
  game.driver()->Step(13);
  EXPECT_TRUE(game.mctr().IsTickRunning());
  ASSERT_FALSE(game.analytics().Lines().empty());
  EXPECT_NE(game.analytics().Lines().front().find("\"login\""), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir / "analytics.jsonl"));
}

}  // namespace

namespace {

TEST_F(GameFiles, TheReviewPromptOpensTheStoreLinkOfTheBuildSettings) {
  const std::filesystem::path settings = dir / "settings.json";
  {
    // The inner scope closes the stream, so the text is in the file before the game reads it.
    std::ofstream out(settings);
    out << R"({"saveKey": "0123456789abcdefghijklmnopqrstuv", "saveIv": "IV-of-16-chars..",
               "storeLink": "https://store.example/lanehold"})";
  }
  GameSetup setup = HeadlessSetup();
  setup.dataDir = dir;
  setup.settingsFile = settings;
  setup.boot = false;
  Game game(setup);
  game.review().Show(true);
  game.review().BtYes();
  ASSERT_NE(game.recordingLinks(), nullptr);
  EXPECT_EQ(game.recordingLinks()->opened,
            std::vector<std::string>{"https://store.example/lanehold"});
}

}  // namespace

}  // namespace lanehold
