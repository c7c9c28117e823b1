/*
 * Tests what the battlefield view draws by reading its draw list rather than pixels. A test places
 * units through the pools or starts the real battle, steps the game, and calls Frame() to redraw
 * the list. Helpers then pick out a unit's figure or health bar by draw order, shape kind, colour
 * and canvas position. Those helpers read the latest list, so Frame() has to come after each step
 * and before each query. The last test needs no game and drives two scenery painters directly.
 */
#include "ui/views/battlefield_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "app/shell/game.hpp"
#include "battle/battlefield_layout.hpp"
#include "battle/main_games_ctr.hpp"
#include "battle/pool_managers_ctr.hpp"
#include "battle/projectiles/arrow_origins.hpp"
#include "battle/units/army_troops_ctr.hpp"
#include "battle/units/enemies_ctr.hpp"
#include "battle/wall_towers/wall_mangers.hpp"
#include "engine/view_camera.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "ui/style/ui_style.hpp"
#include "ui/views/scenery_painter.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace test {
namespace {

using Kind = DrawList::Kind;

// Leaves out rectangles and texts, so health bars and numbers do not count as part of a figure.
bool IsShape(const DrawList::Command& c) {
  return c.kind == Kind::Triangles || c.kind == Kind::Line || c.kind == Kind::Circle ||
         c.kind == Kind::Polygon || c.kind == Kind::Ring;
}

// A headless game whose battlefield stands ready but empty: the pages are loaded, the slot
// positions, wall and towers prepared and the battle root shown, yet no wave spawns and no
// troop is placed, so a test puts exactly the units it needs where it wants them.
// StartBattle() runs the real start instead: the player's troops in their slots and the
// first wave coming.
struct BattlefieldViewTest : ::testing::Test {
  using ArmyTroops = GroupPageDatas::ArmyPages::ArmyTroopsManagers::ArmyTroops;

  // The fixed start time and seed keep runs repeatable.
  static GameSetup QuietBattleSetup() {
    GameSetup setup;
    setup.assetsDir = LANEHOLD_TEST_ASSETS_DIR;
    setup.headlessStartTicks = TicksFromDateTime({2026, 12, 22}, 9, 0, 0);
    setup.boot = false;
    setup.seed = 7;
    return setup;
  }

  void SetUp() override {
    DTCtr::GD().Ini();
    MainGamesCtr::Ini();
    DTCtr::GD().ReIni();
    MCtr::SetPlayGame(true);
    // Shows the battle root directly, since PlayBattle() would also bring in the troops and the
    // first wave.
    game.battle()._box.SetActive(true);
  }
  // Use on a fresh fixture whose SetUp ran (the pages are loaded once either way).
  static void StartBattle() { MainGamesCtr::PlayBattle(); }

  void Step(int frames = 1) { game.driver()->Step(frames); }
  // Whole frames of 1/60 s covering `seconds` of game time at the current speed.
  void RunGameSeconds(double seconds) {
    // The loop below stops 1e-9 early, so rounding in the summed frame times does not add a frame.
    // It waits on game time, so it needs a time scale above 0.
    const double until = game.engine().Time() + seconds;
    while (game.engine().Time() < until - 1e-9) game.driver()->Step(1);
  }

  static EnemiesCtr* SpawnEnemy(EnemiesType type, Vector2 pos) {
    auto* enemy = PoolManagersCtr::CallObjAs<EnemiesCtr>(PoolType::Enemies, EnemyPoolName(type),
                                                         {pos.x, pos.y, 0}, {1, 1});
    // Without this the pooled object has no stats from the config. An exhausted pool gives null,
    // which the tests assert on.
    if (enemy != nullptr) enemy->SetLoad(*DTCtr::GC().EnemiesManger.GetEnemies(type));
    return enemy;
  }
  // A troop with a record of its own (not one of the player's troops).
  ArmyTroopsCtr* SpawnTroop(ArmyTroopsType type, Vector2 pos) {
    auto record = std::make_unique<ArmyTroops>();
    record->SetCreate(type, ArmyTroopsRarity::Common);
    auto* troop = PoolManagersCtr::CallObjAs<ArmyTroopsCtr>(
        PoolType::ArmyTroops, TroopPoolName(type), {pos.x, pos.y, 0}, {1, 1});
    if (troop != nullptr) troop->SetLoad(*record);
    // Keeps the record alive after this call. Moving the unique_ptr does not move the record, so
    // the address given to SetLoad stays good.
    records.push_back(std::move(record));
    return troop;
  }

