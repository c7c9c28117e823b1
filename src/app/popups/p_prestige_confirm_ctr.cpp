/*
 * Asks for a confirmation before a prestige, with the current and next income above two lists of
 * what is lost and what is kept. The lists are fixed tables laid out once by AddColumn, while
 * SetUi fills in the two incomes from PrestigePage. Show opens the popup only when a prestige is
 * possible, and BtConfirm then carries it out through SetLevelUp. Both buttons end by closing the
 * popup, and cancelling changes no progress.
 */
#include "app/popups/p_prestige_confirm_ctr.hpp"

#include <string>

#include "app/audio/audio_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "ui/style/icon_painter.hpp"
#include "ui/style/ui_style.hpp"

namespace lanehold {

using lanehold::Vector2;
using lanehold::Widget;

PPrestigeConfirmCtr* PPrestigeConfirmCtr::ins = nullptr;

namespace {

constexpr Vector2 kBoxSize{940, 1080};
// Y runs from -540 at the top to 540 at the bottom, and most positions below are offsets from this
// edge.
constexpr float kTop = -kBoxSize.y / 2;
constexpr float kColumnWidth = 410;
constexpr float kColumnRow = 58;
constexpr float kColumnHeading = 76;
// Has room for six lines, the length of the longer list: 76 + 6 * 58 + 24 = 448. Both columns use
// it, so the shorter list leaves a blank line at its end. A seventh entry needs this number
// raised.
constexpr float kColumnHeight = kColumnHeading + 6 * kColumnRow + 24;
constexpr Vector2 kButtonSize{370, 130};
constexpr lanehold::Color kLostColor = UiStyle::Hex(0xff8a80);
constexpr lanehold::Color kKeptColor = UiStyle::Hex(0x8ef58a);

// Ids and fallback texts are paired by position, here and in the kept tables. An entry too many
// does not compile, but one too few leaves a null pointer that AddColumn would pass on, so change
// both tables and the count together.
constexpr std::array<const char*, PPrestigeConfirmCtr::kLostCount> kLostIds{
    "PRESTIGE_LOSE_GOLD", "PRESTIGE_LOSE_TROOPS", "PRESTIGE_LOSE_UPGRADES", "PRESTIGE_LOSE_WALL",
    "PRESTIGE_LOSE_STAGE"};
constexpr std::array<const char*, PPrestigeConfirmCtr::kLostCount> kLostTexts{
    "Gold", "Troops", "Battle upgrades", "Wall and tower levels", "Stage (back to 1-1)"};
constexpr std::array<const char*, PPrestigeConfirmCtr::kKeptCount> kKeptIds{
    "PRESTIGE_KEEP_GEMS",  "PRESTIGE_KEEP_RESEARCH", "PRESTIGE_KEEP_TOWERS",
    "PRESTIGE_KEEP_SLOTS", "PRESTIGE_KEEP_SUMMON",   "PRESTIGE_KEEP_PACKS"};
constexpr std::array<const char*, PPrestigeConfirmCtr::kKeptCount> kKeptTexts{
    "Gems", "Research", "Towers built", "Troop slots bought", "Summon level", "Store packs"};

}  // namespace

PPrestigeConfirmCtr::PPrestigeConfirmCtr(lanehold::Engine& engine, Widget& parent)
    : POPUP(engine, "PPrestigeConfirmCtr", parent, kBoxSize) {
  AddTitle(Tx("PRESTIGE_CONFIRM_TITLE", "Prestige now?"));

  Widget& caption =
      AddText(*_box, "_txIncomeCaption", {0, kTop + 170}, {820, 50}, UiStyle::kTextNormal);
  caption.text = Tx("PRESTIGE_CONFIRM_INCOME", "Your lasting gold income");
  caption.textColor = UiStyle::kTextDim;
  Widget& row = _box->Add("_incomeRow", {0, kTop + 265}, {820, 130});
  row.fill = UiStyle::kPanelLight;
  row.cornerRadius = UiStyle::kCorner;
  _txIncomeCurrent = &AddText(row, "_txIncomeCurrent", {-220, 0}, {300, 110}, UiStyle::kTextTitle);
  _txIncomeCurrent->bold = true;
  _txIncomeCurrent->textOutline = UiStyle::kTextOutline;
  Widget& arrow = row.Add("_arrow", {0, 0}, {64, 64});
  // Captures nothing, so the arrow's painting does not depend on the popup's state.
  arrow.paint = [](lanehold::DrawList& list, const lanehold::DrawRect& r, float alpha) {
    PaintIcon(list, IconId::ArrowRight, r, alpha);
  };
  _txIncomeNext = &AddText(row, "_txIncomeNext", {220, 0}, {300, 110}, UiStyle::kTextTitle);
  _txIncomeNext->bold = true;
  _txIncomeNext->textColor = kKeptColor;
  _txIncomeNext->textOutline = UiStyle::kTextOutline;

  // Gives -540 + 360 + 224 = 44, so the columns reach from -180 to 268. The warning below them is
  // centred at 324 and the buttons at 435, which leaves little height to spare.
  const float columnsY = kTop + 360 + kColumnHeight / 2;
  // The centres at -215 and 215 leave a gap of 20 between the two columns, each 410 wide.
  AddColumn(-kColumnWidth / 2 - 10, columnsY, "PRESTIGE_CONFIRM_LOSE", "You lose", kLostColor,
            kLostIds.data(), kLostTexts.data(), kLostCount);
  AddColumn(kColumnWidth / 2 + 10, columnsY, "PRESTIGE_CONFIRM_KEEP", "You keep", kKeptColor,
            kKeptIds.data(), kKeptTexts.data(), kKeptCount);

  Widget& warning = AddText(*_box, "_txWarning", {0, kTop + 360 + kColumnHeight + 56}, {820, 56},
                            UiStyle::kTextNormal);
  warning.text = Tx("PRESTIGE_CONFIRM_WARNING", "This cannot be undone.");
  warning.textColor = kLostColor;
  warning.bold = true;

  const float buttonsY = kBoxSize.y / 2 - 40 - kButtonSize.y / 2;
  _btCancel = &AddButton(*_box, "BtPrestigeCancel", {-kButtonSize.x / 2 - 20, buttonsY},
                         kButtonSize, UiStyle::kButtonBlue, [this] { BtCancel(); });
  _btCancel->text = Tx("PRESTIGE_CONFIRM_CANCEL", "Cancel");
  _btCancel->fontSize = UiStyle::kTextLarge;
  _btConfirm = &AddButton(*_box, "BtPrestigeConfirm", {kButtonSize.x / 2 + 20, buttonsY},
                          kButtonSize, UiStyle::kButton, [this] { BtConfirm(); });
  _btConfirm->text = Tx("PRESTIGE_CONFIRM_OK", "Prestige");
  _btConfirm->fontSize = UiStyle::kTextLarge;
  ins = this;
}

// Clears ins only if it still points here, so destroying an old popup does not unregister a newer
// one.
PPrestigeConfirmCtr::~PPrestigeConfirmCtr() {
  if (ins == this) ins = nullptr;
}

// Reads `count` entries from both arrays, which must be at least that long. Each id serves both as
// the widget's name and as the key of its text.
void PPrestigeConfirmCtr::AddColumn(float x, float y, const char* headingId, const char* heading,
                                    lanehold::Color headingColor, const char* const* ids,
                                    const char* const* texts, int count) {
  Widget& column =
      _box->Add(std::string("_column_") + headingId, {x, y}, {kColumnWidth, kColumnHeight});
  column.fill = UiStyle::kPanelLight;
  column.cornerRadius = UiStyle::kCorner;
  const float top = -kColumnHeight / 2;
  Widget& title = AddText(column, "_txHeading", {0, top + kColumnHeading / 2 + 6},
                          {kColumnWidth - 40, 60}, UiStyle::kTextLarge);
  title.text = Tx(headingId, heading);
  title.textColor = headingColor;
  title.bold = true;
  for (int i = 0; i < count; ++i) {
    // The half step centres a line in its slot: with a top of -224 the first line is at -224 + 76
    // + 12 + 29 = -107 and the sixth at 183, which ends within the column's lower edge at 224.
    const float rowY = top + kColumnHeading + 12 + kColumnRow * (static_cast<float>(i) + 0.5f);
    Widget& line = AddText(column, ids[i], {10, rowY}, {kColumnWidth - 60, kColumnRow - 6},
                           UiStyle::kTextSmall, lanehold::TextAlign::Left);
    line.text = Tx(ids[i], texts[i]);
    // The dot ends at -177 and the text starts at -165, so a long line does not run into it.
    Widget& dot = column.Add("_dot", {-kColumnWidth / 2 + 22, rowY}, {12, 12});
    dot.fill = headingColor;
    dot.cornerRadius = 6;
  }
}

void PPrestigeConfirmCtr::Show(bool isShow) {
  if (ins == nullptr) return;
  // Only opening is tested. Closing goes through even if a prestige is no longer possible, as is
  // likely right after one was confirmed.
  if (isShow && (DTCtr::ins == nullptr || !DTCtr::GD().PrestigePage.CheckIsCanUpgrade())) return;
  ins->SetShow(isShow);
}

// Without progression data the two texts keep what they showed before.
void PPrestigeConfirmCtr::SetUi() {
  if (DTCtr::ins == nullptr) return;
  const auto& prestige = DTCtr::GD().PrestigePage;
  _txIncomeCurrent->text = prestige.GetTxIncomeCurrent();
  _txIncomeNext->text = prestige.GetTxIncomeNext();
}

void PPrestigeConfirmCtr::BtConfirm() {
  // The prestige is carried out before the close is requested, so it does not depend on how long
  // the closing takes. Without progression data the button only closes the popup.
  if (DTCtr::ins != nullptr) DTCtr::GD().PrestigePage.SetLevelUp();
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
  CloseWhenReady();
}

void PPrestigeConfirmCtr::BtCancel() {
  CloseWhenReady();
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

}  // namespace lanehold
