/*
 * Builds the prestige page as a fixed column of texts, an income card and a button, and keeps it
 * in step with the progression record. Ini comes before any useful redraw: it gives the page and
 * its inner box the record pointer, connects the button and subscribes to refreshes. SetUi then
 * lays the page out and has the box write the level, the incomes and the run. A press checks the
 * record and opens the confirmation popup. An engine update repeats the layout when a height
 * changes.
 */
#include "ui/pages/prestige_pages.hpp"

#include <string>
#include <string_view>

#include "app/audio/audio_ctr.hpp"
#include "app/popups/p_prestige_confirm_ctr.hpp"
#include "app/shell/game.hpp"
#include "app/shell/localization_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/prestige/prestige_pages.hpp"
#include "progression/progression_events.hpp"
#include "ui/pages/page_kit.hpp"
#include "ui/shell/ui_ctr.hpp"
#include "ui/style/icon_painter.hpp"
#include "ui/style/ui_style.hpp"
#include "util/table_text_format.hpp"

namespace lanehold {

namespace GroupPageUis {

namespace {

using lanehold::Vector2;
using lanehold::Widget;

constexpr float kPageWidth = 1080;
constexpr float kContentWidth = 980;
constexpr float kContentHeight = 1240;
// Rows are placed as offsets from the content's top edge, which is -620 when counted from its
// centre: the badge at kTop + 200 is centred at -420.
constexpr float kTop = -kContentHeight / 2;
constexpr float kBadge = 200;
constexpr Vector2 kIncomeCard{980, 280};
constexpr Vector2 kButton{600, 150};
constexpr float kIncomeFont = UiStyle::kTextTitle * 1.3f;
constexpr lanehold::Color kNextColor = UiStyle::Hex(0x8ef58a);

// A label in a colour of its own.
Widget& TintedLabel(Widget& parent, std::string name, Vector2 pos, Vector2 size, float fontSize,
                    lanehold::Color color = UiStyle::kText) {
  Widget& w = Label(parent, std::move(name), pos, size, fontSize);
  // Set after Label, which has already given the text the common colour.
  w.textColor = color;
  return w;
}

}  // namespace

PrestigePages::PrestigePages(lanehold::Game& game, Widget& parent) : game_(game) {
  Build(parent);
}

PrestigePages::~PrestigePages() {
  // Takes the update away before the page goes, as its lambda uses this object.
  if (!layoutWatch_.IsNone()) game_.engine().RemoveUpdate(layoutWatch_);
}

GroupPageDatas::PrestigePages& PrestigePages::data() const {
  return DTCtr::GD().PrestigePage;
}

void PrestigePages::Build(Widget& parent) {
  Widget& bar = BuildBox(game_.engine(), parent, "PrestigePage", "BarOrigin",
                         {kPageWidth, GCtr::kLoadUiLayouts[0].prestigePageHeight});
  Widget& panel = bar.Add("Panel", {}, bar.size);
  StylePanel(panel);
  _panel = &panel;
  Widget& content = panel.Add("Content", {}, {kContentWidth, kContentHeight});
  _boxContent = &content;

  Widget& badge = content.Add("Badge", {0, kTop + 200}, {kBadge, kBadge});
  badge.fill = UiStyle::kPanelEdge;
  badge.cornerRadius = kBadge / 2;
  badge.paint = [](lanehold::DrawList& list, const lanehold::DrawRect& rect, float alpha) {
    lanehold::Color rim = UiStyle::kGold;
    rim.a *= alpha;
    list.Ring({rect.x + rect.w / 2, rect.y + rect.h / 2}, rect.w / 2, 6, rim);
  };
  Widget& badgeIcon = badge.Add("Icon", {}, {kBadge * 0.6f, kBadge * 0.6f});
  SetIcon(badgeIcon, IconId::TabPrestige);
  _pretige._txLevel =
      &TintedLabel(content, "TxLevel", {0, kTop + 355}, {600, 84}, UiStyle::kTextTitle);
  _pretige._txLevel->bold = true;
  Widget& levelCaption = TintedLabel(content, "TxLevelCaption", {0, kTop + 417}, {600, 44},
                                     UiStyle::kTextSmall, UiStyle::kTextDim);
  levelCaption.text = Localized("PRESTIGE_LEVEL_CAPTION", "Prestige level");
  Widget& info = TintedLabel(content, "TxInfo", {0, kTop + 505}, {kContentWidth, 56},
                             UiStyle::kTextNormal, UiStyle::kTextDim);
  info.text = Localized("PRESTIGE_INFO", "Trade your run for a lasting gold income bonus");

  Widget& card = content.Add("BoxIncome", {0, kTop + 720}, kIncomeCard);
  card.fill = UiStyle::kPanelLight;
  card.cornerRadius = UiStyle::kCorner;
  // A quarter of the card's width is 245, so with the extra 20 the columns are centred at -265 and
  // 265. Each 400 wide, they end 65 units from the middle and leave room for the 70-unit arrow.
  const float half = kIncomeCard.x / 4;
  Widget& nowCaption = TintedLabel(card, "TxIncomeNowCaption", {-half - 20, -88}, {400, 50},
                                   UiStyle::kTextNormal, UiStyle::kTextDim);
  nowCaption.text = Localized("PRESTIGE_INCOME_NOW", "Income now");
  _pretige._txIncomeCurrent = &TintedLabel(card, "TxIncomeCurrent", {-half - 20, 10}, {400, 120},
                                           kIncomeFont, UiStyle::kGold);
  _pretige._txIncomeCurrent->bold = true;
  Widget& arrow = card.Add("Arrow", {0, 10}, {70, 70});
  SetIcon(arrow, IconId::ArrowRight);
  Widget& nextCaption = TintedLabel(card, "TxIncomeNextCaption", {half + 20, -88}, {400, 50},
                                    UiStyle::kTextNormal, UiStyle::kTextDim);
  nextCaption.text = Localized("PRESTIGE_INCOME_NEXT", "After prestige");
  _pretige._txIncomeNext =
      &TintedLabel(card, "TxIncomeNext", {half + 20, 10}, {400, 120}, kIncomeFont, kNextColor);
  _pretige._txIncomeNext->bold = true;
  Widget& note = TintedLabel(card, "TxIncomeNote", {0, 100}, {kIncomeCard.x - 60, 44},
                             UiStyle::kTextSmall, UiStyle::kTextDim);
  note.text = Localized("PRESTIGE_INCOME_NOTE", "Every gold drop is multiplied by it");

  _pretige._txRun =
      &TintedLabel(content, "TxRun", {0, kTop + 925}, {kContentWidth, 56}, UiStyle::kTextNormal);
  _pretige._txPassStage = &TintedLabel(content, "TxPassStage", {0, kTop + 1000},
                                       {kContentWidth, 64}, UiStyle::kTextLarge, UiStyle::kGold);
  _pretige._txPassStage->bold = true;

  // Centred at -620 + 1150 = 530 and 150 high, the button ends at 605, just inside the content's
  // lower edge at 620.
  Widget& bt = content.Add("BtPrestigeLevelUp", {0, kTop + 1150}, kButton);
  bt.cornerRadius = UiStyle::kCorner;
  bt.raycastTarget = true;
  bt.fontSize = UiStyle::kTextTitle;
  bt.bold = true;
  bt.textColor = UiStyle::kText;
  bt.textOutline = UiStyle::kTextOutline;
  bt.text = Localized("PRESTIGE_BUTTON", "Prestige");
  _pretige._btLevelUp = &bt;
  // Uses _panel and _boxContent, so it comes after both have been built.
  Reanchor();
  _box->SetActive(false);
}

void PrestigePages::Reanchor() {
  if (_box->parent() != nullptr) _box->size = _box->parent()->size;
  _box->SetPosition({});
  const float h = _boxBarOrigin->size.y;
  _boxBarOrigin->size.x = kPageWidth;
  _boxBarOrigin->SetPosition({0, _box->size.y / 2 - h / 2});
  _panel->size = _boxBarOrigin->size;
  // The content hangs from the panel's top; a bar shorter than the content keeps the button
  // on it instead and lets the head go under the top bar.
  const float y = h < kContentHeight ? h / 2 - kContentHeight / 2 : -h / 2 + kContentHeight / 2;
  // At h = 1400 the content sits at y = -80 and its top meets the panel's at -700. At h = 1000 y
  // is -120: the content's lower edge meets the panel's at 500 and 240 units stick out above.
  _boxContent->SetPosition({0, y});
  // Both heights are kept for the update in Ini, which repeats the layout once either differs.
  laidOut_ = {_box->size.y, h};
}

void PrestigePages::Ini() {
  _originData = &data();
  // The box has a pointer of its own; its redraw and its button do nothing until it is set.
  _pretige._originData = _originData;
  _pretige._btLevelUp->onClick = [this] { _pretige.BtLevelUp(); };
  subscriptions_.clear();
  subscriptions_.push_back(
      game_.progressionEvents().refresh.Subscribe([this](lanehold::UiRefresh what, int) {
        // The stage bar's refresh matters here too, since the box shows the run's stage and level.
        if (what == lanehold::UiRefresh::PrestigePage || what == lanehold::UiRefresh::StageBar)
          _pretige.SetUi();
      }));
  // A new page height or canvas size lays the page out again.
  if (layoutWatch_.IsNone()) {
    // Registered once, however often Ini runs. Reanchor stores the heights tested here, so the
    // test is false again on the next update.
    layoutWatch_ = game_.engine().AddUpdate(_box->node(), [this](float) {
      if (laidOut_.x != _box->size.y || laidOut_.y != _boxBarOrigin->size.y ||
          (_box->parent() && _box->parent()->size.y != _box->size.y)) {
        Reanchor();
      }
    });
  }
}

void PrestigePages::SetShow(bool isShow) {
  PageOrigin::SetShow(isShow);
  if (isShow && _originData) _originData->CheckShowRedNoti(true);
}

void PrestigePages::SetUi() {
  if (!_originData) return;
  Reanchor();
  _pretige.SetUi();
}

// Before Ini there is no record, and the page counts as locked.
bool PrestigePages::GetIsUnlock() const {
  return _originData && _originData->IsUnlock;
}

// Null before Ini, so callers have to allow for it.
const UnlockConditions_0* PrestigePages::GetUnlockConditions() const {
  return _originData ? _originData->GetUnlockConditions() : nullptr;
}

void PrestigePages::SetShowRedNoti() {
  if (!_originData || !UiCtr::ins) return;
  if (auto* tab = UiCtr::UiBottom_().TabManager_().GetBtTab(3)) {
    tab->SetShowRedNoti(_originData->GetisShowRedNoti());
  }
}

// --- The prestige box ---

void PrestigePages::Pretiges::SetUi() {
  if (!_originData || DTCtr::ins == nullptr) return;
  const GroupPageDatas::PrestigePages& data = *_originData;
  _txLevel->text = data.GetTxLevel();
  _txIncomeCurrent->text = data.GetTxIncomeCurrent();
  _txIncomeNext->text = data.GetTxIncomeNext();
  const auto& stage = DTCtr::GD().BattlePage.StageManager;
  // Stage and level count from 0 in the record and from 1 on screen: 0 and 0 read as stage 1-1.
  _txRun->text =
      FormatTableText(Localized("PRESTIGE_RUN", "Your run: stage {0}-{1}"),
                      "Your run: stage {0}-{1}", stage.StageCurrent + 1, stage.LevelCurrent + 1);
  // One answer drives three things: whether the button reacts, its colour, and whether the line
  // about the stage to pass is shown.
  const bool can = data.CheckIsCanUpgrade();
  _btLevelUp->interactable = can;
  _btLevelUp->fill = can ? UiStyle::kButton : UiStyle::kButtonOff;
  _txPassStage->SetActive(!can);
  if (!can) {
    _txPassStage->text =
        data.GetTxPassStage(Localized(GroupPageDatas::PrestigePages::kTxPassStageKey,
                                      GroupPageDatas::PrestigePages::kTxPassStageFallback));
  }
}

void PrestigePages::Pretiges::BtLevelUp() {
  // Tested again at the press because the button's state is from the last redraw. A refused press
  // ends here, with neither popup nor sound.
  if (!_originData || !_originData->CheckIsCanUpgrade()) return;
  PPrestigeConfirmCtr::Show(true);
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

}  // namespace GroupPageUis

}  // namespace lanehold