  const ViewCamera& camera() { return game.camera(); }

  // Redraws into the one shared list, so command pointers and indexes from an earlier frame are
  // stale afterwards.
  const DrawList& Frame() {
    list.Clear(camera().canvasWidth, camera().canvasHeight);
    view.Draw(list, camera());
    return list;
  }

  Vector2 CanvasOf(Vector3 w) { return camera().WorldToCanvas({w.x, w.y}); }

  // Indexes (in drawing order) of the figure shapes drawn at the unit's depth order whose
  // bounds lie within the unit's column of the canvas.
  std::vector<size_t> FigureOf(EnemiesCtr& e) {
    const Vector2 foot = CanvasOf(e.node().position());
    const int order = BattlefieldView::DepthOrder(e.node().position().y);
    std::vector<size_t> found;
    const auto& sorted = list.Sorted();
    for (size_t i = 0; i < sorted.size(); ++i) {
      const DrawList::Command& c = *sorted[i];
      // Units at the same height share a depth order, and then only the column check below tells
      // them apart.
      if (!IsShape(c) || c.order != order) continue;
      const float cx = c.bounds.x + c.bounds.w / 2;
      const float cy = c.bounds.y + c.bounds.h / 2;
      // Canvas y grows downwards, so this window runs from 10 below the foot to 160 above it, and
      // 90 to either side. With a foot at y 1000, shape centres between 840 and 1010 count.
      if (std::abs(cx - foot.x) < 90 && cy < foot.y + 10 && cy > foot.y - 160) found.push_back(i);
    }
    return found;
  }

  // The widest rectangle of a colour drawn in the health order of a unit standing at height
  // unitY around a canvas point.
  float BarWidth(Color color, Vector2 at, float unitY) {
    // Stays -1 when no bar matches, which a test can tell from a bar of zero width.
    float width = -1;
    for (const auto& c : list.Commands()) {
      if (c.kind != Kind::Rect || c.order != BattlefieldView::HealthOrder(unitY) ||
          !(c.color == color))
        continue;
      // Measures x from the bar's left edge but y from its middle.
      if (std::abs(c.bounds.y + c.bounds.h / 2 - at.y) > 40 || std::abs(c.bounds.x - at.x) > 80)
        continue;
      width = std::max(width, c.bounds.w);
    }
    return width;
  }

