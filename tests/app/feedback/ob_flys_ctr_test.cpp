/*
 * Runs flying pickups through a whole game. GCtr's create calls bring copies out of the common
 * pool, the driver steps frames, and each copy flies to the widget registered as its counter,
 * where its share is added to the player's gold or gems. Gains are measured against the values
 * read at the start of a test, so the starting balance does not matter.
 */
#include "app/feedback/ob_flys_ctr.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "app/shell/game.hpp"
#include "common/test_game_setup.hpp"
#include "ui/style/ui_style.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace {

struct ObFlysCtrTest : ::testing::Test {
  static GameSetup MakeSetup() {
    GameSetup setup = test::TestGameSetup();
    setup.boot = false;
    return setup;
  }

  ObFlysCtrTest() {
    // Templates and counters are set before a test creates anything: the copies are looked up in
    // these pools, and a gold reward without a counter is credited at once instead of flying.
    RegisterPickupTemplates(game.pools());
    goldBox = &game.uiRoot().Add("GoldBox", {-350, -850}, {160, 60});
    gemBox = &game.uiRoot().Add("GemBox", {250, -850}, {160, 60});
    game.gctr().SetCounterTarget(GCtr::PickupCounter::Gold, goldBox);
    game.gctr().SetCounterTarget(GCtr::PickupCounter::Gem, gemBox);
  }

  // Returns the pool's copies for a name, active or not, so its size also tells how many were ever
  // kept. A name without a pool gives an empty list, and a copy of another type gives a null
  // entry. The pool keeps ownership of the pointers.
  std::vector<obFlysCtr*> Pickups(PoolObjName name) {
    std::vector<obFlysCtr*> out;
    const auto* pool = game.pools().GetPools(PoolType::Common)->Find(name);
    if (pool == nullptr) return out;
    for (const auto& copy : pool->_ob) out.push_back(dynamic_cast<obFlysCtr*>(copy.get()));
    return out;
  }
  int ActiveCount(PoolObjName name) {
    int n = 0;
    for (obFlysCtr* p : Pickups(name)) n += p != nullptr && p->node().activeSelf() ? 1 : 0;
    return n;
  }
  // Brings a counter's canvas centre into world space, where the pickups' node positions are.
  Vector2 WorldOf(const Widget& w) { return game.camera().CanvasToWorld(w.CanvasCentre()); }

  Game game{MakeSetup()};
  Widget* goldBox = nullptr;
  Widget* gemBox = nullptr;
};

// Pickups fly to their counter; one moved during the flight is still where they land, and
// every share is credited exactly once, on arrival.
TEST_F(ObFlysCtrTest, LandsOnAMovingTargetAndCreditsOnce) {
  const double gold = DTCtr::GD().Gold.GoldValue;
  const double gems = DTCtr::GD().Gem.GemValue;
  // Amounts of 3 and 2 give three gold copies and two gems, and the gold balance must not change
  // yet.
  GCtr::SetCreateGoldsOnScreen(false, 3, {2, 1, 0}, {}, false, OrderLayerType::CreateFromChar);
  GCtr::SetCreateGemsOnScreen(false, 2, {-1, 0, 0}, {}, true, OrderLayerType::CreateFromPopup);
  EXPECT_EQ(ActiveCount(PoolObjName::C_ObFlyGold), 3);
  EXPECT_EQ(ActiveCount(PoolObjName::C_ObFlyGem), 2);
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gold.GoldValue, gold);

  std::map<const obFlysCtr*, Vector2> lastPos;
  // Keeps the last position seen while each copy was active; a landed copy is inactive and no
  // longer updates its entry. The landing check therefore needs a copy to stand on its counter at
  // the end of a step while it is still active.
  auto track = [&] {
    for (PoolObjName name : {PoolObjName::C_ObFlyGold, PoolObjName::C_ObFlyGem}) {
      for (obFlysCtr* p : Pickups(name)) {
        if (p->node().activeSelf()) lastPos[p] = {p->node().position().x, p->node().position().y};
      }
    }
  };
  for (int f = 0; f < 30; ++f) {
    game.driver()->Step();
    track();
  }
  // Half a second in, the counters move (a relayout): the flights bend towards them.
  goldBox->SetPosition({-200, -700});
  gemBox->SetPosition({300, -600});
  // Another 180 frames, about 3 s, let every flight finish.
  for (int f = 0; f < 180; ++f) {
    game.driver()->Step();
    track();
  }
  EXPECT_EQ(ActiveCount(PoolObjName::C_ObFlyGold), 0);
  EXPECT_EQ(ActiveCount(PoolObjName::C_ObFlyGem), 0);
  EXPECT_NEAR(DTCtr::GD().Gold.GoldValue - gold, 3, 1e-9);
  EXPECT_NEAR(DTCtr::GD().Gem.GemValue - gems, 2, 1e-9);
  // Three gold copies and two gems, each with its own entry.
  ASSERT_EQ(lastPos.size(), 5u);
  for (const auto& [pickup, pos] : lastPos) {
    // The target is read after the move, so a flight that kept the counter's old position would
    // fail here.
    const Vector2 target = WorldOf(pickup->Icon() == IconId::Gem ? *gemBox : *goldBox);
    EXPECT_NEAR(pos.x, target.x, 1e-3);
    EXPECT_NEAR(pos.y, target.y, 1e-3);
  }
  // Stepping on after the landing shows that no share is credited a second time.
  game.driver()->Step(120);
  EXPECT_NEAR(DTCtr::GD().Gold.GoldValue - gold, 3, 1e-9);

  // Landed copies are reused rather than new ones made.
  GCtr::SetCreateGoldsOnScreen(false, 3, {2, 1, 0}, {}, false, OrderLayerType::CreateFromChar);
  // Still 3 copies rather than 6, since the second batch took the landed ones.
  EXPECT_EQ(Pickups(PoolObjName::C_ObFlyGold).size(), 3u);
}

