/*
 * Turns a health fraction into the sizes of two bars. SetValue and SetShow change the fractions,
 * then call Refresh(0) so the sizes are right at once. While the trailing fraction is above the
 * value, an engine update keeps calling Refresh until the two meet. Both setters call
 * CheckDisabled first, so a bar switched off from outside starts from zero, not from old values.
 */
#include "app/feedback/bar_value_ctr.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle/common_assets.hpp"
#include "battle/main_games_ctr.hpp"

namespace lanehold {

namespace {

// The battle's bar size; the shipped one when no battle is registered (page previews).
lanehold::Vector2 BarSize() {
  if (MainGamesCtr::ins) return MainGamesCtr::GetCommonAssets().szBar;
  static const lanehold::Vector2 fallback = CommonAssets().szBar;
  return fallback;
}

}  // namespace

void BarValueCtr::Animator::SetTrigger(std::string_view name, double gameTime) {
  if (name != "idle") return;
  ++idleTriggers;
  lastIdleTime = gameTime;
}

float BarValueCtr::Animator::Scale(double gameTime) const {
  if (lastIdleTime < 0) return 1;
  const double age = gameTime - lastIdleTime;
  if (age < 0 || age >= kPopTime) return 1;
  // Half a sine wave: 0.125 s into the 0.25 s pop the sine is 1, so the scale peaks at 1.15.
  return 1 + kPopScale * static_cast<float>(std::sin(std::numbers::pi * age / kPopTime));
}

BarValueCtr::BarValueCtr(lanehold::Engine& engine) : _box(engine, "barValue") {
  _sz = BarSize();
  _sz1 = _sz;
  _recValue = {0, _sz.y};
  _recValueWhite = {0, _sz1.y};
  _box.SetActive(false);
  seenDeactivations_ = _box.deactivationCount();
}

BarValueCtr::~BarValueCtr() {
  StopRefresh();
}

void BarValueCtr::SetValue(float vl, bool isRunAnim) {
  CheckDisabled();
  if (vl > _valueTemp) {
    _valueTemp = vl;
    // IsShow must be asked before SetActive. A hidden bar starts its trail at full: a first
    // SetValue(0.7) leaves a strip from 0.7 to 1 that closes in 0.3 s.
    _valueTemp1 = IsShow() ? vl : 1.0f;
    _box.SetActive(true);
  } else {
    _valueTemp = vl;
  }
  if (_valueTemp < 0) _valueTemp = 0;
  if (IsShow()) StartRefresh();
  if (isRunAnim) _anim.SetTrigger("idle", _box.GetEngine().Time());
  Refresh(0);
}

void BarValueCtr::SetShow(bool isShow) {
  CheckDisabled();
  if (isShow) {
    _box.SetActive(true);
    return;
  }
  _box.SetActive(false);
  // Counts our own switch-off as seen, so CheckDisabled does not take it for one from outside.
  seenDeactivations_ = _box.deactivationCount();
  _valueTemp = 0;
  _valueTemp1 = 0;
  StopRefresh();
  Refresh(0);
}

void BarValueCtr::CheckDisabled() {
  if (_box.deactivationCount() == seenDeactivations_) return;
  seenDeactivations_ = _box.deactivationCount();
  _valueTemp = 0;
  _valueTemp1 = 0;
  StopRefresh();
}

void BarValueCtr::StartRefresh() {
  StopRefresh();
  refresh_ = _box.GetEngine().AddUpdate(_box, [this](float deltaTime) { Refresh(deltaTime); });
}

void BarValueCtr::StopRefresh() {
  if (refresh_.IsNone()) return;
  _box.GetEngine().RemoveUpdate(refresh_);
  refresh_ = {};
}

void BarValueCtr::Refresh(float deltaTime) {
  if (_valueTemp1 > _valueTemp) {
    _valueTemp1 = std::max(_valueTemp1 - deltaTime, _valueTemp);
  }
  // Reaching the fraction ends the per-frame refresh (a bar already there needs none).
  if (_valueTemp1 <= _valueTemp) StopRefresh();
  _sz = BarSize();
  _sz1 = _sz;
  _recValue = {_valueTemp * _sz.x, _sz.y};
  _recValueWhite = {_valueTemp1 * _sz1.x, _sz1.y};
}

}  // namespace lanehold
