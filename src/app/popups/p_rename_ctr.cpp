/*
 * Builds the rename dialog and carries out the purchase behind it. Showing the popup runs SetUi,
 * which refills the field with the current display name and puts the price on the yes button. That
 * button and the field's own submit both lead to BtYes, which reads the field, checks the name and
 * the balance, and then renames, pays and closes. Show and SetUi are static: they reach the popup
 * through ins and do nothing while none is registered.
 */
#include "app/popups/p_rename_ctr.hpp"

#include <fmt/format.h>

#include "app/audio/audio_ctr.hpp"
#include "app/feedback/quick_noti_on_screen.hpp"
#include "app/popups/p_game_info_ctr.hpp"
#include "online/playfab_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "ui/style/icon_painter.hpp"
#include "ui/style/ui_style.hpp"
#include "util/rounding.hpp"

namespace lanehold {

using lanehold::DrawList;
using lanehold::DrawRect;
using lanehold::Vector2;
using lanehold::Widget;

PRenameCtr* PRenameCtr::ins = nullptr;
int64_t PRenameCtr::_price = 14;

namespace {
constexpr Vector2 kBoxSize{900, 760};
}  // namespace

PRenameCtr::PRenameCtr(lanehold::Engine& engine, Widget& parent, lanehold::UiCanvas* canvas)
    : POPUP(engine, "PRenameCtr", parent, kBoxSize) {
  AddTitle(Tx("RENAME_TITLE", "Change name"));

  // A blue frame around a dark well; the field sits inside with some room on the sides.
  Widget& frame = _box->Add("_fieldFrame", {0, -110}, {780, 120});
  frame.fill = UiStyle::kButtonBlue;
  frame.cornerRadius = UiStyle::kCorner;
  // The well is 8 smaller than the frame both ways, which leaves a blue edge 4 wide; its corner
  // radius shrinks by the same 4 so that the edge stays even round the corners.
  Widget& well = frame.Add("_fieldWell", {}, {772, 112});
  well.fill = UiStyle::kPanelEdge;
  well.cornerRadius = UiStyle::kCorner - 4;
  well.raycastTarget = true;
  field_ = std::make_unique<lanehold::TextField>(engine, "_inputField", &well, canvas);
  _inputField = field_.get();
  _inputField->size = {720, 112};
  // The field is 720 wide in a well of 772, so a strip of 26 on either side belongs to the well
  // alone. A press there has to select the field too.
  well.Keep(well.pointerDown.Subscribe([this] { _inputField->Select(); }));
  _inputField->fontSize = UiStyle::kTextLarge;
  _inputField->maxLength = kMaxLength;
  _inputField->placeholder = Tx("RENAME_HINT", "Enter a name");
  _inputField->onSubmit = [this](const std::string&) {
    // A submit from the field does not pass through the yes button, so the state of the box is
    // checked here before anything is paid.
    if (IsBoxInteractive()) BtYes();
  };

  Widget& hint = AddText(*_box, "_txRule", {0, 0}, {780, 50}, UiStyle::kTextSmall);
  hint.textColor = UiStyle::kTextDim;
  hint.text = Tx("tx146", "Names must be 4 to 25 characters long.");

  _btNo =
      &AddButton(*_box, "_btNo", {-210, 220}, {340, 130}, UiStyle::kButtonBlue, [this] { BtNo(); });
  _btYes =
      &AddButton(*_box, "_btYes", {210, 220}, {340, 130}, UiStyle::kButton, [this] { BtYes(); });
  // The price sits on the yes button: a gem and the amount.
  _txPrice = &AddText(*_btYes, "_txPrice", {20, 0}, {200, 80}, UiStyle::kTextLarge);
  _txPrice->bold = true;
  _txPrice->textOutline = UiStyle::kTextOutline;
  Widget& gem = _btYes->Add("_imgGem", {-90, 0}, {64, 64});
  gem.paint = [](DrawList& list, const DrawRect& r, float alpha) {
    PaintIcon(list, IconId::Gem, r, alpha);
  };

  ins = this;
}

PRenameCtr::~PRenameCtr() {
  // A newer popup may have registered itself in the meantime; its pointer must stay.
  if (ins == this) ins = nullptr;
}

void PRenameCtr::Show(bool isShow) {
  if (ins != nullptr) ins->SetShow(isShow);
}

void PRenameCtr::SetUi() {
  if (ins == nullptr) return;
  PRenameCtr& p = *ins;
  p._btNo->text = Tx("RENAME_CANCEL", "Cancel");
  // The yes button carries no text of its own, since the gem and _txPrice lie on it.
  p._btYes->text.clear();
  p._txPrice->text = std::to_string(_price);
  p._inputField->SetActive(true);
  // Replaces whatever was typed and abandoned in an earlier opening.
  p._inputField->SetText(PGameInfoCtr::DisplayName());
  p._inputField->Select();
}

void PRenameCtr::BtYes() {
  const std::string name = _inputField->text();
  // The name is the backend account's; without a backend nothing is sent, so nothing is
  // spent either.
  const std::string current = PGameInfoCtr::DisplayName();
  // Measured with TextField's count instead of the string's size. The limits are inclusive: 4 and
  // 25 themselves pass.
  const int length = lanehold::TextField::CharacterCount(name);
  if (name == current) {
    QuickNotiOnScreen::Show(kNoticeSameName, kNoticeColour);
  } else if (length < kMinLength || length > kMaxLength) {
    QuickNotiOnScreen::Show(kNoticeBadLength, kNoticeColour);
  } else if (DTCtr::ins == nullptr ||
             lanehold::RoundHalfEven(DTCtr::GD().Gem.GetValueGem()) < static_cast<double>(_price)) {
    // Also reached when there is no DTCtr. The balance is rounded before the comparison: at a
    // price of 14, a balance of 13.4 counts as 13 and ends here, while 13.6 counts as 14 and is
    // enough.
    QuickNotiOnScreen::Show(kNoticeNoGems, kNoticeColour);
  } else if (PlayfabCtr::ins != nullptr) {
    PlayfabCtr::PlayerRename(name);
    // SetGem takes a signed change, so a price of 14 goes in as -14.
    DTCtr::GD().Gem.SetGem(-static_cast<double>(_price));
    CloseWhenReady();
  }
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

void PRenameCtr::BtNo() {
  BtBack();
}

}  // namespace lanehold
