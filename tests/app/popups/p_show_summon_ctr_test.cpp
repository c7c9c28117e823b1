#include "app/popups/p_show_summon_ctr.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/popups/popup_test_fixture.hpp"
#include "app/popups/troop_look.hpp"
#include "app/shell/localization_ctr.hpp"
#include "progression/dt_ctr.hpp"

namespace lanehold {

namespace {

using Troops = GroupPageDatas::ArmyPages::ArmyTroopsManagers;

class PShowSummonCtrTest : public test::PopupFixture {
 protected:
  PShowSummonCtrTest() {
    auto& page = DTCtr::GD().ArmyPage;
    page.Ini();
    page.ReIni();
  }

  static Troops::ArmyTroops* Own(ArmyTroopsType type, ArmyTroopsRarity rarity) {
    return DTCtr::GD().ArmyPage.ArmyTroopsManager.SetCreateAArmyTroops(type, rarity);
  }
  // Steps frame by frame up to `seconds`, recording the most cards ever shown.
  void RunWatching(double seconds) {
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) {
      game.driver()->Step(1);
      mostShown = std::max(mostShown, reveal.RevealedCount());
    }
  }

  PShowSummonCtr& reveal = game.showSummon();
  int mostShown = 0;
};

TEST_F(PShowSummonCtrTest, CardsTurnOneByOneAndThePopupClosesAfterTheLast) {
  Troops::ArmyTroops* archer = Own(ArmyTroopsType::Archer, ArmyTroopsRarity::Legendary);
  Troops::ArmyTroops* mage = Own(ArmyTroopsType::Mage, ArmyTroopsRarity::Common);
  PShowSummonCtr::Show(true, {archer, nullptr, mage});
  ASSERT_TRUE(reveal.IsOpen());
  ASSERT_EQ(reveal.CardCount(), 2) << "a null is skipped";
  EXPECT_EQ(reveal.RevealedCount(), 0);

  // Cards at 0.2 s and 0.4 s: checked at 0.15, 0.25, 0.35 and 0.45 s.
  const std::vector<std::pair<double, int>> steps{{0.15, 0}, {0.1, 1}, {0.1, 1}, {0.1, 2}};
  for (const auto& [seconds, shown] : steps) {
    RunWatching(seconds);
    EXPECT_EQ(reveal.RevealedCount(), shown) << "after " << game.engine().RealTime() << " s";
  }
  const Widget& first = reveal.CardWidget(0);
  EXPECT_EQ(first.fill, RarityCardColor(ArmyTroopsRarity::Legendary));
  EXPECT_EQ(first.Child(1)->text, LocalizationCtr::GetText("tx35"));
  EXPECT_EQ(first.Child(2)->text, LocalizationCtr::GetText("tx109"));
  ASSERT_NE(reveal.CardFigure(0).skeleton(), nullptr);
  EXPECT_EQ(reveal.CardFigure(0).skeleton()->SkinName(), archer->GetNameSkin());
  EXPECT_EQ(reveal.CardWidget(1).Child(1)->text, LocalizationCtr::GetText("tx30"));

  // Half a second after the step that found no card left, it closes by itself.
  RunWatching(0.5);  // 0.95 s
  EXPECT_TRUE(reveal.IsOpen());
  EXPECT_FALSE(reveal.IsLock()) << "not closing yet";
  RunWatching(0.2);  // 1.15 s
  EXPECT_TRUE(reveal.IsLock()) << "closing";
  EXPECT_FALSE(reveal.IsRevealing());
  Settle();
  EXPECT_FALSE(reveal.IsOpen());
}

// Back closes and ends the reveal at once, before the first step too: no card turns over a
// popup that is closing or closed, and nothing closes it a second time.
TEST_F(PShowSummonCtrTest, BackEndsTheRevealAtOnce) {
  struct Case {
    double backAt;
    int shownAtBack;
  };
  for (const Case c : {Case{0.1, 0}, Case{0.3, 1}, Case{0.7, 2}}) {
    SCOPED_TRACE(c.backAt);
    PShowSummonCtr::Show(true, {Own(ArmyTroopsType::Swordman, ArmyTroopsRarity::Rare),
                                Own(ArmyTroopsType::Archer, ArmyTroopsRarity::Epic)});
    ASSERT_TRUE(reveal.IsOpen());
    mostShown = 0;
    RunWatching(c.backAt);
    EXPECT_EQ(reveal.RevealedCount(), c.shownAtBack);
    Click(reveal.closeButton());
    EXPECT_FALSE(reveal.IsRevealing());
    RunWatching(2);
    EXPECT_FALSE(reveal.IsOpen());
    EXPECT_EQ(mostShown, c.shownAtBack) << "no card turned after back";
    // The next summon opens it afresh.
    PShowSummonCtr::Show(true, {Own(ArmyTroopsType::Swordman, ArmyTroopsRarity::Common)});
    EXPECT_TRUE(reveal.IsOpen());
    EXPECT_EQ(reveal.CardCount(), 1);
    EXPECT_EQ(reveal.RevealedCount(), 0);
    Click(reveal.closeButton());
    RunWatching(2);
    ASSERT_FALSE(reveal.IsOpen());
  }
}

// Troops summoned during the reveal join the cards to come; troops summoned while it closes
// open it again for them once it has closed.
TEST_F(PShowSummonCtrTest, LaterSummonsAreRevealedToo) {
  PShowSummonCtr::Show(true, {Own(ArmyTroopsType::Swordman, ArmyTroopsRarity::Common)});
  RunWatching(0.3);
  ASSERT_EQ(reveal.RevealedCount(), 1);
  PShowSummonCtr::Show(true, {Own(ArmyTroopsType::Archer, ArmyTroopsRarity::Mythical)});
  EXPECT_EQ(reveal.CardCount(), 2);
  RunWatching(0.25);
  EXPECT_EQ(reveal.RevealedCount(), 2);
  EXPECT_EQ(reveal.CardWidget(1).fill, RarityCardColor(ArmyTroopsRarity::Mythical));

  RunWatching(1);
  ASSERT_TRUE(reveal.IsLock()) << "closing by itself";
  PShowSummonCtr::Show(true, {Own(ArmyTroopsType::Mage, ArmyTroopsRarity::Epic)});
  RunWatching(1);
  ASSERT_TRUE(reveal.IsOpen()) << "reopened for the late troop";
  EXPECT_EQ(reveal.CardCount(), 1);
  EXPECT_EQ(reveal.CardWidget(0).Child(1)->text, LocalizationCtr::GetText("tx30"));
}

// The game opens the reveal on every summon, with the troops it made.
TEST_F(PShowSummonCtrTest, ASummonOpensTheRevealWithItsTroops) {
  auto& troops = DTCtr::GD().ArmyPage.ArmyTroopsManager;
  troops.SlotManager.Ini();
  DTCtr::GD().Gold.GoldValue = 1e6;
  troops.SummonManager.SetSummon(false);
  ASSERT_TRUE(reveal.IsOpen());
  ASSERT_EQ(reveal.CardCount(), 1);
  const Troops::ArmyTroops& made = *troops.TotalArmyTroops.back();
  EXPECT_EQ(reveal.Cards()[0].type, made.Type);
  EXPECT_EQ(reveal.Cards()[0].rarity, made.Rarity);
  EXPECT_EQ(reveal.Cards()[0].skin, made.GetNameSkin());
  RunWatching(2);
  EXPECT_FALSE(reveal.IsOpen());
}

}  // namespace

}  // namespace lanehold
