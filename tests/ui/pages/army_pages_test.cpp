/*
 * Plays the Army page through presses on its named widgets and compares three views of the result:
 * the progression data, the widget tree and the drawn frame. Each test begins with Open, which
 * starts the shell and leaves the Troops tab showing. Tests that change troops or slots directly
 * in the data then raise a ProgressionEvents refresh before they look at the rows or slots. The
 * last two tests carry on from the page into the battle, running the driver until a placed troop
 * has its unit and a built tower has its figure.
 */
#include "ui/pages/army_pages.hpp"

#include <gtest/gtest.h>

#include <string>

#include "app/shell/localization_ctr.hpp"
#include "battle/main_games_ctr.hpp"
#include "frontend/widget_click.hpp"
#include "progression/army/army_pages.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "ui/shell/game_view.hpp"
#include "ui/ui_test_fixture.hpp"
#include "ui/views/battlefield_view.hpp"
#include "util/table_text_format.hpp"

namespace lanehold {

namespace test {
namespace {

using Troops = GroupPageDatas::ArmyPages::ArmyTroopsManagers;

struct ArmyPagesTest : ShellFixture {
  GroupPageUis::ArmyPages& page() { return pages().ArmyPage_(); }
  GroupPageDatas::ArmyPages& data() { return DTCtr::GD().ArmyPage; }
  Troops& troops() { return data().ArmyTroopsManager; }
  auto& list() { return page()._boxMainManager._pageTroopsManager._boxTroopsListManager; }

  // Starts a game with the Army page unlocked and open on its Troops tab.
  void Open() {
    Start();
    // The page has to be unlocked before the tab press, since Open expects that press to show it.
    data().CheckSetUnlock(true);
    TapTab(1);
    game->driver()->RunRealSeconds(0.5);
    // A failed ASSERT returns from Open alone, so the calling test still runs on after it.
    ASSERT_TRUE(page().GetIsShow());
  }

  // Finds active widgets, so a null result is how the tests tell that something is hidden.
  Widget* Named(std::string_view name) { return FindActiveWidget(game->uiRoot(), name); }

  void TapNamed(std::string_view name) {
    Widget* w = Named(name);
    ASSERT_NE(w, nullptr) << name;
    Tap(*w);
    // One frame passes after the tap, so callers look at the page as it stands after the press.
    game->driver()->Step(1);
  }

  // Whether the frame paints a box exactly over the widget.
  static bool DrawsBoxOver(const DrawList& frame, const Widget& w) {
    // The match is exact: a box even slightly larger or offset, such as a border or backdrop, does
    // not count.
    const DrawRect r = w.CanvasRect();
    for (const DrawList::Command& c : frame.Commands()) {
      if (c.kind == DrawList::Kind::Rect && c.bounds == r) return true;
    }
    return false;
  }

