/*
 * Draws the privacy question and hands the player's answer to the callback given to Ask. The
 * constructor lays out empty text lines and two buttons, and each opening fills them from the
 * language table. Both buttons end in Answer, which takes the callback out of answered_, so that
 * member also marks whether a question is waiting.
 */
#include "app/popups/p_consent_ctr.hpp"

#include <utility>

#include "app/audio/audio_ctr.hpp"
#include "ui/style/ui_style.hpp"

namespace lanehold {

using lanehold::Widget;

PConsentCtr* PConsentCtr::ins = nullptr;

namespace {

constexpr lanehold::Vector2 kBoxSize{940, 1060};
constexpr float kLineWidth = 840;
constexpr float kLineHeight = 50;
constexpr float kHeadHeight = 70;
constexpr float kTop = -kBoxSize.y / 2 + 170;

bool IsHeading(size_t line) {
  // Positions of the two _HEAD ids in kTextLines; moving a line there means changing these too.
  return line == 0 || line == 6;
}

}  // namespace

PConsentCtr::PConsentCtr(lanehold::Engine& engine, Widget& parent)
    : POPUP(engine, "PConsentCtr", parent, kBoxSize) {
  _txTitle = &AddTitle("");
  // The question is answered by its two buttons only.
  _btClosed->SetActive(false);
  // y is the top edge of the next line and grows downwards. It starts at -360 and ends at 290,
  // which leaves 55 above the buttons, whose top edge is at 410 - 65 = 345.
  float y = kTop;
  for (size_t i = 0; i < kTextLines.size(); ++i) {
    const bool head = IsHeading(i);
    // A gap before each heading but the first, and before the closing line.
    if ((head && i > 0) || i + 1 == kTextLines.size()) y += 30;
    const float h = head ? kHeadHeight : kLineHeight;
    Widget& w = AddText(*_box, std::string("_txLine") + std::to_string(i), {0, y + h / 2},
                        {kLineWidth, h}, head ? UiStyle::kTextLarge : UiStyle::kTextSmall);
    if (head) {
      w.textColor = UiStyle::kGold;
      w.bold = true;
    } else if (i + 1 == kTextLines.size()) {
      w.textColor = UiStyle::kTextDim;
    }
    _txLines[i] = &w;
    y += h;
  }
  _btDecline = &AddButton(*_box, "_btDecline", {-215, kBoxSize.y / 2 - 120}, {360, 130},
                          UiStyle::kButtonBlue, [this] { BtDecline(); });
  _btAccept = &AddButton(*_box, "_btAccept", {215, kBoxSize.y / 2 - 120}, {360, 130},
                         UiStyle::kButton, [this] { BtAccept(); });
  ins = this;
}

PConsentCtr::~PConsentCtr() {
  if (ins == this) ins = nullptr;
}

void PConsentCtr::Ask(std::function<void(bool accepted)> answered) {
  answered_ = std::move(answered);
  SetShow(true);
}

void PConsentCtr::CallBackWhenShow() {
  _txTitle->text = Tx(kTextTitle, "Your privacy");
  for (size_t i = 0; i < kTextLines.size(); ++i) _txLines[i]->text = Tx(kTextLines[i]);
  _btDecline->text = Tx(kTextDecline, "Decline");
  _btAccept->text = Tx(kTextAccept, "Accept");
}

void PConsentCtr::Answer(bool accepted) {
  // A second press while the popup closes finds no callback and does nothing.
  if (!answered_) return;
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
  // Taken out first: the answer may ask again.
  std::function<void(bool)> answered = std::exchange(answered_, nullptr);
  CloseWhenReady();
  answered(accepted);
}

}  // namespace lanehold
