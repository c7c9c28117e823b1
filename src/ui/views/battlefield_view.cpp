/*
 * Turns the state of the running battle into draw commands: backdrop, scenery, wall, towers,
 * pooled units, projectiles and short effects, each under its own sorting order. Draw calls
 * Prepare first, which drops what was remembered of another battle and sets the engine, layout and
 * scenery that the painters after it rely on. Hits, markers and popups are found by comparing
 * counters with the values seen in the frame before, and the view then times them itself. The
 * flying bonus also has a press widget, which TakePresses creates and a late engine hook moves,
 * apart from Draw.
 */
#include "ui/views/battlefield_view.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "battle/battle_geometry.hpp"
#include "battle/battlefield_layout.hpp"
#include "battle/common_assets.hpp"
#include "battle/effects/fx_die.hpp"
#include "battle/fly_stickman_ctr.hpp"
#include "battle/main_games_ctr.hpp"
#include "battle/pool_managers_ctr.hpp"
#include "battle/projectiles/arrow_origins.hpp"
#include "battle/projectiles/orb_commons_ctr.hpp"
#include "battle/units/army_troops_ctr.hpp"
#include "battle/units/enemies_ctr.hpp"
#include "battle/wall_towers/tower_mangers.hpp"
#include "battle/wall_towers/wall_mangers.hpp"
#include "ui/style/icon_painter.hpp"
#include "ui/style/ui_style.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

// The first two checks keep the battlefield's orders inside the world band, so that pages, bars
// and popups stay above it. The others keep the bands inside it from running into each other when
// a depth is clamped at its limit.
static_assert(BattlefieldView::kOrderBackdrop >= UiStyle::kOrderWorldFirst);
static_assert(BattlefieldView::kOrderPopups <= UiStyle::kOrderWorldLast);
static_assert(BattlefieldView::kOrderDepth - BattlefieldView::kDepthLimit >
              BattlefieldView::kOrderTowers);
// The extra 1 is for death puffs, which draw one order above their depth. In the health check
// further down it is for the health text, which draws one above its bar.
static_assert(BattlefieldView::kOrderDepth + BattlefieldView::kDepthLimit + 1 <
              BattlefieldView::kOrderProjectiles);
static_assert(BattlefieldView::kOrderProjectiles <
              BattlefieldView::kOrderHealth - BattlefieldView::kHealthLimit);
static_assert(BattlefieldView::kOrderHealth + BattlefieldView::kHealthLimit + 1 <
              BattlefieldView::kOrderMarkers);

// The bar sizes are canvas units at the battle's usual zoom (about 90 units per world unit).
// Names the battlefield's static layer among the renderer's cached ones.
constexpr uint64_t kBackdropLayerKey = 0xBA771EF1E1Dull;
constexpr float kReferencePixelsPerUnit = 90;
// Canvas units that do not follow the zoom, unlike the bar behind the text, so the numbers stay
// readable when the camera is far away.
constexpr float kHealthTextSize = 28;

// The flying bonus, in the figure's units (its root under the basket): the carried reward
// hanging from the basket's bottom, and the press area around the figure and the reward,
// never smaller than a fingertip on the canvas.
constexpr float kFlyBasketBottom = 0.25f;
constexpr float kFlyCord = 0.12f;
constexpr float kFlyIconSize = 0.5f;
constexpr Color kFlyCordColor{0.35f, 0.23f, 0.10f, 1};
constexpr Color kFlyDashColor{1, 1, 1, 0.55f};
constexpr float kFlyPressCentre = 0.7f;
constexpr float kFlyPressWidth = 1.3f;
constexpr float kFlyPressHeight = 2.3f;
constexpr float kFlyPressMin = 120;

// A light band on the top of a health bar gives it some depth.
constexpr Color kBarLight{1, 1, 1, 0.18f};

// `light` blended over the opaque `base`, rounded as the renderers blend 8-bit colours, so
// the band can be drawn as one opaque colour with the same look.
Color LightOver(Color base, Color light) {
  auto byte = [](float v) { return std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
  // With kBarLight the alpha 0.18 becomes 46 of 255. White over a base channel of 100 then gives
  // (255 * 46 + 100 * 209 + 127) / 255 = 128 in whole numbers; the 127 turns the cut of the
  // division into rounding.
  const long a = byte(light.a);
  auto mix = [&](float s, float d) {
    // Whole steps of 1/255, rounded, as an 8-bit blend gives them.
    const long blended = (byte(s) * a + byte(d) * (255 - a) + 127) / 255;
    return static_cast<float>(blended) / 255.0f;
  };
  return {mix(light.r, base.r), mix(light.g, base.g), mix(light.b, base.b), 1.0f};
}

// Multiplies the colour's own alpha and does not replace it: a trail of alpha 0.7 on an arrow
// faded to 0.5 comes out at 0.35.
Color WithAlpha(Color c, float a) {
  return {c.r, c.g, c.b, c.a * a};
}

// Calls f on every copy of the templates [first, last] of a pool that is a T.
template <class T, class F>
void ForEachCopy(PoolType type, PoolObjName first, PoolObjName last, F&& f) {
  if (PoolManagersCtr::ins == nullptr) return;
  const PoolManagersCtr::Pools* pools = PoolManagersCtr::ins->GetPools(type);
  if (pools == nullptr) return;
  // Walks the names by their numeric value, so first and last must bracket the wanted templates in
  // the enum. A name without a pool is skipped.
  for (int n = static_cast<int>(first); n <= static_cast<int>(last); ++n) {
    const auto* pool = pools->Find(static_cast<PoolObjName>(n));
    if (pool == nullptr) continue;
    for (const auto& ob : pool->_ob) {
      // Copies of another type are passed over. Idle copies waiting in the pool are visited as
      // well, so each caller has to test for activity itself, and f must not add or remove copies
      // while this loop walks the pool's own list.
      if (auto* copy = dynamic_cast<T*>(ob.get())) f(*copy);
    }
  }
}

// A five-pointed star around `c`.
void Star(DrawList& list, Vector2 c, float r, float turn, Color color) {
  Vector2 points[10];
  for (int i = 0; i < 10; ++i) {
    const float a = turn + std::numbers::pi_v<float> * static_cast<float>(i) / 5.0f;
    // Ten points 36 degrees apart, alternating between the tips at r and the notches at 0.45 r.
    // Canvas y grows downwards, so with a turn of 0 the first tip points straight up.
    const float radius = i % 2 == 0 ? r : r * 0.45f;
    points[i] = {c.x + radius * std::sin(a), c.y - radius * std::cos(a)};
  }
  list.Polygon(points, color);
}

// Whether something at world point p may show on the canvas; figures, bars and effects
// reach at most this far from their foot.
bool OnCanvas(const ViewCamera& camera, Vector3 p) {
  // Canvas units on every side: on a canvas 1080 wide a foot at x = 1250 still counts as visible
  // and one at 1300 does not.
  constexpr float kMargin = 200;
  const Vector2 c = camera.WorldToCanvas({p.x, p.y});
  return c.x > -kMargin && c.x < camera.canvasWidth + kMargin && c.y > -kMargin &&
         c.y < camera.canvasHeight + kMargin;
}

}  // namespace

