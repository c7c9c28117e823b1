/*
 * Boots a whole game, opens its settings popup from the gear and taps the popup's buttons, then
 * checks the effects where they arrive: audio device, haptics, clipboard, language texts, quit
 * requests and save files. The tests begin with Launch and reach the popup through OpenSettings,
 * Tap and Settle. A second Launch in a test reads back what the first game left in the data
 * folder, which is how persistence, reset and import are proved. Reset and import act about a
 * second after the press, so the time a test lets pass is part of what it checks.
 */
#include "app/popups/p_setting_ctr.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/audio/audio_ctr.hpp"
#include "app/popups/p_confirm_ctr.hpp"
#include "app/popups/popup.hpp"
#include "app/shell/game.hpp"
#include "common/temp_dir.hpp"
#include "common/test_game_setup.hpp"
#include "engine/draw_list.hpp"
#include "platform/headless/silent_audio_device.hpp"
#include "platform/input_events.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/save_export.hpp"
#include "progression/sound_ids.hpp"
#include "state/save_file_store.hpp"
#include "ui/shell/ui_ctr.hpp"
#include "ui/style/ui_style.hpp"
#include "util/f_script.hpp"
#include "version.hpp"

namespace lanehold {

namespace {

// The game as a player has it, on a data folder that outlives each launch: booted with its
// embedded backend, the interface built, the battle running. Everything is pressed through
// the canvas, as a finger would.
class PSettingCtrTest : public ::testing::Test {
 protected:
  // Replaces any running game with a new one on the same folder. The ASSERTs in here end this
  // helper but not the calling test, so after a failed start the test still runs on.
  void Launch(bool isReset = false) {
    // The interface was built on a reference to the game, so it has to go first.
    ui.reset();
    game.reset();
    GameSetup setup = test::TestGameSetup();
    setup.dataDir = dir.path();
    game = std::make_unique<Game>(setup);
    ui = std::make_unique<UiCtr>(*game);
    // Set before the first step, so the start that runs in the loop below already finds it.
    game->gctr()._isReset = isReset;
    for (int i = 0; i < 3000 && !Started(); ++i) {
      // Backend requests are waited out before the step, so the limit of 3000 counts game steps
      // and not the backend's speed.
      game->playfab()->Client().WaitIdle();
      game->driver()->Step(1);
    }
    ASSERT_TRUE(game->gctr().IsStarted());
    // A start asked to reset is handed over as it is: its delayed load is not checked and its
    // popups are left alone.
    if (isReset) return;
    ASSERT_FALSE(game->gctr().IsDelayLoadPending());
    // Popups the start opens by itself (the change log of a first launch) would cover the
    // shell.
    for (int i = 0; i < 10 && POPUP::AnyOpen(); ++i) {
      // Time passes on both sides of the close, for the popup to finish opening and then to finish
      // closing before AnyOpen is asked again. At most 10 rounds are tried.
      Settle();
      POPUP::CloseTop();
      Settle();
    }
    ASSERT_FALSE(POPUP::AnyOpen());
  }
  bool Started() { return game->gctr().IsStarted() && !game->gctr().IsDelayLoadPending(); }

  void TearDown() override {
    ui.reset();
    game.reset();
  }

