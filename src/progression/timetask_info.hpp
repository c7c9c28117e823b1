#pragma once

#include <functional>

namespace lanehold {

// One task of the per-second tick. Its identity is its address: the owner keeps it as a
// member, hands MCtr a pointer and takes it out of the list (MCtr::RemoveTask) before it
// dies. Not copyable, so a copy can never stand in for the listed task.
class TIMETASK_INFO {
 public:
  // True while the task wants to keep running, false when it is finished.
  using mCB = std::function<bool()>;

  explicit TIMETASK_INFO(mCB mcb) : _mcb(std::move(mcb)) {}
  TIMETASK_INFO(const TIMETASK_INFO&) = delete;
  TIMETASK_INFO& operator=(const TIMETASK_INFO&) = delete;

  // Runs the callback; a finished task (or one without a callback) leaves the list.
  void RunCallBack();

 private:
  mCB _mcb;
};

}  // namespace lanehold
