#pragma once

#include <array>

#include "battle/pool_obj_name.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/signal.hpp"
#include "engine/vector.hpp"
#include "engine/view_camera.hpp"
#include "engine/widget.hpp"
#include "progression/economy_formulas.hpp"
#include "util/game_string_tables.hpp"

namespace lanehold {

// Drawing layer of a flying pickup.
enum class OrderLayerType : int { None = 0, CreateFromPopup = 1, CreateFromChar = 2 };

// The game controller: the start of the game once the boot has loaded everything, the unlock
// sweep over the lockable features, the settings button, the reward pickups, and (inherited)
// the economy formulas and the literal tables. Registers itself as GCtr::ins; the static
// operations do nothing while none is registered. The engine must outlive it.
class GCtr : public EconomyFormulas, public GameStringTables {
 public:
  // The two page layouts, chosen by the screen aspect flag LCtr::CM.
  struct LoadUiLayout {
    float topBarPosY;
    float storePageHeight;
    float armyPageHeight;
    float battlePageHeight;
    float prestigePageHeight;
    float labPageHeight;
  };
  // Index 0: tall screens (CM 0); index 1: the others.
  static constexpr std::array<LoadUiLayout, 2> kLoadUiLayouts{{
      {-257, 1921.84f, 1849.97f, 1501.37f, 1501.37f, 1881.77f},
      {-188, 1574.06f, 1591.11f, 1137, 1501.37f, 1573.51f},
  }};
  // Game time between StartGame and DelayLoad.
  static constexpr float kDelayLoadSeconds = 0.2f;

  // The camera maps the top bar's counters into the world where pickups fly; it must outlive
  // the controller.
  GCtr(lanehold::Engine& engine, const lanehold::ViewCamera& camera);
  ~GCtr();
  GCtr(const GCtr&) = delete;
  GCtr& operator=(const GCtr&) = delete;

  static GCtr* ins;

  // StartGame runs the settings' data reset instead of starting.
  bool _isReset = false;

  // --- What the game start tells the interface and the settings ---
  // The settings asked for a data reset; StartGame hands over to it instead of starting.
  lanehold::Signal<> resetRequested;
  // The pages are to be built (after the battle is set up).
  lanehold::Signal<> uiStarting;
  // The page layout for this screen (the canvas and the page views belong to the interface).
  lanehold::Signal<const LoadUiLayout&> layoutChosen;
  // The settings button was pressed while the game runs.
  lanehold::Signal<> settingsRequested;

  // The top bar's counters that flying pickups travel to; the interface registers them and
  // clears them (null) before they go. Without one a pickup credits its share at once.
  enum class PickupCounter { Gold, Gem, Coin };
  void SetCounterTarget(PickupCounter counter, const lanehold::Widget* target);
  const lanehold::Widget* CounterTarget(PickupCounter counter) const {
    return counterTargets_[static_cast<size_t>(counter)];
  }
  const lanehold::ViewCamera& Camera() const { return camera_; }

  void StartGame();
  void SetLoadUi();
  void DelayLoad();
  void CheckUnlockFunctions(bool forceUlock);
  void BtShowSetting();

  // vl times this frame's game time (0 while paused).
  static float GetValueWithdeltaTime(const float& vl);

  // A reward split into flying pickups, each crediting its share when it arrives.
  static void SetCreateGoldsOnScreen(bool isPlaySound, double quantity, lanehold::Vector3 pos,
                                     lanehold::Vector3 targetPos, bool isRandomMoveFirst,
                                     OrderLayerType orderType);
  static void SetCreateGemsOnScreen(bool isPlaySound, double quantity, lanehold::Vector3 pos,
                                    lanehold::Vector3 targetPos, bool isRandomMoveFirst,
                                    OrderLayerType orderType);
  static void SetCreateCoinsOnScreen(int quantity, lanehold::Vector3 pos,
                                     lanehold::Vector3 targetPos, bool isRandomMoveFirst,
                                     OrderLayerType orderType);

  // The layout SetLoadUi chose last; null before.
  const LoadUiLayout* CurrentLayout() const { return layout_; }
  bool IsDelayLoadPending() const;
  bool IsStarted() const { return started_; }

 private:
  lanehold::Engine& engine_;
  const lanehold::ViewCamera& camera_;
  std::array<const lanehold::Widget*, 3> counterTargets_{};
  lanehold::Node node_;
  lanehold::SequenceHandle delayLoad_;
  const LoadUiLayout* layout_ = nullptr;
  bool started_ = false;
};

}  // namespace lanehold