  // Lets popup animations finish. At 0.8 s it stays below the one second that a reset or import
  // waits, so settling after such a press does not yet reach the quit.
  void Settle() { game->driver()->RunRealSeconds(0.8); }
  // Presses and releases at the widget's centre. The cover check is an EXPECT, so the events are
  // sent even when it fails and then go to whatever lies on top.
  void Tap(const Widget& w) {
    const Vector2 c = w.CanvasCentre();
    // A finger lands on what is drawn on top there: that must be the widget meant.
    EXPECT_EQ(game->canvas().HitTest(c.x, c.y), &w) << w.name() << " is covered";
    game->canvas().Dispatch(InputEvent::Pointer(InputEvent::Type::PointerDown, c.x, c.y));
    game->canvas().Dispatch(InputEvent::Pointer(InputEvent::Type::PointerUp, c.x, c.y));
  }
  void OpenSettings() {
    Tap(*UiCtr::UiTop_()._btSetting);
    Settle();
    ASSERT_TRUE(setting().IsOpen());
  }
  // The popup keeps its own count between calls: 19 taps and then 1 more make 20.
  void TapHidden(int times) {
    for (int i = 0; i < times; ++i) Tap(setting().HiddenButton());
  }
  // Draws the current state without advancing time, so a change that needs a step must be stepped
  // first.
  DrawList Frame() {
    DrawList list;
    list.Clear(game->uiRoot().size.x, game->uiRoot().size.y);
    game->canvas().Draw(list);
    return list;
  }
  // Searches what is drawn instead of widget fields, so a text on a hidden panel does not count.
  bool Shows(const std::string& text) { return !Frame().FindTexts(text).empty(); }

  // Looked up through the game at each call, because Launch replaces the game. A reference kept
  // from before a Launch would dangle.
  PSettingCtr& setting() { return game->popups().setting(); }
  // The cast is unchecked: the test setup has to supply a SilentAudioDevice.
  SilentAudioDevice& audio() { return static_cast<SilentAudioDevice&>(game->audioDevice()); }
  // A sound effect reaches the device.
  bool EffectHeard() {
    // Sounds from earlier taps would otherwise pass for this one.
    audio().ClearEffects();
    AudioCtr::Plays(SoundId::win, 1);
    return !audio().Effects().empty();
  }
  // A vibration reaches the motor.
  bool PulseFelt() {
    const int before = game->recordingHaptics()->count;
    FScript::CallVibrate(0, 1);
    // The count is compared after 30 steps, which leaves a pulse time to arrive.
    game->driver()->Step(30);
    return game->recordingHaptics()->count > before;
  }
  void ExpectSwitch(const Widget& button, bool isOn, const char* what) {
    EXPECT_EQ(button.text, isOn ? "ON" : "OFF") << what;
    EXPECT_EQ(button.fill, isOn ? UiStyle::kButton : UiStyle::kButtonOff) << what;
  }