BattlefieldView::BattlefieldView(uint64_t seed) : seed_(seed) {}

BattlefieldView::~BattlefieldView() = default;

// Doubling the depth leaves a free odd order between neighbours. Depth 7 gives kOrderDepth + 14;
// scenery and landed arrows at that height take 13 and death puffs 15. The clamp to half the limit
// keeps the doubled value inside the band checked at the top.
int BattlefieldView::DepthOrder(float y) {
  const int depth =
      std::clamp(BattleGeometry::SortingOrderAt(y), -kDepthLimit / 2, kDepthLimit / 2);
  return kOrderDepth + 2 * depth;
}

// The same doubling as in DepthOrder, here to give each bar's text the order just above it. The
// text of depth 3 draws at +7 and the bar of depth 4 at +8, so a unit in front covers both the bar
// and the text of the one behind.
int BattlefieldView::HealthOrder(float y) {
  const int depth =
      std::clamp(BattleGeometry::SortingOrderAt(y), -kHealthLimit / 2, kHealthLimit / 2);
  return kOrderHealth + 2 * depth;
}

// Null until the unit has first been drawn on the canvas, as only that creates its state. The
// pointer must not be kept across battles, because Prepare clears the map.
const BarValueCtr* BattlefieldView::FindBar(int instanceId) const {
  const auto it = units_.find(instanceId);
  return it == units_.end() ? nullptr : &it->second->bar;
}

// Needs engine_, so it may only run after Prepare. A state outlives the unit's death: HideBar
// merely resets it, and it serves again when the same instance id comes back.
BattlefieldView::UnitState& BattlefieldView::StateOf(int instanceId) {
  auto it = units_.find(instanceId);
  if (it == units_.end()) {
    it = units_.emplace(instanceId, std::make_unique<UnitState>(*engine_)).first;
  }
  return *it->second;
}

void BattlefieldView::Prepare() {
  // The battle is recognised by its address, and the test of scenery_ makes the first call go
  // through in any case.
  if (battle_ == MainGamesCtr::ins && scenery_) return;
  // Another battle: what was remembered of the old one's units means nothing now.
  units_.clear();
  segments_.clear();
  crystalShowsSeen_ = 0;
  // A moment well before the clock's start, so that the first seconds of a battle are not taken
  // for a popup that has just begun.
  crystalShowTime_ = -100;
  battle_ = MainGamesCtr::ins;
  engine_ = &MainGamesCtr::GetEngine();
  layout_ = &MainGamesCtr::GetLayout();
  // The painter is built on the layout, so layout_ has to be set before this. Both index lists
  // below come from the same layout and are rebuilt with it.
  scenery_ = std::make_unique<SceneryPainter>(*layout_, seed_);
  behindLane_.clear();
  onLane_.clear();
  // The lists hold indices, not decorations, because the painter looks a decoration up by its
  // place in the layout.
  for (size_t i = 0; i < layout_->decorations.size(); ++i) {
    (scenery_->IsBehindLane(i) ? behindLane_ : onLane_).push_back(i);
  }
  // A larger y is further back. These decorations all draw in one order, so their place in the
  // list decides what covers what, and the stable sort keeps the layout's order at equal heights.
  // The list on the lane needs no sorting, since each of its items gets a depth order of its own.
  const auto& decorations = layout_->decorations;
  std::stable_sort(behindLane_.begin(), behindLane_.end(), [&](size_t a, size_t b) {
    return decorations[a].position.y > decorations[b].position.y;
  });
}

void BattlefieldView::Draw(DrawList& list, const ViewCamera& camera) {
  if (MainGamesCtr::ins == nullptr) return;
  Prepare();
  // The painters below leave the list at whatever order they used last; it is put back at the end
  // so that the caller's next shapes do not land in the battlefield's bands.
  const int savedOrder = list.Order();

  DrawBackdrop(list, camera);
  // With the battle's box switched off the backdrop still shows, so the screen is not left bare
  // behind the pages.
  if (MainGamesCtr::ins->_box.activeInHierarchy()) {
    DrawScenery(list, camera);
    DrawWallAndTowers(list, camera);
    DrawEnemies(list, camera);
    DrawTroops(list, camera);
    DrawArrows(list, camera);
    DrawOrbs(list, camera);
    DrawDeaths(list, camera);
    DrawCrystalGold(list, camera);
    DrawFlyStickman(list, camera);
  }
  list.SetOrder(savedOrder);
}

void BattlefieldView::DrawBackdrop(DrawList& list, const ViewCamera& camera) {
  // Sky, hills, ground and lane never change while the canvas keeps its size: a cached
  // layer, which the renderer fills once and then copies.
  list.SetOrder(kOrderBackdrop);
  // Width in the upper 32 bits and height in the lower, so a change of either gives another value.
  // Fractions are dropped. Anything painted into the layer must depend on nothing that can change
  // at a constant size, or the cached picture would go stale.
  const uint64_t size =
      static_cast<uint64_t>(camera.canvasWidth) << 32 | static_cast<uint64_t>(camera.canvasHeight);
  DrawList& layer = list.BeginLayer(kBackdropLayerKey, size);
  layer.SetOrder(kOrderBackdrop);
  scenery_->PaintBackdrop(layer, camera);
}

