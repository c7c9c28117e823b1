#include "ui/shell/hold_button_ctr.hpp"

#include <utility>

namespace lanehold {

HoldButtonCtr::HoldButtonCtr(lanehold::Engine& engine, lanehold::Widget& button)
    : engine_(engine),
      button_(button),
      buttonHandle_(button.node().GetHandle()),
      self_(std::make_shared<HoldButtonCtr*>(this)),
      previousDown_(std::move(button.onPointerDown)),
      previousUp_(std::move(button.onPointerUp)),
      previousExit_(std::move(button.onPointerExit)),
      previousDisable_(std::move(button.onDisable)) {
  button_.raycastTarget = true;
  button_.interactable = false;
  const std::weak_ptr<HoldButtonCtr*> weak = self_;
  auto forward = [weak](void (HoldButtonCtr::*handler)()) {
    return [weak, handler] {
      if (auto self = weak.lock(); self && *self) ((**self).*handler)();
    };
  };
  button_.onPointerDown = forward(&HoldButtonCtr::OnDown);
  auto release = forward(&HoldButtonCtr::OnRelease);
  button_.onPointerUp = [this, weak, release] {
    release();
    if (auto self = weak.lock(); self && *self && previousUp_) previousUp_();
  };
  button_.onPointerExit = [this, weak, release] {
    release();
    if (auto self = weak.lock(); self && *self && previousExit_) previousExit_();
  };
  button_.onDisable = [this, weak, release] {
    release();
    if (auto self = weak.lock(); self && *self && previousDisable_) previousDisable_();
  };
  update_ = engine_.AddUpdate(button_.node(), [this](float) { Update(); });
}

HoldButtonCtr::~HoldButtonCtr() {
  *self_ = nullptr;
  // The button may have gone first (its page tears its widgets down before its rows).
  if (engine_.Find(buttonHandle_) == nullptr) return;
  engine_.RemoveUpdate(update_);
  button_.onPointerDown = std::move(previousDown_);
  button_.onPointerUp = std::move(previousUp_);
  button_.onPointerExit = std::move(previousExit_);
  button_.onDisable = std::move(previousDisable_);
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
  if (previousDown_) previousDown_();
  Click();
}

void HoldButtonCtr::OnRelease() {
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