  // Declared before the game and the interface, so it is destroyed after them and the folder
  // exists as long as they do.
  test::TempDir dir{"lanehold-setting"};
  std::unique_ptr<Game> game;
  std::unique_ptr<UiCtr> ui;
};

// The id is not a fixed value: it is read from the profile that the login during Launch filled in.
// A new data folder starts with the three switches on.
TEST_F(PSettingCtrTest, OpensFromTheGearWithTheVersionAndTheId) {
  Launch();
  const std::string id = DTCtr::GS().GS_UserProfile.PlayerId;
  ASSERT_FALSE(id.empty()) << "the embedded backend logs in";
  OpenSettings();
  EXPECT_TRUE(Shows("ID: " + id));
  EXPECT_TRUE(Shows(std::string("ver: ") + kVersion));
  EXPECT_TRUE(Shows("Music"));
  ExpectSwitch(setting().MusicButton(), true, "music");
  ExpectSwitch(setting().SoundButton(), true, "sound");
  ExpectSwitch(setting().VibrateButton(), true, "vibration");
  // The panel stays hidden until the taps reveal it.
  EXPECT_FALSE(setting().BoxDev().activeInHierarchy());
  EXPECT_FALSE(Shows("Unlock all"));
}

TEST_F(PSettingCtrTest, SwitchesReachTheAudioAndTheMotorAndSurviveARestart) {
  Launch();
  // Shows that music, effects and pulses work beforehand, so that the silence later on can be put
  // down to the switches.
  ASSERT_TRUE(audio().IsMusicPlaying());
  ASSERT_TRUE(EffectHeard());
  ASSERT_TRUE(PulseFelt());
  OpenSettings();
  Tap(setting().MusicButton());
  EXPECT_TRUE(audio().IsMusicMuted()) << "music off mutes at once";
  Tap(setting().SoundButton());
  EXPECT_FALSE(EffectHeard());
  Tap(setting().VibrateButton());
  EXPECT_FALSE(PulseFelt());
  ExpectSwitch(setting().MusicButton(), false, "music");
  ExpectSwitch(setting().SoundButton(), false, "sound");
  ExpectSwitch(setting().VibrateButton(), false, "vibration");

  // The test never saves by itself, so the switches must have reached the disk through the game
  // before this relaunch reads them.
  Launch();
  EXPECT_FALSE(audio().IsMusicPlaying()) << "the battle music does not start with music off";
  EXPECT_FALSE(EffectHeard());
  EXPECT_FALSE(PulseFelt());
  OpenSettings();
  ExpectSwitch(setting().MusicButton(), false, "music after the restart");
  ExpectSwitch(setting().SoundButton(), false, "sound after the restart");
  ExpectSwitch(setting().VibrateButton(), false, "vibration after the restart");

  // No track is running after a start with music off, so the switch has to start one; unmuting
  // alone would not pass.
  Tap(setting().MusicButton());
  EXPECT_TRUE(audio().IsMusicPlaying()) << "music on starts the battle music";
  EXPECT_FALSE(audio().IsMusicMuted());
  Tap(setting().SoundButton());
  EXPECT_TRUE(EffectHeard());
  Tap(setting().VibrateButton());
  EXPECT_TRUE(PulseFelt());
}

TEST_F(PSettingCtrTest, BackDuringABattleResumesAndUnmutesUnlessTheMusicIsOff) {
  Launch();
  OpenSettings();
  // Pause and mute are set by hand to imitate a battle halted behind the popup. The results are
  // checked before Settle, so they must come with the press and not with the end of the closing.
  MCtr::SetGamePause(true);
  AudioCtr::SetMute(true);
  Tap(setting().closeButton());
  EXPECT_FALSE(game->mctr().isPauseGame);
  EXPECT_FALSE(audio().IsMusicMuted());
  Settle();
  EXPECT_FALSE(setting().IsOpen());

  OpenSettings();
  // This switch already mutes the music, so SetMute is not repeated. Closing must then lift the
  // pause but leave the mute.
  Tap(setting().MusicButton());
  MCtr::SetGamePause(true);
  Tap(setting().closeButton());
  EXPECT_FALSE(game->mctr().isPauseGame);
  EXPECT_TRUE(audio().IsMusicMuted()) << "the player's music switch wins";
}

TEST_F(PSettingCtrTest, TheTwentiethTapOnTheVersionLineOpensTheDeveloperPanel) {
  Launch();
  OpenSettings();
  // One tap short of the twentieth, to pin the exact count.
  TapHidden(19);
  EXPECT_FALSE(setting().BoxDev().activeInHierarchy());
  EXPECT_FALSE(Shows("Unlock all"));
  EXPECT_TRUE(setting().IsOpen()) << "the taps never close the popup";
  TapHidden(1);
  EXPECT_TRUE(setting().BoxDev().activeInHierarchy());
  EXPECT_TRUE(Shows("Unlock all"));
  TapHidden(5);
  EXPECT_TRUE(setting().BoxDev().activeInHierarchy()) << "more taps keep it";

  // It stays for the rest of the run.
  Tap(setting().closeButton());
  Settle();
  OpenSettings();
  EXPECT_TRUE(setting().BoxDev().activeInHierarchy());

  // The grants, each through its button.
  auto& gd = DTCtr::GD();
  // The balances after a start are not assumed to be zero, so the grants are measured as
  // differences.
  const double coin = gd.Coin._coin;
  const double gold = gd.Gold.GoldValue;
  const double gem = gd.Gem.GemValue;
  Tap(setting().BoxDevButton(2));
  Tap(setting().BoxDevButton(3));
  Tap(setting().BoxDevButton(4));
  EXPECT_DOUBLE_EQ(gd.Coin._coin - coin, 1000000);
  EXPECT_DOUBLE_EQ(gd.Gold.GoldValue - gold, 1000000);
  EXPECT_DOUBLE_EQ(gd.Gem.GemValue - gem, 10000);
  EXPECT_TRUE(setting().IsOpen());

  // Unlock all opens every page and closes the settings.
  ASSERT_FALSE(gd.LabPage.IsUnlock);
  Tap(setting().BoxDevButton(0));
  EXPECT_TRUE(PSettingCtr::isUnlockAll);
  // The pages are open right after the tap, while the popup needs the Settle below to close.
  EXPECT_TRUE(gd.LabPage.IsUnlock);
  EXPECT_TRUE(gd.PrestigePage.IsUnlock);
  EXPECT_TRUE(gd.ArmyPage.IsUnlock);
  Settle();
  EXPECT_FALSE(setting().IsOpen());
}

TEST_F(PSettingCtrTest, LanguageArrowsStopAtBothEnds) {
  Launch();
  LocalizationCtr& l = game->localization();
  // With two languages the second is also the last, so one tap leads from one end to the other.
  l.numberOfLanguages = 2;
  // A line holds the text id and then one text for each language, so IdLanguage 0 picks "English"
  // and 1 picks "Deutsch".
  l.LoadTextData({"SETTINGS_LANGUAGE_NAME,English,Deutsch", "SETTINGS_MUSIC,Music,Musik"});
  OpenSettings();
  PSettingCtr& s = setting();
  struct Step {
    bool isArrowLeft;
    int language;
    const char* name;
    const char* music;
  };
  // From the first language: left stays, right twice stays on the second, back left.
  const Step steps[] = {{true, 0, "English", "Music"},
                        {false, 1, "Deutsch", "Musik"},
                        {false, 1, "Deutsch", "Musik"},
                        {true, 0, "English", "Music"}};
  EXPECT_FALSE(s.IsArrowLeftEnabled());
  EXPECT_TRUE(s.IsArrowRightEnabled());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    Tap(step.isArrowLeft ? s.ArrowLeft() : s.ArrowRight());
    EXPECT_EQ(DTCtr::GS().IdLanguage, step.language);
    EXPECT_EQ(s.LanguageText().text, step.name);
    EXPECT_TRUE(Shows(step.music)) << "the popup's texts follow the language";
    // With two languages, not being on the first means being on the last, so this one flag decides
    // both arrows.
    const bool first = step.language == 0;
    EXPECT_EQ(s.IsArrowLeftEnabled(), !first);
    EXPECT_EQ(s.IsArrowRightEnabled(), first);
    // Entries 0 and 1 are the left arrow off and on, 2 and 3 the right arrow off and on. On
    // language 0 the fills are entries 0 and 3, on language 1 they are 1 and 2.
    EXPECT_EQ(s.ArrowLeft().fill, PSettingCtr::_sprBtArrow[first ? 0 : 1]);
    EXPECT_EQ(s.ArrowRight().fill, PSettingCtr::_sprBtArrow[first ? 3 : 2]);
  }
}

TEST_F(PSettingCtrTest, CopyIdPutsTheExactIdOnTheClipboardAndShowsNoticeSix) {
  Launch();
  const std::string id = DTCtr::GS().GS_UserProfile.PlayerId;
  ASSERT_FALSE(id.empty());
  OpenSettings();
  ASSERT_FALSE(Shows("Player ID copied!"));
  Tap(setting().GetIdButton());
  // The id goes out without the "ID: " label drawn before it, and comparing the whole list also
  // proves a single copy.
  EXPECT_EQ(game->recordingClipboard()->copied, std::vector<std::string>{id});
  game->driver()->Step(10);
  EXPECT_TRUE(Shows("Player ID copied!"));
}

TEST_F(PSettingCtrTest, PlayerCardButtonOpensTheCardAndClosesTheSettings) {
  Launch();
  OpenSettings();
  Tap(setting().GameInfoButton());
  Settle();
  EXPECT_TRUE(game->popups().gameInfo().IsOpen());
  EXPECT_FALSE(setting().IsOpen());
}

TEST_F(PSettingCtrTest, ResetQuitsOneSecondLaterAndTheNextLaunchStartsFreshWithTheSettings) {
  Launch();
  auto& stage = DTCtr::GD().BattlePage.StageManager;
  stage.StageCurrent = 3;
  DTCtr::GD().Gem.SetGem(777);
  // Puts stage 3 and 777 gems on disk, so the zeros after the relaunch come from the reset and not
  // from progress that was never saved.
  DTCtr::SaveAllGameData(false);
  OpenSettings();
  Tap(setting().MusicButton());
  TapHidden(PSettingCtr::kTapsToShowBoxDev);
  MCtr::SetGamePause(true);

  Tap(setting().BoxDevButton(1));
  EXPECT_TRUE(PSettingCtr::lockTime);
  EXPECT_TRUE(game->mctr().isResetInProgress) << "no auto-save from now on";
  EXPECT_FALSE(game->mctr().isPauseGame);
  // 0.9 s and then 0.2 s more enclose the one-second wait: no quit at 0.9 s, exactly one request
  // at 1.1 s.
  game->driver()->RunRealSeconds(0.9);
  EXPECT_FALSE(game->recordingAppQuit()->Requested());
  game->driver()->RunRealSeconds(0.2);
  EXPECT_EQ(game->recordingAppQuit()->requests, 1);
  // The recorder just counts requests, so the end of the app is delivered by hand. Its handling
  // must not write the old progress back.
  game->appEvents().DeliverQuit();

  Launch();
  EXPECT_EQ(DTCtr::GD().BattlePage.StageManager.StageCurrent, 0);
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue, 0);
  // Music is on in a new folder, so finding it off proves that the old settings were kept.
  EXPECT_FALSE(DTCtr::GS().IsOnMusic) << "the settings stay";
  EXPECT_FALSE(DTCtr::GS().GS_UserProfile.PlayerId.empty());
}

