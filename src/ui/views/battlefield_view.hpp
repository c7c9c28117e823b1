#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/feedback/bar_value_ctr.hpp"
#include "engine/color.hpp"
#include "engine/draw_list.hpp"
#include "engine/engine.hpp"
#include "engine/signal.hpp"
#include "engine/view_camera.hpp"
#include "engine/widget.hpp"
#include "ui/style/figure_painter.hpp"
#include "ui/views/scenery_painter.hpp"

namespace lanehold {

class ArmyTroopsCtr;
class EnemiesCtr;
class ArrowOrigins;
class MainGamesCtr;

struct BattlefieldLayout;

// The battlefield as the player sees it, appended to a draw list every frame within the
// world's band of sorting orders: the scenery, the wall and towers, the units from their
// skeleton poses in depth order with their health bars and texts, the projectiles, the
// markers and effects. It reads the battle and changes nothing of it.
//
// What only the screen remembers lives here, keyed by the unit's node instance id and kept
// for the unit's lifetime (pooled units are never destroyed): each unit's health bar and
// when its markers were last replayed; each wall segment's last hit. The bars live on the
// battle's engine, so the game must outlive the view.
class BattlefieldView {
 public:
  // Sorting orders inside the world band, back to front.
  static constexpr int kOrderBackdrop = -20000;
  static constexpr int kOrderBehindLane = -19000;
  static constexpr int kOrderShadows = -18500;
  static constexpr int kOrderWall = -18000;
  static constexpr int kOrderTowers = -17900;
  // Units, rocks, grass, stuck arrows and puffs: this plus twice their depth order.
  static constexpr int kOrderDepth = -12000;
  static constexpr int kDepthLimit = 4000;
  static constexpr int kOrderProjectiles = -7500;
  // Health bars with their texts, in depth order too, so a unit in front covers the bar
  // of one behind it and never shows a text over another's bar.
  static constexpr int kOrderHealth = -5000;
  static constexpr int kHealthLimit = 2000;
  static constexpr int kOrderMarkers = -2000;
  // The flying bonus crosses the sky above everything on the lane.
  static constexpr int kOrderFlyer = -1800;
  static constexpr int kOrderPopups = -1500;

  // Health bar colours, all opaque: two hundred bars a frame, and a blended pixel costs
  // several times a plain one.
  static constexpr Color kBarBack{0.06f, 0.09f, 0.15f, 1};
  static constexpr Color kBarTrail{1.0f, 0.96f, 0.82f, 1};
  static constexpr Color kBarEnemy{0.90f, 0.22f, 0.20f, 1};
  static constexpr Color kBarTroop{0.30f, 0.78f, 0.31f, 1};

  // Seconds a "miss" or "blocked" marker shows after its replay, and the crystal's gold.
  static constexpr float kMarkerTime = 0.8f;
  static constexpr float kGoldPopupTime = 1.0f;

  explicit BattlefieldView(uint64_t seed = 0x1A9E);
  ~BattlefieldView();
  BattlefieldView(const BattlefieldView&) = delete;
  BattlefieldView& operator=(const BattlefieldView&) = delete;

  // Appends the battlefield; nothing while no battle controller is registered.
  void Draw(DrawList& list, const ViewCamera& camera);

  // Presses on the battlefield: the flying bonus takes taps through a press area named
  // "FlyStickman" under `uiRoot`, below every widget of the interface, which follows the
  // figure every frame on `camera` and shows only while the figure can be tapped. The
  // engine, the root and the camera must outlive the view.
  void TakePresses(Engine& engine, Widget& uiRoot, const ViewCamera& camera);
  // The press area; null before TakePresses.
  const Widget* FlyStickmanPress() const { return flyPress_.get(); }

  // The bar kept for a unit; null before the unit was first drawn.
  const BarValueCtr* FindBar(int instanceId) const;

  // The sorting order of something standing at height y of the lane.
  static int DepthOrder(float y);
  // The sorting order of the health bar of a unit standing at height y (its text: one more).
  static int HealthOrder(float y);

 private:
  struct MarkerSeen {
    bool on = false;
    uint32_t count = 0;
  };
  struct UnitState {
    explicit UnitState(Engine& engine) : bar(engine) {}
    BarValueCtr bar;
    float lastFraction = -1;
    MarkerSeen miss;
    MarkerSeen blocked;
    double missStart = -100;
    double blockedStart = -100;
    bool markersKnown = false;
  };
  struct SegmentState {
    int idleSeen = 0;
    double hitTime = -100;
  };

  UnitState& StateOf(int instanceId);
  // Before the first frame, and whenever the battle controller changes.
  void Prepare();
  // The static layer: sky, ground, far scenery.
  void DrawBackdrop(DrawList& list, const ViewCamera& camera);
  void DrawScenery(DrawList& list, const ViewCamera& camera);
  void DrawWallAndTowers(DrawList& list, const ViewCamera& camera);
  void DrawEnemies(DrawList& list, const ViewCamera& camera);
  void DrawTroops(DrawList& list, const ViewCamera& camera);
  void DrawEnemy(DrawList& list, const ViewCamera& camera, EnemiesCtr& enemy);
  void DrawTroop(DrawList& list, const ViewCamera& camera, ArmyTroopsCtr& troop);
  // The bar and health text above a living unit.
  void DrawHealth(DrawList& list, const ViewCamera& camera, UnitState& state, float depthY,
                  Vector3 head, double hp, double hpMax, Color barColor, const std::string& text);
  void HideBar(int instanceId);
  void DrawArrows(DrawList& list, const ViewCamera& camera);
  void DrawArrow(DrawList& list, const ViewCamera& camera, ArrowOrigins& arrow);
  void DrawOrbs(DrawList& list, const ViewCamera& camera);
  void DrawDeaths(DrawList& list, const ViewCamera& camera);
  void DrawCrystalGold(DrawList& list, const ViewCamera& camera);
  void DrawFlyStickman(DrawList& list, const ViewCamera& camera);
  // The press area over the flying figure.
  void PlaceFlyStickmanPress();
  void DrawStun(DrawList& list, const ViewCamera& camera, Vector3 at, double time);
  void DrawMarker(DrawList& list, const ViewCamera& camera, Vector3 at, const char* text,
                  Color color, float age);
  // A fading streak from `head` back along `back` (a unit vector), `length` world units.
  void DrawTrail(DrawList& list, const ViewCamera& camera, Vector2 head, Vector2 back, float length,
                 float width, Color color);

  uint64_t seed_;
  const MainGamesCtr* battle_ = nullptr;
  Engine* engine_ = nullptr;
  const BattlefieldLayout* layout_ = nullptr;
  std::unique_ptr<SceneryPainter> scenery_;
  FigurePainter figures_;
  std::unordered_map<int, std::unique_ptr<UnitState>> units_;
  // Decorations behind the lane (back to front) and on it.
  std::vector<size_t> behindLane_;
  std::vector<size_t> onLane_;
  std::vector<SegmentState> segments_;
  std::vector<SceneryPainter::WallBlock> wallBlocks_;
  int crystalShowsSeen_ = 0;
  double crystalShowTime_ = -100;
  // Scratch vertices of trails.
  std::vector<DrawList::Vertex> trail_;
  // The flying bonus's value text, formatted when the value changes.
  double flyValue_ = -1;
  std::string flyText_;
  std::unique_ptr<Widget> flyPress_;
  const ViewCamera* pressCamera_ = nullptr;
  Subscription placePress_;
};

}  // namespace lanehold
