#pragma once

#include <functional>

#include "battle/countdowns.hpp"
#include "engine/node.hpp"
#include "progression/config/feature01_effect.hpp"

namespace lanehold {

// Runs a timed effect frame by frame on a host node: burning on an enemy, healing on a troop.
// Every frame of the effect's duration (game time) the action is called with the effect. The
// effect record is read at each call, so rewriting it changes a running effect's strength,
// while its remaining time was fixed at the start. It must outlive the effect.
//
// The amount per frame is fixed, so at game speed s the effect ends after 1/s as many frames
// and applies 1/s of its value. While the game is paused it does not advance.
class Feature01_Managers {
 public:
  using Action = std::function<void(const Feature01_Effect& effect)>;

  Feature01_Managers(lanehold::Node& host, Action action);
  Feature01_Managers(const Feature01_Managers&) = delete;
  Feature01_Managers& operator=(const Feature01_Managers&) = delete;

  void SetLoad() { SetStop(); }
  // Starts the effect unless one is running (a running effect is neither stacked nor
  // refreshed). The first call comes one frame later.
  void SetStart(const Feature01_Effect& effect);
  void SetStop();
  // One frame of the effect.
  void Run();

  bool GetIsActive() const { return _isActive; }
  // The running (or last) effect; null before the first start.
  const Feature01_Effect* GetEffect() const { return _effectData; }
  // Seconds of the effect left.
  float GetTime() const { return _time; }

 private:
  lanehold::Node* _ins;
  Countdowns _duration;
  float _time = 0;
  bool _isActive = false;
  const Feature01_Effect* _effectData = nullptr;
  Action _callAction;
};

}  // namespace lanehold
