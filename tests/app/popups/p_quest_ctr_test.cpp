#include "app/popups/p_quest_ctr.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/shell/localization_ctr.hpp"
#include "platform/headless/simulated_advert_network.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/lab/lab_pages.hpp"
#include "ui/style/ui_style.hpp"
#include "ui/ui_test_fixture.hpp"
#include "util/f_script.hpp"
#include "util/table_text_format.hpp"

namespace lanehold {

namespace test {
namespace {

using Quests = GroupPageDatas::BattlePages::QuestManagers;

struct PQuestCtrTest : ShellFixture {
  static Quests& data() { return DTCtr::GD().BattlePage.QuestManager; }
  static Quests::BoxQuestManagers::Items& Quest(int i) { return *data().BoxQuest.GetQuest(i); }
  static PQuestCtr& popup() { return *PQuestCtr::ins; }
  static const Widget& Claim(int i) { return *popup().Item(i)._btClaim; }

  // A started game with the quests open and their popup shown through the battle page's
  // quest button.
  void Open() {
    Start();
    data().CheckSetUnlock(true);
    ASSERT_NE(data().BoxQuest.GetQuest(0), nullptr);
    Tap(*pages().BattlePage_()._boxTop._boxLeft._buttonQuest._bt);
    game->driver()->RunRealSeconds(0.8);
    ASSERT_TRUE(popup().IsOpen());
  }