  // Counting, rather than testing for presence, also catches a text that is drawn twice.
  static int Count(const DrawList& frame, std::string_view text) {
    return static_cast<int>(frame.FindTexts(text).size());
  }
};

TEST_F(ArmyPagesTest, TheLockedWallsTabKeepsTheTroopsTabAndTellsItsConditions) {
  Open();
  ASSERT_FALSE(data().ArmyWallManager.IsUnlock);
  TapNamed("BtTabWall");
  EXPECT_EQ(page()._boxTabManager._type, ArmyTabType::TroopsTab);
  const UnlockConditions_0* uC = data().ArmyWallManager.GetUnlockConditions();
  ASSERT_NE(uC, nullptr);
  // The expected notice is built from the same table text and the same stage and level as the data
  // holds, so new unlock conditions need no change here.
  std::string format = LocalizationCtr::GetText("tx21");
  const std::string notice = FormatTableText(format, "", uC->Stage, uC->Level);
  DrawList frame = Frame();
  EXPECT_EQ(Count(frame, notice), 1);
  // The refused press must leave the whole tab as it was: troop slots still active, tower slots
  // still not.
  EXPECT_NE(Named("ArmySlot0"), nullptr);
  EXPECT_EQ(Named("TowerSlot0"), nullptr);

  // Once open, the same press shows the towers and the wall's items.
  data().ArmyWallManager.CheckSetUnlock(true);
  TapNamed("BtTabWall");
  EXPECT_EQ(page()._boxTabManager._type, ArmyTabType::WallTab);
  frame = Frame();
  EXPECT_EQ(Named("ArmySlot0"), nullptr);
  ASSERT_NE(Named("TowerSlot0"), nullptr);
  EXPECT_TRUE(DrawsBoxOver(frame, *Named("TowerSlot0")));
  EXPECT_EQ(Count(frame, "Wall"), 1);
  // Only the wall is built: the towers' items stay hidden.
  EXPECT_NE(Named("WallUpgrade0"), nullptr);
  EXPECT_EQ(Named("WallUpgrade1"), nullptr);
}

TEST_F(ArmyPagesTest, TheListGrowsRowsForMoreTroopsAndASaleHidesTheExtraOne) {
  Open();
  // The one row at the start is the first Swordman; the four troops made below bring the count to
  // five.
  const int rowsBefore = static_cast<int>(list()._totalItem.size());
  ASSERT_EQ(rowsBefore, 1);
  // Levels make each troop's label its own; rarities and kinds out of order.
  struct Made {
    ArmyTroopsType type;
    ArmyTroopsRarity rarity;
    int level;
  };
  const Made made[] = {{ArmyTroopsType::Mage, ArmyTroopsRarity::Epic, 40},
                       {ArmyTroopsType::Archer, ArmyTroopsRarity::Common, 41},
                       {ArmyTroopsType::Swordman, ArmyTroopsRarity::Epic, 42},
                       {ArmyTroopsType::Horseman, ArmyTroopsRarity::Rare, 43}};
  int soldId = -1;
  for (const Made& m : made) {
    // The level is written straight into the new troop, and serves as its identity in the checks
    // below.
    Troops::ArmyTroops* t = troops().SetCreateAArmyTroops(m.type, m.rarity);
    t->Level.Level = m.level;
    if (m.level == 43) soldId = t->Id;
  }
  // The troops were made behind the page's back, so the refresh is what brings the rows up to
  // date.
  ProgressionEvents::Refresh(UiRefresh::TroopList);
  ASSERT_EQ(list().ShownCount(), 5);
  ASSERT_EQ(static_cast<int>(list()._totalItem.size()), 5);
  // Rarity first, then kind: the first Swordman, the Archer, the Horseman, then the epic
  // Swordman before the Mage.
  const int order[] = {-1, 41, 43, 42, 40};
  // Starts at 1 because row 0 is the first Swordman, whose level was not set here; the -1 in order
  // only fills its place.
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(list()._totalItem[static_cast<size_t>(i)]->_itemArmyTroops->Level.Level,
              order[i])
        << i;
  }
  // A distance far beyond the content brings the list to its end, where the added rows are in
  // view.
  page().ScrollBy(1e6f);
  DrawList frame = Frame();
  // Labels show the stored level plus one: 41 is drawn as "lvl.42", and 43 as "lvl.44".
  for (int level : {41, 42, 43, 40}) EXPECT_EQ(Count(frame, "lvl." + std::to_string(level + 1)), 1);