void BattlefieldView::DrawScenery(DrawList& list, const ViewCamera& camera) {
  // Scenery moves by RealTime, whereas wall hits, markers and popups measure their age with Time.
  // The two clocks must not be mixed in one subtraction.
  const double time = engine_->RealTime();
  // Behind the lane, further back first (equal orders keep insertion order).
  list.SetOrder(kOrderBehindLane);
  for (size_t i : behindLane_) scenery_->PaintDecoration(list, camera, i, time);
  // On the lane, among the units by depth; just below a unit at the same height.
  for (size_t i : onLane_) {
    list.SetOrder(DepthOrder(layout_->decorations[i].position.y) - 1);
    scenery_->PaintDecoration(list, camera, i, time);
  }
}

void BattlefieldView::DrawWallAndTowers(DrawList& list, const ViewCamera& camera) {
  WallMangers& wall = MainGamesCtr::GetWall();
  const auto& segments = wall.GetSegments();
  // States are matched to segments by index, so when their number changes none of the old ones can
  // be trusted to belong to the same segment and all start afresh.
  if (segments_.size() != segments.size()) segments_.assign(segments.size(), SegmentState{});
  const double now = engine_->Time();

  if (wall._box.activeInHierarchy()) {
    wallBlocks_.clear();
    for (size_t i = 0; i < segments.size(); ++i) {
      SegmentState& state = segments_[i];
      const int triggers = segments[i]->GetIdleTriggers();
      // A moved trigger count marks a new blow and restarts its clock. This runs before the test
      // for hidden segments, so a blow taken while hidden is counted at its own time and does not
      // flash late when the segment shows again.
      if (triggers != state.idleSeen) {
        state.idleSeen = triggers;
        state.hitTime = now;
      }
      if (!segments[i]->GetNode().activeInHierarchy()) continue;
      const Vector3 p = segments[i]->GetPosition();
      // The subtraction is done in doubles and only the small age is narrowed. Narrowing the clock
      // itself first would make the effect jerky after a long session.
      wallBlocks_.push_back({{p.x, p.y}, static_cast<float>(now - state.hitTime)});
    }
    // From the back of the lane to the front.
    std::sort(wallBlocks_.begin(), wallBlocks_.end(),
              [](const auto& a, const auto& b) { return a.position.y > b.position.y; });
    list.SetOrder(kOrderWall);
    scenery_->PaintWall(list, camera, wallBlocks_);

    const BattleText& hp = wall.GetHpText();
    if (!hp.text.empty() && hp.node.activeInHierarchy()) {
      const Vector3 at = hp.node.position();
      const Vector2 c = camera.WorldToCanvas({at.x, at.y});
      // One below the stun stars and the Miss and Blocked texts, which may cover the wall's
      // number. The text's box is centred on the node, 150 to each side and 24 up and down.
      list.SetOrder(kOrderMarkers - 1);
      list.Text(hp.text, {c.x - 150, c.y - 24, 300, 48}, UiStyle::kTextNormal, UiStyle::kText,
                TextAlign::Center, true, UiStyle::kTextOutline);
    }
  }

  TowerMangers& towers = MainGamesCtr::GetTowers();
  // Pointers are sorted afresh each frame and the towers themselves stay where they are. All six
  // share one order, so the sequence of drawing alone puts the front ones on top.
  TowerMangers::TowerOrigins* all[] = {&towers._towerArrow, &towers._towerCannon,
                                       &towers._towerLight, &towers._towerMedical,
                                       &towers._towerFire,  &towers._towerCrystal};
  // Back towers first.
  std::sort(std::begin(all), std::end(all),
            [](auto* a, auto* b) { return a->_box.position().y > b->_box.position().y; });
  list.SetOrder(kOrderTowers);
  for (TowerMangers::TowerOrigins* tower : all) {
    if (!tower->_box.activeInHierarchy() || !tower->SkeletonNode().activeInHierarchy()) continue;
    const Vector3 root = tower->_box.position();
    // Drawn in the towers' own order just before the figure, so a front tower's shadow falls over
    // the towers behind it. Units differ: their shadows have an order to themselves.
    scenery_->PaintShadow(list, camera, {root.x, root.y}, 0.9f, 0.22f);
    figures_.Paint(list, camera, tower->Skeleton(), tower->SkeletonNode());
  }
}

// Resets the bar of a unit that is gone. The fraction -1 means that nothing has been seen yet, so
// a pooled copy that returns with full or partial health sets its bar without the pop of a blow.
// An id without a state is left without one.
void BattlefieldView::HideBar(int instanceId) {
  const auto it = units_.find(instanceId);
  if (it == units_.end()) return;
  UnitState& state = *it->second;
  if (state.bar.IsShow()) state.bar.SetShow(false);
  state.lastFraction = -1;
}

void BattlefieldView::DrawEnemies(DrawList& list, const ViewCamera& camera) {
  ForEachCopy<EnemiesCtr>(
      PoolType::Enemies, PoolObjName::E_Swordman, PoolObjName::E_Boss, [&](EnemiesCtr& enemy) {
        // The node may still be active after the life has ended, and the life's root may be
        // missing. In both cases neither figure nor bar is drawn.
        const bool alive = enemy._life._root != nullptr && enemy._life._root->CheckIsActive();
        if (!enemy.node().activeInHierarchy() || !alive) {
          HideBar(enemy.GetInstanceID());
          return;
        }
        DrawEnemy(list, camera, enemy);
      });
}