TEST_F(PSettingCtrTest, AStartAskedToResetRunsTheResetInstead) {
  Launch();
  DTCtr::GD().Gem.SetGem(777);
  DTCtr::SaveAllGameData(false);
  // The flag starts the reset without any button, and the wait below outlasts its one second.
  Launch(true);
  EXPECT_TRUE(PSettingCtr::lockTime);
  game->driver()->RunRealSeconds(1.1);
  EXPECT_TRUE(game->recordingAppQuit()->Requested());
  Launch();
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue, 0);
}

// The newest export in the data folder's exports/.
std::filesystem::path NewestExport(const std::filesystem::path& dataDir) {
  // The fallback is a name that should not exist, so a missing export fails the caller's file
  // check instead of throwing here.
  return NewestSaveExport(SaveExportFolder(dataDir)).value_or("(none)");
}

TEST_F(PSettingCtrTest, ExportShowsAndCopiesItsPathAndImportAsksThenEndsTheAppIntoIt) {
  Launch();
  DTCtr::GD().Gem.SetGem(777);
  OpenSettings();
  EXPECT_TRUE(Shows("Export save"));
  EXPECT_TRUE(Shows("Import save"));
  Tap(setting().ExportSaveButton());
  const std::filesystem::path file = NewestExport(dir.path());
  ASSERT_TRUE(std::filesystem::is_regular_file(file));
  EXPECT_EQ(game->recordingClipboard()->copied, std::vector<std::string>{file.string()});
  EXPECT_EQ(setting().SaveStatusText().text, "Exported (the path is copied):\n" +
                                                 (dir / "exports/").string() + "\n" +
                                                 file.filename().string());

  // Played on after the export, then taken back to it.
  DTCtr::GD().Gem.SetGem(5);
  DTCtr::SaveAllGameData(false);
  // The export holds 777 gems and this save holds 5. After a refusal GD.jto must still equal it,
  // and after the import it must turn up in the backup.
  const std::string later = ReadSaveFile(dir / "GD.jto").value();
  Tap(setting().ImportSaveButton());
  Settle();
  PConfirmCtr& confirm = game->popups().confirm();
  ASSERT_TRUE(confirm.IsOpen());
  EXPECT_EQ(confirm.ContentText().text, "Import " + file.filename().string() +
                                            "?\nYour current save is kept in backups.\nThe game "
                                            "then closes. Start it again to play.");
  EXPECT_EQ(confirm.LeftButton().text, "Cancel");
  // No: nothing happens.
  Tap(confirm.LeftButton());
  Settle();
  // With Settle this makes 2.3 s, well past the second an accepted import takes, so a late
  // replacement would show.
  game->driver()->RunRealSeconds(1.5);
  EXPECT_FALSE(PSettingCtr::lockTime);
  EXPECT_EQ(ReadSaveFile(dir / "GD.jto").value(), later);
  // Yes: the files are replaced a second later and the app ends.
  Tap(setting().ImportSaveButton());
  Settle();
  ASSERT_TRUE(confirm.IsOpen());
  EXPECT_EQ(confirm.RightButton().text, "Import");
  Tap(confirm.RightButton());
  // After 0.8 s the import is still waiting, so its lock can be seen; the 1.1 s below carry it
  // past the quit.
  Settle();
  EXPECT_TRUE(PSettingCtr::lockTime);
  EXPECT_TRUE(game->mctr().isResetInProgress) << "no auto-save over the import";
  game->driver()->RunRealSeconds(1.1);
  EXPECT_EQ(game->recordingAppQuit()->requests, 1);
  game->appEvents().DeliverQuit();

  const std::filesystem::directory_iterator backup(dir / "backups");
  // An iterator equal to the default one has reached the end, so this demands at least one backup
  // before its path is used.
  ASSERT_NE(backup, std::filesystem::directory_iterator());
  EXPECT_EQ(ReadSaveFile(backup->path() / "GD.jto").value(), later);
  Launch();
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue, 777);
}

