#include "battle/effects/slow_effect_managers.hpp"

namespace lanehold {

using Origins = SlowEffectManagers::Origins;

void Origins::Slows::SetStartSlow(const Feature01_Effect& effect) {
  if (_isActive || !_slm->_ins->GetIsLife()) return;
  _duration.Ini(
      _slm->_ins->GetHost(), effect.GetDurationValue(), [this] { SetStop(); }, false);
  _duration.StartCountown();
  _isActive = true;
  _value = effect.GetValue();
  _slm->CheckShowColorFx();
}

void Origins::Slows::SetStop() {
  // Also stops the clock, so that a slow ended early (at death, at load) calls nothing later.
  _duration.StopCountdown();
  _value = 0;
  _isActive = false;
  _slm->CheckShowColorFx();
}

Origins::Origins(EffectTarget& ins) : _ins(&ins) {
  _moveSpeed._slm = this;
  _attackSpeed._slm = this;
}

void Origins::SetStop() {
  _moveSpeed.SetStop();
  _attackSpeed.SetStop();
}

void Origins::CheckShowColorFx() {
  const bool slowed = _moveSpeed.GetIsActive() || _attackSpeed.GetIsActive();
  _ins->SetColor(slowed ? kSlowColor : kNoColor);
  _ins->SetMoveSpeed();
}

}  // namespace lanehold
