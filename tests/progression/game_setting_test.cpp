#include "progression/game_setting.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "progression/dt_ctr.hpp"

namespace lanehold {

namespace {

using lanehold::json::FromText;
using lanehold::json::ToText;

// Records what the settings ask of the audio, the language tables and the settings file.
class GameSettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dt.hooks.setMute = [this](bool isMute) { mutes.push_back(isMute); };
    dt.hooks.saveSetting = [this] { ++saves; };
    dt.hooks.applyLanguage = [this] { ++applies; };
    dt.hooks.languageCount = [this] { return languages; };
  }

  DTCtr dt;
  std::vector<bool> mutes;
  int saves = 0;
  int applies = 0;
  int languages = 3;
};

TEST_F(GameSettingTest, MusicFlipMutesWhenItWasOnAndUnmutesWhenOff) {
  GAME_SETTING& gs = DTCtr::GS();
  gs.SetOnOffMusic();
  EXPECT_FALSE(gs.IsOnMusic);
  gs.SetOnOffMusic();
  EXPECT_TRUE(gs.IsOnMusic);
  EXPECT_EQ(mutes, (std::vector<bool>{true, false}));
  EXPECT_EQ(saves, 2);
}

TEST_F(GameSettingTest, SoundAndVibrationFlipAndSave) {
  GAME_SETTING& gs = DTCtr::GS();
  gs.SetOnOffSound();
  gs.SetOnOffVibrate();
  EXPECT_FALSE(gs.IsOnSound);
  EXPECT_FALSE(gs.IsOnVibrate);
  EXPECT_TRUE(gs.IsOnMusic);
  gs.SetOnOffSound();
  EXPECT_TRUE(gs.IsOnSound);
  EXPECT_EQ(saves, 3);
  EXPECT_TRUE(mutes.empty());  // only the music touches the mute
}

TEST_F(GameSettingTest, LanguageStepsWithoutWrappingAndAlwaysAppliesAndSaves) {
  struct Case {
    int languages, start;
    bool isArrowLeft;
    int expected;
  };
  const Case cases[] = {
      {3, 0, true, 0},                                       // left end stays
      {3, 1, true, 0},  {3, 1, false, 2}, {3, 2, false, 2},  // right end stays
      {1, 0, false, 0},                                      // a single language never moves
      {1, 0, true, 0},
  };
  for (const Case& k : cases) {
    languages = k.languages;
    GAME_SETTING& gs = DTCtr::GS();
    gs.IdLanguage = k.start;
    saves = applies = 0;
    gs.SetChangeLocalization(k.isArrowLeft);
    EXPECT_EQ(gs.IdLanguage, k.expected) << k.languages << " " << k.start << " " << k.isArrowLeft;
    EXPECT_EQ(applies, 1);
    EXPECT_EQ(saves, 1);
  }
}

TEST_F(GameSettingTest, WithoutLanguageTablesOnlyTheFirstLanguageExists) {
  dt.hooks.languageCount = nullptr;
  DTCtr::GS().SetChangeLocalization(false);
  EXPECT_EQ(DTCtr::GS().IdLanguage, 0);
  EXPECT_EQ(saves, 1);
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
  EXPECT_EQ(text,
            R"({"GS_UserProfile":{"PlayerId":"8F3A21","Tick_dateStartGame":5,"VerCheckConfig":7},)"
            R"("IsOnMusic":false,"IsOnSound":true,"IsOnVibrate":true,"IdLanguage":2,)"
            R"("VerUpdate":"1.4.0"})");
  EXPECT_EQ(ToText(FromText<GAME_SETTING>(text)), text);
}

TEST(GameSetting, PartialDocumentKeepsDefaults) {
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
  EXPECT_NO_THROW(FromText<PROFILE_LEADBOARD>(R"({"old":1})"));
}

}  // namespace

}  // namespace lanehold