TEST_F(PSettingCtrTest, ImportRefusesADamagedExportWithoutAskingAndSaysWhenThereIsNone) {
  Launch();
  OpenSettings();
  Tap(setting().ImportSaveButton());
  EXPECT_EQ(setting().SaveStatusText().text,
            "No export to import. Put one in:\n" + (dir / "exports").string());

  Tap(setting().ExportSaveButton());
  std::string text = ReadSaveFile(NewestExport(dir.path())).value();
  // Cutting the last 10 characters breaks the match between content and checksum.
  text.resize(text.size() - 10);
  // The far-off date in the name makes this the newest export. The intact one made above is still
  // there, yet the import must report the damaged one and not fall back to the older.
  WriteSaveExportFile(SaveExportPath(dir.path(), "29991231-000000"), text);
  DTCtr::SaveAllGameData(false);
  const std::string gd = ReadSaveFile(dir / "GD.jto").value();
  Tap(setting().ImportSaveButton());
  Settle();
  EXPECT_FALSE(game->popups().confirm().IsOpen());
  EXPECT_EQ(setting().SaveStatusText().text,
            "lanehold-29991231-000000.lhexport not imported:\nthe file is damaged:\nits checksum "
            "does not match (the file was cut short or changed)");
  // The refusal comes before anything is touched: the save is unchanged and not even a backup
  // folder was made.
  EXPECT_EQ(ReadSaveFile(dir / "GD.jto").value(), gd);
  EXPECT_FALSE(std::filesystem::exists(dir / "backups"));
}

}  // namespace

}  // namespace lanehold
