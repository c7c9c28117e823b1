/*
 * Checks the player's settings: each change alters the live record, informs listeners where needed
 * and is saved at once. The fixture gives a DTCtr a temporary folder and a test key, then counts
 * mute and language events. Results are read back from the encoded file and from its backup, which
 * holds the save before the last one. Later tests write files by hand to see how loading treats
 * misfitting content, and the last ones check the JSON form without any file.
 */
#include "progression/game_setting.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/temp_dir.hpp"
#include "common/test_save_key.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/progression_events.hpp"
#include "progression/save_record.hpp"
#include "state/save_codec.hpp"

namespace lanehold {

namespace {

using lanehold::json::FromText;
using lanehold::json::ToText;

// Records what the settings tell the audio and the language tables, and reads back what
// they wrote to the settings file (and to its backup, which holds the save before).
class GameSettingTest : public ::testing::Test {
 protected:
  // Folder and key must be set before a test changes a setting, because each change saves right
  // away.
  void SetUp() override {
    dt.SetDataDir(dir.path());
    dt.SetSaveKey(test::kTestSaveKey);
    ProgressionEvents::ins = &events;
    listen.push_back(
        events.muteChanged.Subscribe([this](bool isMute) { mutes.push_back(isMute); }));
    listen.push_back(events.languageChanged.Subscribe([this] { ++applies; }));
  }
  // This runs before the fixture's members are destroyed, so the static pointer never refers to a
  // dead event hub.
  void TearDown() override { ProgressionEvents::ins = nullptr; }

  // Decodes the file from disk instead of looking at the live record, so a change that was made
  // but not saved is noticed.
  GAME_SETTING Read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return ParseGameSettingRecord(DecodeSaveFile(bytes.str(), test::kTestSaveKey));
  }
  GAME_SETTING Stored() const { return Read("GS.jto"); }
  GAME_SETTING StoredBefore() const { return Read("GS.jto.bak"); }

