#pragma once

#include <cstdint>
#include <functional>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/sequence.hpp"

namespace lanehold {

// A restartable game-time timer run as a timed sequence on a host node: after `time` seconds
// it calls its action, once or (looping) once per period until stopped. A time of 0 waits one
// frame, so a looping countdown of 0 calls every frame. Deactivating the host stops it.
//
// The action is kept here and called in place: a running loop allocates nothing per period.
// The host and its engine must outlive the countdown; the destructor stops the sequence.
class Countdowns {
 public:
  Countdowns() = default;
  ~Countdowns();
  Countdowns(const Countdowns&) = delete;
  Countdowns& operator=(const Countdowns&) = delete;

  // Sets the host, the period, the action and the mode; a running sequence keeps running
  // (with the new period and action) until restarted or stopped.
  void Ini(lanehold::Node& host, float time, std::function<void()> action, bool isLoop);
  // Restarts from a full period. On an inactive host nothing starts.
  void StartCountown();
  void StopCountdown();
  // The period, read at the start of every wait.
  void SetTime(float time) { _time = time; }

  bool IsRunning() const;
  float GetTime() const { return _time; }

 private:
  static lanehold::Sequence Run(Countdowns* self, uint64_t run);
  // Calls the action; false when this countdown was destroyed by its own action.
  bool CallAction();

  lanehold::Node* _ins = nullptr;
  float _time = 0;
  lanehold::SequenceHandle _cro;
  std::function<void()> _callAction;
  bool _isLoop = false;

  lanehold::Engine* engine_ = nullptr;
  // Counts the starts, so that a finished one-shot run forgets only its own handle.
  uint64_t run_ = 0;
  // While the action runs: an action given to Ini waits here (the running one must not be
  // replaced under its own call), and the destructor marks the caller's flag.
  bool calling_ = false;
  bool hasPendingAction_ = false;
  std::function<void()> pendingAction_;
  bool* destroyedFlag_ = nullptr;
};

}  // namespace lanehold
