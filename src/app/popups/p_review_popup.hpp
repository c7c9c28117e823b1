#pragma once

#include "app/popups/popup.hpp"
#include "engine/signal.hpp"
#include "online/p_review_ctr.hpp"

namespace lanehold {

// The review prompt on screen: opens and closes with PReviewCtr, which keeps the answer and
// whether the prompt is open. Yes and no answer through it; the backdrop, the close button
// and Esc count as a no. Registers itself as PReviewPopup::ins.
class PReviewPopup final : public POPUP {
 public:
  // The controller must outlive the popup.
  PReviewPopup(lanehold::Engine& engine, lanehold::Widget& parent, PReviewCtr& ctr);
  ~PReviewPopup() override;

  static PReviewPopup* ins;

  void BtBack() override;
  void BtYes();
  void BtNo();

  lanehold::Widget& YesButton() const { return *_btYes; }
  lanehold::Widget& NoButton() const { return *_btNo; }
  const lanehold::Widget& ContentText() const { return *_txContent; }

 protected:
  void CallBackWhenHiden() override;

 private:
  PReviewCtr& ctr_;
  lanehold::Widget* _txContent = nullptr;
  lanehold::Widget* _btNo = nullptr;
  lanehold::Widget* _btYes = nullptr;
  lanehold::Subscription shown_;
};

}  // namespace lanehold
