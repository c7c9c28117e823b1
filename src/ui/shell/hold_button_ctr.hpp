#pragma once

#include <vector>

#include "engine/engine.hpp"
#include "engine/signal.hpp"
#include "engine/widget.hpp"

namespace lanehold {

// Press-and-hold repeat on a button: the press itself clicks once, then after 0.8 s of real
// time the click repeats every 0.1 s until the pointer is released or leaves the button.
// It listens to the button's presses, releases, exits and deactivation next to whoever else
// does, and invokes the button's onClick itself; the button is interactable only while held,
// so a release never adds a click of its own. Real time: holding works while the game is
// paused.
class HoldButtonCtr {
 public:
  static constexpr float _timeToTrigger = 0.8f;
  static constexpr float _interval = 0.1f;

  HoldButtonCtr(lanehold::Engine& engine, lanehold::Widget& button);
  // Leaves the button clickable again when it still exists.
  ~HoldButtonCtr();
  HoldButtonCtr(const HoldButtonCtr&) = delete;
  HoldButtonCtr& operator=(const HoldButtonCtr&) = delete;

  bool IsPressed() const { return _buttonPressed; }
  bool IsTrigged() const { return _isTrigged; }

 private:
  void OnDown();
  void OnRelease();
  void Update();
  void Click();

  lanehold::Engine& engine_;
  lanehold::Widget& button_;
  lanehold::NodeHandle buttonHandle_;
  lanehold::UpdateHandle update_;
  // A subscription outliving the button (its page tears its widgets down first) ends quietly.
  std::vector<lanehold::Subscription> listening_;
  bool _isTrigged = false;
  bool _buttonPressed = false;
  double _timePress = 0;
  double _lastTimeClick = 0;
};

}  // namespace lanehold
