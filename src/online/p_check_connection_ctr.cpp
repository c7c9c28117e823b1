/*
 * Gates online actions behind a popup: the static Show() works on the registered instance and
 * opens it, the two buttons close it, and `shown` carries each of these changes to the listeners.
 */
#include "online/p_check_connection_ctr.hpp"

namespace lanehold {

PCheckConnectionCtr* PCheckConnectionCtr::ins = nullptr;
bool PCheckConnectionCtr::_isShow = false;

PCheckConnectionCtr::PCheckConnectionCtr(const lanehold::Reachability& reachability,
                                         bool needsNetwork)
    : reachability_(reachability), needsNetwork_(needsNetwork) {
  ins = this;
  _isShow = false;
}

PCheckConnectionCtr::~PCheckConnectionCtr() {
  if (ins == this) {
    ins = nullptr;
    _isShow = false;
  }
}

bool PCheckConnectionCtr::Show() {
  if (!ins || _isShow || !ins->needsNetwork_) return false;
  if (ins->reachability_.IsReachable()) {
    // Seeing the network here ends the hold, so the next loss opens the popup again.
    ins->heldClosed_ = false;
    return false;
  }
  if (ins->heldClosed_) return false;
  _isShow = true;
  ins->shown.Emit(true);
  return true;
}

void PCheckConnectionCtr::BtBack() {
  if (!_isShow || !reachability_.IsReachable()) return;
  _isShow = false;
  shown.Emit(false);
}

void PCheckConnectionCtr::BtGoOffline() {
  if (!_isShow) return;
  _isShow = false;
  // A back pressed once the network has returned leaves no hold behind.
  heldClosed_ = !reachability_.IsReachable();
  shown.Emit(false);
}

}  // namespace lanehold
