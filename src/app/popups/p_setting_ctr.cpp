/*
 * Runs the settings window: switches, language, player id, save export and import, and a hidden
 * developer panel. The constructor lays out the widgets mostly without text, and SetUi fills in
 * the texts and looks from the stored settings, again after a language change. Handlers change the
 * setting first and then redraw from it. Reset and import both end the app after a delay and share
 * lockTime, so that one cannot start while the other runs. An import takes two steps: BtImportSave
 * checks a file and asks, ImportPendingSave replaces the save.
 */
#include "app/popups/p_setting_ctr.hpp"

#include <fmt/format.h>

#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "app/audio/audio_ctr.hpp"
#include "app/feedback/quick_noti_on_screen.hpp"
#include "app/popups/p_confirm_ctr.hpp"
#include "app/popups/p_game_info_ctr.hpp"
#include "app/shell/g_ctr.hpp"
#include "app/shell/m_ctr.hpp"
#include "battle/main_games_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/save_export.hpp"
#include "state/save_file_store.hpp"
#include "ui/style/icon_painter.hpp"
#include "ui/style/ui_style.hpp"
#include "util/f_script.hpp"
#include "util/log.hpp"
#include "util/table_text_format.hpp"
#include "version.hpp"

namespace lanehold {

using lanehold::Color;
using lanehold::DrawList;
using lanehold::DrawRect;
using lanehold::Vector2;
using lanehold::Widget;

PSettingCtr* PSettingCtr::ins = nullptr;
// Counts presses on the hidden button. Closing the popup does not reset it, so presses add up over
// several openings.
int PSettingCtr::_nUnlockBoxDel = 0;
bool PSettingCtr::isUnlockAll = false;
// Set once a reset or an import is on its way. Only a failed import, or a new popup, clears it.
bool PSettingCtr::lockTime = false;

// Indexed by the state of the switch: 0 is off, 1 is on. Each entry holds the fill, the text id
// and the fallback text.
const std::array<PSettingCtr::SwitchLook, 2> PSettingCtr::_sprBtSetting{{
    {UiStyle::kButtonOff, "SETTINGS_OFF", "OFF"},
    {UiStyle::kButton, "SETTINGS_ON", "ON"},
}};
// Two pairs: entries 0 and 1 are the left arrow disabled and enabled, 2 and 3 the right arrow in
// the same order.
const std::array<Color, 4> PSettingCtr::_sprBtArrow{
    {UiStyle::kButtonOff, UiStyle::kButtonBlue, UiStyle::kButtonOff, UiStyle::kButtonBlue}};

namespace {

constexpr Vector2 kBoxSize{900, 1320};
constexpr float kRowWidth = 800;
constexpr float kRowHeight = 104;
constexpr float kRowsTop = -440;
constexpr float kRowStep = 118;
constexpr Vector2 kSwitchSize{190, 80};
constexpr Vector2 kArrowSize{84, 80};
constexpr Vector2 kBoxDevSize{900, 330};
// The box moves up by this much while the developer panel hangs under it, so that the two
// stay centred on the screen together.
constexpr float kBoxDevLift = (kBoxDevSize.y + 30) / 2;

struct Label {
  const char* id;
  const char* fallback;
};
constexpr std::array<Label, 4> kRowLabels{{
    {"SETTINGS_MUSIC", "Music"},
    {"SETTINGS_SOUND", "Sound"},
    {"SETTINGS_VIBRATION", "Vibration"},
    {"SETTINGS_LANGUAGE", "Language"},
}};

// The centre of a row, measured from the centre of the box with y growing downwards. Row 0 lies at
// -440 and row 3 at -86. Row 4 would be at 32 and serves as the starting point for the button
// groups below the rows.
float RowY(int row) {
  return kRowsTop + static_cast<float>(row) * kRowStep;
}

// An arrow icon that fades while its button is disabled.
void PaintArrow(Widget& button, IconId icon, const bool& enabled) {
  // The flag is captured by reference so that the icon follows later changes without being set up
  // again. It must therefore outlive the button's painting; the constructor passes members of the
  // popup, and a temporary would dangle. The padding comes from the height: at 84 by 80 it is 17.6
  // a side, which leaves 48.8 by 44.8 for the icon.
  button.paint = [icon, &enabled](DrawList& list, const DrawRect& r, float alpha) {
    const float pad = r.h * 0.22f;
    PaintIcon(list, icon, {r.x + pad, r.y + pad, r.w - 2 * pad, r.h - 2 * pad},
              enabled ? alpha : alpha * 0.45f);
  };
}

}  // namespace

PSettingCtr::PSettingCtr(lanehold::Engine& engine, Widget& parent, lanehold::Clipboard& clipboard,
                         lanehold::AppQuit& appQuit)
    : POPUP(engine, "PSettingCtr", parent, kBoxSize), clipboard_(clipboard), appQuit_(appQuit) {
  // One settings popup per run: the counters of the run start here.
  _nUnlockBoxDel = 0;
  isUnlockAll = false;
  lockTime = false;
  // Named for scripts that drive the window by widget names (every popup has a _btClosed).
  _btClosed->node().name = "_btSettingBack";

  _txTitle = &AddTitle("Settings");

  // The switches and the language, one row each.
  std::array<Widget*, 4> rows{};
  // The row index ties three things together: the label from kRowLabels, the place from RowY and
  // the control added below. Reordering the rows means changing all of them.
  for (size_t row = 0; row < rows.size(); ++row) {
    Widget& r = _box->Add("_row" + std::to_string(row), {0, RowY(static_cast<int>(row))},
                          {kRowWidth, kRowHeight});
    r.fill = UiStyle::kPanelLight;
    r.cornerRadius = UiStyle::kCorner;
    _txLabels[row] = &AddText(r, "_txLabel", {-170, 0}, {420, 80}, UiStyle::kTextNormal,
                              lanehold::TextAlign::Left);
    rows[row] = &r;
  }
  // Leaves 16 between the switch and the right edge of the row: 400 - 95 - 16 = 289. The switches
  // get no fill here, as SetUiSwitch sets it according to their state.
  const float switchX = kRowWidth / 2 - kSwitchSize.x / 2 - 16;
  _btMusic = &AddButton(*rows[0], "_btMusic", {switchX, 0}, kSwitchSize, {},
                        [this] { BtSetOnOffMusic(); });
  _btSound = &AddButton(*rows[1], "_btSound", {switchX, 0}, kSwitchSize, {},
                        [this] { BtSetOnOffSound(); });
  _btVibrate = &AddButton(*rows[2], "_btVibrate", {switchX, 0}, kSwitchSize, {},
                          [this] { BtSetOnOffVibrate(); });
  // A radius of half the height gives the switches fully round ends.
  for (Widget* b : {_btMusic, _btSound, _btVibrate}) b->cornerRadius = kSwitchSize.y / 2;

  // Language: ‹ name ›, right-aligned like the switches.
  Widget& languageRow = *rows[3];
  const float rightX = kRowWidth / 2 - kArrowSize.x / 2 - 16;
  // Keeps 220 free between the arrows for the name of the language. The right arrow is centred at
  // 342 and the left one at 342 - 84 - 220 = 38; the text, 210 wide, sits midway at 190.
  const float leftX = rightX - kArrowSize.x - 220;
  _btArrowLeft = &AddButton(languageRow, "_btArrowLeft", {leftX, 0}, kArrowSize, {},
                            [this] { BtSetChangeLocalization(true); });
  _btArrowRight = &AddButton(languageRow, "_btArrowRight", {rightX, 0}, kArrowSize, {},
                             [this] { BtSetChangeLocalization(false); });
  PaintArrow(*_btArrowLeft, IconId::ArrowLeft, arrowLeftEnabled_);
  PaintArrow(*_btArrowRight, IconId::ArrowRight, arrowRightEnabled_);
  _txLanguage = &AddText(languageRow, "_txLanguage", {(leftX + rightX) / 2, 0}, {210, 80},
                         UiStyle::kTextNormal);
  _txLanguage->bold = true;

  // The player card and copying the id.
  _groupButtom = &_box->Add("_groupButtom", {0, RowY(4) + 30}, {kRowWidth, 130});
  _btGameInfo = &AddButton(*_groupButtom, "_btGameInfo", {-205, 0}, {380, 124},
                           UiStyle::kButtonBlue, [this] { BtGameInfo(); });
  _btGetId = &AddButton(*_groupButtom, "_btGetId", {205, 0}, {380, 124}, UiStyle::kButtonBlue,
                        [this] { BtGetId(); });

  // Save export and import, and what they did.
  Widget& saveGroup =
      _box->Add("_groupSave", {0, _groupButtom->Position().y + 150}, {kRowWidth, 110});
  _btExportSave = &AddButton(saveGroup, "_btExportSave", {-205, 0}, {380, 104},
                             UiStyle::kButtonBlue, [this] { BtExportSave(); });
  _btImportSave = &AddButton(saveGroup, "_btImportSave", {205, 0}, {380, 104}, UiStyle::kButtonBlue,
                             [this] { BtImportSave(); });
  // Up to three lines: what happened, and why.
  _txSaveStatus = &AddText(*_box, "_txSaveStatus", {0, saveGroup.Position().y + 125},
                           {kRowWidth, 120}, UiStyle::kTextSmall);
  _txSaveStatus->textColor = UiStyle::kTextDim;

  _txId =
      &AddText(*_box, "_txId", {0, kBoxSize.y / 2 - 200}, {kRowWidth, 64}, UiStyle::kTextNormal);
  _txVer =
      &AddText(*_box, "_txVer", {0, kBoxSize.y / 2 - 120}, {kRowWidth, 56}, UiStyle::kTextSmall);
  _txVer->textColor = UiStyle::kTextDim;
  // The hidden button lies over the version line and looks like nothing.
  _btHidenShowBoxDev = &AddButton(*_box, "_btHidenShowBoxDev", _txVer->Position(), {420, 80}, {},
                                  [this] { SetShowBoxDev(); });
  _btHidenShowBoxDev->fill = Color{0, 0, 0, 0};

  // The developer panel hangs under the box; its first five children are its buttons.
  _boxDev = &_box->Add("_boxDev", {0, kBoxSize.y / 2 + 30 + kBoxDevSize.y / 2}, kBoxDevSize);
  _boxDev->fill = UiStyle::kPanel;
  _boxDev->cornerRadius = UiStyle::kCorner * 1.5f;
  // Presses between its buttons stay in the panel instead of closing the popup.
  _boxDev->raycastTarget = true;
  const Vector2 devButton{264, 100};
  // BoxDevButton finds these by position, so the order of the calls counts: 0 unlocks all, 1
  // resets, 2 to 4 grant coins, gold and gems. Anything else in the panel has to be added after
  // them, as the label is.
  AddButton(*_boxDev, "_btUnlockAll", {-200, -55}, {380, 100}, UiStyle::kButton,
            [this] { BtSetUnlockAll(); });
  AddButton(*_boxDev, "_btReset", {200, -55}, {380, 100}, UiStyle::kRed, [this] { BtReset(); });
  AddButton(*_boxDev, "_btHackCoin", {-280, 80}, devButton, UiStyle::kButtonBlue,
            [this] { BtHackCoin(); });
  AddButton(*_boxDev, "_btHackGold", {0, 80}, devButton, UiStyle::kButtonBlue,
            [this] { BtHackGold(); });
  AddButton(*_boxDev, "_btHackGem", {280, 80}, devButton, UiStyle::kButtonBlue,
            [this] { BtHackGem(); });
  BoxDevButton(2).textColor = UiStyle::kCoin;
  BoxDevButton(3).textColor = UiStyle::kGold;
  BoxDevButton(4).textColor = UiStyle::kGem;
  for (int i = 2; i < 5; ++i) BoxDevButton(i).fontSize = UiStyle::kTextSmall;
  // The label straddles the upper edge of the panel: its centre is at -167, the edge at -165.
  _txBoxDev =
      &AddText(*_boxDev, "_txBoxDev", {0, -kBoxDevSize.y / 2 - 2}, {300, 40}, UiStyle::kTextSmall);
  _txBoxDev->fill = UiStyle::kRed;
  _txBoxDev->cornerRadius = 20;
  _txBoxDev->bold = true;
  _boxDev->SetActive(false);

  ins = this;
}

PSettingCtr::~PSettingCtr() {
  // The delayed steps of the reset and the import capture this, so they must not run once the
  // popup is gone.
  engine_.StopAllSequences(node());
  if (ins == this) ins = nullptr;
}

void PSettingCtr::Show(bool isShow) {
  if (ins != nullptr) ins->SetShow(isShow);
}

// Rewrites every text and look of the window from the current language and settings. It can run at
// any time and copes with a missing DTCtr: the id is then left blank and the switches show on.
void PSettingCtr::SetUi() {
  _txTitle->text = Tx("SETTINGS_TITLE", "Settings");
  for (size_t i = 0; i < _txLabels.size(); ++i) {
    _txLabels[i]->text = Tx(kRowLabels[i].id, kRowLabels[i].fallback);
  }
  _btGameInfo->text = Tx("SETTINGS_PLAYER_INFO", "Player info");
  _btGetId->text = Tx("SETTINGS_COPY_ID", "Copy ID");
  _btExportSave->text = Tx("SETTINGS_EXPORT_SAVE", "Export save");
  _btImportSave->text = Tx("SETTINGS_IMPORT_SAVE", "Import save");
  _txLanguage->text = Tx("SETTINGS_LANGUAGE_NAME", "English");
  _txBoxDev->text = Tx("SETTINGS_DEVELOPER", "Developer");
  BoxDevButton(0).text = Tx("SETTINGS_UNLOCK_ALL", "Unlock all");
  BoxDevButton(1).text = Tx("SETTINGS_RESET", "Reset");
  // Puts the amount into the {0} of the translated text. The amounts are the same fields the grant
  // buttons hand out, so label and grant stay in step.
  const auto grant = [](const char* id, const char* fallback, float amount) {
    return FormatTableText(Tx(id, fallback), fallback, FScript::FormatNumber(amount, 3, -1));
  };
  BoxDevButton(2).text = grant("SETTINGS_GRANT_COINS", "+{0} coins", _coin);
  BoxDevButton(3).text = grant("SETTINGS_GRANT_GOLD", "+{0} gold", _gold);
  BoxDevButton(4).text = grant("SETTINGS_GRANT_GEMS", "+{0} gems", _gem);

  _txVer->text = fmt::format("ver: {0}", lanehold::kVersion);
  _txId->text =
      fmt::format("ID: {0}", DTCtr::ins != nullptr ? DTCtr::GS().GS_UserProfile.PlayerId : "");
  SetUiBtMusic();
  SetUiBtSound();
  SetUiBtVirate();
  SetUiBtArrow();
}

void PSettingCtr::SetUiSwitch(Widget& button, bool isOn) {
  const SwitchLook& look = _sprBtSetting[isOn ? 1 : 0];
  button.fill = look.fill;
  button.text = Tx(look.textId, look.fallback);
}

void PSettingCtr::SetUiBtMusic() {
  SetUiSwitch(*_btMusic, DTCtr::ins == nullptr || DTCtr::GS().IsOnMusic);
}
void PSettingCtr::SetUiBtSound() {
  SetUiSwitch(*_btSound, DTCtr::ins == nullptr || DTCtr::GS().IsOnSound);
}
void PSettingCtr::SetUiBtVirate() {
  SetUiSwitch(*_btVibrate, DTCtr::ins == nullptr || DTCtr::GS().IsOnVibrate);
}

// Language ids run from 0 to LanguageCount() - 1. With three languages, id 0 disables the left
// arrow, id 2 the right one, and id 1 neither. The flags set here are the ones the arrow icons
// read while painting.
void PSettingCtr::SetUiBtArrow() {
  const int id = DTCtr::ins != nullptr ? DTCtr::GS().IdLanguage : 0;
  // A disabled arrow still takes presses: they change nothing (but save the settings).
  arrowLeftEnabled_ = id > 0;
  arrowRightEnabled_ = id < DTCtr::LanguageCount() - 1;
  _btArrowLeft->fill = _sprBtArrow[arrowLeftEnabled_ ? 1 : 0];
  _btArrowRight->fill = _sprBtArrow[arrowRightEnabled_ ? 3 : 2];
}

void PSettingCtr::BtSetOnOffMusic() {
  DTCtr::GS().SetOnOffMusic();
  SetUiBtMusic();
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

void PSettingCtr::BtSetOnOffSound() {
  DTCtr::GS().SetOnOffSound();
  SetUiBtSound();
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

void PSettingCtr::BtSetOnOffVibrate() {
  DTCtr::GS().SetOnOffVibrate();
  SetUiBtVirate();
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

void PSettingCtr::BtGameInfo() {
  PGameInfoCtr::Show(true);
  CloseWhenReady();
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

void PSettingCtr::BtSetChangeLocalization(bool isArrowLeft) {
  DTCtr::GS().SetChangeLocalization(isArrowLeft);
  // Every text of the popup follows the language, not only the arrows.
  SetUi();
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

void PSettingCtr::BtGetId() {
  const std::string& id = DTCtr::GS().GS_UserProfile.PlayerId;
  if (!clipboard_.SetText(id)) lanehold::log::Warning("the player id could not be copied");
  QuickNotiOnScreen::Show(6, 0);
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

void PSettingCtr::BtBack() {
  // During a started battle, going back also lifts the pause and the mute, so that play goes on
  // once the window is left.
  if (MainGamesCtr::ins != nullptr && MainGamesCtr::ins->IsStarted()) {
    MCtr::SetGamePause(false);
    AudioCtr::SetMute(false);
  }
  POPUP::BtBack();
}

void PSettingCtr::SetShowBoxDev() {
  ++_nUnlockBoxDel;
  // From the required number of presses on this stays true, so further presses do not hide the
  // panel again.
  const bool show = _nUnlockBoxDel >= kTapsToShowBoxDev;
  // Nothing to do unless the panel changes state; the box is moved only together with it.
  if (show == _boxDev->activeSelf()) return;
  _boxDev->SetActive(show);
  _box->SetPosition({0, show ? -kBoxDevLift : 0});
}

void PSettingCtr::BtSetUnlockAll() {
  // Remains set after the window closes, for as long as this popup exists.
  isUnlockAll = true;
  if (GCtr::ins != nullptr) GCtr::ins->CheckUnlockFunctions(true);
  CloseWhenReady();
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

void PSettingCtr::BtReset() {
  // A second press while the first one runs would only reset twice.
  if (lockTime) return;
  lockTime = true;
  if (MCtr::ins != nullptr) MCtr::ins->isResetInProgress = true;
  // The delay below counts game time, so a pause left on would hold back the reset and the quit.
  MCtr::SetGamePause(false);
  AudioCtr::SetMute(false);
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
  engine_.DelayedCall(node(), kQuitDelaySeconds, lanehold::TimeKind::Game, [this] {
    // Stopped first, so that quitting saves nothing over the fresh data.
    MCtr::SetPlayGame(false);
    // The quit follows whether or not the reset succeeds; only the log line depends on the result.
    if (lanehold::log::Attempt("the game data reset was not saved", [] { DTCtr::ResetData(); })) {
      lanehold::log::Info("game data reset; the app ends");
    }
    appQuit_.RequestQuit();
  });
}

void PSettingCtr::BtHackCoin() {
  // Grants the amount shown on the button. SetCoin takes a change to add, as do the gold and gem
  // calls below.
  DTCtr::GD().Coin.SetCoin(_coin);
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

void PSettingCtr::BtHackGold() {
  DTCtr::GD().Gold.SetGold(_gold);
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

void PSettingCtr::BtHackGem() {
  DTCtr::GD().Gem.SetGem(_gem);
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

namespace {

// An empty data folder means the game keeps no save. Export and import both ask this before they
// use DTCtr::ins or build a path.
bool HasSaveFolder() {
  return DTCtr::ins != nullptr && !DTCtr::ins->DataDir().empty();
}

std::string NowStamp() {
  return SaveExportStamp(FScript::Clock().Device().UtcNowTicks());
}

}  // namespace

void PSettingCtr::BtExportSave() {
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
  if (!HasSaveFolder()) {
    _txSaveStatus->text = Tx("SETTINGS_SAVE_OFF", "This game keeps no save.");
    return;
  }
  // Read once and used for both the file name and the contents, so that the two carry the same
  // time.
  const int64_t now = FScript::Clock().Device().UtcNowTicks();
  const std::filesystem::path file = SaveExportPath(DTCtr::ins->DataDir(), SaveExportStamp(now));
  try {
    WriteSaveExportFile(file, ComposeSaveExport(CurrentSaveRecords(), now,
                                                std::string("lanehold ") + lanehold::kVersion));
  } catch (const std::exception& e) {
    // A failed export ends here: the reason goes to the log, a short message to the window, and
    // the clipboard keeps what it had.
    lanehold::log::Error(std::string("save export failed: ") + e.what());
    _txSaveStatus->text = Tx("SETTINGS_EXPORT_FAILED", "The save could not be exported.");
    return;
  }
  lanehold::log::Info("save exported to " + file.string());
  if (!clipboard_.SetText(file.string())) {
    lanehold::log::Warning("the export path could not be copied");
  }
  // The folder and the name on lines of their own, so that a long path stays readable.
  _txSaveStatus->text = Tx("SETTINGS_EXPORT_DONE", "Exported (the path is copied):") + "\n" +
                        (file.parent_path() / "").string() + "\n" + file.filename().string();
}

void PSettingCtr::BtImportSave() {
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
  // An import or a reset already on its way ends the app.
  if (lockTime) return;
  // Drops a file accepted earlier, so that a refusal below leaves nothing behind that could still
  // be imported.
  pendingImport_.reset();
  if (!HasSaveFolder()) {
    _txSaveStatus->text = Tx("SETTINGS_SAVE_OFF", "This game keeps no save.");
    return;
  }
  const std::filesystem::path folder = SaveExportFolder(DTCtr::ins->DataDir());
  // The player does not pick a file: the newest export in the folder is taken, and with none there
  // the message names the folder to put one in.
  const std::optional<std::filesystem::path> file = NewestSaveExport(folder);
  if (!file) {
    _txSaveStatus->text =
        Tx("SETTINGS_IMPORT_NONE", "No export to import. Put one in:") + "\n" + folder.string();
    return;
  }
  // Checked whole now, so that only a file that will load is offered.
  const std::string name = file->filename().string();
  try {
    const std::optional<std::string> text = lanehold::ReadSaveFile(*file);
    // Thrown into the catch below, so that a missing file and a damaged one are refused in the
    // same way.
    if (!text) throw SaveExportError("the file does not exist");
    pendingImport_ = ParseSaveExport(*text, "the file");
  } catch (const std::exception& e) {
    lanehold::log::Warning("save import of " + file->string() + " refused: " + e.what());
    // The reason on lines of its own: "the file is damaged:" and what is wrong.
    std::string why = e.what();
    // Only the first ": " is split; later ones stay in the reason. A message without one is shown
    // on a single line.
    if (const size_t colon = why.find(": "); colon != std::string::npos) {
      why.replace(colon, 2, ":\n");
    }
    _txSaveStatus->text = FormatTableText(Tx("SETTINGS_IMPORT_REFUSED", "{0} not imported:"),
                                          "{0} not imported:", name) +
                          "\n" + why;
    return;
  }
  // The parsed records now wait in pendingImport_ and the save is still untouched.
  // ImportPendingSave uses these records and does not read the file again, so what was checked is
  // what gets imported.
  pendingImportName_ = name;
  _txSaveStatus->text.clear();
  PConfirmCtr::Ask(
      kConfirmImportSave,
      FormatTableText(Tx("SETTINGS_IMPORT_CONFIRM", "Import {0}?"), "Import {0}?", name) + "\n" +
          Tx("SETTINGS_IMPORT_BACKUP", "Your current save is kept in backups.") + "\n" +
          Tx("SETTINGS_IMPORT_RESTART", "The game then closes. Start it again to play."),
      Tx("SETTINGS_IMPORT_CANCEL", "Cancel"), Tx("SETTINGS_IMPORT_YES", "Import"));
}

void PSettingCtr::ImportPendingSave() {
  // Does nothing without a checked file, or when a reset or an import is already running.
  if (!pendingImport_ || lockTime) return;
  // As with the reset: nothing saves over the imported files from here on.
  lockTime = true;
  // Remembered before play is stopped, because a failed import has to put it back.
  const bool wasPlaying = MCtr::ins != nullptr && MCtr::ins->isPlayGame;
  if (MCtr::ins != nullptr) MCtr::ins->isResetInProgress = true;
  MCtr::SetPlayGame(false);
  _txSaveStatus->text = Tx("SETTINGS_IMPORT_CLOSING", "Importing: the game closes.");
  // Counts real time, unlike the reset, so it runs out even while the game is paused; no pause has
  // to be lifted first. The wait also leaves the closing message on screen for a moment.
  engine_.DelayedCall(node(), kQuitDelaySeconds, lanehold::TimeKind::Real, [this, wasPlaying] {
    try {
      // The stamp is taken when the import runs, not when the file was chosen. The call returns
      // where the previous save was put, which goes into the log.
      const std::filesystem::path backup = ImportSaveRecords(*pendingImport_, NowStamp());
      lanehold::log::Info("save imported from " + pendingImportName_ +
                          "; the save before it is in " + backup.string() + "; the app ends");
    } catch (const std::exception& e) {
      lanehold::log::Error(std::string("save import failed: ") + e.what());
      _txSaveStatus->text =
          Tx("SETTINGS_IMPORT_FAILED", "The import failed: your save is unchanged.");
      // The app goes on after a failure, so everything set above is undone: the lock, the reset
      // flag and the stopped play. The pending file is dropped too, and another attempt starts
      // again at BtImportSave.
      pendingImport_.reset();
      lockTime = false;
      if (MCtr::ins != nullptr) MCtr::ins->isResetInProgress = false;
      MCtr::SetPlayGame(wasPlaying);
      return;
    }
    pendingImport_.reset();
    appQuit_.RequestQuit();
  });
}

}  // namespace lanehold
