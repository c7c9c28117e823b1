#pragma once

#include "engine/signal.hpp"
#include "platform/reachability.hpp"

namespace lanehold {

// The no-connection popup: every online action asks Show() first and stops when it answers
// true. It opens only when it is not up already and the device reports no network; while it
// is up the game is paused and muted (by those listening to `shown`). The retry button closes
// it once the connection is back; the back button closes it without one, and the game goes on
// from its local files.
//
// After a back the popup stays closed, however many online actions ask meanwhile (an
// auto-save's backend copy every minute), until one of them finds the network again: from
// then on the next action without a connection opens it as before. While it stays closed
// Show() answers false, as while it is up, so the actions go on and fail in their services.
//
// A game whose backend runs inside the app needs no network: the gate then never opens.
// Registers itself as PCheckConnectionCtr::ins; Show() answers false while none is registered.
class PCheckConnectionCtr {
 public:
  // The reachability must outlive the controller.
  PCheckConnectionCtr(const lanehold::Reachability& reachability, bool needsNetwork);
  ~PCheckConnectionCtr();
  PCheckConnectionCtr(const PCheckConnectionCtr&) = delete;
  PCheckConnectionCtr& operator=(const PCheckConnectionCtr&) = delete;

  static PCheckConnectionCtr* ins;
  // The popup is up.
  static bool _isShow;

  // The popup opened (true) or closed (false).
  lanehold::Signal<bool> shown;

  // True only when this call opened the popup.
  static bool Show();
  // The retry button: closes the popup once the connection is back, else does nothing.
  void BtBack();
  // The back button: closes the popup without a connection (see the class comment).
  void BtGoOffline();
  // The popup was closed by a back and the network has not been seen since.
  bool IsHeldClosed() const { return heldClosed_; }

  bool NeedsNetwork() const { return needsNetwork_; }

 private:
  const lanehold::Reachability& reachability_;
  bool needsNetwork_;
  bool heldClosed_ = false;
};

}  // namespace lanehold
