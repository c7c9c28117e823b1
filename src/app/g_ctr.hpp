#pragma once

#include <array>
#include <functional>

#include "battle/pool_obj_name.hpp"
#include "platform/engine.hpp"
#include "platform/node.hpp"
#include "platform/vector.hpp"
#include "platform/view_camera.hpp"
#include "platform/widget.hpp"
#include "state/economy_formulas.hpp"
#include "util/game_string_tables.hpp"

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

  explicit GCtr(lanehold::Engine& engine);
  ~GCtr();
  GCtr(const GCtr&) = delete;
  GCtr& operator=(const GCtr&) = delete;

  static GCtr* ins;

  // StartGame runs the settings' data reset instead of starting.
  bool _isReset = false;

  // --- Where the battle, the interface and the popups plug in; empty hooks do nothing. ---
  std::function<void()> resetData;
  std::function<void()> iniBattle;
  std::function<void()> iniUi;
  // Lays the pages out (the canvas and the page views belong to the interface).
  std::function<void(const LoadUiLayout& layout)> applyLayout;
  std::function<void()> playBattle;
  std::function<void()> showSettingPopup;

  // The top bar's counters that flying pickups travel to, and the camera that maps their
  // canvas places into the world where pickups fly. Without them a pickup credits at once.
  enum class PickupCounter { Gold, Gem, Coin };
  std::function<const lanehold::Widget*(PickupCounter counter)> counterTarget;
  const lanehold::ViewCamera* camera = nullptr;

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
  lanehold::Node node_;
  lanehold::SequenceHandle delayLoad_;
  const LoadUiLayout* layout_ = nullptr;
  bool started_ = false;
};
