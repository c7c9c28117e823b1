/*
 * Shows the daily gift and switches between a claim button and a countdown to the next gift. SetUi
 * derives the whole picture from the gift's record, so opening, a refresh event and the one-second
 * tick all just call it again. BtClaim changes the record and leaves the redraw to the refresh
 * event. The tick chain starts on opening and ends once the popup is closed.
 */
#include "app/popups/p_daily_gift_ctr.hpp"

#include <cstdint>
#include <string>

#include "app/audio/audio_ctr.hpp"
#include "progression/commons.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/lab/lab_pages.hpp"
#include "progression/progression_events.hpp"
#include "ui/style/icon_painter.hpp"
#include "ui/style/ui_style.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"
#include "util/table_text_format.hpp"

namespace lanehold {

using lanehold::Vector2;
using lanehold::Widget;

PDailyGiftCtr* PDailyGiftCtr::ins = nullptr;

namespace {

constexpr Vector2 kBoxSize{860, 940};
constexpr float kTop = -kBoxSize.y / 2;
constexpr Vector2 kRewardSize{620, 300};
constexpr Vector2 kButtonSize{420, 130};
// Centre of the button, with its lower edge 60 above the bottom of the box: 470 - 60 - 65 = 345.
constexpr float kButtonY = kBoxSize.y / 2 - 60 - kButtonSize.y / 2;
constexpr lanehold::Color kClaimedColor = UiStyle::Hex(0x8ef58a);
constexpr const char* kTxNextFallback = "Next gift in {0}";

}  // namespace

PDailyGiftCtr::PDailyGiftCtr(lanehold::Engine& engine, Widget& parent)
    : POPUP(engine, "PDailyGiftCtr", parent, kBoxSize) {
  AddTitle(Tx("DAILY_GIFT_TITLE", "Daily gift"));

  _txDay = &AddText(*_box, "_txDay", {0, kTop + 210}, {700, 80}, UiStyle::kTextTitle);
  _txDay->bold = true;
  _txDay->textColor = UiStyle::kGold;
  _txDay->textOutline = UiStyle::kTextOutline;

  Widget& reward = _box->Add("_boxReward", {0, kTop + 430}, kRewardSize);
  reward.fill = UiStyle::kPanelLight;
  reward.cornerRadius = UiStyle::kCorner;
  SetIcon(reward.Add("_iconGem", {-95, 0}, {170, 170}), IconId::Gem);
  _txGem = &AddText(reward, "_txGem", {150, 0}, {300, 120}, UiStyle::kTextTitle * 1.4f,
                    lanehold::TextAlign::Left);
  _txGem->bold = true;
  _txGem->textColor = UiStyle::kGem;
  _txGem->textOutline = UiStyle::kTextOutline;

  Widget& hint = AddText(*_box, "_txHint", {0, kTop + 640}, {760, 50}, UiStyle::kTextSmall);
  hint.text = Tx("DAILY_GIFT_HINT", "Come back every day: each gift is bigger");
  hint.textColor = UiStyle::kTextDim;

  // Shares its place with the claimed marker built below; SetUi shows one of the two at a time.
  _btClaim = &AddButton(*_box, "BtDailyGiftClaim", {0, kButtonY}, kButtonSize, UiStyle::kButton,
                        [this] { BtClaim(); });
  _btClaim->text = Tx("DAILY_GIFT_CLAIM", "Claim");
  _btClaim->fontSize = UiStyle::kTextLarge;

  // The claimed state: a marker where the button was and the time to the next gift under it.
  _obClaimed = &_box->Add("_obClaimed", {0, kButtonY - 30}, {420, 80});
  _obClaimed->fill = UiStyle::kPanelLight;
  _obClaimed->cornerRadius = 40;
  SetIcon(_obClaimed->Add("_iconTick", {-130, 0}, {56, 56}), IconId::Tick);
  Widget& claimed = AddText(*_obClaimed, "_txClaimed", {40, 0}, {260, 70}, UiStyle::kTextLarge);
  claimed.text = Tx("DAILY_GIFT_CLAIMED", "Claimed");
  claimed.textColor = kClaimedColor;
  claimed.bold = true;
  _txTimeNext = &AddText(*_box, "_txTimeNext", {0, kButtonY + 50}, {760, 50}, UiStyle::kTextNormal);
  _txTimeNext->textColor = UiStyle::kTextDim;

  // The event source must exist before this popup is built; without it, only opening and the tick
  // redraw.
  if (ProgressionEvents::ins != nullptr) {
    refresh_ = ProgressionEvents::ins->refresh.Subscribe([this](UiRefresh what, int) {
      // A closed popup skips the redraw, since CallBackWhenShow draws it afresh on opening.
      if (what == UiRefresh::CommonWidgets && IsOpen()) SetUi();
    });
  }
  ins = this;
}

PDailyGiftCtr::~PDailyGiftCtr() {
  if (ins == this) ins = nullptr;
}

void PDailyGiftCtr::Show(bool isShow) {
  if (ins != nullptr) ins->SetShow(isShow);
}

void PDailyGiftCtr::SetUi() {
  // Without game data the widgets keep what they last showed.
  if (DTCtr::ins == nullptr) return;
  const auto& gift = DTCtr::GD().Common.DailyGiftManager;
  const bool canClaim = gift.CheckIsCanClaim();
  _txDay->text = gift.GetStringDay(Tx(GroupPageDatas::Commons::DailyGifttManagers::kTxDayKey,
                                      GroupPageDatas::Commons::DailyGifttManagers::kTxDayFallback));
  _txGem->text = FScript::FormatNumber(gift.GetGem());
  _btClaim->SetActive(canClaim);
  _obClaimed->SetActive(!canClaim);
  _txTimeNext->SetActive(!canClaim);
  if (!canClaim) {
    // Rounded up so that a started second counts whole: 59.2 seconds left read as 60, and the
    // countdown does not show zero while some time remains.
    const int64_t seconds =
        lanehold::SecondsRoundedUp(gift.GetTimeNextClaim() - FScript::GetCurrentTime());
    // The fallback goes in twice: to Tx for a missing entry and to FormatTableText as its own
    // substitute pattern.
    _txTimeNext->text =
        lanehold::FormatTableText(Tx("DAILY_GIFT_NEXT", kTxNextFallback), kTxNextFallback,
                                  GroupPageDatas::TimerText(seconds));
  }
}

void PDailyGiftCtr::BtClaim() {
  // The claim's notice check redraws the open popup.
  if (DTCtr::ins != nullptr) DTCtr::GD().Common.DailyGiftManager.SetClaim();
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

void PDailyGiftCtr::CallBackWhenShow() {
  SetUi();
  // The first tick comes a second from now, so the drawing above must not wait for it.
  TickEverySecond();
}

void PDailyGiftCtr::TickEverySecond() {
  // Hosted on the box, so closing (which deactivates it) ends the ticks.
  engine_.DelayedCall(_box->node(), 1, lanehold::TimeKind::Real, [this] {
    // Leaving here schedules no successor, which ends the chain.
    if (!IsOpen()) return;
    SetUi();
    TickEverySecond();
  });
}

}  // namespace lanehold