  troops().SetSellArmyTroops(soldId);
  ProgressionEvents::Refresh(UiRefresh::TroopList);
  EXPECT_EQ(list().ShownCount(), 4);
  // Row widgets are kept after a sale. The Horseman stood in row 2, yet it is row 4 that gets
  // hidden, because the remaining troops fill the rows from the front.
  EXPECT_EQ(static_cast<int>(list()._totalItem.size()), 5);
  EXPECT_FALSE(list()._totalItem[4]->_box->activeSelf());
  page().ScrollBy(1e6f);
  frame = Frame();
  // This is the sold Horseman's label, 43 + 1.
  EXPECT_EQ(Count(frame, "lvl.44"), 0);
  for (int level : {41, 42, 40}) EXPECT_EQ(Count(frame, "lvl." + std::to_string(level + 1)), 1);
}

TEST_F(ArmyPagesTest, SlotsNineAndTenStayHiddenUntilAPackOpensThem) {
  Open();
  for (const char* name : {"ArmySlot9", "ArmySlot10"}) EXPECT_EQ(Named(name), nullptr) << name;
  // The next slot on sale shows its gem price.
  ASSERT_NE(Named("ArmySlot1"), nullptr);
  EXPECT_TRUE(DrawsBoxOver(Frame(), *Named("ArmySlot1")));

  // Slot 9 is opened alone first, to show that slot 10 does not come with it.
  troops().SlotManager.SetUnlockSlot(9, true);
  ProgressionEvents::Refresh(UiRefresh::ArmyPage);
  EXPECT_EQ(Named("ArmySlot10"), nullptr);
  Widget* nine = Named("ArmySlot9");
  ASSERT_NE(nine, nullptr);
  EXPECT_TRUE(DrawsBoxOver(Frame(), *nine));
  troops().SlotManager.SetUnlockSlot(10, true);
  ProgressionEvents::Refresh(UiRefresh::ArmyPage);
  EXPECT_NE(Named("ArmySlot10"), nullptr);
}

TEST_F(ArmyPagesTest, TwoPressesPlaceTheSelectedTroopInASlotAndInTheBattle) {
  Open();
  // Slot 1 must be open beforehand, otherwise the second press would have no free slot to place
  // the archer in.
  troops().SlotManager.SetUnlockSlot(1, true);
  Troops::ArmyTroops* archer =
      troops().SetCreateAArmyTroops(ArmyTroopsType::Archer, ArmyTroopsRarity::Legendary);
  ProgressionEvents::Refresh(UiRefresh::TroopList);
  auto& slot = page()._boxMainManager._pageTroopsManager._boxSlotManager._totalUiSlot[1];
  // An empty slot has no skeleton, so the one found after the placement must come from the
  // presses.
  EXPECT_EQ(slot._skg->skeleton(), nullptr);

  // The archer is the second row (the first Swordman is common).
  TapNamed("ArmyRowSelect1");
  // The first press only records the troop's id as the pending choice; the arrow over the slot and
  // the selection effect in the list show that choice.
  EXPECT_EQ(troops().SlotManager.GetIdTemp(), archer->Id);
  EXPECT_TRUE(slot._arrow->activeInHierarchy());
  EXPECT_TRUE(list()._fxSelect->activeInHierarchy());
  TapNamed("ArmySlot1");

  // Placing the troop uses up the choice: the id goes back to -1, and both markers go out with it.
  EXPECT_EQ(troops().SlotManager.GetIdTemp(), -1);
  EXPECT_FALSE(slot._arrow->activeInHierarchy());
  EXPECT_FALSE(list()._fxSelect->activeInHierarchy());
  ASSERT_EQ(troops().SlotManager.GetSlot(1)->ArmyTroopsOnSlot.GetArmyTroops(), archer);
  ASSERT_NE(slot._skg->skeleton(), nullptr);
  // Compared by address: the slot must use the shared skeleton data stored for the Archer type,
  // and equal contents elsewhere would not do.
  EXPECT_EQ(&slot._skg->skeleton()->Data(),
            MainGamesCtr::GetCommonAssets()._sdaArmyTroops[static_cast<size_t>(ArmyTroopsType::Archer)]);
  EXPECT_EQ(slot._skg->skin(), archer->GetNameSkin());
  // The slot paints the figure, and the row its check mark.
  const DrawList frame = Frame();
  const DrawRect r = slot._skg->host().CanvasRect();
  bool figure = false;
  for (const DrawList::Command& c : frame.Commands()) {
    // Looks for a triangle mesh whose left and right edges lie within the slot's figure area, give
    // or take one unit. Height is not compared.
    figure = figure || (c.kind == DrawList::Kind::Triangles && c.bounds.x >= r.x - 1 &&
                        c.bounds.x + c.bounds.w <= r.x + r.w + 1);
  }
  EXPECT_TRUE(figure);
  EXPECT_TRUE(list()._totalItem[1]->_checked->activeInHierarchy());

  // The battle gives the troop its unit at the slot.
  game->driver()->RunRealSeconds(2);
  // The unit is made while the battle runs, not at the press, hence the two seconds before this.
  const auto* unit = troops().SlotManager.GetSlot(1)->ArmyTroopsOnSlot._armyOb;
  ASSERT_NE(unit, nullptr);
}

TEST_F(ArmyPagesTest, ATowerBuiltOnTheWallsTabStandsOnTheWallInTheBattle) {
  Open();
  // The view composes the battlefield, which is where the tower's figure has to appear.
  GameView view(*game);
  data().ArmyWallManager.CheckSetUnlock(true);
  DTCtr::GD().Gem.SetGem(1e6);
  TapNamed("BtTabWall");
  // Composes a fresh frame at each call and counts the triangle meshes drawn at the towers' order,
  // so calls before and after the build can be compared.
  const auto towerFigures = [&] {
    DrawList frame;
    view.Compose(frame);
    int n = 0;
    for (const DrawList::Command& c : frame.Commands()) {
      n += c.kind == DrawList::Kind::Triangles && c.order == BattlefieldView::kOrderTowers;
    }
    return n;
  };
  // With no tower built the band must be empty, or the later count would prove nothing.
  EXPECT_EQ(towerFigures(), 0);
  EXPECT_EQ(Named("WallUpgrade1"), nullptr);
  TapNamed("TowerSlot0");
  EXPECT_TRUE(data().ArmyWallManager.GetArmyWall(ArmyWallType::ArrowTower)->CheckIsUnlock());
  game->driver()->RunRealSeconds(1);
  // Its figure (with its shadow) in the towers' band.
  EXPECT_GT(towerFigures(), 0);
  // Its upgrade item appears; a press on it buys at once.
  ASSERT_NE(Named("WallUpgrade1"), nullptr);
  DTCtr::GD().Gold.SetGold(1e9);
  // Read before the press, since the purchase is measured as a gain of exactly one.
  const int exp = data().ArmyWallManager.GetArmyWall(ArmyWallType::ArrowTower)->Level.GetExp();
  Widget* up = Named("WallUpgrade1");
  const Vector2 c = up->CanvasCentre();
  game->canvas().Dispatch(InputEvent::Pointer(InputEvent::Type::PointerDown, c.x, c.y));
  // Checked between the pointer going down and up, which shows that the purchase does not wait for
  // the release.
  EXPECT_EQ(data().ArmyWallManager.GetArmyWall(ArmyWallType::ArrowTower)->Level.GetExp(), exp + 1);
  game->canvas().Dispatch(InputEvent::Pointer(InputEvent::Type::PointerUp, c.x, c.y));
}

}  // namespace
}  // namespace test

}  // namespace lanehold
