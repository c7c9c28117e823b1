/*
 * Drives the troop popup inside a whole headless game: what it shows for a troop, a level bought
 * for gold, and a sale that is refused or goes through. The fixture prepares the army data and a
 * gold counter first, and each test then opens the popup through its static Show and lets the
 * animation end. Results are read from the popup's widgets, the game data they act on, the notices
 * collected from the progression events and the pooled pickups.
 */
#include "app/popups/p_troops_info_popup.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/feedback/ob_flys_ctr.hpp"
#include "app/popups/popup_test_fixture.hpp"
#include "app/popups/troop_look.hpp"
#include "app/shell/localization_ctr.hpp"
#include "platform/headless/silent_audio_device.hpp"
#include "progression/dt_ctr.hpp"
#include "ui/style/ui_style.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

using Troops = GroupPageDatas::ArmyPages::ArmyTroopsManagers;

// A new game's army (one Swordman serving in slot 0) and a gold counter for the pickups to
// fly to.
class PTroopsInfoPopupTest : public test::PopupFixture {
 protected:
  // The base fixture has built the game by now but with its boot switched off, so the army is set
  // up here by hand. Without a counter target a pickup would arrive at once, and no test could see
  // gold in flight.
  PTroopsInfoPopupTest() {
    auto& page = DTCtr::GD().ArmyPage;
    page.Ini();
    page.ReIni();
    troops().SlotManager.Ini();
    goldBox = &game.uiRoot().Add("GoldBox", {-350, -850}, {160, 60});
    game.gctr().SetCounterTarget(GCtr::PickupCounter::Gold, goldBox);
    listen.push_back(game.progressionEvents().quickNotice.Subscribe(
        [this](int id, int) { notices.push_back(id); }));
  }

  static Troops& troops() { return DTCtr::GD().ArmyPage.ArmyTroopsManager; }
  Troops::ArmyTroops* Own(ArmyTroopsType type, ArmyTroopsRarity rarity) {
    return troops().SetCreateAArmyTroops(type, rarity);
  }
  void Open(Troops::ArmyTroops* troop) {
    PTroopsInfoCtr::Show(true, troop);
    Settle();
  }
  // Level up answers on the press alone.
  void PressDown(const Widget& w) {
    const Vector2 c = w.CanvasCentre();
    game.canvas().Dispatch(InputEvent::Pointer(InputEvent::Type::PointerDown, c.x, c.y));
  }
  // Sound effects played so far.
  int Sounds() {
    return static_cast<int>(static_cast<SilentAudioDevice&>(game.audioDevice()).Effects().size());
  }
  // Landed pickups stay in the pool as inactive copies, so only active ones count as flying. A
  // missing pool entry counts as none.
  std::vector<obFlysCtr*> ActiveGold() {
    std::vector<obFlysCtr*> out;
    const auto* pool = game.pools().GetPools(PoolType::Common)->Find(PoolObjName::C_ObFlyGold);
    if (pool == nullptr) return out;
    for (const auto& copy : pool->_ob) {
      auto* p = dynamic_cast<obFlysCtr*>(copy.get());
      if (p != nullptr && p->node().activeSelf()) out.push_back(p);
    }
    return out;
  }
  // The popup's text for the next level is the new value with its gain: 10 now and 12 next read as
  // 12(+2), with both numbers put through FormatNumber.
  static std::string Stat(float now, float next) {
    return FScript::FormatNumber(next) + "(+" + FScript::FormatNumber(next - now) + ")";
  }

  PTroopsInfoPopup& popup = game.troopsInfoPopup();
  Widget* goldBox = nullptr;
  std::vector<int> notices;
  // Declared after notices and so destroyed before it, which ends the subscriptions while the
  // vector their handler writes to still exists.
  std::vector<Subscription> listen;
};