  // Declared first and therefore destroyed last, after the controller that saves into it.
  test::TempDir dir{"lanehold-settings"};
  DTCtr dt;
  ProgressionEvents events;
  // Holds the subscriptions for the whole test. It is declared after events, so the handles are
  // released before the hub.
  std::vector<Subscription> listen;
  std::vector<bool> mutes;
  int applies = 0;
};

TEST_F(GameSettingTest, MusicFlipMutesWhenItWasOnAndUnmutesWhenOff) {
  GAME_SETTING& gs = DTCtr::GS();
  gs.SetOnOffMusic();
  EXPECT_FALSE(gs.IsOnMusic);
  EXPECT_FALSE(Stored().IsOnMusic);
  gs.SetOnOffMusic();
  EXPECT_TRUE(gs.IsOnMusic);
  // The event carries the opposite of the setting: music off sends true, music on sends false.
  EXPECT_EQ(mutes, (std::vector<bool>{true, false}));
  // Each flip saved: the file holds the second, its backup the first.
  EXPECT_TRUE(Stored().IsOnMusic);
  EXPECT_FALSE(StoredBefore().IsOnMusic);
}

TEST_F(GameSettingTest, SoundAndVibrationFlipAndSave) {
  GAME_SETTING& gs = DTCtr::GS();
  gs.SetOnOffSound();
  EXPECT_FALSE(Stored().IsOnSound);
  gs.SetOnOffVibrate();
  EXPECT_FALSE(gs.IsOnSound);
  EXPECT_FALSE(gs.IsOnVibrate);
  EXPECT_TRUE(gs.IsOnMusic);
  EXPECT_FALSE(Stored().IsOnVibrate);
  // The backup was the current file until the vibration flip, so it has the sound already off but
  // the vibration still on.
  EXPECT_TRUE(StoredBefore().IsOnVibrate);
  gs.SetOnOffSound();
  EXPECT_TRUE(gs.IsOnSound);
  EXPECT_TRUE(Stored().IsOnSound);
  EXPECT_FALSE(StoredBefore().IsOnSound);
  EXPECT_TRUE(mutes.empty());  // only the music touches the mute
}

TEST_F(GameSettingTest, LanguageStepsWithoutWrappingAndAlwaysAppliesAndSaves) {
  struct Case {
    int languages, start;
    bool isArrowLeft;
    int expected;
  };
  // With 3 languages the valid ids are 0 to 2. From 1 a step left gives 0 and a step right gives
  // 2; at either end a further step leaves the id where it is.
  const Case cases[] = {
      {3, 0, true, 0},                                       // left end stays
      {3, 1, true, 0},  {3, 1, false, 2}, {3, 2, false, 2},  // right end stays
      {1, 0, false, 0},                                      // a single language never moves
      {1, 0, true, 0},
  };
  for (const Case& k : cases) {
    DTCtr::SetLanguageCount(k.languages);
    GAME_SETTING& gs = DTCtr::GS();
    // Setting the field directly neither saves nor raises an event, so the one event and the
    // stored id below come from the step itself.
    gs.IdLanguage = k.start;
    applies = 0;
    gs.SetChangeLocalization(k.isArrowLeft);
    EXPECT_EQ(gs.IdLanguage, k.expected) << k.languages << " " << k.start << " " << k.isArrowLeft;
    // Even a step that cannot move applies the language and saves once.
    EXPECT_EQ(applies, 1);
    EXPECT_EQ(Stored().IdLanguage, k.expected);
  }
}

TEST_F(GameSettingTest, WithoutLanguageTablesOnlyTheFirstLanguageExists) {
  // No language count is set, so the controller's default of 1 applies and id 0 is the sole
  // choice.
  DTCtr::GS().SetChangeLocalization(false);
  EXPECT_EQ(DTCtr::GS().IdLanguage, 0);
  EXPECT_EQ(Stored().IdLanguage, 0);
  EXPECT_EQ(applies, 1);
}

// A settings file whose members do not all fit: a real encoded GS.jto, loaded as the boot
// loads it.
TEST_F(GameSettingTest, FileWithMisfitMembersKeepsTheRestAndDefaultsTheMisfits) {
  // Mixes the ways a member can misfit: text for a number, text for a flag, a list for text, a
  // fraction for a whole number, and names the records do not know.
  const std::string json =
      R"({"GS_UserProfile":{"PlayerId":"8F3A21","VerCheckConfig":"seven","Avatar":1},)"
      R"("IsOnMusic":false,"IsOnSound":"no","IsOnVibrate":false,"IdLanguage":1.5,)"
      R"("VerUpdate":["1.4.0"],"Theme":"dark"})";
  {
    // The block closes the stream, so the bytes are on disk before loading starts.
    std::ofstream out(dir / "GS.jto", std::ios::binary);
    out << EncodeSaveFile(json, test::kTestSaveKey);
  }
  testing::internal::CaptureStderr();
  DTCtr::LoadSetting();
  const std::string log = testing::internal::GetCapturedStderr();

  const GAME_SETTING& gs = DTCtr::GS();
  // What fits is read as stored.
  EXPECT_EQ(gs.GS_UserProfile.PlayerId, "8F3A21");
  EXPECT_FALSE(gs.IsOnMusic);
  EXPECT_FALSE(gs.IsOnVibrate);
  // 1.5 becomes 1, so the value is kept in part and is still reported in the log below.
  EXPECT_EQ(gs.IdLanguage, 1) << "a fraction is cut off";
  // What does not keeps its default.
  EXPECT_EQ(gs.GS_UserProfile.VerCheckConfig, 0);
  EXPECT_TRUE(gs.IsOnSound);
  EXPECT_EQ(gs.VerUpdate, "");
  // Each misfit is named in the log; the file is not treated as damaged.
  for (const char* member : {"GS_UserProfile.VerCheckConfig", "GS_UserProfile.Avatar", "IsOnSound",
                             "IdLanguage", "VerUpdate", "Theme"}) {
    EXPECT_NE(log.find(member), std::string::npos) << member << " in\n" << log;
  }
  EXPECT_TRUE(dt.PendingNotices().empty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            2)
      << "GS.jto and its backup, nothing moved aside";
  // The load rewrote the file in the current form.
  EXPECT_EQ(ToText(Stored()), ToText(gs));
}

TEST_F(GameSettingTest, AProfileOfTheWrongKindCostsOnlyTheProfileAndANonObjectFileIsMovedAside) {
  for (const char* json : {R"([1,2])", R"({"GS_UserProfile":5,"IsOnMusic":false})"}) {
    SCOPED_TRACE(json);
    {
      std::ofstream out(dir / "GS.jto", std::ios::binary);
      out << EncodeSaveFile(json, test::kTestSaveKey);
    }
    // Starts each pass from defaults, with the music on, so a false afterwards must come from the
    // file.
    DTCtr::SetGS(std::make_unique<GAME_SETTING>());
    testing::internal::CaptureStderr();
    DTCtr::LoadSetting();
    testing::internal::GetCapturedStderr();
    const bool isObject = json[0] == '{';
    // A profile of the wrong kind costs only the profile.
    EXPECT_EQ(DTCtr::GS().IsOnMusic, !isObject);
    // Taking the notices also empties the list, so the one from the first pass is not counted
    // again in the second.
    EXPECT_EQ(dt.TakeNotices().size(), isObject ? 0u : 1u);
  }
}

TEST_F(GameSettingTest, LanguageOutsideTheTableStepsFromItsNearestEnd) {
  DTCtr::SetLanguageCount(2);
  DTCtr::GS().IdLanguage = 5;
  // With 2 languages the id 5 is first brought to 1, the nearest valid id. A step left then gives
  // 0, and a step right stays at 1.
  DTCtr::GS().SetChangeLocalization(true);
  EXPECT_EQ(DTCtr::GS().IdLanguage, 0);
  DTCtr::GS().IdLanguage = 5;
  DTCtr::GS().SetChangeLocalization(false);
  EXPECT_EQ(DTCtr::GS().IdLanguage, 1);
  EXPECT_EQ(ParseGameSettingRecord(R"({"IdLanguage":-3})").IdLanguage, 0);
}

TEST(GameSetting, StoredDocumentKeepsEverySetting) {
  GAME_SETTING gs;
  gs.IsOnMusic = false;
  gs.IdLanguage = 2;
  gs.VerUpdate = "1.4.0";
  gs.GS_UserProfile.SetPlayerId("8F3A21");
  gs.GS_UserProfile.SetVerCheckConfig(7);
  gs.GS_UserProfile.Tick_dateStartGame = 5;
  const std::string text = ToText(gs);
  // The full text is pinned, so renaming or reordering a member fails here, while a round trip
  // alone would still succeed.
  EXPECT_EQ(text,
            R"({"GS_UserProfile":{"PlayerId":"8F3A21","Tick_dateStartGame":5,"VerCheckConfig":7},)"
            R"("IsOnMusic":false,"IsOnSound":true,"IsOnVibrate":true,"IdLanguage":2,)"
            R"("VerUpdate":"1.4.0"})");
  EXPECT_EQ(ToText(FromText<GAME_SETTING>(text)), text);
}

TEST(GameSetting, PartialDocumentKeepsDefaults) {
  // A member that is absent is not an error, even for the strict reader: it keeps its default, in
  // the nested profile too.
  const auto gs =
      FromText<GAME_SETTING>(R"({"IsOnMusic":false,"GS_UserProfile":{"PlayerId":"x"}})");
  EXPECT_FALSE(gs.IsOnMusic);
  EXPECT_TRUE(gs.IsOnSound);
  EXPECT_TRUE(gs.IsOnVibrate);
  EXPECT_EQ(gs.IdLanguage, 0);
  EXPECT_EQ(gs.GS_UserProfile.PlayerId, "x");
  EXPECT_EQ(gs.GS_UserProfile.VerCheckConfig, 0);
}

TEST(GameSetting, LeaderboardProfileIsAnEmptyObject) {
  EXPECT_EQ(ToText(PROFILE_LEADBOARD{}), "{}");
  // Members stored under an unknown name are skipped, so a profile with content still loads.
  EXPECT_NO_THROW(FromText<PROFILE_LEADBOARD>(R"({"old":1})"));
}

}  // namespace

}  // namespace lanehold
