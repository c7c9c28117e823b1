/*
 * Runs a timed effect on a looping countdown of zero seconds, so Run gets one call per frame until
 * the time is used up or SetStop ends it.
 */
#include "battle/effects/feature01_managers.hpp"

#include <utility>

#include "engine/engine.hpp"

namespace lanehold {

Feature01_Managers::Feature01_Managers(lanehold::Node& host, Action action)
    : _ins(&host), _callAction(std::move(action)) {
  _duration.Ini(
      *_ins, 0, [this] { Run(); }, true);
}

void Feature01_Managers::SetStart(const Feature01_Effect& effect) {
  if (_isActive) return;
  _effectData = &effect;
  _time = effect.GetDurationValue();
  _duration.StartCountown();
  _isActive = true;
}

void Feature01_Managers::SetStop() {
  _isActive = false;
  _duration.StopCountdown();
}

void Feature01_Managers::Run() {
  if (_callAction && _effectData != nullptr) _callAction(*_effectData);
  // The action may have ended the effect (a burn that kills its enemy).
  if (!_isActive) return;
  // Time is charged after the action: 0.05 s at 0.02 s frames gives three calls.
  _time -= _ins->GetEngine().DeltaTime();
  if (_time <= 0) SetStop();
}

}  // namespace lanehold