  Game game{QuietBattleSetup()};
  std::vector<std::unique_ptr<ArmyTroops>> records;
  BattlefieldView view;
  DrawList list;
};

TEST_F(BattlefieldViewTest, AnEnemyDrawsItsFigureWhereItStandsWithItsHealth) {
  EnemiesCtr* e = SpawnEnemy(EnemiesType::Swordman, {6.0f, 1.5f});
  ASSERT_NE(e, nullptr);
  Step();
  Frame();

  size_t vertices = 0;
  for (size_t i : FigureOf(*e)) vertices += list.VerticesOf(*list.Sorted()[i]).size();
  // 60 vertices are 20 triangles, a lower bound that leaves room for changes to the figure.
  EXPECT_GE(vertices, 10u * 6u) << "a stickman is a dozen limbs, a head and a weapon";
  const std::string& hp = e->GetHealthText().text;
  ASSERT_FALSE(hp.empty());
  const auto texts = list.FindTexts(hp);
  ASSERT_EQ(texts.size(), 1u);
  const Vector2 head = CanvasOf(e->GetHealthText().node.position());
  const DrawRect& r = texts[0]->bounds;
  EXPECT_NEAR(r.x + r.w / 2, head.x, 1.0f);
  EXPECT_NEAR(r.y + r.h / 2, head.y, 1.0f);
  // A smaller canvas y is higher on the screen.
  EXPECT_LT(head.y, CanvasOf(e->node().position()).y) << "the health sits above the unit";
  EXPECT_GE(texts[0]->fontSize, 28);

  // Once dead: no figure, no health, and a puff where it fell.
  const Vector2 foot = CanvasOf(e->node().position());
  // Far more damage than the unit's health. No step follows, so the death must show without any
  // game time passing.
  e->_life._root->SetHit(1e12, nullptr);
  Frame();
  EXPECT_TRUE(list.FindTexts(hp).empty());
  // The bar object is still found by the unit's id after death; it is hidden, not removed.
  EXPECT_FALSE(view.FindBar(e->GetInstanceID())->IsShow());
  const bool puff = std::any_of(list.Commands().begin(), list.Commands().end(), [&](auto& c) {
    return c.kind == Kind::Ring && std::abs(c.bounds.x + c.bounds.w / 2 - foot.x) < 5;
  });
  EXPECT_TRUE(puff);
}

TEST_F(BattlefieldViewTest, AUnitLowerOnTheLaneDrawsOverOneFurtherBack) {
  EnemiesCtr* back = SpawnEnemy(EnemiesType::Swordman, {3.0f, 2.6f});
  EnemiesCtr* front = SpawnEnemy(EnemiesType::Swordman, {6.0f, 0.4f});
  ASSERT_NE(back, nullptr);
  ASSERT_NE(front, nullptr);
  Step();
  Frame();
  const auto b = FigureOf(*back);
  const auto f = FigureOf(*front);
  ASSERT_FALSE(b.empty());
  ASSERT_FALSE(f.empty());
  // The last shape of the rear unit comes before the first of the front one, so the two figures do
  // not interleave. Their different x positions keep each out of the other's column.
  EXPECT_LT(b.back(), f.front());
}

TEST_F(BattlefieldViewTest, AHitLeavesTheTrailingBarThatCatchesUpWithinASecond) {
  EnemiesCtr* e = SpawnEnemy(EnemiesType::Swordman, {7.5f, 1.5f});
  ASSERT_NE(e, nullptr);
  Step();
  Frame();
  const Vector2 head = CanvasOf(e->GetHealthText().node.position());
  const float full = BarWidth(BattlefieldView::kBarEnemy, head, e->node().position().y);
  ASSERT_GT(full, 0);
  // At full health the trailing bar is exactly as wide as the value bar.
  EXPECT_NEAR(BarWidth(BattlefieldView::kBarTrail, head, e->node().position().y), full, 0.5f);

  e->_life._root->SetHit(e->_life._root->_hpMax * 0.5, nullptr);
  Step();
  Frame();
  // The head is located again after each run of frames, because BarWidth() searches around it and
  // the unit may have moved.
  const Vector2 head2 = CanvasOf(e->GetHealthText().node.position());
  const float value = BarWidth(BattlefieldView::kBarEnemy, head2, e->node().position().y);
  const float trail = BarWidth(BattlefieldView::kBarTrail, head2, e->node().position().y);
  EXPECT_GT(value, 0);
  // After one frame the value is at about half. With a full width of 100, a value of 50 needs a
  // trail wider than about 71, so the trail must have lagged behind.
  EXPECT_LT(value, trail * 0.7f);

  RunGameSeconds(1.0);
  Frame();
  const Vector2 head3 = CanvasOf(e->GetHealthText().node.position());
  EXPECT_NEAR(BarWidth(BattlefieldView::kBarTrail, head3, e->node().position().y),
              BarWidth(BattlefieldView::kBarEnemy, head3, e->node().position().y), 0.5f);
  EXPECT_NEAR(BarWidth(BattlefieldView::kBarEnemy, head3, e->node().position().y), full * 0.5f,
              full * 0.05f);
}

TEST_F(BattlefieldViewTest, AnArrowInFlightDrawsAFadingTrailBehindIt) {
  EnemiesCtr* e = SpawnEnemy(EnemiesType::Swordman, {6.5f, 1.5f});
  ASSERT_NE(e, nullptr);
  auto* arrow = PoolManagersCtr::CallObjAs<ArrowOrigins>(
      PoolType::Common, PoolObjName::C_ArrowCommon, {0.0f, 1.5f, 0}, {1, 1});
  ASSERT_NE(arrow, nullptr);
  arrow->SetLoad(ArrowType::ArrowCommons, nullptr, 1, e, -1);
  // 10 frames are a sixth of a second, enough for a trail to form while the arrow is still in the
  // air.
  Step(10);
  ASSERT_TRUE(arrow->IsFlying());
  Frame();

  const Vector2 at = CanvasOf(arrow->node().position());
  const DrawList::Command* trail = nullptr;
  // The arrow's body is drawn with opaque triangles; the trail is the translucent one.
  for (const auto& c : list.Commands()) {
    if (c.kind != Kind::Triangles || c.order != BattlefieldView::kOrderProjectiles) continue;
    const auto v = list.VerticesOf(c);
    // all_of also accepts an empty range, which is why the vertex count is asserted below.
    if (std::all_of(v.begin(), v.end(), [](const auto& q) { return q.color.a < 1; })) trail = &c;
  }
  ASSERT_NE(trail, nullptr);
  const auto vertices = list.VerticesOf(*trail);
  ASSERT_GE(vertices.size(), 6u);
  float nearest = std::numeric_limits<float>::max();
  // strongest and faintest hold distances from the arrow, not alphas: those of the most and the
  // least opaque vertex.
  float alphaMax = 0, alphaMin = 1, strongest = 0, faintest = 0;
  for (const auto& v : vertices) {
    const float d = std::hypot(v.x - at.x, v.y - at.y);
    nearest = std::min(nearest, d);
    if (v.color.a > alphaMax) alphaMax = v.color.a, strongest = d;
    if (v.color.a < alphaMin) alphaMin = v.color.a, faintest = d;
  }
  EXPECT_LT(nearest, 10.0f) << "the trail starts at the arrow";
  EXPECT_GT(alphaMax, 0.3f);
  // With a peak alpha of 0.5, the faintest vertex must be below 0.1.
  EXPECT_LT(alphaMin, alphaMax * 0.2f) << "and fades out";
  EXPECT_GT(faintest, strongest) << "towards its tail";
  // The trail lies behind the arrow: it flies right, towards the enemy.
  EXPECT_LT(trail->bounds.x + trail->bounds.w / 2, at.x);
}

TEST_F(BattlefieldViewTest, ABusyBattleStaysInTheWorldBandWithReadableTexts) {
  StartBattle();
  RunGameSeconds(8);
  Frame();
  // The static backdrop is one cached layer of its own.
  const DrawList* backdrop = nullptr;
  for (const auto& c : list.Commands()) {
    // A layer's commands live in a list of their own, so the checks below have to walk both lists.
    if (list.LayerOf(c) != nullptr) backdrop = list.LayerOf(c);
  }
  ASSERT_NE(backdrop, nullptr);
  EXPECT_GT(backdrop->Commands().size(), 10u);
  ASSERT_GT(list.Commands().size(), 50u);
  bool sawText = false;
  // The cast gives both elements the same pointer type, which the braced list needs for its type
  // to be deduced.
  for (const DrawList* l : {static_cast<const DrawList*>(&list), backdrop}) {
    for (const auto& c : l->Commands()) {
      EXPECT_GE(c.order, UiStyle::kOrderWorldFirst);
      EXPECT_LE(c.order, UiStyle::kOrderWorldLast);
      if (c.kind == Kind::Text) {
        sawText = true;
        EXPECT_GE(c.fontSize, 28) << l->TextOf(c);
      }
    }
  }
  EXPECT_TRUE(sawText);
}

TEST_F(BattlefieldViewTest, AStruckWallSegmentFlashesBrieflyAndTheWallShowsItsHealth) {
  auto& army = DTCtr::GD().ArmyPage;
  // The page, its wall manager and the wall records are all unlocked before SetLoad(), so that the
  // wall comes up active.
  army.IsUnlock = true;
  army.ArmyWallManager.IsUnlock = true;
  for (auto& wall : army.ArmyWallManager.TotalArmyWall) wall->IsUnlock = true;
  WallMangers& wall = MainGamesCtr::GetWall();
  wall.SetLoad();
  ASSERT_TRUE(wall._box.activeInHierarchy());
  // Counts pure white, visible rectangles in the wall's order. It captures the list by reference,
  // so it sees whatever Frame() drew last.
  const auto flashes = [&] {
    int n = 0;
    for (const auto& c : list.Commands()) {
      n += c.kind == Kind::Rect && c.order == BattlefieldView::kOrderWall && c.color.r == 1 &&
           c.color.g == 1 && c.color.b == 1 && c.color.a > 0;
    }
    return n;
  };
  Frame();
  EXPECT_EQ(flashes(), 0);
  ASSERT_FALSE(wall.GetHpText().text.empty());
  EXPECT_EQ(list.FindTexts(wall.GetHpText().text).size(), 1u);

  wall.GetSegments()[2]->SetTriggerIdle();
  Step();
  Frame();
  EXPECT_EQ(flashes(), 1);
  // The extra 0.05 s is three frames, enough to be past the end of the flash.
  RunGameSeconds(SceneryPainter::kWallHitTime + 0.05);
  Frame();
  EXPECT_EQ(flashes(), 0);
}

TEST_F(BattlefieldViewTest, ADodgeShowsMissAboveTheTroopForAMoment) {
  ArmyTroopsCtr* t = SpawnTroop(ArmyTroopsType::Horseman, {-1.0f, 1.5f});
  ASSERT_NE(t, nullptr);
  Step();
  Frame();
  EXPECT_TRUE(list.FindTexts("Miss").empty());
  // Plays the miss effect directly, so the test does not depend on a random dodge.
  ArmyTroopsCtr::BoxFXManagers::Origins::Replay(*t->_boxFx._root->_fxMiss);
  Step();
  Frame();
  const auto miss = list.FindTexts("Miss");
  ASSERT_EQ(miss.size(), 1u);
  EXPECT_LT(miss[0]->bounds.y, CanvasOf(t->node().position()).y);
  // Only the effect that was played may produce its marker.
  EXPECT_TRUE(list.FindTexts("Blocked").empty());
  RunGameSeconds(BattlefieldView::kMarkerTime + 0.05);
  Frame();
  EXPECT_TRUE(list.FindTexts("Miss").empty());
}

TEST(BattlefieldViewScenery, TreesSwayAndNowAndThenShakeTheSameWayForTheSameSeed) {
  BattlefieldLayout layout;
  layout.walkable = {{{-5, 0}, {5, 0}, {5, 3}, {-5, 3}}};
  // The only decoration, so it is index 0 for TreeAngle(); it stands half a unit beyond the
  // walkable area's far edge at y 3.
  layout.decorations = {{BattlefieldLayout::DecorationKind::Tree, {0, 3.5f}, 1}};
  SceneryPainter a(layout, 11), b(layout, 11);
  float swayMax = 0, different = 0;
  float lastA = a.TreeAngle(0, 0);
  // Called only to give b the same sequence of calls as a, starting at time 0.
  b.TreeAngle(0, 0);
  // 1200 samples at 60 per second cover 20 s.
  for (int i = 1; i <= 60 * 20; ++i) {
    const double t = i / 60.0;
    const float angleA = a.TreeAngle(0, t);
    EXPECT_FLOAT_EQ(angleA, b.TreeAngle(0, t));
    swayMax = std::max(swayMax, std::abs(angleA));
    // Tracks the largest change between neighbouring samples, which stays 0 for a tree that never
    // moves.
    different = std::max(different, std::abs(angleA - lastA));
    lastA = angleA;
  }
  EXPECT_GT(different, 0.0f) << "the tree moves";
  EXPECT_GT(swayMax, 2.5f) << "beyond the gentle sway: a shake came within 20 s";
  EXPECT_LT(swayMax, 10.0f);
}

}  // namespace
}  // namespace test

}  // namespace lanehold
