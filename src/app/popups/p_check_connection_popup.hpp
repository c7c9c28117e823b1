#pragma once

#include "app/popups/popup.hpp"
#include "engine/signal.hpp"
#include "online/p_check_connection_ctr.hpp"

namespace lanehold {

// The no-connection popup on screen. It opens and closes with PCheckConnectionCtr, which
// stays the gate every online action asks. Retry asks the gate to close, which it does once
// the network is back; until then a short hint says that there is still no connection. Back
// (and the backdrop, and Esc) closes it without a connection: the game goes on from its local
// files. Registers itself as PCheckConnectionPopup::ins.
class PCheckConnectionPopup final : public POPUP {
 public:
  // The controller must outlive the popup.
  PCheckConnectionPopup(lanehold::Engine& engine, lanehold::Widget& parent,
                        PCheckConnectionCtr& ctr);
  ~PCheckConnectionPopup() override;

  static PCheckConnectionPopup* ins;

  // The back button: closes without a connection.
  void BtBack() override;
  // The retry button.
  void BtRetry();

  lanehold::Widget& RetryButton() const { return *_btRetry; }
  lanehold::Widget& BackButton() const { return *_btGoBack; }
  const lanehold::Widget& ContentText() const { return *_txContent; }
  // "Still no connection", shown after a retry that found none.
  const lanehold::Widget& HintText() const { return *_txHint; }

 protected:
  void CallBackWhenShow() override;
  void CallBackWhenHiden() override;

 private:
  void OnShown(bool isShow);

  PCheckConnectionCtr& ctr_;
  lanehold::Widget* _txContent = nullptr;
  lanehold::Widget* _txHint = nullptr;
  lanehold::Widget* _btRetry = nullptr;
  lanehold::Widget* _btGoBack = nullptr;
  lanehold::Subscription shown_;
};

}  // namespace lanehold
