#include "battle/effects/stunned_effect_managers.hpp"

namespace lanehold {

void StunnedEffectManagers::Origins::SetStopStun() {
  // Also stops the clock, so that a stun cleared early (at load) calls nothing later.
  _duration.StopCountdown();
  _ins->SetShowStunFx(false);
  _isStunned = false;
}

void StunnedEffectManagers::EnemiesOrigins::SetStartStun(const StunEffects* stun) {
  if (_isStunned || stun == nullptr || !_ins->GetIsLife()) return;
  _duration.Ini(
      _ins->GetHost(), stun->GetStunDurationValue(), [this] { SetStopStun(); }, false);
  _duration.StartCountown();
  _ins->SetShowStunFx(true);
  _ins->SetOffAttack();
  _isStunned = true;
}

}  // namespace lanehold