// A pickup made while the game is paused neither pops in nor flies until the game resumes.
TEST_F(ObFlysCtrTest, WaitsWhileTheGameIsPaused) {
  const double gold = DTCtr::GD().Gold.GoldValue;
  game.engine().SetTimeScale(0);
  GCtr::SetCreateGoldsOnScreen(false, 1, {0, 0, 0}, {}, true, OrderLayerType::CreateFromChar);
  // Three real seconds, longer than the 2 s that suffice for the whole course once time runs
  // again.
  game.driver()->RunRealSeconds(3);
  ASSERT_EQ(ActiveCount(PoolObjName::C_ObFlyGold), 1);
  const obFlysCtr* p = Pickups(PoolObjName::C_ObFlyGold)[0];
  EXPECT_FALSE(p->IsFlying());
  // Scale 0 is where the pop-in starts, so it has not begun.
  EXPECT_FLOAT_EQ(p->node().localScale.x, 0);
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gold.GoldValue, gold);

  game.engine().SetTimeScale(1);
  game.driver()->RunRealSeconds(2);
  EXPECT_EQ(ActiveCount(PoolObjName::C_ObFlyGold), 0);
  EXPECT_NEAR(DTCtr::GD().Gold.GoldValue - gold, 1, 1e-9);
}

// Flying pickups are drawn at the order of where they came from; landed ones are not.
TEST_F(ObFlysCtrTest, DrawsActivePickupsAtTheirLayer) {
  GCtr::SetCreateGoldsOnScreen(false, 1, {0, 0, 0}, {}, false, OrderLayerType::CreateFromChar);
  GCtr::SetCreateGemsOnScreen(false, 1, {1, 0, 0}, {}, false, OrderLayerType::CreateFromPopup);
  // Enough steps for the pickups to be visible, yet few enough that they are still in flight.
  game.driver()->Step(20);
  DrawList list;
  list.Clear(game.camera().canvasWidth, game.camera().canvasHeight);
  // An order that neither layer uses, so finding it again afterwards shows that DrawAll puts the
  // caller's order back.
  list.SetOrder(-5);
  obFlysCtr::DrawAll(list, game.camera());
  EXPECT_EQ(list.Order(), -5);
  int fromChar = 0;
  int fromPopup = 0;
  for (const DrawList::Command& c : list.Commands()) {
    fromChar += c.order == UiStyle::kOrderPickupChar ? 1 : 0;
    fromPopup += c.order == UiStyle::kOrderPickupPopup ? 1 : 0;
    EXPECT_TRUE(c.order == UiStyle::kOrderPickupChar || c.order == UiStyle::kOrderPickupPopup);
  }
  EXPECT_GT(fromChar, 0);
  EXPECT_GT(fromPopup, 0);

  game.driver()->RunRealSeconds(2);
  list.Clear(game.camera().canvasWidth, game.camera().canvasHeight);
  obFlysCtr::DrawAll(list, game.camera());
  EXPECT_TRUE(list.Commands().empty());
}

// Without a counter to fly to the reward is credited at once, not lost.
TEST_F(ObFlysCtrTest, WithoutACounterCreditsAtOnce) {
  game.gctr().SetCounterTarget(GCtr::PickupCounter::Gold, nullptr);
  const double gold = DTCtr::GD().Gold.GoldValue;
  GCtr::SetCreateGoldsOnScreen(false, 7, {0, 0, 0}, {}, false, OrderLayerType::CreateFromChar);
  // No frame is stepped between the call and this check, so all 7 must be credited inside the
  // call.
  EXPECT_NEAR(DTCtr::GD().Gold.GoldValue - gold, 7, 1e-9);
  EXPECT_EQ(ActiveCount(PoolObjName::C_ObFlyGold), 0);
}

}  // namespace

}  // namespace lanehold
