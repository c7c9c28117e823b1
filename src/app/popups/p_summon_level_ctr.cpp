/*
 * Shows the summon odds of one level at a time and lets the arrows step through the levels. The
 * constructor builds five fixed rows, one per rarity, and keeps their value texts in _txRate.
 * SetUi sets _level from the player's summon level each time the card is shown, SetChangeLevel
 * moves it by one, and both end in SetText, which redraws from _level. The player's own level is
 * read and not written here.
 */
#include "app/popups/p_summon_level_ctr.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "ui/style/ui_style.hpp"
#include "util/game_string_tables.hpp"
#include "util/table_text_format.hpp"

namespace lanehold {

using lanehold::Vector2;
using lanehold::Widget;

PSummonLevelCtr* PSummonLevelCtr::ins = nullptr;

namespace {

constexpr Vector2 kBoxSize{860, 1020};
constexpr float kRowHeight = 110;
// Rows are centred 110 apart from here: -140, -30, 80, 190 and 300. The last ends at 348, above
// the hint, whose top is at 365.
constexpr float kRowsTop = -140;
constexpr float kArrowSize = 110;

// A weight of 0 shows in the first colour, a weight that can come out in the second.
constexpr lanehold::Color kColorNone = UiStyle::kTextDim;
constexpr lanehold::Color kColorSome = UiStyle::Hex(0x7ee081);

// The look of one rarity row. The constructor picks the entry by row number while SetText picks
// the value text by enum value, so a label out of order would stand beside another rarity's odds.
struct RarityLabel {
  const char* id;
  const char* fallback;
  lanehold::Color tint;
};
// In the order of ArmyTroopsRarity.
constexpr std::array<RarityLabel, PSummonLevelCtr::kRarityCount> kRarityLabels{{
    {"tx106", "Common", UiStyle::Hex(0x9aa3b2)},
    {"tx107", "Rare", UiStyle::Hex(0x3b82d6)},
    {"tx108", "Epic", UiStyle::Hex(0xa855f7)},
    {"tx109", "Legendary", UiStyle::Hex(0xf59e0b)},
    {"tx110", "Mythical", UiStyle::Hex(0xef4444)},
}};

// A weight in percent with at most two decimals and no trailing zeros.
std::string WeightText(float weight) {
  // Two decimals are always written first, so the stripping below meets the decimal point and
  // stops there: 12.50 becomes 12.5, 100.00 becomes 100 and 0.00 becomes 0. Whole-number zeros are
  // never reached.
  std::string number = fmt::format("{:.2f}", static_cast<double>(weight));
  while (number.back() == '0') number.pop_back();
  if (number.back() == '.') number.pop_back();
  return FormatTableText(GameStringTables::strCommons["{0}%"], "{0}%", number);
}

}  // namespace

PSummonLevelCtr::PSummonLevelCtr(lanehold::Engine& engine, Widget& parent)
    : POPUP(engine, "PSummonLevelCtr", parent, kBoxSize) {
  AddTitle(Tx("SUMMON_RATES_TITLE", "Summon odds"));

  Widget& levelRow = _box->Add("_levelRow", {0, -kBoxSize.y / 2 + 230}, {760, 130});
  levelRow.fill = UiStyle::kPanelLight;
  levelRow.cornerRadius = UiStyle::kCorner;
  _btLeft = &AddButton(levelRow, "_btLeft", {-300, 0}, {kArrowSize, kArrowSize},
                       UiStyle::kButtonBlue, [this] { SetChangeLevel(true); });
  _btLeft->text = "<";
  _btLeft->fontSize = UiStyle::kTextTitle;
  _btRight = &AddButton(levelRow, "_btRight", {300, 0}, {kArrowSize, kArrowSize},
                        UiStyle::kButtonBlue, [this] { SetChangeLevel(false); });
  _btRight->text = ">";
  _btRight->fontSize = UiStyle::kTextTitle;
  // 440 wide, so it ends at 220 on each side, clear of the arrows, whose inner edges are at 245.
  _txLevel = &AddText(levelRow, "_txLevel", {0, 0}, {440, 100}, UiStyle::kTextTitle);
  _txLevel->bold = true;

  for (int i = 0; i < kRarityCount; ++i) {
    const auto& label = kRarityLabels[static_cast<size_t>(i)];
    const float y = kRowsTop + static_cast<float>(i) * kRowHeight;
    Widget& row = _box->Add("_row" + std::to_string(i), {0, y}, {760, kRowHeight - 14});
    row.fill = UiStyle::kPanelLight;
    row.cornerRadius = UiStyle::kCorner;
    Widget& mark = row.Add("_mark", {-350, 0}, {24, kRowHeight - 40});
    mark.fill = label.tint;
    mark.cornerRadius = 8;
    Widget& name = AddText(row, "_txName", {-110, 0}, {420, 70}, UiStyle::kTextNormal,
                           lanehold::TextAlign::Left);
    name.text = Tx(label.id, label.fallback);
    name.textColor = label.tint;
    name.bold = true;
    // Stored by row number, which must equal the rarity's enum value for SetText and RateText to
    // find it.
    _txRate[static_cast<size_t>(i)] = &AddText(row, "_txRate", {220, 0}, {260, 70},
                                               UiStyle::kTextLarge, lanehold::TextAlign::Right);
    _txRate[static_cast<size_t>(i)]->bold = true;
  }

  Widget& hint = AddText(*_box, "_txHint", {0, kBoxSize.y / 2 - 110}, {760, 70},
                         UiStyle::kTextSmall);
  hint.text = Tx("SUMMON_RATES_HINT", "Every summon raises the summon level");
  hint.textColor = UiStyle::kTextDim;
  ins = this;
}

PSummonLevelCtr::~PSummonLevelCtr() {
  // Leaves ins alone when a later popup has registered itself.
  if (ins == this) ins = nullptr;
}

void PSummonLevelCtr::Show(bool isShow) {
  if (ins != nullptr) ins->SetShow(isShow);
}

void PSummonLevelCtr::CallBackWhenShow() {
  SetUi();
}

// Restarts browsing at the player's level, dropping where the arrows had got to. Without a DTCtr
// it falls back to 0, and a stored level above 30 is shown as the last one.
void PSummonLevelCtr::SetUi() {
  const int level =
      DTCtr::ins != nullptr ? DTCtr::GD().ArmyPage.ArmyTroopsManager.SummonManager.Level : 0;
  _level = std::clamp(level, 0, kLastLevel);
  SetText();
}

void PSummonLevelCtr::SetChangeLevel(bool isLeftArrow) {
  // Clamping makes a step past either end a plain redraw, even if the call does not come from an
  // arrow.
  _level = std::clamp(_level + (isLeftArrow ? -1 : 1), 0, kLastLevel);
  SetText();
}

void PSummonLevelCtr::SetText() {
  // Levels count from 0 inside and from 1 on screen, so _level 0 reads as 1 and 30 as 31.
  _txLevel->text =
      FormatTableText(GameStringTables::strCommons["lvl.{0}"], "lvl.{0}", _level + 1);
  for (const ArmyTroopsRarity rarity : lanehold::AllValues<ArmyTroopsRarity>()) {
    // Asks for the browsed level's weight, not the player's; with no data loaded each rarity shows
    // 0.
    const float weight =
        DTCtr::ins != nullptr
            ? DTCtr::GD().ArmyPage.ArmyTroopsManager.SummonManager.GetSummonRates(rarity, _level)
            : 0.0f;
    Widget& text = *_txRate[static_cast<size_t>(rarity)];
    text.text = WeightText(weight);
    // Judged on the raw weight, not the rounded text: 0.004 prints as 0 but still gets the colour
    // of a weight that can come out.
    text.textColor = weight > 0 ? kColorSome : kColorNone;
  }
  // At the first and last level the arrow that leads nowhere disappears.
  _btLeft->SetActive(_level > 0);
  _btRight->SetActive(_level < kLastLevel);
}

}  // namespace lanehold
