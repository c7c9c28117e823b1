/*
 * Keeps the open state of the review prompt, tells listeners when it changes, and on a yes records
 * the answer and opens the store link.
 */
#include "online/p_review_ctr.hpp"

#include "progression/dt_ctr.hpp"
#include "util/log.hpp"

namespace lanehold {

PReviewCtr* PReviewCtr::ins = nullptr;

PReviewCtr::PReviewCtr(lanehold::LinkOpener& opener, std::string storeLink)
    : opener_(opener), storeLink_(std::move(storeLink)) {
  ins = this;
}

PReviewCtr::~PReviewCtr() {
  if (ins == this) ins = nullptr;
}

void PReviewCtr::Show(bool isShow) {
  // Listeners hear only real changes: a second Show(true) emits nothing.
  if (isShow_ == isShow) return;
  isShow_ = isShow;
  shown.Emit(isShow);
}

void PReviewCtr::BtYes() {
  // Recorded before the link is tried, so a failing link does not undo the answer.
  DTCtr::GD().System.IsReview = true;
  if (storeLink_.empty()) {
    lanehold::log::Warning("review: no store link is configured");
  } else if (!opener_.OpenURL(storeLink_)) {
    lanehold::log::Warning("review: the store link could not be opened");
  }
  Show(false);
}

}  // namespace lanehold
