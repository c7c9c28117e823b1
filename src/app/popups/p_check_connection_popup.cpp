/*
 * Shows the no-connection state held by PCheckConnectionCtr and passes the player's two answers
 * back to it. The popup opens and closes on the controller's shown event through OnShown, and the
 * buttons call the controller instead of hiding the popup themselves. The controller's _isShow is
 * the state to trust: it is read again after a retry and after a close, because it may have
 * changed meanwhile.
 */
#include "app/popups/p_check_connection_popup.hpp"

#include "app/audio/audio_ctr.hpp"
#include "engine/draw_list.hpp"
#include "ui/style/ui_style.hpp"

namespace lanehold {

using lanehold::Vector2;
using lanehold::Widget;

PCheckConnectionPopup* PCheckConnectionPopup::ins = nullptr;

namespace {

constexpr Vector2 kBoxSize{900, 820};

}  // namespace

PCheckConnectionPopup::PCheckConnectionPopup(lanehold::Engine& engine, Widget& parent,
                                             PCheckConnectionCtr& ctr)
    : POPUP(engine, "PCheckConnectionCtr", parent, kBoxSize), ctr_(ctr) {
  AddTitle(Tx("NO_CONNECTION_TITLE", "No connection"));
  // The back button below says it in words.
  _btClosed->SetActive(false);
  Widget& icon = _box->Add("_icon", {0, -200}, {150, 150});
  // A signal's rings with a red stroke through them.
  icon.paint = [](lanehold::DrawList& list, const lanehold::DrawRect& r, float alpha) {
    const Vector2 c{r.x + r.w / 2, r.y + r.h / 2};
    const float u = r.w / 2;
    // The style colours are copied before their alpha is scaled, so the icon fades with the alpha
    // it is given and the shared colours stay as they are.
    lanehold::Color dim = UiStyle::kTextDim;
    dim.a *= alpha;
    list.Ring(c, u * 0.95f, u * 0.1f, dim);
    list.Ring(c, u * 0.62f, u * 0.1f, dim);
    list.Circle(c, u * 0.22f, dim);
    lanehold::Color red = UiStyle::kRed;
    red.a *= alpha;
    list.Line({c.x - u * 0.8f, c.y + u * 0.8f}, {c.x + u * 0.8f, c.y - u * 0.8f}, u * 0.16f, red);
  };
  _txContent = &AddText(*_box, "_txContent", {0, -40}, {780, 70}, UiStyle::kTextNormal);
  _txContent->text = Tx("CONNECTION_TEXT", "The game cannot reach its server.");
  Widget& more = AddText(*_box, "_txContent2", {0, 40}, {780, 70}, UiStyle::kTextNormal);
  more.textColor = UiStyle::kTextDim;
  more.text = Tx("CONNECTION_TEXT2", "Retry, or go back and play offline.");
  _txHint = &AddText(*_box, "_txHint", {0, 125}, {780, 60}, UiStyle::kTextSmall);
  _txHint->textColor = UiStyle::kRed;
  _txHint->bold = true;
  _txHint->text = Tx("CONNECTION_STILL_OFFLINE", "Still no connection");
  _txHint->SetActive(false);
  _btGoBack = &AddButton(*_box, "_btGoBack", {-210, 270}, {340, 130}, UiStyle::kButtonBlue,
                         [this] { BtBack(); });
  _btGoBack->text = Tx("CONNECTION_BACK", "Back");
  _btRetry = &AddButton(*_box, "_btRetry", {210, 270}, {340, 130}, UiStyle::kButton,
                        [this] { BtRetry(); });
  _btRetry->text = Tx("NO_CONNECTION_RETRY", "Retry");
  // Subscribed last, when the widgets that the handler's path touches, such as the hint, already
  // exist. The controller is held by reference and must outlive this popup.
  shown_ = ctr_.shown.Subscribe([this](bool isShow) { OnShown(isShow); });
  ins = this;
}

PCheckConnectionPopup::~PCheckConnectionPopup() {
  if (ins == this) ins = nullptr;
}

void PCheckConnectionPopup::OnShown(bool isShow) {
  if (isShow) {
    SetShow(true);
  } else {
    CloseWhenReady();
  }
}

void PCheckConnectionPopup::CallBackWhenShow() {
  // Clears the hint of an earlier failed retry, so each opening starts without it.
  _txHint->SetActive(false);
}

void PCheckConnectionPopup::CallBackWhenHiden() {
  // The gate opened again while this was closing, when an opening is dropped: open once the
  // closing is over, so that a paused game is never left without its popup.
  if (!PCheckConnectionCtr::_isShow) return;
  // The delay of 0 moves the opening out of the running close, and real time keeps it independent
  // of the game clock. The state is read again inside because the connection may have come back
  // before the call runs.
  engine_.DelayedCall(node(), 0, lanehold::TimeKind::Real, [this] {
    if (PCheckConnectionCtr::_isShow) SetShow(true);
  });
}

void PCheckConnectionPopup::BtRetry() {
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
  // The controller's BtBack is what a retry calls, while this popup's own BtBack calls
  // BtGoOffline; the equal names do not mean the same action. _isShow must be read after this
  // call, since the call may change it.
  ctr_.BtBack();
  // Still up: the press must visibly have done something.
  if (PCheckConnectionCtr::_isShow) _txHint->Restart();
}

// Replaces the plain close of the base class: the popup stays until the controller reports through
// shown that it should go.
void PCheckConnectionPopup::BtBack() {
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
  ctr_.BtGoOffline();
}

}  // namespace lanehold