void BattlefieldView::DrawTroops(DrawList& list, const ViewCamera& camera) {
  ForEachCopy<ArmyTroopsCtr>(PoolType::ArmyTroops, PoolObjName::A_Swordmam, PoolObjName::A_Stoneman,
                             [&](ArmyTroopsCtr& troop) {
                               // The same test as for enemies; the bar must be reset here as well,
                               // or a troop taken from the pool again would start from its former
                               // health.
                               const bool alive = troop._life._root != nullptr &&
                                                  troop._life._root->CheckIsActive();
                               if (!troop.node().activeInHierarchy() || !alive) {
                                 HideBar(troop.GetInstanceID());
                                 return;
                               }
                               DrawTroop(list, camera, troop);
                             });
}

void BattlefieldView::DrawEnemy(DrawList& list, const ViewCamera& camera, EnemiesCtr& enemy) {
  const Vector3 pos = enemy.node().position();
  // Off screen (the spawn points lie past the right edge): its bar catches up when it
  // walks in.
  if (!OnCanvas(camera, pos)) return;
  list.SetOrder(kOrderShadows);
  scenery_->PaintShadow(list, camera, {pos.x, pos.y}, 0.7f);
  list.SetOrder(DepthOrder(pos.y));
  figures_.Paint(list, camera, enemy.GetSkeleton(), enemy.GetSkeletonNode());

  const auto& life = *enemy._life._root;
  UnitState& state = StateOf(enemy.GetInstanceID());
  const BattleText& text = enemy.GetHealthText();
  // The bar hangs at the health text's node but is sorted by the foot's height, so bars overlap in
  // the same sequence as the figures even when the heads are at different heights.
  DrawHealth(list, camera, state, pos.y, text.node.position(), life._hp, life._hpMax, kBarEnemy,
             text.text);
  if (enemy.GetStunFx().activeInHierarchy()) {
    const Vector3 at = enemy.GetStunFx().position();
    DrawStun(list, camera, {at.x, at.y + 0.45f, 0}, engine_->Time());
  }
}

void BattlefieldView::DrawTroop(DrawList& list, const ViewCamera& camera, ArmyTroopsCtr& troop) {
  const Vector3 pos = troop.node().position();
  // Leaving here also skips the markers below, so their last seen state stays as it was until the
  // troop is back on the canvas.
  if (!OnCanvas(camera, pos)) return;
  list.SetOrder(kOrderShadows);
  scenery_->PaintShadow(list, camera, {pos.x, pos.y}, 0.7f);
  list.SetOrder(DepthOrder(pos.y));
  figures_.Paint(list, camera, troop.GetSkeleton(), troop.GetSkeletonNode());

  const auto& life = *troop._life._root;
  UnitState& state = StateOf(troop.GetInstanceID());
  const BattleText& text = troop.GetHealthText();
  DrawHealth(list, camera, state, pos.y, text.node.position(), life._hp, life._hpMax, kBarTroop,
             text.text);

  if (troop._boxFx._root == nullptr) return;
  const auto& fx = *troop._boxFx._root;
  const double now = engine_->Time();
  // A replay switches the marker off and on: it has just come on, or (already on) its
  // deactivation count moved.
  const auto replayed = [](const Node& marker, MarkerSeen& seen) {
    // Seen on with count 3 and now on with count 4 means that it went off and on between two
    // frames, which the on flag alone cannot show. The state is stored on every call, so one
    // replay is reported once.
    const bool on = marker.activeSelf();
    const bool again = (on && !seen.on) || (on && marker.deactivationCount() != seen.count);
    seen.on = on;
    seen.count = marker.deactivationCount();
    return again;
  };
  // On the first sight the markers' present state is only recorded. A marker that was already on
  // is then no news to the two calls below, and no old text pops up.
  if (!state.markersKnown) {
    replayed(*fx._fxMiss, state.miss);
    replayed(*fx._fxBlocked, state.blocked);
    state.markersKnown = true;
  }
  if (replayed(*fx._fxMiss, state.miss)) state.missStart = now;
  if (replayed(*fx._fxBlocked, state.blocked)) state.blockedStart = now;
  const float missAge = static_cast<float>(now - state.missStart);
  // Both conditions end the text: it goes when its time is up even if the node stays on, and at
  // once if the node is switched off.
  if (fx._fxMiss->activeInHierarchy() && missAge >= 0 && missAge < kMarkerTime) {
    DrawMarker(list, camera, fx._fxMiss->position(), "Miss", UiStyle::kGold, missAge);
  }
  const float blockedAge = static_cast<float>(now - state.blockedStart);
  if (fx._fxBlocked->activeInHierarchy() && blockedAge >= 0 && blockedAge < kMarkerTime) {
    DrawMarker(list, camera, fx._fxBlocked->position(), "Blocked", UiStyle::kGem, blockedAge);
  }
}

