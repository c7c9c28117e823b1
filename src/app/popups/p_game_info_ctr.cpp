/*
 * Fills a card with the player's name and nine values from the game data. The constructor builds
 * the rows once with their fixed labels; each opening runs SetUi, which takes the texts from
 * Values and writes them row by row. Labels and values meet only by index, so kLabels and Values
 * must keep the same order. The name comes from the backend object and can be redrawn alone
 * through SetName.
 */
#include "app/popups/p_game_info_ctr.hpp"

#include <fmt/format.h>

#include <string_view>

#include "app/audio/audio_ctr.hpp"
#include "app/popups/p_rename_ctr.hpp"
#include "app/shell/localization_ctr.hpp"
#include "online/playfab_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "ui/style/ui_style.hpp"
#include "util/f_script.hpp"
#include "util/table_text_format.hpp"

namespace lanehold {

using lanehold::Vector2;
using lanehold::Widget;

PGameInfoCtr* PGameInfoCtr::ins = nullptr;

namespace {

constexpr Vector2 kBoxSize{900, 1160};
constexpr float kRowHeight = 96;
// Centre of the first row. The ninth lands at -250 + 8 * 96 = 518 with its lower edge at 561,
// within the box edge at 580.
constexpr float kRowsTop = -250;

struct Label {
  const char* id;
  const char* fallback;
};
// A shorter list would still compile and leave null ids at the end, so add a label whenever
// kValueCount grows.
constexpr std::array<Label, PGameInfoCtr::kValueCount> kLabels{{
    {"GAMEINFO_START", "Playing since"},
    {"GAMEINFO_STAGE", "Stage"},
    {"GAMEINFO_KILLS", "Enemies defeated"},
    {"GAMEINFO_PRESTIGE", "Prestiges"},
    {"GAMEINFO_UPGRADES", "Battle upgrades"},
    {"GAMEINFO_SUMMONS", "Troops summoned"},
    {"GAMEINFO_SUMMON_LEVEL", "Summon level"},
    {"GAMEINFO_INCOME", "Gold income"},
    {"GAMEINFO_RESEARCH", "Research done"},
}};

// A table text with one argument; a text whose placeholders do not fit is shown as it is.
template <class T>
std::string FormatText(std::string_view id, const T& arg) {
  return FormatTableText(LocalizationCtr::GetText(id), "", arg);
}

}  // namespace

PGameInfoCtr::PGameInfoCtr(lanehold::Engine& engine, Widget& parent)
    : POPUP(engine, "PGameInfoCtr", parent, kBoxSize) {
  AddTitle(Tx("GAMEINFO_TITLE", "Player info"));

  Widget& nameRow = _box->Add("_nameRow", {0, -kBoxSize.y / 2 + 210}, {820, 110});
  nameRow.fill = UiStyle::kPanelLight;
  nameRow.cornerRadius = UiStyle::kCorner;
  _txName = &AddText(nameRow, "_txName", {-90, 0}, {600, 90}, UiStyle::kTextLarge,
                     lanehold::TextAlign::Left);
  _txName->bold = true;
  _btRename = &AddButton(nameRow, "_btRename", {300, 0}, {200, 84}, UiStyle::kButtonBlue,
                         [this] { BtRename(); });
  _btRename->fontSize = UiStyle::kTextSmall;

  for (int i = 0; i < kValueCount; ++i) {
    const float y = kRowsTop + static_cast<float>(i) * kRowHeight;
    Widget& row = _box->Add("_row" + std::to_string(i), {0, y}, {820, kRowHeight - 10});
    // Only even rows get a panel, which gives the stripes.
    if (i % 2 == 0) {
      row.fill = UiStyle::kPanelLight;
      row.cornerRadius = UiStyle::kCorner;
    }
    Widget& label = AddText(row, "_txLabel", {-180, 0}, {420, 70}, UiStyle::kTextNormal,
                            lanehold::TextAlign::Left);
    label.textColor = UiStyle::kTextDim;
    label.text = Tx(kLabels[static_cast<size_t>(i)].id, kLabels[static_cast<size_t>(i)].fallback);
    _txValue[static_cast<size_t>(i)] = &AddText(row, "_txValue", {200, 0}, {380, 70},
                                                UiStyle::kTextNormal, lanehold::TextAlign::Right);
    _txValue[static_cast<size_t>(i)]->bold = true;
  }
  // Registered last, when all nine value widgets exist for SetUi to write through.
  ins = this;
}

PGameInfoCtr::~PGameInfoCtr() {
  if (ins == this) ins = nullptr;
}

void PGameInfoCtr::Show(bool isShow) {
  if (ins != nullptr) ins->SetShow(isShow);
}

std::string PGameInfoCtr::DisplayName() {
  return PlayfabCtr::ins != nullptr ? PlayfabCtr::ins->PLAYERNAME : std::string();
}

std::array<std::string, PGameInfoCtr::kValueCount> PGameInfoCtr::Values() {
  std::array<std::string, kValueCount> v{};
  // Without game data nine empty strings come back, so SetUi blanks the rows.
  if (DTCtr::ins == nullptr) return v;
  const ClientDatas::GameDatas& gd = DTCtr::GD();
  const auto& stats = gd.Statistical;
  const auto& stage = gd.BattlePage.StageManager;
  v[0] = stats.GetStartTime();
  // Both parts are stored from 0: stage 2 and level 4 show as "3-5".
  v[1] = fmt::format("{0}-{1}", stage.StageCurrent + 1, stage.LevelCurrent + 1);
  v[2] = FScript::FormatNumber(static_cast<double>(stats.EnemyKillCount), 3, -1);
  // The level runs one ahead of the prestiges shown: level 1 gives 0, level 4 gives 3.
  v[3] = FormatText("tx198", gd.PrestigePage.Level - 1);
  v[4] = FormatText("tx198", stats.UpgradeCount);
  v[5] = FScript::FormatNumber(static_cast<double>(stats.ArmyTroopsSummonCount), 3, -1);
  // Levels are stored from 0 and shown from 1.
  v[6] = FScript::FormatNumber(gd.ArmyPage.ArmyTroopsManager.SummonManager.Level + 1, 3, -1);
  // The shortest form that reads back as the same float ("1.5", "3").
  v[7] = fmt::format("{}", gd.BattlePage.GetIncome());
  v[8] = std::to_string(stats.ResearchCount);
  return v;
}

void PGameInfoCtr::SetUi() {
  if (ins == nullptr) return;
  // The name does not depend on the game data, so it is drawn even when Values returns blanks.
  SetName();
  const auto values = Values();
  for (size_t i = 0; i < values.size(); ++i) ins->_txValue[i]->text = values[i];
  ins->_btRename->text = Tx("GAMEINFO_RENAME", "Rename");
}

void PGameInfoCtr::SetName() {
  if (ins != nullptr) ins->_txName->text = DisplayName();
}

void PGameInfoCtr::BtRename() {
  // The card is not closed here; the new name reaches it through SetName.
  PRenameCtr::Show(true);
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

}  // namespace lanehold
