/*
 * Offers the flyer's reward in exchange for a rewarded advert. Show stores the reward and opens;
 * BtYes requests the advert and sets _lockClick, and the outcome arrives later through AdHandle,
 * which claims and closes. While _lockClick is set both buttons are ignored. The flight is held
 * while the offer is up, so a refused opening, a no and an advert's outcome each release it with
 * SetPause(false).
 */
#include "app/popups/p_fly_stickman_ctr.hpp"

#include "app/audio/audio_ctr.hpp"
#include "battle/fly_stickman_ctr.hpp"
#include "progression/rewarded_adverts.hpp"
#include "ui/style/ui_style.hpp"
#include "util/f_script.hpp"

namespace lanehold {

using lanehold::DrawList;
using lanehold::DrawRect;
using lanehold::Vector2;
using lanehold::Widget;

PFlyStickmanCtr* PFlyStickmanCtr::ins = nullptr;
bool PFlyStickmanCtr::_lockClick = false;

namespace {

constexpr Vector2 kBoxSize{900, 760};
constexpr float kIconSize = 140;
constexpr float kIconGap = 20;
constexpr float kValueSize = UiStyle::kTextTitle + 12;
constexpr float kTop = -kBoxSize.y / 2;
constexpr Vector2 kButtonSize{360, 140};

}  // namespace

PFlyStickmanCtr::PFlyStickmanCtr(lanehold::Engine& engine, Widget& parent)
    : POPUP(engine, "PFlyStickmanCtr", parent, kBoxSize) {
  AddTitle(Tx("FLY_TITLE", "Flying bonus"));
  Widget& caption = AddText(*_box, "_txCaption", {0, kTop + 180}, {780, 100}, UiStyle::kTextNormal);
  caption.text = Tx("FLY_CAPTION", "Watch a video to take what the flyer carries!");
  caption.textColor = UiStyle::kTextDim;

  Widget& row = _box->Add("_rewardRow", {0, kTop + 385}, {640, 190});
  row.fill = UiStyle::kPanelLight;
  row.cornerRadius = UiStyle::kCorner;
  _iconResource = &row.Add("_iconResource", {-170, 0}, {kIconSize, kIconSize});
  // Reads icon_ on each paint, so Show only has to set the member to change the picture.
  _iconResource->paint = [this](DrawList& list, const DrawRect& r, float alpha) {
    PaintIcon(list, icon_, r, alpha);
  };
  _txValue = &AddText(row, "_txValue", {70, 0}, {380, 150}, kValueSize, lanehold::TextAlign::Left);
  _txValue->bold = true;
  _txValue->textOutline = UiStyle::kTextOutline;

  // The buttons centre on y 380 - 50 - 70 = 260 and on x -200 and 200, leaving a gap of 40 between
  // them.
  const float buttonsY = kBoxSize.y / 2 - 50 - kButtonSize.y / 2;
  _btNo = &AddButton(*_box, "BtFlyStickmanNo", {-kButtonSize.x / 2 - 20, buttonsY}, kButtonSize,
                     UiStyle::kButtonBlue, [this] { BtBack(); });
  _btNo->text = Tx("FLY_NO", "No thanks");
  _btNo->fontSize = UiStyle::kTextLarge;
  _btYes = &AddButton(*_box, "BtFlyStickmanYes", {kButtonSize.x / 2 + 20, buttonsY}, kButtonSize,
                      UiStyle::kButton, [this] { BtYes(); });
  SetIcon(_btYes->Add("_iconAd", {-105, 0}, {84, 64}), IconId::Advert);
  Widget& yes = AddText(*_btYes, "_txYes", {40, 0}, {220, 110}, UiStyle::kTextLarge);
  yes.text = Tx("FLY_YES", "Claim");
  yes.bold = true;
  yes.textOutline = UiStyle::kTextOutline;
  ins = this;
}

PFlyStickmanCtr::~PFlyStickmanCtr() {
  if (ins == this) {
    ins = nullptr;
    // Static, so it would otherwise outlast the popup that asked for the advert.
    _lockClick = false;
  }
}

void PFlyStickmanCtr::Show(bool isShow, IconId iconResource, double value) {
  if (ins == nullptr) {
    if (isShow) FlyStickmanCtr::SetPause(false);
    return;
  }
  PFlyStickmanCtr& p = *ins;
  if (!isShow) {
    p.SetShow(false);
    return;
  }
  // Checked before the reward is stored, so an offer already on screen keeps its own icon and
  // value.
  if (p._lock || p._isOpen) {
    FlyStickmanCtr::SetPause(false);
    return;
  }
  p.icon_ = iconResource;
  p.value_ = value;
  p.SetShow(true);
}

void PFlyStickmanCtr::SetUi() {
  _lockClick = false;
  if (ins == nullptr) return;
  PFlyStickmanCtr& p = *ins;
  p._txValue->text = FScript::FormatNumber(p.value_, 3, -1);
  p._txValue->textColor = p.icon_ == IconId::Gem ? UiStyle::kGem : UiStyle::kGold;
  // The icon and the value centred together in their row.
  const float textWidth = static_cast<float>(p._txValue->text.size()) * kValueSize * 0.62f;
  // With a text 200 wide, left is -(140 + 20 + 200) / 2 = -180: the icon centres at -110 and the
  // value box, 240 wide, at 100. The extra 40 is slack on the right that the centring leaves out.
  const float left = -(kIconSize + kIconGap + textWidth) / 2;
  p._iconResource->SetPosition({left + kIconSize / 2, 0});
  p._txValue->size.x = textWidth + 40;
  p._txValue->SetPosition({left + kIconSize + kIconGap + p._txValue->size.x / 2, 0});
}

void PFlyStickmanCtr::BtYes() {
  if (_lockClick) return;
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
  // The advert layer tells the player why when none can be shown; the offer stays open.
  if (!lanehold::RewardedAdverts::Request(lanehold::RewardedAdverts::kFlyingStickman)) return;
  // Set only after an accepted request, so a refusal leaves both buttons working.
  _lockClick = true;
}

void PFlyStickmanCtr::BtBack() {
  // Returning early also keeps the flight held, as the offer is still up.
  if (_lockClick || !_isClosed || _lock) return;
  POPUP::BtBack();
  FlyStickmanCtr::SetPause(false);
}

void PFlyStickmanCtr::AdHandle(bool check) {
  // Every closed advert answers false: only the one this offer asked for closes it.
  if (ins == nullptr || !_lockClick) return;
  // Cleared first, so a further outcome for the same offer is ignored.
  _lockClick = false;
  if (check) FlyStickmanCtr::SetClaim();
  ins->CloseWhenReady();
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
  FlyStickmanCtr::SetPause(false);
}

}  // namespace lanehold