void BattlefieldView::DrawHealth(DrawList& list, const ViewCamera& camera, UnitState& state,
                                 float depthY, Vector3 head, double hp, double hpMax,
                                 Color barColor, const std::string& text) {
  // 150 of 200 gives 0.75. Health above the maximum fills the bar and no more, and a maximum of
  // zero gives an empty bar instead of a division by zero.
  const float fraction = hpMax > 0 ? static_cast<float>(std::clamp(hp / hpMax, 0.0, 1.0)) : 0.0f;
  BarValueCtr& bar = state.bar;
  // Comparing floats exactly is right here, since unchanged health yields the same quotient. A bar
  // that is not showing is set again even at the same value.
  if (fraction != state.lastFraction || !bar.IsShow()) {
    // A blow pops the bar; a heal or the first sight does not.
    const bool hit = state.lastFraction >= 0 && fraction < state.lastFraction;
    bar.SetValue(fraction, hit);
    state.lastFraction = fraction;
  }
  const Vector2 c = camera.WorldToCanvas({head.x, head.y});
  // 1 at 90 pixels per unit and 0.5 at 45, so the bars shrink along with the figures.
  const float k = camera.PixelsPerUnit() / kReferencePixelsPerUnit;
  if (bar.IsShow()) {
    // The pop multiplies both sides and the rectangle is laid out from its centre, so the bar
    // swells evenly about its place and does not drift to the right.
    const float pop = bar._anim.Scale(engine_->Time());
    const float w = bar._sz1.x * k * pop;
    const float h = bar._sz1.y * k * pop;
    const DrawRect back{c.x - w / 2, c.y - h / 2, w, h};
    // Follows the zoom but not the pop, so the frame keeps its thickness while the bar swells.
    const float inset = 3 * k;
    const float innerW = w - 2 * inset;
    const float innerH = h - 2 * inset;
    // Both lengths are shares of the inner width, and the value is painted over the trail, so only
    // the health just lost shows. With an inner width of 94, a trail at 0.8 and a value at 0.6
    // reach 75.2 and 56.4, which leaves a strip of 18.8.
    const float trail = innerW * (bar._sz1.x > 0 ? bar._recValueWhite.x / bar._sz1.x : 0);
    const float value = innerW * (bar._sz.x > 0 ? bar._recValue.x / bar._sz.x : 0);
    list.SetOrder(HealthOrder(depthY));
    list.Rect(back, kBarBack, 7 * k);
    // Only the frame is rounded: two hundred bars a frame, and the inner bars are thin.
    if (trail > 0.5f) list.Rect({back.x + inset, back.y + inset, trail, innerH}, kBarTrail);
    if (value > 0.5f) {
      list.Rect({back.x + inset, back.y + inset, value, innerH}, barColor);
      // A light band on the top half gives the bar some depth. Over an opaque bar it is
      // drawn as the opaque colour it makes (blending costs the most per pixel).
      const Color light = barColor.a >= 1.0f ? LightOver(barColor, kBarLight) : kBarLight;
      list.Rect({back.x + inset, back.y + inset, value, innerH * 0.4f}, light);
    }
  }
  // Depends on the text alone, so a number can show without its bar. The box is at least 34 high,
  // room for the fixed text size even when zooming out makes the bar thinner than that.
  if (!text.empty()) {
    list.SetOrder(HealthOrder(depthY) + 1);
    const float h = std::max(bar._sz1.y * k, kHealthTextSize + 6);
    list.Text(text, {c.x - 80 * k, c.y - h / 2, 160 * k, h}, kHealthTextSize, UiStyle::kText,
              TextAlign::Center, true, UiStyle::kTextOutline);
  }
}

void BattlefieldView::DrawArrows(DrawList& list, const ViewCamera& camera) {
  ForEachCopy<ArrowOrigins>(PoolType::Common, PoolObjName::C_ArrowCommon,
                            PoolObjName::C_ArrowCommon, [&](ArrowOrigins& arrow) {
                              if (!arrow.node().activeInHierarchy()) return;
                              DrawArrow(list, camera, arrow);
                            });
}

void BattlefieldView::DrawArrow(DrawList& list, const ViewCamera& camera, ArrowOrigins& arrow) {
  const auto& icon = arrow.Icon();
  if (!icon.enabled || icon.color.a <= 0) return;
  const Vector3 p = arrow.node().position();
  const Vector2 pos{p.x, p.y};
  // The picture points along local −x: the heading is the rotation turned half a turn.
  const float rad = arrow.node().rotationZ() * std::numbers::pi_v<float> / 180.0f;
  // With a rotation of 0 `back` is (1, 0) and the arrow heads left; at 180 degrees it heads right.
  const Vector2 back{std::cos(rad), std::sin(rad)};
  const Vector2 fwd{-back.x, -back.y};
  const float alpha = icon.color.a;
  const std::string_view sprite = icon.sprite;
  const float ppu = camera.PixelsPerUnit();
  // Maps a point given along the heading and to its left, in world units from the arrow's
  // position, to the canvas. Shapes built from it turn and zoom with the arrow.
  const auto at = [&](float along, float side) {
    return camera.WorldToCanvas(
        {pos.x + fwd.x * along - fwd.y * side, pos.y + fwd.y * along + fwd.x * side});
  };

  const bool flying = arrow.IsFlying();
  // In flight it passes over all the units. Once landed it is sorted by depth, one below a unit at
  // the same height, as the decorations on the lane are.
  list.SetOrder(flying ? kOrderProjectiles : DepthOrder(pos.y) - 1);

  // The defaults serve the plain arrows and every sprite not named below.
  Color trailColor{1, 1, 1, 0.55f};
  float trailWidth = 0.09f;
  if (sprite == "cannon_ball") {
    trailColor = {0.35f, 0.35f, 0.38f, 0.45f};
    trailWidth = 0.22f;
  } else if (sprite == "light_bolt") {
    trailColor = {1.0f, 0.95f, 0.45f, 0.7f};
    trailWidth = 0.18f;
  } else if (sprite == "medical_bolt") {
    trailColor = {0.45f, 1.0f, 0.55f, 0.7f};
    trailWidth = 0.18f;
  } else if (sprite == "fire_bolt") {
    trailColor = {1.0f, 0.55f, 0.15f, 0.75f};
    trailWidth = 0.2f;
  } else if (sprite == "crystal_bolt") {
    trailColor = {0.75f, 0.55f, 1.0f, 0.7f};
    trailWidth = 0.18f;
  }
  if (flying) {
    for (const auto& trail : arrow.Trails()) {
      if (!trail.enabled || trail.time <= 0) continue;
      // Half as long again as the way flown in the trail's time, with a cap: at speed 4 a time of
      // 0.1 gives 0.6 units, while speed 10 would give 1.5 and is held to 1.1.
      const float length = std::min(arrow.GetSpeed() * trail.time * 1.5f, 1.1f);
      DrawTrail(list, camera, pos, back, length, trailWidth, WithAlpha(trailColor, alpha));
    }
  }

  if (sprite == "arrow" || sprite == "tower_arrow" || sprite == "arrow_stuck" ||
      sprite == "tower_arrow_stuck") {
    const bool tower = sprite.starts_with("tower");
    const bool stuck = sprite.ends_with("stuck");
    const float len = tower ? 0.62f : 0.5f;
    // A stuck arrow shows only the part above the ground.
    const float tail = stuck ? len * 0.55f : len / 2;
    // A stuck arrow's position is the point where it enters the ground, so nothing is drawn ahead
    // of it, and an ordinary one shows 0.5 * 0.55 = 0.275 units of shaft. In flight the position
    // is the middle of the shaft.
    const float head = stuck ? 0.0f : len / 2;
    const Color shaft =
        WithAlpha(tower ? Color{0.42f, 0.28f, 0.16f, 1} : Color{0.55f, 0.38f, 0.2f, 1}, alpha);
    // One batch of triangles per arrow: shaft, head and fletching.
    const float halfShaft = std::max(0.045f * ppu, 3.0f) / 2 / ppu;
    // The buffer is shared with DrawTrail, which has finished with it by now. The shaft is at
    // least 3 canvas units thick: at 50 pixels per unit its 0.045 would make 2.25, too thin to see
    // well.
    trail_.clear();
    const auto tri = [&](Vector2 a, Vector2 b, Vector2 c, Color color) {
      trail_.push_back({a.x, a.y, color});
      trail_.push_back({b.x, b.y, color});
      trail_.push_back({c.x, c.y, color});
    };
    tri(at(-tail, halfShaft), at(head, halfShaft), at(head, -halfShaft), shaft);
    tri(at(-tail, halfShaft), at(head, -halfShaft), at(-tail, -halfShaft), shaft);
    if (!stuck) {
      tri(at(head + 0.12f, 0), at(head - 0.02f, 0.06f), at(head - 0.02f, -0.06f),
          WithAlpha({0.78f, 0.8f, 0.85f, 1}, alpha));
    }
    const Color feather =
        WithAlpha(tower ? Color{0.9f, 0.25f, 0.2f, 1} : Color{0.95f, 0.95f, 0.95f, 1}, alpha);
    // Two mirrored vanes, swept backwards from the end of the shaft.
    tri(at(-tail, 0), at(-tail + 0.12f, 0), at(-tail - 0.04f, 0.07f), feather);
    tri(at(-tail, 0), at(-tail + 0.12f, 0), at(-tail - 0.04f, -0.07f), feather);
    list.Triangles(trail_);
    return;
  }
  // Sprites that match none of the names also get here and are drawn as a bolt in the default
  // white.
  const Vector2 c = camera.WorldToCanvas(pos);
  if (sprite == "cannon_ball") {
    list.Circle(c, 0.16f * ppu, WithAlpha({0.16f, 0.16f, 0.18f, 1}, alpha));
    list.Circle({c.x - 0.05f * ppu, c.y - 0.05f * ppu}, 0.05f * ppu,
                WithAlpha({0.7f, 0.7f, 0.75f, 1}, alpha));
    return;
  }
  // The towers' magic bolts: a glow around a bright core.
  list.Circle(c, 0.22f * ppu, WithAlpha(trailColor, alpha * 0.45f));
  // A diamond stretched along the heading, built with `at` so that it turns with the flight. The
  // round cores need no heading.
  if (sprite == "crystal_bolt") {
    const Vector2 gem[] = {at(0.16f, 0), at(0, 0.09f), at(-0.16f, 0), at(0, -0.09f)};
    list.Polygon(gem, WithAlpha({0.85f, 0.75f, 1, 1}, alpha));
  } else {
    list.Circle(c, 0.11f * ppu, WithAlpha(trailColor, alpha));
    list.Circle(c, 0.05f * ppu, WithAlpha({1, 1, 1, 1}, alpha));
  }
}

