/*
 * Puts a yes/no question to the player and reports a yes only once the popup has closed. Show
 * records the question number before opening, SetUi picks the words by it, and a button press
 * stores the answer through Choose. CallBackWhenHiden then reads that static state and emits the
 * matching signal.
 */
#include "app/popups/p_confirm_ctr.hpp"

#include "app/audio/audio_ctr.hpp"
#include "ui/style/ui_style.hpp"

namespace lanehold {

using lanehold::Widget;

PConfirmCtr* PConfirmCtr::ins = nullptr;
int PConfirmCtr::_swConfirm = -1;
int PConfirmCtr::_typeUiBtn = -1;
bool PConfirmCtr::_yesOrNo = false;
bool PConfirmCtr::_isChoice = false;

PConfirmCtr::PConfirmCtr(lanehold::Engine& engine, Widget& parent)
    : POPUP(engine, "PConfirmCtr", parent, {900, 760}) {
  _txContent = &AddText(*_box, "_txContent", {0, -90}, {760, 300}, UiStyle::kTextNormal);
  _sprBtn = {UiStyle::kButtonBlue, UiStyle::kButton};
  _btLeft = &AddButton(*_box, "_btLeft", {-210, 220}, {340, 130}, _sprBtn[0], [this] { BtLeft(); });
  _btRight =
      &AddButton(*_box, "_btRight", {210, 220}, {340, 130}, _sprBtn[1], [this] { BtRight(); });
  ins = this;
}

PConfirmCtr::~PConfirmCtr() {
  if (ins == this) ins = nullptr;
}

void PConfirmCtr::Show(bool isShow, int sw) {
  if (ins == nullptr) return;
  if (isShow) _swConfirm = sw;
  ins->SetShow(isShow);
}

void PConfirmCtr::Ask(int sw, std::string question, std::string no, std::string yes) {
  // Number 0 is refused because SetUi and CallBackWhenHiden treat it as the notification question,
  // which has its own words.
  if (ins == nullptr || sw == 0) return;
  ins->asked_ = {std::move(question), std::move(no), std::move(yes)};
  Show(true, sw);
}

void PConfirmCtr::SetUi() {
  if (ins == nullptr) return;
  _isChoice = false;
  if (_swConfirm == 0) {
    ins->_txContent->text = Tx("tx157");
    ins->SetLayout(0);
  } else {
    ins->SetLayout(0);
    // Must follow SetLayout, which writes its default button words over whatever was there.
    ins->_txContent->text = ins->asked_[0];
    ins->_btLeft->text = ins->asked_[1];
    ins->_btRight->text = ins->asked_[2];
  }
}

void PConfirmCtr::SetLayout(int layout) {
  _typeUiBtn = layout;
  Widget& no = layout == 0 ? *_btLeft : *_btRight;
  Widget& yes = layout == 0 ? *_btRight : *_btLeft;
  no.fill = _sprBtn[0];
  no.text = Tx("tx72");
  yes.fill = _sprBtn[1];
  yes.text = Tx("tx73");
}

void PConfirmCtr::BtLeft() {
  // Under layout 0 the left button is the no, so this passes false; under layout 1 it passes true.
  Choose(_typeUiBtn != 0);
}
void PConfirmCtr::BtRight() {
  Choose(_typeUiBtn == 0);
}

void PConfirmCtr::Choose(bool yes) {
  _yesOrNo = yes;
  _isChoice = true;
  CloseWhenReady();
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

void PConfirmCtr::CallBackWhenHiden() {
  // Closing without a press leaves _isChoice false from SetUi, so neither signal is sent.
  if (!_isChoice || !_yesOrNo) return;
  if (_swConfirm == 0) {
    notificationPermissionRequested.Emit();
  } else {
    confirmed.Emit(_swConfirm);
  }
}

}  // namespace lanehold