TEST_F(PTroopsInfoPopupTest, ShowsTheTroopAndALevelBoughtSpendsAndRedraws) {
  Troops::ArmyTroops* archer = Own(ArmyTroopsType::Archer, ArmyTroopsRarity::Rare);
  DTCtr::GD().Gold.GoldValue = 1e6;
  Open(archer);
  ASSERT_TRUE(popup.IsOpen());
  EXPECT_EQ(popup.NameText().text, LocalizationCtr::GetText("tx35"));
  EXPECT_EQ(popup.RarityText().text, LocalizationCtr::GetText("tx107"));
  EXPECT_NE(popup.RarityText().textColor, popup.NameText().textColor) << "rarity coloured";
  EXPECT_EQ(popup.LevelText().text, "lvl.1");
  ASSERT_NE(popup.Figure().skeleton(), nullptr);
  EXPECT_EQ(popup.Figure().skeleton()->SkinName(), archer->GetNameSkin());
  EXPECT_EQ(popup.FigureBox().fill, RarityCardColor(ArmyTroopsRarity::Rare));
  EXPECT_FALSE(popup.ServingMark().activeInHierarchy());
  const auto& attack = archer->GetAttacks();
  const auto& health = archer->GetHealths();
  EXPECT_EQ(popup.AttackText().text, FScript::FormatNumber(attack.GetValueBase(0)));
  EXPECT_EQ(popup.AttackNextText().text, Stat(attack.GetValueBase(0), attack.GetValueBase(1)));
  EXPECT_EQ(popup.HealthNextText().text, Stat(health.GetValueBase(0), health.GetValueBase(1)));
  // 100 / 3 is 33.33, and the label drops the fraction.
  EXPECT_EQ(popup.SellPriceText().text, "+33") << "(100 + 0) / 3";
  const double price = archer->Level.GetUpgradePrice();
  EXPECT_EQ(popup.UpgradePriceText().text, FScript::FormatNumber(price));
  EXPECT_TRUE(popup.UpgradeButton().interactable);

  const int sounds = Sounds();
  PressDown(popup.UpgradeButton());
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gold.GoldValue, 1e6 - price);
  EXPECT_EQ(archer->Level.Level, 1);
  EXPECT_EQ(popup.LevelText().text, "lvl.2");
  // The argument counts from the troop's current level, so the same expression now stands for the
  // value after the purchase.
  EXPECT_EQ(popup.AttackText().text, FScript::FormatNumber(attack.GetValueBase(0)));
  EXPECT_EQ(popup.UpgradePriceText().text, FScript::FormatNumber(archer->Level.GetUpgradePrice()));
  ASSERT_NE(popup.FxButton(), nullptr);
  EXPECT_TRUE(popup.FxButton()->activeInHierarchy());
  EXPECT_FLOAT_EQ(popup.FxButton()->Child(0)->size.x, popup.UpgradeButton().size.x * 1.25f);
  EXPECT_GT(Sounds(), sounds) << "the button sound";

  // Spending the gold elsewhere turns the button off at once; a press then buys nothing.
  DTCtr::GD().Gold.SetGold(-DTCtr::GD().Gold.GoldValue);
  // SetGold adds its argument, so passing the negated balance has left 0 gold, less than a level
  // costs.
  EXPECT_FALSE(popup.UpgradeButton().interactable);
  EXPECT_EQ(popup.UpgradeButton().fill, UiStyle::kButtonOff);
  PressDown(popup.UpgradeButton());
  EXPECT_EQ(archer->Level.Level, 1);

  // Opened for another troop while open, it shows that one: the serving Swordman.
  PTroopsInfoCtr::Show(true, troops().TotalArmyTroops[0].get());
  EXPECT_EQ(popup.NameText().text, LocalizationCtr::GetText("tx28"));
  EXPECT_TRUE(popup.ServingMark().activeInHierarchy());

  // Asked for again while it closes, it opens again once it has closed.
  PTroopsInfoCtr::Show(false, nullptr);
  // Well short of the 0.6 s a close lasts, so the next Show arrives while the popup is still
  // locked.
  RunReal(0.1);
  ASSERT_TRUE(popup.IsLock());
  PTroopsInfoCtr::Show(true, archer);
  // The first wait sees out the rest of the close, the second the opening that follows it.
  Settle();
  Settle();
  EXPECT_TRUE(popup.IsOpen());
  EXPECT_EQ(popup.NameText().text, LocalizationCtr::GetText("tx35"));
}

// A sale the rules refuse shows their notice, keeps the troop and keeps the popup open.
TEST_F(PTroopsInfoPopupTest, ARefusedSaleShowsItsNoticeAndKeepsTheTroop) {
  struct Case {
    const char* what;
    bool ownAnArcher;
    int expectedNotice;
  };
  // The order matters, as both cases share one game: the first needs the Swordman alone, and the
  // second adds an Archer that is owned but not serving. This tells two rules apart, notice 9 for
  // an army of one and notice 10 for the last troop in service.
  for (const Case c :
       {Case{"the only troop", false, 9}, Case{"the only serving troop", true, 10}}) {
    SCOPED_TRACE(c.what);
    notices.clear();
    if (c.ownAnArcher && troops().GetCountTroops() < 2)
      Own(ArmyTroopsType::Archer, ArmyTroopsRarity::Common);
    Troops::ArmyTroops* swordman = troops().TotalArmyTroops[0].get();
    Open(swordman);
    const double gold = DTCtr::GD().Gold.GoldValue;
    const int sounds = Sounds();
    Click(popup.SellButton());
    Settle();
    EXPECT_EQ(notices, std::vector<int>{c.expectedNotice});
    EXPECT_EQ(troops().TotalArmyTroops[0].get(), swordman);
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_TRUE(ActiveGold().empty());
    EXPECT_DOUBLE_EQ(DTCtr::GD().Gold.GoldValue, gold);
    EXPECT_EQ(Sounds(), sounds + 1) << "the button sound plays in every case";
    Click(popup.closeButton());
    Settle();
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_FALSE(game.troopsInfo().IsShow());
  }
}

// A permitted sale closes the popup and pays the price as gold that rises from the camera's
// centre, not from the world origin, and lands on the counter.
TEST_F(PTroopsInfoPopupTest, APermittedSalePaysGoldFromTheCamerasPosition) {
  Troops::ArmyTroops* archer = Own(ArmyTroopsType::Archer, ArmyTroopsRarity::Epic);
  // Id and price are read before the sale, because the sale empties the troop's place in the list
  // and archer must not be used after it.
  const int id = archer->Id;
  const double price = archer->GetSellPrice();
  const double gold = DTCtr::GD().Gold.GoldValue;
  Open(archer);
  ASSERT_NE(game.camera().worldX, 0.0f) << "the check needs a camera away from the origin";
  Click(popup.SellButton());
  EXPECT_EQ(troops().TotalArmyTroops[static_cast<size_t>(id)], nullptr);
  // No time runs between the click and this check, so the pickups are still where they started.
  const auto flying = ActiveGold();
  ASSERT_FALSE(flying.empty());
  double paid = 0;
  for (const obFlysCtr* p : flying) {
    paid += p->Quantity();
    EXPECT_FLOAT_EQ(p->node().position().x, game.camera().worldX);
    EXPECT_FLOAT_EQ(p->node().position().y, game.camera().worldY);
  }
  EXPECT_DOUBLE_EQ(paid, price);
  Settle();
  EXPECT_FALSE(popup.IsOpen());
  // Three seconds are enough for the pickups to land, and only then is the whole price expected in
  // the balance.
  RunReal(3);
  EXPECT_TRUE(ActiveGold().empty());
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gold.GoldValue, gold + price);
}

}  // namespace

}  // namespace lanehold
