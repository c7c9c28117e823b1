/*
 * Shows the quest records of the battle page and turns presses into requests to them. The
 * constructor builds the widgets once; after that the SetUi functions only copy values from the
 * records, which Data looks up afresh on each call, so no quest state is kept here apart from the
 * wait for an advert. Opening and the QuestPopup refresh event both end in CallBackWhenShow, which
 * redraws the chest, the time and the rows. BtClaim and BtReset change the records through the
 * quest rules.
 */
#include "app/popups/p_quest_ctr.hpp"

#include <string>

#include "app/audio/audio_ctr.hpp"
#include "app/shell/localization_ctr.hpp"
#include "progression/battle_page/battle_pages.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/lab/lab_pages.hpp"
#include "progression/progression_events.hpp"
#include "progression/rewarded_adverts.hpp"
#include "ui/style/bar_fill.hpp"
#include "ui/style/icon_painter.hpp"
#include "ui/style/ui_style.hpp"
#include "util/f_script.hpp"
#include "util/table_text_format.hpp"

namespace lanehold {

using lanehold::Vector2;
using lanehold::Widget;
using Quests = GroupPageDatas::BattlePages::QuestManagers;

PQuestCtr* PQuestCtr::ins = nullptr;

namespace {

constexpr Vector2 kBoxSize{940, 1300};
constexpr float kTop = -kBoxSize.y / 2;
constexpr float kContentWidth = 860;

constexpr Vector2 kChestSize{kContentWidth, 310};
// The chest's centre: -650 + 150 + 155 = -345, so it reaches from -500 to -190 in the box.
constexpr float kChestY = kTop + 150 + kChestSize.y / 2;
constexpr Vector2 kPointSize{196, 120};
constexpr float kPointPitch = 212;
constexpr Vector2 kPointBar{164, 28};
constexpr Vector2 kResetSize{330, 84};

constexpr Vector2 kRowSize{kContentWidth, 146};
constexpr float kRowPitch = 160;
// 28 below the chest, at -162. With a pitch of 160 the five rows end at 624, just inside the box's
// lower edge at 650, so a taller row or a sixth one needs a larger kBoxSize.
constexpr float kRowsTop = kChestY + kChestSize.y / 2 + 28;
constexpr Vector2 kClaimSize{210, 96};

// Null until the data controller exists; callers have to check before they use the result.
Quests* Data() {
  return DTCtr::ins != nullptr ? &DTCtr::GD().BattlePage.QuestManager : nullptr;
}

// A bar's fill as wide as `fraction` of the bar, from its left end.
std::string GemText(int gems) {
  return "+" + FScript::FormatNumber(gems);
}

}  // namespace

PQuestCtr::PQuestCtr(lanehold::Engine& engine, Widget& parent)
    : POPUP(engine, "PQuestCtr", parent, kBoxSize) {
  _btClosed->node().name = "BtQuestBack";
  AddTitle(Tx("QUEST_TITLE", "Quests"));

  // The chest: four milestones over the claims, the period's time and the reset button.
  Widget& chest = _box->Add("_boxChest", {0, kChestY}, kChestSize);
  chest.fill = UiStyle::kPanelLight;
  chest.cornerRadius = UiStyle::kCorner;
  Widget& caption = AddText(chest, "_txChest", {0, -kChestSize.y / 2 + 38},
                            {kContentWidth - 60, 48}, UiStyle::kTextSmall);
  caption.text = Tx("QUEST_CHEST", "Claim quests to fill the gem chest");
  caption.textColor = UiStyle::kTextDim;
  for (int i = 0; i < kMilestoneCount; ++i) {
    PointUis& p = _point[static_cast<size_t>(i)];
    // Centres the milestones on the chest: with four of them and a pitch of 212, x is -318, -106,
    // 106 and 318. Taking the middle from kMilestoneCount keeps them centred for another count,
    // though the width of the chest limits how many fit.
    const float x = (static_cast<float>(i) - (kMilestoneCount - 1) / 2.0f) * kPointPitch;
    p._box = &chest.Add("_point" + std::to_string(i), {x, -22}, kPointSize);
    p._box->fill = UiStyle::kPanel;
    p._box->cornerRadius = UiStyle::kCorner;
    SetIcon(p._box->Add("_iconGem", {-50, -22}, {46, 46}), IconId::Gem);
    p._txGem = &AddText(*p._box, "_txGem", {22, -22}, {96, 50}, UiStyle::kTextNormal,
                        lanehold::TextAlign::Left);
    p._txGem->bold = true;
    p._txGem->textColor = UiStyle::kGem;
    p._txGem->textOutline = UiStyle::kTextOutline;
    Widget& bar = p._box->Add("_bar", {0, 32}, kPointBar);
    bar.fill = UiStyle::kPanelEdge;
    bar.cornerRadius = kPointBar.y / 2;
    // Cuts the fill off at the bar's own outline.
    bar.clipChildren = true;
    p._value = &bar.Add("_value", {}, kPointBar);
    p._value->fill = UiStyle::kGem;
    p._value->cornerRadius = kPointBar.y / 2;
    p._iconDone =
        &p._box->Add("_iconDone", {kPointSize.x / 2 - 8, -kPointSize.y / 2 + 8}, {44, 44});
    SetIcon(*p._iconDone, IconId::Tick);
  }

  const float lineY = kChestSize.y / 2 - 62;
  Widget& timeCaption = AddText(chest, "_txTimeCaption", {-kContentWidth / 2 + 150, lineY},
                                {240, 50}, UiStyle::kTextSmall, lanehold::TextAlign::Left);
  timeCaption.text = Tx("QUEST_TIME", "New quests in");
  timeCaption.textColor = UiStyle::kTextDim;
  _txTime = &AddText(chest, "_txTime", {-kContentWidth / 2 + 360, lineY}, {190, 56},
                     UiStyle::kTextNormal, lanehold::TextAlign::Left);
  _txTime->bold = true;
  _txTime->textOutline = UiStyle::kTextOutline;
  _btReset = &AddButton(chest, "BtQuestReset", {kContentWidth / 2 - 30 - kResetSize.x / 2, lineY},
                        kResetSize, UiStyle::kButtonBlue, [this] { BtReset(); });
  SetIcon(_btReset->Add("_iconAd", {-kResetSize.x / 2 + 50, 0}, {60, 46}), IconId::Advert);
  Widget& resetText =
      AddText(*_btReset, "_txReset", {36, 0}, {kResetSize.x - 110, 60}, UiStyle::kTextNormal);
  resetText.text = Tx("QUEST_RESET", "New quests");
  resetText.bold = true;
  resetText.textOutline = UiStyle::kTextOutline;

  // The five quests.
  for (int i = 0; i < kRowCount; ++i) {
    ItemUis& item = _item[static_cast<size_t>(i)];
    const float y = kRowsTop + kRowSize.y / 2 + static_cast<float>(i) * kRowPitch;
    item._box = &_box->Add("_row" + std::to_string(i), {0, y}, kRowSize);
    item._box->fill = UiStyle::kPanelLight;
    item._box->cornerRadius = UiStyle::kCorner;
    const float textLeft = -kRowSize.x / 2 + 30;
    // The text ends before the claim button: it runs from -400 for 570 units to 170, and the
    // button's left edge is at 195.
    const float textWidth = kRowSize.x - kClaimSize.x - 80;
    item._txName = &AddText(*item._box, "_txName", {textLeft + textWidth / 2, -30}, {textWidth, 56},
                            UiStyle::kTextNormal, lanehold::TextAlign::Left);
    item._txProcess = &AddText(*item._box, "_txProcess", {textLeft + 110, 32}, {220, 52},
                               UiStyle::kTextNormal, lanehold::TextAlign::Left);
    item._txProcess->bold = true;
    SetIcon(item._box->Add("_iconGem", {textLeft + 270, 32}, {44, 44}), IconId::Gem);
    item._txGem = &AddText(*item._box, "_txGem", {textLeft + 360, 32}, {140, 52},
                           UiStyle::kTextNormal, lanehold::TextAlign::Left);
    item._txGem->bold = true;
    item._txGem->textColor = UiStyle::kGem;
    item._txGem->textOutline = UiStyle::kTextOutline;
    // The button and the claimed mark share this place, because SetUiItem shows exactly one of
    // them for a quest.
    const Vector2 claimPos{kRowSize.x / 2 - 25 - kClaimSize.x / 2, 0};
    item._btClaim = &AddButton(*item._box, "BtQuestClaim" + std::to_string(i), claimPos, kClaimSize,
                               UiStyle::kButton, [this, i] { BtClaim(i); });
    item._btClaim->text = Tx("QUEST_CLAIM", "Claim");
    item._btClaim->fontSize = UiStyle::kTextLarge;
    item._boxClaimed = &item._box->Add("_boxClaimed", claimPos, kClaimSize);
    SetIcon(item._boxClaimed->Add("_iconTick", {-62, 0}, {52, 52}), IconId::Tick);
    Widget& claimed =
        AddText(*item._boxClaimed, "_txClaimed", {30, 0}, {140, 56}, UiStyle::kTextNormal);
    claimed.text = Tx("QUEST_CLAIMED", "Done");
    claimed.textColor = kCompleteColor;
    claimed.bold = true;
  }

  if (ProgressionEvents::ins != nullptr) {
    // The handler needs no pointer to the popup, since SetUi is static and finds the open instance
    // through ins.
    refresh_ = ProgressionEvents::ins->refresh.Subscribe([](UiRefresh what, int) {
      if (what == UiRefresh::QuestPopup) SetUi();
    });
  }
  // Every advert close ends the wait; a paid one has used up the period's reset by then.
  advert_ = RewardedAdverts::Handle(RewardedAdverts::kQuestGemBox, [this](bool check) {
    // A call with true leaves the wait on, and only the call with false ends it. A closed popup
    // needs no redraw here, as its next opening draws the chest anyway.
    if (check) return;
    _isWaitingAd = false;
    if (IsOpen()) SetUiChest();
  });
  ins = this;
}

PQuestCtr::~PQuestCtr() {
  if (ins == this) ins = nullptr;
}

void PQuestCtr::Show(bool isShow) {
  if (ins == nullptr) return;
  if (isShow) {
    const Quests* quests = Data();
    // Opening is refused while the quests are locked or there are no records; closing skips this
    // check and is passed on to the popup.
    if (quests == nullptr || !quests->IsUnlock) return;
  }
  ins->SetShow(isShow);
}

void PQuestCtr::CallBackWhenShow() {
  SetUiChest();
  SetUiTime();
  for (int i = 0; i < kRowCount; ++i) SetUiItem(i);
}

void PQuestCtr::SetUi() {
  // Callers may ask at any time: without an instance, or with the popup closed, nothing happens,
  // and the next opening reads the records again.
  if (ins == nullptr || !ins->IsOpen()) return;
  ins->CallBackWhenShow();
}

void PQuestCtr::SetUiChest() {
  const Quests* quests = Data();
  if (quests == nullptr) return;
  const Quests::BoxGemManagers& gem = quests->BoxGem;
  for (int i = 0; i < kMilestoneCount; ++i) {
    PointUis& p = _point[static_cast<size_t>(i)];
    p._txGem->text = GemText(gem.GetGemReward(i));
    const int status = gem.GetPointStattus(i);
    // Status 1 is a finished milestone with a full bar and the tick, and status 0 is the current
    // one, outlined and filled by GetValue. Any other status leaves the bar empty, so GetValue
    // matters for the current milestone alone.
    const float fill = status == 1 ? 1.0f : status == 0 ? gem.GetValue() : 0.0f;
    SetBar(*p._value, kPointBar, fill);
    p._iconDone->SetActive(status == 1);
    p._box->outlineWidth = status == 0 ? 4 : 0;
    p._box->outlineColor = UiStyle::kGem;
  }
  // Both conditions are needed: the record allows the reset, and no advert asked for from here is
  // still open. Without the second, the button could be pressed again during the wait.
  _btReset->SetActive(gem.IsCanResetWhithVideo && !_isWaitingAd);
}

void PQuestCtr::SetUiTime() {
  const Quests* quests = Data();
  if (quests == nullptr) return;
  _txTime->text = GroupPageDatas::TimerText(quests->BoxGem.GetSecondsLeft());
}

void PQuestCtr::SetUiItem(int row) {
  ItemUis& item = _item.at(static_cast<size_t>(row));
  const Quests* quests = Data();
  const Quests::BoxQuestManagers::Items* quest =
      quests != nullptr ? quests->BoxQuest.GetQuest(row) : nullptr;
  // A row without a quest is hidden as a whole, so a shorter list shows fewer rows and the code
  // below can rely on the quest.
  item._box->SetActive(quest != nullptr);
  if (quest == nullptr) return;
  const std::string target = FScript::FormatNumber(quest->GetTimes());
  item._txName->text =
      FormatTableText(LocalizationCtr::GetText(quest->GetNameTextKey()), "{0}", target);
  item._txProcess->text = quest->GetStringProces();
  item._txProcess->textColor = quest->IsTaskComplete() ? kCompleteColor : UiStyle::kText;
  item._txGem->text = GemText(quest->GetGem());
  item._btClaim->SetActive(!quest->IsClaim);
  item._boxClaimed->SetActive(quest->IsClaim);
  const bool canClaim = quest->IsCanClaim();
  // An unclaimed quest that cannot be claimed yet keeps its button in view, but grey and without
  // effect.
  item._btClaim->interactable = canClaim;
  item._btClaim->fill = canClaim ? UiStyle::kButton : UiStyle::kButtonOff;
  // Written in both cases, because the same row may show an unclaimed quest after a claimed one
  // and must then lose its fade. Only the row's background fades, not its texts.
  item._box->fill.a = quest->IsClaim ? 0.55f : 1.0f;
}

// Reads the share back from the drawn width: a fill 82 wide in the bar of 164 gives 0.5. A hidden
// fill counts as 0 whatever its width, and an index outside the milestones throws through at().
float PQuestCtr::PointFill(int i) const {
  const Widget& value = *_point.at(static_cast<size_t>(i))._value;
  return value.activeSelf() ? value.size.x / kPointBar.x : 0.0f;
}

void PQuestCtr::BtClaim(int i) {
  Quests* quests = Data();
  Quests::BoxQuestManagers::Items* quest =
      quests != nullptr ? quests->BoxQuest.GetQuest(i) : nullptr;
  // Checked again here instead of relying on the button's state, since BtClaim is public and the
  // records may have changed since the last redraw. A refused claim makes no sound.
  if (quest == nullptr || !quest->IsCanClaim()) return;
  // The rules pay and ask for the redraw.
  quest->SetClaim();
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

void PQuestCtr::BtReset() {
  Quests* quests = Data();
  if (quests == nullptr) return;
  // Without an advert to show the advert layer says why and the button stays.
  if (quests->BoxGem.SetResetWithVideo()) {
    // Set before the redraw, because SetUiChest reads it to hide the button.
    _isWaitingAd = true;
    SetUiChest();
  }
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

}  // namespace lanehold
