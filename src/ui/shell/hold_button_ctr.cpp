#include "ui/shell/hold_button_ctr.hpp"

namespace lanehold {

HoldButtonCtr::HoldButtonCtr(lanehold::Engine& engine, lanehold::Widget& button)
    : engine_(engine), button_(button), buttonHandle_(button.node().GetHandle()) {
  button_.raycastTarget = true;
  button_.interactable = false;
  listening_.push_back(button_.pointerDown.Subscribe([this] { OnDown(); }));
  for (lanehold::Signal<>* release : {&button_.pointerUp, &button_.pointerExit, &button_.disabled})
    listening_.push_back(release->Subscribe([this] { OnRelease(); }));
}

HoldButtonCtr::~HoldButtonCtr() {
  listening_.clear();
  // The button may have gone first (its page tears its widgets down before its rows).
  if (engine_.Find(buttonHandle_) == nullptr) return;
  engine_.RemoveUpdate(update_);
  button_.interactable = true;
}

void HoldButtonCtr::Click() {
  // A copy: the click may replace the button's handler.
  if (auto onClick = button_.onClick) onClick();
}

void HoldButtonCtr::OnDown() {
  _buttonPressed = true;
  _isTrigged = false;
  button_.interactable = true;
  _timePress = engine_.RealTime();
  // The first repeat comes as soon as the hold triggers.
  _lastTimeClick = _timePress;
  // The repeat runs each frame only while the button is held.
  engine_.RemoveUpdate(update_);
  update_ = engine_.AddUpdate(button_.node(), [this](float) { Update(); });
  Click();
}

void HoldButtonCtr::OnRelease() {
  engine_.RemoveUpdate(update_);
  update_ = {};
  _buttonPressed = false;
  _isTrigged = false;
  button_.interactable = false;
}

void HoldButtonCtr::Update() {
  if (!_buttonPressed) return;
  const double now = engine_.RealTime();
  if (!_isTrigged) {
    if (now - _timePress > _timeToTrigger) _isTrigged = true;
    if (!_isTrigged) return;
  }
  if (now - _lastTimeClick > _interval) {
    _lastTimeClick = now;
    Click();
  }
}

}  // namespace lanehold
