/*
 * Shows three booster rows, a game speed status and a pack offer, and redraws them from the
 * progression data, which it does not keep a copy of. The constructor builds each widget once;
 * later calls only switch widgets on or off and change their texts. A full redraw goes through the
 * popup's SetUi, on opening or on a refresh event, while the one-second tick updates only bars and
 * clocks. A press on a row asks the booster rules for an advert and sets _isLockClick, which the
 * rows share and SetUi clears. The pack button has its own path through StorePurchasesCtr and is
 * redrawn when a purchase ends.
 */
#include "app/popups/p_power_booster_ctr.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "app/audio/audio_ctr.hpp"
#include "online/plugin_managers_ctr.hpp"
#include "online/store_purchases_ctr.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "ui/style/bar_fill.hpp"
#include "ui/style/icon_painter.hpp"
#include "ui/style/ui_style.hpp"
#include "util/f_script.hpp"
#include "util/game_string_tables.hpp"
#include "util/table_text_format.hpp"

namespace lanehold {

using lanehold::Vector2;
using lanehold::Widget;
using Boosters = GroupPageDatas::BattlePages::PowerBoosterManagers;

PPowerBoosterCtr* PPowerBoosterCtr::ins = nullptr;

namespace {

constexpr Vector2 kBoxSize{940, 1360};
constexpr float kTop = -kBoxSize.y / 2;
constexpr float kPanelWidth = 860;
constexpr float kRowHeight = 240;
constexpr float kRowGap = 20;
// The first 160 units below the top edge are left for the title. With a top of -680 the first row
// is centred at -680 + 160 + 120 = -400, and the next two follow 260 apart at -140 and 120.
constexpr float kFirstRowY = kTop + 160 + kRowHeight / 2;
constexpr Vector2 kActiveButton{260, 170};
constexpr Vector2 kTimeBar{340, 36};
// The text column spans -282 to 58, between the badge, which ends at -286, and the button, which
// starts at 140.
constexpr float kTextX = -112;
constexpr float kTextWidth = 340;
constexpr lanehold::Color kActiveColor = UiStyle::Hex(0x8ef58a);
constexpr lanehold::Color kInactiveColor = UiStyle::Hex(0xff8a80);

struct RowLook {
  IconId icon;
  const char* valueKey;
  const char* valueFallback;
  lanehold::Color barColor;
};
// The place in this table is the booster id that Ini stores and GetItem receives, so reordering
// the rows here would pair a booster's state with another one's icon and label.
constexpr RowLook kRows[PPowerBoosterCtr::kRowCount] = {
    {IconId::UpgradeAttack, "tx62", "Attack x{0}", UiStyle::Hex(0xff7043)},
    {IconId::UpgradeHealth, "tx63", "Health x{0}", UiStyle::Hex(0x66bb6a)},
    {IconId::Gold, "tx64", "Gold x{0}", UiStyle::kGold},
};

// fmt::runtime moves the check of the pattern from compile time to run time: a table text with a
// placeholder that has no matching argument throws fmt::format_error here.
template <class... T>
std::string Common(std::string_view key, const T&... args) {
  return fmt::format(fmt::runtime(std::string(GameStringTables::strCommons[key])), args...);
}

// Pads but never cuts: 125 seconds are split by the caller into 2 and 5 and become 02 and 05,
// while 100 minutes stay 100.
std::string TwoDigits(int64_t n) {
  return fmt::format("{:02}", n);
}

// A panel of the popup's content, as wide as every row.
Widget& Panel(Widget& box, std::string name, float y, float height) {
  Widget& panel = box.Add(std::move(name), {0, y}, {kPanelWidth, height});
  panel.fill = UiStyle::kPanelLight;
  panel.cornerRadius = UiStyle::kCorner;
  return panel;
}

// The round badge with an icon at a panel's left.
void Badge(Widget& panel, IconId icon, float diameter = 128) {
  Widget& badge = panel.Add("_badge", {-kPanelWidth / 2 + 80, 0}, {diameter, diameter});
  badge.fill = UiStyle::kPanel;
  badge.cornerRadius = diameter / 2;
  SetIcon(badge.Add("_icon", {0, 0}, {diameter * 0.72f, diameter * 0.72f}), icon);
}

// The callers in these rows and in the popup check DTCtr::ins before they come here.
Boosters& TheBoosters() {
  return DTCtr::GD().BattlePage.PowerBoosterManager;
}

// Affects only the look of the button. Whether a press is accepted is decided by the booster rules
// in BtActive.
bool AdvertReady() {
  return PluginManagersCtr::ins != nullptr && PluginManagersCtr::IsLoadAdVideo(false);
}

}  // namespace

// --- One row ---

void PPowerBoosterCtr::Items::Ini(PPowerBoosterCtr& popup, int id, Widget& box) {
  // The row keeps a pointer to the popup, and its click handler keeps the row's own address. Both
  // hold because the rows live in the popup's _items array and are never moved.
  _popup = &popup;
  _id = id;
  const RowLook& look = kRows[id];
  Badge(box, look.icon);

  _txValue = &popup.AddText(box, "_txValue", {kTextX, -55}, {kTextWidth, 64}, UiStyle::kTextLarge,
                            lanehold::TextAlign::Left);
  _txValue->bold = true;
  _txValue->textOutline = UiStyle::kTextOutline;
  _txStatus = &popup.AddText(box, "_txStatus", {kTextX, 35}, {kTextWidth, 56}, UiStyle::kTextNormal,
                             lanehold::TextAlign::Left);
  _txStatus->bold = true;

  // The bar and its time text take the same area as _txStatus, so SetUi shows either the status or
  // the pair.
  _boxTime = &box.Add("_boxTime", {kTextX, 20}, kTimeBar);
  _boxTime->fill = UiStyle::kPanelEdge;
  _boxTime->cornerRadius = kTimeBar.y / 2;
  _valueTime = &_boxTime->Add("_valueTime", {0, 0}, kTimeBar);
  _valueTime->fill = look.barColor;
  _valueTime->cornerRadius = kTimeBar.y / 2;
  _txTime = &popup.AddText(box, "_txTime", {kTextX, 72}, {kTextWidth, 46}, UiStyle::kTextNormal,
                           lanehold::TextAlign::Left);
  _txTime->textColor = UiStyle::kTextDim;

  const float buttonX = kPanelWidth / 2 - 30 - kActiveButton.x / 2;
  _btActive = &box.Add("BtBoosterActive" + std::to_string(id), {buttonX, 0}, kActiveButton);
  _btActive->fill = UiStyle::kButton;
  _btActive->cornerRadius = UiStyle::kCorner;
  _btActive->raycastTarget = true;
  _btActive->onClick = [this] {
    // This is a plain widget with its own click handler, so the test that ignores presses while
    // the box is not interactive has to be made here.
    if (_popup->IsBoxInteractive()) BtActive();
  };
  _txActive = &popup.AddText(*_btActive, "_txActive", {0, -36}, {kActiveButton.x - 24, 60},
                             UiStyle::kTextLarge, lanehold::TextAlign::Center);
  _txActive->bold = true;
  _txActive->textOutline = UiStyle::kTextOutline;
  _iconAd = &_btActive->Add("_iconAd", {-62, 40}, {64, 48});
  SetIcon(*_iconAd, IconId::Advert);
  _txActiveMinutes = &popup.AddText(*_btActive, "_txActiveMinutes", {0, 40}, {120, 54},
                                    UiStyle::kTextNormal, lanehold::TextAlign::Center);
  _txActiveMinutes->bold = true;
  _txActiveMinutes->textOutline = UiStyle::kTextOutline;

  // Sits where the button is; SetUi never shows the two together, since one needs canActivate and
  // the other its opposite.
  _obMax = &box.Add("_obMax", {buttonX, 0}, {kActiveButton.x, 110});
  _obMax->fill = UiStyle::kPanel;
  _obMax->cornerRadius = 55;
  _obMax->text = Tx("BOOSTER_MAX", "MAX");
  _obMax->fontSize = UiStyle::kTextLarge;
  _obMax->bold = true;
  _obMax->textColor = UiStyle::kGold;
  _obMax->textOutline = UiStyle::kTextOutline;
}

Boosters::Items& PPowerBoosterCtr::Items::Booster() const {
  return TheBoosters().GetItem(_id);
}

void PPowerBoosterCtr::Items::SetUi() {
  if (!_popup->_isShow || DTCtr::ins == nullptr) return;
  const Boosters& boosters = TheBoosters();
  const Boosters::Items& booster = Booster();
  const auto& config = DTCtr::GC().BattlePage.PowerBooster;
  const RowLook& look = kRows[_id];
  _txValue->text =
      lanehold::FormatTableText(Tx(look.valueKey, look.valueFallback), look.valueFallback,
                                FScript::FormatNumber(booster.GetValueBase()));
  // An inactive booster shows its status and an activate button. A running one shows its time,
  // with an extend button while CheckIsCanSetActive allows it and the MAX marker once it does not.
  // With the pack owned, the status replaces the time, and both button and marker are hidden.
  const bool active = booster.GetIsActive();
  const bool timed = active && !boosters.IsOwned;
  const bool canActivate = !active || booster.CheckIsCanSetActive();
  _txStatus->SetActive(!timed);
  _txStatus->text = Tx(active ? "tx56" : "tx57", active ? "Active" : "Inactive");
  _txStatus->textColor = active ? kActiveColor : kInactiveColor;
  _boxTime->SetActive(timed);
  _txTime->SetActive(timed);
  _btActive->SetActive(!boosters.IsOwned && canActivate);
  _obMax->SetActive(timed && !canActivate);
  if (_btActive->activeSelf()) {
    _txActive->text = active ? Tx("tx65", "Extend") : Tx("tx33", "Activate");
    // A configured Time of 30 fills these patterns as +30m for a running booster, where it adds to
    // the time left, and as 30m for a stopped one.
    _txActiveMinutes->text = Common(active ? "+{0}m" : "{0}m", config.Time);
    const bool advert = AdvertReady();
    _iconAd->SetActive(advert);
    // With the icon spanning -94 to -30, the text moves to -26 to 94, so the two together stay
    // centred on the button. Without the icon the text is centred alone.
    _txActiveMinutes->SetPosition({advert ? 34.0f : 0.0f, 40});
  }
  // Comes last because SetUiTime does nothing unless _boxTime has been switched on above.
  SetUiTime();
}

// Updates only the bar and the clock. The switch from running to stopped is drawn by SetUi, so a
// booster that ends needs a full redraw.
void PPowerBoosterCtr::Items::SetUiTime() {
  if (!_popup->_isShow || DTCtr::ins == nullptr || !_boxTime->activeSelf()) return;
  Boosters::Items& booster = Booster();
  SetBar(*_valueTime, kTimeBar, booster.GetTimeBarFill());
  // Minutes are not split into hours: 3725 seconds read as 62 and 05.
  const int64_t seconds = booster.GetSecondsToFull();
  _txTime->text = Common("{0}:{1}s", TwoDigits(seconds / 60), TwoDigits(seconds % 60));
}

// The lock belongs to the popup, so one accepted press holds back all three rows until the popup's
// SetUi runs. A refused press takes no lock and plays no sound, and the player can press again at
// once.
void PPowerBoosterCtr::Items::BtActive() {
  if (_popup->_isLockClick || DTCtr::ins == nullptr) return;
  // The rules refuse without an advert to show (the advert layer tells the player why), with
  // the pack owned or no use stored, and while another booster waits for its advert.
  if (!TheBoosters().SetAtiveWithVideo(_id)) return;
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
  _popup->_isLockClick = true;
}

// --- The popup ---

PPowerBoosterCtr::PPowerBoosterCtr(lanehold::Engine& engine, Widget& parent)
    : POPUP(engine, "PPowerBoosterCtr", parent, kBoxSize) {
  AddTitle(Tx("BOOSTER_TITLE", "Power boosters"));
  for (int i = 0; i < kRowCount; ++i) {
    const float y = kFirstRowY + static_cast<float>(i) * (kRowHeight + kRowGap);
    _items[static_cast<size_t>(i)].Ini(*this, i,
                                       Panel(*_box, "_row" + std::to_string(i), y, kRowHeight));
  }

  // Starts from the third row's centre at 120, then adds half a row, the gap and half of this
  // panel's height of 120, which gives 320.
  const float speedY = kFirstRowY + 2 * (kRowHeight + kRowGap) + kRowHeight / 2 + kRowGap + 60;
  Widget& speed = Panel(*_box, "_boxGameSpeed", speedY, 120);
  Badge(speed, IconId::GameSpeed, 96);
  Widget& speedCaption = AddText(speed, "_txCaption", {kTextX, -20}, {kTextWidth, 54},
                                 UiStyle::kTextLarge, lanehold::TextAlign::Left);
  speedCaption.text = Tx("tx171", "Game Speed");
  speedCaption.bold = true;
  Widget& speedHint = AddText(speed, "_txHint", {kTextX, 30}, {kTextWidth, 40}, UiStyle::kTextSmall,
                              lanehold::TextAlign::Left);
  speedHint.text = Tx("BOOSTER_SPEED_HINT", "Faster with all three boosters");
  speedHint.textColor = UiStyle::kTextDim;
  _txGameSpeed = &AddText(speed, "_txGameSpeed", {kPanelWidth / 2 - 30 - kActiveButton.x / 2, 0},
                          {kActiveButton.x, 60}, UiStyle::kTextLarge, lanehold::TextAlign::Center);
  _txGameSpeed->bold = true;

  // Gives 320 + 60 + 20 + 120 = 520, so the pack panel ends at 640, 40 above the lower edge of the
  // box. A taller row or another panel needs a taller kBoxSize.
  const float packY = speedY + 60 + kRowGap + kRowHeight / 2;
  Widget& pack = Panel(*_box, "_boxPack", packY, kRowHeight);
  Badge(pack, IconId::PowerBooster);
  Widget& packTitle = AddText(pack, "_txPackTitle", {kTextX, -40}, {kTextWidth, 60},
                              UiStyle::kTextLarge, lanehold::TextAlign::Left);
  packTitle.text = Tx("BOOSTER_PACK_TITLE", "Booster pack");
  packTitle.bold = true;
  packTitle.textColor = UiStyle::kGold;
  packTitle.textOutline = UiStyle::kTextOutline;
  Widget& packText = AddText(pack, "_txPackText", {kTextX, 30}, {kTextWidth, 46},
                             UiStyle::kTextSmall, lanehold::TextAlign::Left);
  packText.text = Tx("BOOSTER_PACK_TEXT", "All three boosters for good");
  packText.textColor = UiStyle::kTextDim;
  const float packButtonX = kPanelWidth / 2 - 30 - kActiveButton.x / 2;
  // The pack is bought through the store; its grant redraws the popup.
  _btBuy = &AddButton(pack, "BtBoosterPack", {packButtonX, 0}, {kActiveButton.x, 130},
                      UiStyle::kButton, [this] { BtBuy(); });
  _btBuy->fontSize = UiStyle::kTextLarge;
  _btBuy->bold = true;
  _btBuy->textOutline = UiStyle::kTextOutline;
  _obOwned = &pack.Add("_obOwned", {packButtonX, 0}, {kActiveButton.x, 110});
  _obOwned->fill = UiStyle::kPanel;
  _obOwned->cornerRadius = 55;
  SetIcon(_obOwned->Add("_iconTick", {-70, 0}, {52, 52}), IconId::Tick);
  Widget& owned = AddText(*_obOwned, "_txOwned", {30, 0}, {150, 60}, UiStyle::kTextLarge,
                          lanehold::TextAlign::Center);
  owned.text = Tx("BOOSTER_PACK_OWNED", "Owned");
  owned.bold = true;
  owned.textColor = kActiveColor;

  // Follows refreshes only if ProgressionEvents exists by now, so it has to be created before this
  // popup.
  if (ProgressionEvents::ins != nullptr) {
    refresh_ = ProgressionEvents::ins->refresh.Subscribe([this](UiRefresh what, int) {
      if (what == UiRefresh::PowerBoosterPopup) SetUi();
    });
  }
  ins = this;
}

PPowerBoosterCtr::~PPowerBoosterCtr() {
  if (ins == this) ins = nullptr;
}

void PPowerBoosterCtr::Show(bool isShow) {
  if (ins != nullptr) ins->SetShow(isShow);
}

// The lock is released before the visibility test, so a refresh that arrives while the popup is
// hidden still leaves the rows clickable at the next opening.
void PPowerBoosterCtr::SetUi() {
  _isLockClick = false;
  if (!_isShow || DTCtr::ins == nullptr) return;
  for (Items& item : _items) item.SetUi();
  SetUiTxGameSpeed();
  SetUiBtBuy();
}

void PPowerBoosterCtr::SetUiTxGameSpeed() {
  if (DTCtr::ins == nullptr) return;
  const bool all = TheBoosters().CheckIsAllActive();
  // The extra speed needs all three boosters at once; two running ones still read as inactive.
  _txGameSpeed->text = Tx(all ? "tx56" : "tx57", all ? "Active" : "Inactive");
  _txGameSpeed->textColor = all ? kActiveColor : kInactiveColor;
}

void PPowerBoosterCtr::SetUiBtBuy() {
  if (DTCtr::ins == nullptr) return;
  // Checked at each redraw of the button, so a purchase controller created or replaced after the
  // popup is picked up before its price and pending state are read.
  WatchPurchases();
  const bool owned = TheBoosters().IsOwned;
  _btBuy->SetActive(!owned);
  _obOwned->SetActive(owned);
  const std::string price = StorePurchasesCtr::GetPrice(StoreProduct::PowerBoosterPack);
  // The store may have no price to give yet, and the button then carries a plain buy label.
  _btBuy->text = price.empty() ? Tx("STORE_BUY", "Buy") : price;
  // The button waits while a purchase is under way.
  const bool can = !owned && !StorePurchasesCtr::IsPending();
  _btBuy->interactable = can;
  _btBuy->fill = can ? UiStyle::kButton : UiStyle::kButtonOff;
}

void PPowerBoosterCtr::BtBuy() {
  if (DTCtr::ins == nullptr || TheBoosters().IsOwned) return;
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
  StorePurchasesCtr::Buy(StoreProduct::PowerBoosterPack);
  // Redraws at once, so a purchase now pending greys out the button without waiting for its end to
  // be signalled.
  SetUiBtBuy();
}

// Returns early while the controller is the same one, so repeated redraws do not subscribe again.
// On a change the old subscription is dropped before the new one is made, and a controller that
// has gone leaves none.
void PPowerBoosterCtr::WatchPurchases() {
  if (watched_ == StorePurchasesCtr::ins) return;
  watched_ = StorePurchasesCtr::ins;
  purchaseEnded_ = {};
  if (watched_ != nullptr) {
    purchaseEnded_ = watched_->purchaseEnded.Subscribe([this](StoreProduct, PurchaseOutcome) {
      if (_isShow) SetUiBtBuy();
    });
  }
}

void PPowerBoosterCtr::CallBackWhenShow() {
  // Has to be set before SetUi, which draws nothing while the flag is false.
  _isShow = true;
  SetUi();
  TickEverySecond();
}

void PPowerBoosterCtr::CallBackWhenHiden() {
  _isShow = false;
}

// Each call sets up one delayed call that renews itself, so the chain ends at the first tick that
// finds the popup no longer open. Real time keeps the clock at one step a second when the game
// speed changes.
void PPowerBoosterCtr::TickEverySecond() {
  // Hosted on the box, so closing (which deactivates it) ends the ticks.
  engine_.DelayedCall(_box->node(), 1, lanehold::TimeKind::Real, [this] {
    if (!IsOpen()) return;
    for (Items& item : _items) item.SetUiTime();
    TickEverySecond();
  });
}

}  // namespace lanehold