void BattlefieldView::DrawTrail(DrawList& list, const ViewCamera& camera, Vector2 head,
                                Vector2 back, float length, float width, Color color) {
  if (length <= 0) return;
  // A strip of a few quads narrowing and fading from the head to the tail, each of one
  // colour: flat translucent quads blend four pixels at a time, where a shaded one costs
  // every pixel its own colour.
  constexpr int kSteps = 5;
  // At right angles to `back`, which must have length 1: both the strip's length and its width are
  // measured with it.
  const Vector2 side{-back.y, back.x};
  trail_.clear();
  for (int i = 0; i < kSteps; ++i) {
    const float t0 = static_cast<float>(i) / kSteps;
    const float t1 = static_cast<float>(i + 1) / kSteps;
    const auto edge = [&](float t, float s) {
      const float half = width / 2 * (1 - t) * s;
      return camera.WorldToCanvas({head.x + back.x * length * t + side.x * half,
                                   head.y + back.y * length * t + side.y * half});
    };
    // The alpha at the middle of the step: the first quad, from 0 to 0.2, gets 0.9 of the colour's
    // alpha and the last 0.1. The width reaches zero at the far end, so the strip closes in a
    // point.
    const Color c = WithAlpha(color, 1 - (t0 + t1) / 2);
    // Corners in turn round the quad, as a fan from the first.
    const Vector2 p0 = edge(t0, 1), p1 = edge(t0, -1), p2 = edge(t1, -1), p3 = edge(t1, 1);
    trail_.push_back({p0.x, p0.y, c});
    trail_.push_back({p1.x, p1.y, c});
    trail_.push_back({p2.x, p2.y, c});
    trail_.push_back({p0.x, p0.y, c});
    trail_.push_back({p2.x, p2.y, c});
    trail_.push_back({p3.x, p3.y, c});
  }
  list.Triangles(trail_);
}