  void Complete(int i) {
    Quest(i).SetAddPoint(Quest(i).GetTimes());
    game->driver()->Step(1);
  }
};

TEST_F(PQuestCtrTest, ShowsTheFiveQuestsOfTheListAndThePeriodTime) {
  Open();
  const DrawList frame = Frame();
  for (int i = 0; i < PQuestCtr::kRowCount; ++i) {
    SCOPED_TRACE(i);
    const Quests::BoxQuestManagers::Items& quest = Quest(i);
    const PQuestCtr::ItemUis& row = popup().Item(i);
    const std::string name = FormatTableText(LocalizationCtr::GetText(quest.GetNameTextKey()), "",
                                             FScript::FormatNumber(quest.GetTimes()));
    EXPECT_EQ(row._txName->text, name);
    EXPECT_EQ(frame.FindTexts(name).size(), 1u);
    EXPECT_EQ(row._txProcess->text, "0/" + std::to_string(quest.GetTimes()));
    EXPECT_EQ(row._txGem->text, "+" + FScript::FormatNumber(quest.GetGem()));
    EXPECT_TRUE(row._btClaim->activeInHierarchy());
    EXPECT_FALSE(row._btClaim->interactable);
    EXPECT_FALSE(row._boxClaimed->activeInHierarchy());
  }
  // A fresh period: close to three hours left, shown as hours, minutes and seconds.
  const int64_t left = data().BoxGem.GetSecondsLeft();
  EXPECT_GT(left, 3 * 3600 - 60);
  EXPECT_EQ(popup().TimeText().text, GroupPageDatas::TimerText(left));
  // The period's task keeps the time current, to the second, while the popup is open.
  game->driver()->RunRealSeconds(2.1);
  const int64_t now = data().BoxGem.GetSecondsLeft();
  ASSERT_LT(now, left);
  const std::string& shown = popup().TimeText().text;
  EXPECT_TRUE(shown == GroupPageDatas::TimerText(now) ||
              shown == GroupPageDatas::TimerText(now + 1))
      << shown;
  EXPECT_NE(shown, GroupPageDatas::TimerText(left));
}

TEST_F(PQuestCtrTest, AClaimPaysMarksTheRowAndCountsOnTheChest) {
  Open();
  Complete(2);
  const std::string done = std::to_string(Quest(2).GetTimes());
  EXPECT_EQ(popup().Item(2)._txProcess->text, done + "/" + done);
  EXPECT_EQ(popup().Item(2)._txProcess->textColor, PQuestCtr::kCompleteColor);
  EXPECT_TRUE(Claim(2).interactable);
  EXPECT_EQ(Claim(2).fill, UiStyle::kButton);
  EXPECT_FALSE(Claim(1).interactable);
  // The quest button's notice is up while a quest waits; its press lowers it.
  EXPECT_TRUE(data().IsShowRedNoti);

  const double gems = DTCtr::GD().Gem.GemValue;
  Tap(Claim(2));
  game->driver()->RunRealSeconds(3);
  EXPECT_EQ(DTCtr::GD().Gem.GemValue, gems + Quest(2).GetGem());
  EXPECT_TRUE(Quest(2).IsClaim);
  EXPECT_FALSE(Claim(2).activeInHierarchy());
  EXPECT_TRUE(popup().Item(2)._boxClaimed->activeInHierarchy());
  // One claim of the first milestone.
  const int maxPoint = DTCtr::GC().BattlePage.Quest.MaxPoint;
  EXPECT_FLOAT_EQ(popup().PointFill(0), 1.0f / static_cast<float>(maxPoint));
  // A claimed quest pays once: a second press, however it comes, changes nothing.
  popup().BtClaim(2);
  game->driver()->RunRealSeconds(3);
  EXPECT_EQ(DTCtr::GD().Gem.GemValue, gems + Quest(2).GetGem());
}

TEST_F(PQuestCtrTest, TheQuestButtonLowersTheNotice) {
  Start();
  data().CheckSetUnlock(true);
  Complete(0);
  ASSERT_TRUE(data().IsShowRedNoti);
  Tap(*pages().BattlePage_()._boxTop._boxLeft._buttonQuest._bt);
  game->driver()->RunRealSeconds(0.8);
  EXPECT_TRUE(popup().IsOpen());
  EXPECT_FALSE(data().IsShowRedNoti);
}

TEST_F(PQuestCtrTest, TheChestMarkersFollowTheBar) {
  Open();
  const int maxPoint = DTCtr::GC().BattlePage.Quest.MaxPoint;
  ASSERT_GE(maxPoint, 2);
  struct Case {
    const char* what;
    int index;
    int current;
    std::array<float, 4> fill;
  };
  const float half = static_cast<float>(maxPoint / 2) / static_cast<float>(maxPoint);
  const Case cases[] = {
      {"empty", 0, 0, {0, 0, 0, 0}},
      {"second half full", 1, maxPoint / 2, {1, half, 0, 0}},
      {"last one current", 3, 0, {1, 1, 1, 0}},
      {"at the end", 4, maxPoint, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data().BoxGem.PointIndex = c.index;
    data().BoxGem.PointCurrent = c.current;
    PQuestCtr::SetUi();
    for (int i = 0; i < PQuestCtr::kMilestoneCount; ++i) {
      EXPECT_FLOAT_EQ(popup().PointFill(i), c.fill[static_cast<size_t>(i)]) << i;
      EXPECT_EQ(popup().Point(i)._iconDone->activeInHierarchy(), i < c.index) << i;
      EXPECT_EQ(popup().Point(i)._txGem->text,
                "+" + FScript::FormatNumber(data().BoxGem.GetGemReward(i)));
    }
  }
}

TEST_F(PQuestCtrTest, TheResetButtonDrawsANewListOncePerPeriod) {
  Open();
  Complete(0);
  ASSERT_TRUE(popup().ResetButton().activeInHierarchy());
  // An advert closed before its end pays nothing: the list stays and so does the button.
  game->simulatedAdverts().rates().closedEarly = 1;
  Tap(popup().ResetButton());
  game->driver()->Step(1);
  EXPECT_FALSE(popup().ResetButton().activeInHierarchy());
  game->driver()->RunRealSeconds(3);
  EXPECT_TRUE(Quest(0).IsTaskComplete());
  EXPECT_TRUE(popup().ResetButton().activeInHierarchy());

  game->simulatedAdverts().rates().closedEarly = 0;
  const int64_t left = data().BoxGem.GetSecondsLeft();
  Tap(popup().ResetButton());
  game->driver()->RunRealSeconds(3);
  EXPECT_FALSE(data().BoxGem.IsCanResetWhithVideo);
  EXPECT_FALSE(popup().ResetButton().activeInHierarchy());
  // A new list, drawn in the rows: the completed quest went with the old one (the battle may
  // have counted a kill or two since); the period runs on.
  for (int i = 0; i < PQuestCtr::kRowCount; ++i) {
    EXPECT_FALSE(Quest(i).IsTaskComplete()) << i;
    EXPECT_EQ(popup().Item(i)._txProcess->text, Quest(i).GetStringProces()) << i;
  }
  EXPECT_LE(data().BoxGem.GetSecondsLeft(), left);
}

}  // namespace
}  // namespace test

}  // namespace lanehold
