/*
 * Puts the review prompt on screen and leaves every decision to the controller. The buttons and
 * the back action pass an answer to ctr_ without closing anything themselves; the popup opens and
 * closes in answer to the controller's shown signal. CallBackWhenHiden settles the case where the
 * two disagree after a close.
 */
#include "app/popups/p_review_popup.hpp"

#include "app/audio/audio_ctr.hpp"
#include "ui/style/icon_painter.hpp"
#include "ui/style/ui_style.hpp"

namespace lanehold {

using lanehold::Vector2;
using lanehold::Widget;

PReviewPopup* PReviewPopup::ins = nullptr;

namespace {

constexpr Vector2 kBoxSize{900, 700};

}  // namespace

PReviewPopup::PReviewPopup(lanehold::Engine& engine, Widget& parent, PReviewCtr& ctr)
    : POPUP(engine, "PReviewCtr", parent, kBoxSize), ctr_(ctr) {
  AddTitle(Tx("REVIEW_TITLE", "Rate the game"));
  for (int i = 0; i < 5; ++i) {
    // Centres the five stars on the box, 120 apart: i - 2 runs from -2 to 2, so they stand at
    // -240, -120, 0, 120 and 240.
    Widget& star = _box->Add("_star" + std::to_string(i),
                             {static_cast<float>(i - 2) * 120.0f, -140}, {100, 100});
    star.paint = [](lanehold::DrawList& list, const lanehold::DrawRect& r, float alpha) {
      PaintIcon(list, IconId::Star, r, alpha);
    };
  }
  _txContent = &AddText(*_box, "_txContent", {0, 0}, {780, 80}, UiStyle::kTextNormal);
  _txContent->text = Tx("REVIEW_TEXT", "Enjoying the game? Please rate it in the store!");
  _btNo =
      &AddButton(*_box, "_btNo", {-210, 210}, {340, 130}, UiStyle::kButtonBlue, [this] { BtNo(); });
  _btNo->text = Tx("REVIEW_NO", "Not now");
  _btYes =
      &AddButton(*_box, "_btYes", {210, 210}, {340, 130}, UiStyle::kButton, [this] { BtYes(); });
  _btYes->text = Tx("REVIEW_YES", "Rate now");
  shown_ = ctr_.shown.Subscribe([this](bool isShow) {
    if (isShow) {
      SetShow(true);
    } else {
      CloseWhenReady();
    }
  });
  ins = this;
}

PReviewPopup::~PReviewPopup() {
  if (ins == this) ins = nullptr;
}

void PReviewPopup::CallBackWhenHiden() {
  // Asked again while this was closing, when an opening is dropped: open once it is over.
  if (!ctr_.IsShown()) return;
  engine_.DelayedCall(node(), 0, lanehold::TimeKind::Real, [this] {
    // Asked again because the controller may have withdrawn the prompt between the scheduling and
    // this call.
    if (ctr_.IsShown()) SetShow(true);
  });
}

void PReviewPopup::BtYes() {
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
  ctr_.BtYes();
}

void PReviewPopup::BtNo() {
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
  ctr_.BtNo();
}

// Does not call POPUP::BtBack: the controller has to hear the no, or it would still count the
// prompt as open.
void PReviewPopup::BtBack() {
  BtNo();
}

}  // namespace lanehold
