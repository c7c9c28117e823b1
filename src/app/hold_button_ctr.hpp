#pragma once

#include "platform/engine.hpp"
#include "platform/widget.hpp"

// Press-and-hold repeat on a button: the press itself clicks once, then after 0.8 s of real
// time the click repeats every 0.1 s until the pointer is released or leaves the button.
// It takes over the button's pointer handlers and invokes the button's onClick itself; the
// button is interactable only while held, so a release never adds a click of its own.
class HoldButtonCtr {
 public:
  static constexpr float _timeToTrigger = 0.8f;
  static constexpr float _interval = 0.1f;

  HoldButtonCtr(lanehold::Engine& engine, lanehold::Widget& button);
  ~HoldButtonCtr();
  HoldButtonCtr(const HoldButtonCtr&) = delete;
  HoldButtonCtr& operator=(const HoldButtonCtr&) = delete;

  bool IsPressed() const { return _buttonPressed; }
  bool IsTrigged() const { return _isTrigged; }

 private:
  void OnDown();
  void OnRelease();
  void Update();

  lanehold::Engine& engine_;
  lanehold::Widget& button_;
  lanehold::UpdateHandle update_;
  bool _isTrigged = false;
  bool _buttonPressed = false;
  double _timePress = 0;
  double _lastTimeClick = 0;
};