void BattlefieldView::DrawOrbs(DrawList& list, const ViewCamera& camera) {
  const float ppu = camera.PixelsPerUnit();
  ForEachCopy<Orb_CommonsCtr>(PoolType::Common, PoolObjName::C_OrbCommon, PoolObjName::C_OrbCommon,
                              [&](Orb_CommonsCtr& orb) {
                                if (!orb.node().activeInHierarchy()) return;
                                const Vector3 p = orb.node().position();
                                list.SetOrder(kOrderProjectiles);
                                // The orb homes in on its target: the trail points away from it.
                                if (BattleUnit* target = orb.GetTarget()) {
                                  const Vector3 t = target->GetPosition();
                                  // From the target to the orb, which is backwards along its
                                  // flight. Divided by the distance it becomes the unit vector
                                  // that DrawTrail expects; an orb on top of its target has no
                                  // direction and gets no trail.
                                  const float dx = p.x - t.x, dy = p.y - t.y;
                                  const float d = std::hypot(dx, dy);
                                  for (const auto& trail : orb.Trails()) {
                                    if (!trail.enabled || d <= 1e-4f) continue;
                                    DrawTrail(list, camera, {p.x, p.y}, {dx / d, dy / d}, 0.7f,
                                              0.22f, {0.75f, 0.45f, 1.0f, 0.6f});
                                  }
                                }
                                const Vector2 c = camera.WorldToCanvas({p.x, p.y});
                                list.Circle(c, 0.24f * ppu, {0.65f, 0.35f, 1.0f, 0.35f});
                                list.Circle(c, 0.13f * ppu, {0.8f, 0.55f, 1.0f, 1});
                                list.Circle(c, 0.06f * ppu, {1, 1, 1, 1});
                              });
}

void BattlefieldView::DrawDeaths(DrawList& list, const ViewCamera& camera) {
  const float ppu = camera.PixelsPerUnit();
  ForEachCopy<FxDie>(PoolType::Common, PoolObjName::C_FxDie, PoolObjName::C_FxDie, [&](FxDie& fx) {
    if (!fx.node().activeInHierarchy()) return;
    // Runs from 0 to 1 over the effect's life. The puff grows from 0.2 to 0.7 units as its alpha
    // falls from 0.8 to 0, so halfway it stands at 0.45 units and 0.4.
    const float t = std::clamp(fx.Age() / FxDie::kLifetime, 0.0f, 1.0f);
    const Vector3 p = fx.node().position();
    const float r = (0.2f + 0.5f * t) * ppu;
    const float a = 0.8f * (1 - t);
    list.SetOrder(DepthOrder(p.y) + 1);
    const Vector2 c = camera.WorldToCanvas({p.x, p.y + 0.45f});
    for (int i = 0; i < 5; ++i) {
      // Five steps of 1.2566 radians make a full turn, and adding t turns the whole ring by one
      // radian during its life.
      const float ang = static_cast<float>(i) * 1.2566f + t;
      list.Circle({c.x + std::cos(ang) * r * 0.6f, c.y + std::sin(ang) * r * 0.45f}, r * 0.45f,
                  {0.92f, 0.92f, 0.9f, a});
    }
    list.Ring(c, r, std::max(3.0f, 0.05f * ppu), {1, 1, 1, a * 0.8f});
  });
}

void BattlefieldView::DrawCrystalGold(DrawList& list, const ViewCamera& camera) {
  TowerMangers::CrystalTower& crystal = MainGamesCtr::GetTowers()._towerCrystal;
  const double now = engine_->Time();
  // The count tells one show from the next even if the gold box stays active in between; each new
  // one restarts the popup's clock.
  if (crystal.GetGoldShows() != crystalShowsSeen_) {
    crystalShowsSeen_ = crystal.GetGoldShows();
    crystalShowTime_ = now;
  }
  const float age = static_cast<float>(now - crystalShowTime_);
  if (!crystal._boxGold.activeInHierarchy() || age < 0 || age >= kGoldPopupTime) return;
  const std::string& text = crystal.GetGoldText().text;
  if (text.empty()) return;
  const float t = age / kGoldPopupTime;
  // Opaque for the first 70 percent, then fading evenly: at t = 0.85 the alpha is 0.5. The size
  // meanwhile grows from 0.6 through 0.95 at t = 0.075 to 1 at t = 0.15.
  const float alpha = t < 0.7f ? 1 : 1 - (t - 0.7f) / 0.3f;
  const float pop =
      t < 0.15f ? 0.6f + 0.4f * t / 0.15f + 0.15f * std::sin(t / 0.15f * 3.14f) : 1.0f;
  const Vector3 p = crystal._boxGold.position();
  const Vector2 c = camera.WorldToCanvas({p.x, p.y + 0.5f * t});
  list.SetOrder(kOrderPopups);
  const float size = UiStyle::kTextNormal * pop;
  // The offsets are multiplied by the pop as well, so icon and number grow together and keep their
  // spacing.
  PaintIcon(list, IconId::Gold, {c.x - 90 * pop, c.y - size / 2, size, size}, alpha);
  list.Text(text, {c.x - 45 * pop, c.y - size * 0.7f, 200 * pop, size * 1.4f}, size,
            WithAlpha(UiStyle::kGold, alpha), TextAlign::Left, true,
            WithAlpha(UiStyle::kTextOutline, alpha));
}

void BattlefieldView::DrawFlyStickman(DrawList& list, const ViewCamera& camera) {
  const FlyStickmanCtr* fly = FlyStickmanCtr::ins;
  if (fly == nullptr || !fly->Stickman().activeInHierarchy()) return;
  list.SetOrder(kOrderFlyer);
  const Vector3 root = fly->Stickman().position();
  const float scale = fly->Stickman().lossyScale().y;
  const Vector2 end = fly->GetRoute().back();
  const float dx = root.x - end.x, dy = root.y - end.y;
  const float dist = std::hypot(dx, dy);
  // Close to the end of the route the direction can no longer be worked out reliably, so the
  // streaks stop there.
  if (fly->IsClaim() && dist > 0.01f) {
    // Claimed, it dashes off empty-handed with streaks of air behind it.
    for (const float h : {1.2f, 0.4f}) {
      DrawTrail(list, camera, {root.x, root.y + h * scale}, {dx / dist, dy / dist}, 1.6f * scale,
                (h > 1 ? 0.5f : 0.25f) * scale, kFlyDashColor);
    }
  }
  figures_.Paint(list, camera, fly->Skeleton(), fly->CharNode());
  if (fly->IsClaim()) return;
  const float k = scale * camera.PixelsPerUnit();
  const bool gem = fly->GetCurrency() == Currency::Gem;
  // Formats the number only when the value changes; other frames reuse the stored text.
  if (fly->GetValueReward() != flyValue_) {
    flyValue_ = fly->GetValueReward();
    flyText_ = FScript::FormatNumber(flyValue_, 3, -1);
  }
  // The reward hangs under the basket on a short cord: its icon with the value beside it.
  const Vector2 basket = camera.WorldToCanvas({root.x, root.y + kFlyBasketBottom});
  const float icon = kFlyIconSize * k;
  const float size = UiStyle::kTextNormal;
  // An estimate of 0.62 of the text size per character, used to centre icon and number together
  // under the basket: five characters at size 38 count as 117.8. The text's box gets 40 more in
  // case the real glyphs run wider.
  const float textWidth = static_cast<float>(flyText_.size()) * size * 0.62f;
  const float rowWidth = icon + 6 + textWidth;
  const float cy = basket.y + kFlyCord * k + icon / 2;
  const float left = basket.x - rowWidth / 2;
  // The cord ends at the middle of the icon's top edge. As the whole row is centred and not the
  // icon, it hangs at a slant.
  list.Line({basket.x, basket.y}, {left + icon / 2, cy - icon / 2}, std::max(2.0f, 0.02f * k),
            kFlyCordColor);
  PaintIcon(list, gem ? IconId::Gem : IconId::Gold, {left, cy - icon / 2, icon, icon});
  list.Text(flyText_, {left + icon + 6, cy - size * 0.7f, textWidth + 40, size * 1.4f}, size,
            gem ? UiStyle::kGem : UiStyle::kGold, TextAlign::Left, true, UiStyle::kTextOutline);
}

