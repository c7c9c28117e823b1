/*
 * Puts known values into the saved game data, shows the popup and compares its value texts in
 * order, then checks that the name text is empty.
 */
#include "app/popups/p_game_info_ctr.hpp"

#include <gtest/gtest.h>

#include "app/popups/popup_test_fixture.hpp"
#include "progression/dt_ctr.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

using PGameInfoCtrTest = test::PopupFixture;

TEST_F(PGameInfoCtrTest, ShowsTheNineValuesInOrder) {
  ClientDatas::GameDatas& gd = DTCtr::GD();
  gd.Statistical.TimeStart = TicksFromDateTime({2026, 3, 9}, 10, 0, 0);
  // Stage and level are both stored from 0 and shown from 1, so 2 and 4 become "3-5".
  gd.BattlePage.StageManager.StageCurrent = 2;
  gd.BattlePage.StageManager.LevelCurrent = 4;
  gd.Statistical.EnemyKillCount = 123456;
  gd.PrestigePage.Level = 3;
  gd.PrestigePage.Income = 1.5f;
  gd.Statistical.UpgradeCount = 7;
  gd.Statistical.ArmyTroopsSummonCount = 42;
  gd.ArmyPage.ArmyTroopsManager.SummonManager.Level = 4;
  gd.Statistical.ResearchCount = 12;

  PGameInfoCtr::Show(true);
  const PGameInfoCtr& info = popups->gameInfo();
  const std::string expected[] = {
      "09/03/2026", "3-5", FScript::FormatNumber(123456, 3, -1),
      "2 times",  // prestiges made: the level counts from 1
      "7 times",    "42",
      "5",  // summon level 4, shown from 1
      "1.5",        "12",
  };
  // The expected array needs at least kValueCount entries, so a value added to the popup needs its
  // text added above, in display order.
  for (int i = 0; i < PGameInfoCtr::kValueCount; ++i) {
    EXPECT_EQ(info.ValueText(i).text, expected[i]) << "value " << i;
  }
  EXPECT_EQ(info.NameText().text, "") << "no backend, no display name";
}

}  // namespace

}  // namespace lanehold
