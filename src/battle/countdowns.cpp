#include "battle/countdowns.hpp"

#include <utility>

namespace lanehold {

Countdowns::~Countdowns() {
  if (destroyedFlag_ != nullptr) *destroyedFlag_ = true;
  if (engine_ != nullptr) engine_->StopSequence(_cro);
}

void Countdowns::Ini(lanehold::Node& host, float time, std::function<void()> action, bool isLoop) {
  _ins = &host;
  engine_ = &host.GetEngine();
  SetTime(time);
  if (calling_) {
    pendingAction_ = std::move(action);
    hasPendingAction_ = true;
  } else {
    _callAction = std::move(action);
  }
  _isLoop = isLoop;
}

void Countdowns::StartCountown() {
  StopCountdown();
  if (_ins == nullptr || !_ins->activeInHierarchy()) return;
  _cro = engine_->StartSequence(*_ins, Run(this, ++run_));
}

void Countdowns::StopCountdown() {
  // A sequence whose host went inactive has already ended; stopping its handle is harmless.
  if (engine_ != nullptr) engine_->StopSequence(_cro);
  _cro = {};
}

bool Countdowns::IsRunning() const {
  return engine_ != nullptr && engine_->IsRunning(_cro);
}

bool Countdowns::CallAction() {
  bool destroyed = false;
  destroyedFlag_ = &destroyed;
  calling_ = true;
  if (_callAction) _callAction();
  if (destroyed) return false;
  destroyedFlag_ = nullptr;
  calling_ = false;
  if (hasPendingAction_) {
    _callAction = std::move(pendingAction_);
    pendingAction_ = nullptr;
    hasPendingAction_ = false;
  }
  return true;
}

lanehold::Sequence Countdowns::Run(Countdowns* self, uint64_t run) {
  for (;;) {
    co_await lanehold::WaitSeconds{self->_time};
    if (!self->CallAction()) co_return;
    if (!self->_isLoop) {
      // The action may have restarted this countdown; that new run must go on.
      if (self->run_ == run) self->_cro = {};
      co_return;
    }
    // A loop stopped or restarted by its action ends at the next wait.
  }
}

}  // namespace lanehold
