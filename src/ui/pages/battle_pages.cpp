#include "ui/pages/battle_pages.hpp"

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "app/audio/audio_ctr.hpp"
#include "app/shell/game.hpp"
#include "app/shell/localization_ctr.hpp"
#include "progression/army/army_pages.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "ui/pages/page_kit.hpp"
#include "ui/shell/hold_button_ctr.hpp"
#include "ui/shell/ui_ctr.hpp"
#include "ui/style/icon_painter.hpp"
#include "ui/style/ui_style.hpp"
#include "util/f_script.hpp"
#include "util/game_string_tables.hpp"
#include "util/rounding.hpp"
#include "util/table_text_format.hpp"

namespace lanehold {

namespace GroupPageUis {

namespace {

using lanehold::Vector2;
using lanehold::Widget;
using UpgradeItem = GroupPageDatas::BattlePages::UpgradeManagers::Items;

// --- Layout, in canvas units. The page's content hangs from its bottom edge, so the taller
// page of tall screens only adds transparent space above the feature strip. ---
constexpr float kPageWidth = 1080;
constexpr float kPanelWidth = 1040;
constexpr float kPanelPadding = 22;
constexpr float kTotalsHeight = 96;
constexpr float kRowHeight = 140;
constexpr float kRowGap = 14;
constexpr float kPanelHeight = kPanelPadding * 2 + kTotalsHeight + 4 * (kRowHeight + kRowGap);
constexpr float kStripHeight = 170;
constexpr float kFeatureButton = 128;
constexpr Vector2 kUpgradeButton{270, 108};
constexpr std::string_view kUnlockAtPrestige = "Unlocks at prestige level {0}";

// The common display format `key` with one argument.
template <class T>
std::string Common(std::string_view key, const T& arg) {
  return fmt::format(fmt::runtime(GameStringTables::strCommons[key]), arg);
}

// An upgrade value as stored (three decimals at most), without trailing zeros.
std::string ValueText(double value) {
  std::string text = fmt::format("{:.3f}", lanehold::RoundHalfEven(value, 3));
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return text;
}

std::string_view UpgradeName(MainUpgradeType type) {
  switch (type) {
    case MainUpgradeType::Health:
      return "Health";
    case MainUpgradeType::Regeneration:
      return "Regeneration";
    case MainUpgradeType::AttackSpeed:
      return "Attack Speed";
    case MainUpgradeType::Attack:
      break;
  }
  return "Attack";
}

IconId UpgradeIcon(MainUpgradeType type) {
  switch (type) {
    case MainUpgradeType::Health:
      return IconId::UpgradeHealth;
    case MainUpgradeType::Regeneration:
      return IconId::UpgradeRegeneration;
    case MainUpgradeType::AttackSpeed:
      return IconId::UpgradeAttackSpeed;
    case MainUpgradeType::Attack:
      break;
  }
  return IconId::UpgradeAttack;
}

// A round button's picture: a dark rim and the icon inside it.
void RoundIcon(Widget& w, IconId icon) {
  w.paint = [icon](lanehold::DrawList& list, const lanehold::DrawRect& rect, float alpha) {
    const float r = rect.w / 2;
    const lanehold::Vector2 c{rect.x + r, rect.y + rect.h / 2};
    lanehold::Color rim = UiStyle::kPanelEdge;
    rim.a *= alpha;
    list.Ring(c, r, 5, rim);
    const float inner = rect.w * 0.6f;
    PaintIcon(list, icon, {c.x - inner / 2, c.y - inner / 2, inner, inner}, alpha);
  };
}

// A round feature button in the page-button shape: the group, the button (first child) with
// the red dot (its first child), and the lock picture (second child of the group).
Widget& FeatureButton(Widget& parent, std::string name, Vector2 pos, IconId icon) {
  const Vector2 size{kFeatureButton, kFeatureButton};
  Widget& box = parent.Add(std::move(name), pos, size);
  Widget& bt = box.Add("Button", {}, size);
  bt.fill = UiStyle::kPanel;
  bt.cornerRadius = kFeatureButton / 2;
  bt.raycastTarget = true;
  RoundIcon(bt, icon);
  Widget& dot = bt.Add("RedNoti", {kFeatureButton * 0.36f, -kFeatureButton * 0.36f}, {34, 34});
  SetIcon(dot, IconId::RedDot);
  dot.SetActive(false);
  Widget& locked = box.Add("Locked", {}, size);
  locked.fill = UiStyle::Hex(0x22304a, 0.85f);
  locked.cornerRadius = kFeatureButton / 2;
  locked.raycastTarget = true;
  RoundIcon(locked, IconId::Lock);
  return box;
}

void ShowNotice(const UnlockConditions_0& conditions) {
  if (UiCtr::ins) UiCtr::UiBottom_().PageManager_().BoxNoti_().Show(&conditions);
}

void ShowNotice(const std::string& text) {
  if (UiCtr::ins) UiCtr::UiBottom_().PageManager_().BoxNoti_().Show(text);
}

}  // namespace

// --- The page ---

BattlePages::BattlePages(lanehold::Game& game, Widget& parent) : game_(game) {
  Build(parent);
}

BattlePages::~BattlePages() {
  if (!layoutWatch_.IsNone()) game_.engine().RemoveUpdate(layoutWatch_);
}

GroupPageDatas::BattlePages& BattlePages::data() {
  return DTCtr::GD().BattlePage;
}

void BattlePages::Build(Widget& parent) {
  lanehold::Engine& engine = game_.engine();
  // The page spans the canvas and is transparent; the bar inside it gives the page its
  // height and the panel inside the bar draws the page.
  Widget& bar = BuildBox(engine, parent, "BattlePage", "BoxBar",
                         {kPageWidth, GCtr::kLoadUiLayouts[1].battlePageHeight});

  // Feature strip.
  Widget& top = bar.Add("BoxTop", {}, {kPageWidth, kStripHeight});
  _boxTop._box = &top;
  Widget& left = top.Add("BoxLeft", {-kPageWidth / 4, 0}, {kPageWidth / 2, kStripHeight});
  _boxTop._boxLeft._box = &left;
  const float step = kFeatureButton + 26;
  const float x0 = -kPageWidth / 4 + kFeatureButton / 2 + 24;
  FeatureButton(left, "PowerBooster", {x0, 0}, IconId::PowerBooster);
  FeatureButton(left, "Leaderboard", {x0 + step, 0}, IconId::Leaderboard);
  FeatureButton(left, "Quest", {x0 + 2 * step, 0}, IconId::Quest);
  Widget& right = top.Add("BoxRight", {kPageWidth / 4, 0}, {kPageWidth / 2, kStripHeight});
  _boxTop._boxRight._box = &right;
  const float xr = kPageWidth / 4 - kFeatureButton / 2 - 24;
  Widget& speed = FeatureButton(right, "GameSpeed", {xr - step, 0}, IconId::GameSpeed);
  FeatureButton(right, "Pvp", {xr, 0}, IconId::Pvp);
  // The speed label sits on the button, under its icon (after the red dot).
  Widget& speedLabel = Label(*speed.Child(0), "TxSpeed", {0, kFeatureButton * 0.5f + 4},
                             {kFeatureButton + 40, 44}, UiStyle::kTextSmall);
  speedLabel.bold = true;

  // Panel: totals, multiplier, four upgrade rows.
  Widget& panel = bar.Add("BoxBarManager", {}, {kPanelWidth, kPanelHeight});
  _boxBar._box = &panel;
  panel.fill = UiStyle::kPanel;
  panel.cornerRadius = UiStyle::kCorner * 1.5f;
  // The panel takes the pointer so that presses on it do not reach the battlefield.
  panel.raycastTarget = true;
  const float innerW = kPanelWidth - 2 * kPanelPadding;
  const float totalsY = -kPanelHeight / 2 + kPanelPadding + kTotalsHeight / 2;

  Widget& sword = panel.Add("IconAttack", {-innerW / 2 + 40, totalsY}, {70, 70});
  SetIcon(sword, IconId::UpgradeAttack);
  _boxBar._txAttackStats =
      &Label(panel, "TxAttackStats", {-innerW / 2 + 90 + 140, totalsY}, {280, kTotalsHeight},
             UiStyle::kTextLarge, lanehold::TextAlign::Left);
  _boxBar._txAttackStats->bold = true;
  Widget& heart = panel.Add("IconHealth", {-innerW / 2 + 420, totalsY}, {70, 70});
  SetIcon(heart, IconId::UpgradeHealth);
  _boxBar._txHealthStats =
      &Label(panel, "TxHealthStats", {-innerW / 2 + 470 + 140, totalsY}, {280, kTotalsHeight},
             UiStyle::kTextLarge, lanehold::TextAlign::Left);
  _boxBar._txHealthStats->bold = true;
  Widget& btX = panel.Add("BtX", {innerW / 2 - 90, totalsY}, {180, 84});
  btX.fill = UiStyle::kButtonBlue;
  btX.cornerRadius = UiStyle::kCorner;
  btX.raycastTarget = true;
  _boxBar._btX = &btX;
  _boxBar._txX = &Label(btX, "TxX", {}, btX.size, UiStyle::kTextLarge);
  _boxBar._txX->bold = true;

  float rowY = totalsY + kTotalsHeight / 2 + kRowGap + kRowHeight / 2;
  for (BoxBarManagers::Items* item : _boxBar.GetItems()) {
    Widget& row = panel.Add("Item", {0, rowY}, {innerW, kRowHeight});
    rowY += kRowHeight + kRowGap;
    row.fill = UiStyle::kPanelLight;
    row.cornerRadius = UiStyle::kCorner;
    item->_box = &row;
    Widget& icon = row.Add("Icon", {-innerW / 2 + 74, 0}, {104, 104});
    icon.fill = UiStyle::kPanelEdge;
    icon.cornerRadius = UiStyle::kCorner;
    item->_txName = &Label(row, "TxName", {-innerW / 2 + 150 + 135, -30}, {270, 56},
                           UiStyle::kTextNormal, lanehold::TextAlign::Left);
    item->_txName->bold = true;
    item->_txLevel = &Label(row, "TxLevel", {-innerW / 2 + 150 + 135, 32}, {270, 50},
                            UiStyle::kTextSmall, lanehold::TextAlign::Left);
    item->_txLevel->textColor = UiStyle::kTextDim;
    item->_txValueCurrent = &Label(row, "TxValueCurrent", {-4, 0}, {112, 60}, UiStyle::kTextNormal,
                                   lanehold::TextAlign::Right);
    Widget& arrow = row.Add("Arrow", {78, 0}, {40, 40});
    SetIcon(arrow, IconId::ArrowRight);
    item->_txValueNext = &Label(row, "TxValueNext", {156, 0}, {108, 60}, UiStyle::kTextNormal,
                                lanehold::TextAlign::Left);
    item->_txValueNext->textColor = UiStyle::Hex(0x8ef58a);
    const Vector2 btPos{innerW / 2 - kUpgradeButton.x / 2 - 14, 0};
    // The press effect lies under the button, so the ring grows out from behind it.
    item->_boxFxButton = &row.Add("BoxFxButton", btPos, kUpgradeButton);
    Widget& bt = row.Add("BtUpgrade", btPos, kUpgradeButton);
    bt.cornerRadius = UiStyle::kCorner;
    bt.raycastTarget = true;
    item->_btUpgrade = &bt;
    Widget& gold = bt.Add("IconGold", {-kUpgradeButton.x / 2 + 42, 0}, {52, 52});
    SetIcon(gold, IconId::Gold);
    item->_txUpgradePrice = &Label(bt, "TxUpgradePrice", {30, 0},
                                   {kUpgradeButton.x - 90, kUpgradeButton.y}, UiStyle::kTextLarge);
    item->_txUpgradePrice->bold = true;
  }
  Layout();
}

void BattlePages::Layout() {
  Widget* parent = _box->parent();
  if (parent) _box->size = parent->size;
  // The parent is the pages' area above the bottom tab bar: the bar stands on its bottom.
  const float bottom = _box->size.y / 2;
  const float h = _boxBarOrigin->size.y;
  _boxBarOrigin->size.x = kPageWidth;
  _boxBarOrigin->SetPosition({0, bottom - h / 2});
  // The content hangs from the bar's bottom edge, so a taller bar only adds transparent
  // space above the feature strip.
  _boxBar._box->SetPosition({0, h / 2 - kPanelHeight / 2});
  _boxTop._box->SetPosition({0, h / 2 - kPanelHeight - kStripHeight / 2});
  laidOut_ = {_box->size.y, h};
}

void BattlePages::Ini() {
  _originData = &data();
  _boxTop._boxLeft._buttonPowerBooster._page = this;
  _boxTop._boxLeft._buttonleaderboard._page = this;
  _boxTop._boxLeft._buttonQuest._page = this;
  _boxTop._boxRight._buttonChangeGameSpeed._page = this;
  _boxTop._boxRight._buttonPvp._page = this;
  _boxTop.Ini();
  _boxBar.Ini(*this);

  // The buttons' enabled look follows the gold: a row is redrawn when its affordability
  // flips.
  currencyWatch_ =
      game_.progressionEvents().currencyChanged.Subscribe([this](lanehold::Currency c) {
        if (c == lanehold::Currency::Gold && DTCtr::ins) _boxBar.CheckGoldChanged();
      });
  // A new page height or canvas size hangs the content again.
  if (layoutWatch_.IsNone()) {
    layoutWatch_ = game_.engine().AddUpdate(_box->node(), [this](float) {
      if (laidOut_.x != _box->size.y || laidOut_.y != _boxBarOrigin->size.y ||
          (_box->parent() && _box->parent()->size.y != _box->size.y)) {
        Layout();
      }
    });
  }
}

void BattlePages::SetShow(bool isShow) {
  PageOrigin::SetShow(isShow);
  if (isShow && _originData) _originData->CheckShowRedNoti(true);
}

void BattlePages::SetUi() {
  if (!_originData) return;
  // The layout may have changed the bar's height or the canvas its size.
  Layout();
  _boxTop.SetUi();
  _boxBar.SetUi();
}

bool BattlePages::GetIsUnlock() const {
  return _originData && _originData->IsUnlock;
}

const UnlockConditions_0* BattlePages::GetUnlockConditions() const {
  return _originData ? _originData->GetUnlockConditions() : nullptr;
}

void BattlePages::SetShowRedNoti() {
  if (!_originData || !UiCtr::ins) return;
  if (auto* tab = UiCtr::UiBottom_().TabManager_().GetBtTab(2)) {
    tab->SetShowRedNoti(_originData->GetisShowRedNoti());
  }
}

void BattlePages::BuyUpgradeByIndex(int index) {
  if (!_originData || index < 0 || index > 3) return;
  _boxBar.GetItems()[static_cast<size_t>(index)]->BtUpgrade();
}

// --- Feature strip ---

void BattlePages::BoxTopManagers::Ini() {
  _boxLeft.Ini();
  _boxRight.Ini();
}

void BattlePages::BoxTopManagers::SetUi() {
  _boxLeft.SetUi();
  _boxRight.SetUi();
}

void BattlePages::BoxTopManagers::BoxLefts::Ini() {
  _buttonPowerBooster._box = _box->Child(0);
  _buttonleaderboard._box = _box->Child(1);
  _buttonQuest._box = _box->Child(2);
  _buttonPowerBooster.Ini();
  _buttonleaderboard.Ini();
  _buttonQuest.Ini();
}

void BattlePages::BoxTopManagers::BoxLefts::SetUi() {
  _buttonPowerBooster.SetUi();
  _buttonleaderboard.SetUi();
  _buttonQuest.SetUi();
}

void BattlePages::BoxTopManagers::BoxRights::Ini() {
  _buttonChangeGameSpeed._box = _box->Child(0);
  _buttonPvp._box = _box->Child(1);
  _buttonChangeGameSpeed.Ini();
  _buttonPvp.Ini();
}

void BattlePages::BoxTopManagers::BoxRights::SetUi() {
  _buttonChangeGameSpeed.SetUi();
  _buttonPvp.SetUi();
}

using BoxLefts = BattlePages::BoxTopManagers::BoxLefts;
using BoxRights = BattlePages::BoxTopManagers::BoxRights;

void BoxLefts::ButtonPowerBoosters::SetUi() {
  const auto& booster = _page->data().PowerBoosterManager;
  SetShowRedNoti(booster.IsShowRedNoti);
  CheckSetUnLock(booster.IsUnlock);
}

void BoxLefts::ButtonPowerBoosters::BtClick() {
  auto& booster = _page->data().PowerBoosterManager;
  if (booster.IsUnlock) {
    _page->powerBoosterPopupRequested.Emit();
    booster.IsShowRedNoti = false;
    _page->_boxTop._boxLeft.SetUi();
  } else {
    ShowNotice(DTCtr::GC().BattlePage.PowerBooster.PassStageToUnlock);
  }
  ButtonOrigin::BtClick();
}

void BoxLefts::ButtonQuests::SetUi() {
  const auto& quest = _page->data().QuestManager;
  SetShowRedNoti(quest.IsShowRedNoti);
  CheckSetUnLock(quest.IsUnlock);
}

void BoxLefts::ButtonQuests::BtClick() {
  auto& quest = _page->data().QuestManager;
  if (quest.IsUnlock) {
    _page->questPopupRequested.Emit();
    quest.CheckShowRedNoti(true);
    _page->_boxTop._boxLeft.SetUi();
  } else {
    ShowNotice(DTCtr::GC().BattlePage.Quest.PassStageToUnlock);
  }
  ButtonOrigin::BtClick();
}

void BoxLefts::ButtonLeaderboards::SetUi() {
  const auto& leaderboard = _page->data().LeaderboardManager;
  SetShowRedNoti(leaderboard.IsShowRedNoti);
  CheckSetUnLock(leaderboard.IsUnlock);
}

void BoxLefts::ButtonLeaderboards::BtClick() {
  auto& leaderboard = _page->data().LeaderboardManager;
  if (leaderboard.IsUnlock) {
    _page->leaderboardPopupRequested.Emit();
    // Clears the notice and redraws the left group.
    leaderboard.CheckShowRedNoti(true);
    _page->_boxTop._boxLeft.SetUi();
  } else {
    ShowNotice(LocalizedWith("tx190", kUnlockAtPrestige, kLeaderboardUnlockPrestige));
  }
  ButtonOrigin::BtClick();
}

void BoxRights::ButtonChangeGameSpeeds::Ini() {
  ButtonOrigin::Ini();
  _txSpeed = _bt ? _bt->Child(1) : nullptr;
}

void BoxRights::ButtonChangeGameSpeeds::SetUi() {
  if (_txSpeed) _txSpeed->text = Common("x{0}", _page->data().GameSpeedManager.GetSpeed());
}

void BoxRights::ButtonChangeGameSpeeds::BtClick() {
  _page->data().GameSpeedManager.SetChangeGameSpeed(false);
  // The speed rule asks for a redraw through the rules' events; draw at once as well so the
  // label is right without a listener.
  SetUi();
  ButtonOrigin::BtClick();
}

// Nothing unlocks the PvP mode, so neither a lock state nor a red dot is drawn on it.
void BoxRights::ButtonPvps::SetUi() {}

void BoxRights::ButtonPvps::BtClick() {
  auto& pvp = _page->data().PvpManager;
  if (pvp.IsUnlock) {
    pvp.IsShowRedNoti = false;
  } else {
    ShowNotice(LocalizedWith("tx190", kUnlockAtPrestige, kPvpUnlockPrestige));
  }
  ButtonOrigin::BtClick();
}

// --- Bar box ---

void BattlePages::BoxBarManagers::Ini(BattlePages& page) {
  _page = &page;
  auto& upgrades = page.data().UpgradeManager;
  _attack.Ini(page, upgrades.Attack);
  _health.Ini(page, upgrades.Health);
  _regeneration.Ini(page, upgrades.Regeneration);
  _attackSpeed.Ini(page, upgrades.AttackSpeed);
  _btX->onClick = [this] { BtChangeXUpgrade(); };
}

void BattlePages::BoxBarManagers::SetUi() {
  if (!_page) return;
  auto& data = _page->data();
  data.UpgradeManager.SetXQuantity();
  const auto& slots = DTCtr::GD().ArmyPage.ArmyTroopsManager.SlotManager;
  _txAttackStats->text = FScript::FormatNumber(slots.GetAllAttacks(), 3, -1);
  _txHealthStats->text = FScript::FormatNumber(slots.GetAllHealths(), 3, -1);
  _txX->text = Common("x{0}", data.UpgradeManager.UpgradeX);
  for (Items* item : GetItems()) item->SetUi();
}

void BattlePages::BoxBarManagers::BtChangeXUpgrade() {
  if (!_page) return;
  _page->data().UpgradeManager.SetChangeUpgradeX();
  SetUi();
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

void BattlePages::BoxBarManagers::CheckGoldChanged() {
  if (!_page) return;
  for (Items* item : GetItems()) {
    if (item->_itemBase && item->_itemBase->GetIsEnoughGold() != item->GetDrawnEnough()) {
      item->SetUi();
    }
  }
}

BattlePages::BoxBarManagers::Items::Items() = default;
BattlePages::BoxBarManagers::Items::~Items() = default;

void BattlePages::BoxBarManagers::Items::Ini(BattlePages& page, UpgradeItem& itemBase) {
  _page = &page;
  _itemBase = &itemBase;
  _txName->text = std::string(UpgradeName(itemBase.GetUpgradeType()));
  SetIcon(*_box->Child(0), UpgradeIcon(itemBase.GetUpgradeType()));
  _btUpgrade->onClick = [this] { BtUpgrade(); };
  // The hold controller presses on the way down and repeats while held.
  if (!hold_) hold_ = std::make_unique<HoldButtonCtr>(page.game().engine(), *_btUpgrade);
}

void BattlePages::BoxBarManagers::Items::SetUi() {
  if (!_itemBase) return;
  const UpgradeItem& item = *_itemBase;
  _txLevel->text = Common("lvl.{0}", FScript::FormatNumber(static_cast<double>(item.GetLevel())));
  const std::string_view format =
      item.GetUpgradeType() == MainUpgradeType::Regeneration ? "{0}hp/s" : "x{0}";
  _txValueCurrent->text = Common(format, ValueText(item.GetValue(false)));
  _txValueNext->text = Common(format, ValueText(item.GetValue(true)));
  _drawnEnough = item.GetIsEnoughGold();
  _btUpgrade->fill = _drawnEnough ? UiStyle::kButton : UiStyle::kButtonOff;
  _txUpgradePrice->text = FScript::FormatNumber(item.GetUpgradePrice(), 3, -1);
}

void BattlePages::BoxBarManagers::Items::BtUpgrade() {
  if (!_itemBase || !_itemBase->GetIsEnoughGold()) return;
  _itemBase->SetUpgrade();
  // The purchase asks for a bar redraw through the rules' events; the totals and every
  // row's affordability change with it, so redraw here as well.
  _page->_boxBar.SetUi();
  PlayFxButton();
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

void BattlePages::BoxBarManagers::Items::PlayFxButton() {
  pressRing_.Play(_page->game().engine(), *_boxFxButton, _btUpgrade->size);
}

}  // namespace GroupPageUis

}  // namespace lanehold