// Keeps the camera's address, so the camera must live as long as the hook can run. The widget is
// made before the hook is added, because the hook uses it without a test, and it starts inactive
// so that no press lands before it has been placed.
void BattlefieldView::TakePresses(Engine& engine, Widget& uiRoot, const ViewCamera& camera) {
  pressCamera_ = &camera;
  flyPress_ = std::make_unique<Widget>(engine, "FlyStickman", &uiRoot);
  flyPress_->raycastTarget = true;
  // Below the whole interface: a page, the top bar or a popup over the figure takes the press.
  flyPress_->SetOrder(kOrderFlyer);
  flyPress_->onClick = [] { FlyStickmanCtr::BtClick(); };
  flyPress_->SetActive(false);
  placePress_ = engine.AddPhaseHook(Engine::Phase::Late, [this] { PlaceFlyStickmanPress(); });
}

void BattlefieldView::PlaceFlyStickmanPress() {
  const FlyStickmanCtr* fly = FlyStickmanCtr::ins;
  // The same figure can be drawn and yet not be open to a press: once claimed or while paused it
  // is still painted, but its widget is off.
  const bool tappable = fly != nullptr && fly->Stickman().activeInHierarchy() && fly->IsFly() &&
                        !fly->IsClaim() && !fly->IsPause();
  if (tappable != flyPress_->activeSelf()) flyPress_->SetActive(tappable);
  if (!tappable) return;
  const ViewCamera& camera = *pressCamera_;
  const Vector3 root = fly->Stickman().position();
  const float scale = fly->Stickman().lossyScale().y;
  const float k = scale * camera.PixelsPerUnit();
  const Vector2 c = camera.WorldToCanvas({root.x, root.y + kFlyPressCentre * scale});
  const Widget* parent = flyPress_->parent();
  const Vector2 origin = parent != nullptr ? parent->CanvasCentre() : Vector2{};
  // The position is relative to the parent's centre: with the figure at canvas x = 700 and the
  // parent centred on 540 it is 160.
  flyPress_->SetPosition({c.x - origin.x, c.y - origin.y});
  // At scale 1 and 90 pixels per unit the width would be 117 and is raised to 120, while the
  // height is 207.
  flyPress_->size = {std::max(kFlyPressMin, kFlyPressWidth * k),
                     std::max(kFlyPressMin, kFlyPressHeight * k)};
}

void BattlefieldView::DrawStun(DrawList& list, const ViewCamera& camera, Vector3 at, double time) {
  const float ppu = camera.PixelsPerUnit();
  const Vector2 c = camera.WorldToCanvas({at.x, at.y});
  list.SetOrder(kOrderMarkers);
  // Four radians per second, about 1.6 seconds a turn. The wrap is done in doubles, so the spin
  // stays smooth however large the time has grown.
  const float spin = static_cast<float>(std::fmod(time * 4.0, 2 * std::numbers::pi));
  for (int i = 0; i < 3; ++i) {
    const float a = spin + static_cast<float>(i) * 2.0944f;
    // The circle is flattened to about a third of its width, so the stars seem to go round the
    // head. The angle also serves as each star's own turn.
    const Vector2 s{c.x + std::cos(a) * 0.28f * ppu, c.y + std::sin(a) * 0.09f * ppu};
    Star(list, s, 0.09f * ppu, a, {1.0f, 0.88f, 0.25f, 1});
  }
}

void BattlefieldView::DrawMarker(DrawList& list, const ViewCamera& camera, Vector3 at,
                                 const char* text, Color color, float age) {
  const float t = age / kMarkerTime;
  // Full until 60 percent of the time, then falling to 0: at t = 0.8 it is 0.5. The text starts at
  // 0.7 of its size and reaches 1 at t = 0.12, where the two branches of the pop meet without a
  // jump.
  const float alpha = t < 0.6f ? 1 : 1 - (t - 0.6f) / 0.4f;
  const float pop = t < 0.12f ? 0.7f + 2.5f * t : 1.0f;
  // Rises from 0.7 to 1.15 units above the marker's node. The box is centred on this point, so the
  // growing text does not shift.
  const Vector2 c = camera.WorldToCanvas({at.x, at.y + 0.7f + 0.45f * t});
  const float size = UiStyle::kTextSmall * pop;
  list.SetOrder(kOrderMarkers);
  list.Text(text, {c.x - 100, c.y - size * 0.7f, 200, size * 1.4f}, size, WithAlpha(color, alpha),
            TextAlign::Center, true, WithAlpha(UiStyle::kTextOutline, alpha));
}

}  // namespace lanehold
