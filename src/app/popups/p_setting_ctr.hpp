#pragma once

#include <array>
#include <optional>
#include <string>

#include "app/popups/popup.hpp"
#include "engine/color.hpp"
#include "engine/engine.hpp"
#include "engine/widget.hpp"
#include "platform/app_quit.hpp"
#include "platform/clipboard.hpp"
#include "progression/save_export.hpp"

namespace lanehold {

// The settings: version and player id, the music, sound and vibration switches, the
// language arrows, the player card, copying the id, and a developer panel that twenty taps
// on the version line reveal for the rest of the run (unlock everything, reset the game
// data, grants of coins, gold and gems). Registers itself as PSettingCtr::ins.
//
// Export save writes the progress to the data folder's exports/ (the path is shown and
// copied); Import save checks the newest export there, asks, and then ends the app the way
// the reset does, with the imported files in place and the save before them in backups/.
//
// The reset ends the app through `appQuit` one second of game time after it was pressed;
// the game data is replaced and saved at the end of that second, right before the quit, so
// that no frame runs with the interface bound to records that are gone.
class PSettingCtr final : public POPUP {
 public:
  static constexpr int kTapsToShowBoxDev = 20;
  static constexpr float kQuitDelaySeconds = 1;
  // The confirm popup's question for an import.
  static constexpr int kConfirmImportSave = 1;

  // A switch's look: [0] off, [1] on.
  struct SwitchLook {
    lanehold::Color fill;
    const char* textId;
    const char* fallback;
  };

  PSettingCtr(lanehold::Engine& engine, lanehold::Widget& parent, lanehold::Clipboard& clipboard,
              lanehold::AppQuit& appQuit);
  ~PSettingCtr() override;

  static PSettingCtr* ins;

  // Taps counted on the hidden button in this run.
  static int _nUnlockBoxDel;
  // Set by the unlock-all button.
  static bool isUnlockAll;
  // Set by the reset: the per-second tick stops for good.
  static bool lockTime;

  static void Show(bool isShow);

  // Redraws everything from the settings.
  void SetUi();
  void SetUiBtMusic();
  void SetUiBtSound();
  void SetUiBtVirate();
  void SetUiBtArrow();

  void BtSetOnOffMusic();
  void BtSetOnOffSound();
  void BtSetOnOffVibrate();
  void BtGameInfo();
  void BtSetChangeLocalization(bool isArrowLeft);
  void BtGetId();
  // Un-pauses and un-mutes a running battle, then closes.
  void BtBack() override;

  void SetShowBoxDev();
  void BtSetUnlockAll();
  void BtReset();
  void BtHackCoin();
  void BtHackGold();
  void BtHackGem();

  // Save export and import.
  void BtExportSave();
  void BtImportSave();
  // The player said yes to the import: it is written, then the app ends (real time, since the
  // game may be paused).
  void ImportPendingSave();

  // The reset has asked the app to end (or is about to).
  bool IsResetting() const { return lockTime; }

  lanehold::Widget& MusicButton() const { return *_btMusic; }
  lanehold::Widget& SoundButton() const { return *_btSound; }
  lanehold::Widget& VibrateButton() const { return *_btVibrate; }
  lanehold::Widget& GameInfoButton() const { return *_btGameInfo; }
  lanehold::Widget& ArrowLeft() const { return *_btArrowLeft; }
  lanehold::Widget& ArrowRight() const { return *_btArrowRight; }
  bool IsArrowLeftEnabled() const { return arrowLeftEnabled_; }
  bool IsArrowRightEnabled() const { return arrowRightEnabled_; }
  lanehold::Widget& LanguageText() const { return *_txLanguage; }
  lanehold::Widget& GetIdButton() const { return *_btGetId; }
  lanehold::Widget& HiddenButton() const { return *_btHidenShowBoxDev; }
  lanehold::Widget& BoxDev() const { return *_boxDev; }
  // The developer panel's buttons: 0 unlock all, 1 reset, 2 coins, 3 gold, 4 gems.
  lanehold::Widget& BoxDevButton(int i) const { return *_boxDev->Child(i); }
  const lanehold::Widget& IdText() const { return *_txId; }
  const lanehold::Widget& VerText() const { return *_txVer; }
  lanehold::Widget& ExportSaveButton() const { return *_btExportSave; }
  lanehold::Widget& ImportSaveButton() const { return *_btImportSave; }
  // What the last export or import did.
  const lanehold::Widget& SaveStatusText() const { return *_txSaveStatus; }

  // The looks: a switch [0] off, [1] on; the arrows [0] left disabled, [1] left enabled,
  // [2] right disabled, [3] right enabled.
  static const std::array<SwitchLook, 2> _sprBtSetting;
  static const std::array<lanehold::Color, 4> _sprBtArrow;

 protected:
  void CallBackWhenShow() override { SetUi(); }

 private:
  void SetUiSwitch(lanehold::Widget& button, bool isOn);

  lanehold::Clipboard& clipboard_;
  lanehold::AppQuit& appQuit_;

  lanehold::Widget* _groupButtom = nullptr;
  lanehold::Widget* _btMusic = nullptr;
  lanehold::Widget* _btSound = nullptr;
  lanehold::Widget* _btVibrate = nullptr;
  lanehold::Widget* _btGameInfo = nullptr;
  lanehold::Widget* _btArrowLeft = nullptr;
  lanehold::Widget* _btArrowRight = nullptr;
  lanehold::Widget* _btGetId = nullptr;
  lanehold::Widget* _btHidenShowBoxDev = nullptr;
  lanehold::Widget* _boxDev = nullptr;
  lanehold::Widget* _txTitle = nullptr;
  lanehold::Widget* _txId = nullptr;
  lanehold::Widget* _txVer = nullptr;
  lanehold::Widget* _txLanguage = nullptr;
  lanehold::Widget* _txBoxDev = nullptr;
  lanehold::Widget* _btExportSave = nullptr;
  lanehold::Widget* _btImportSave = nullptr;
  lanehold::Widget* _txSaveStatus = nullptr;
  // The checked export waiting for the player's yes, and its file name.
  std::optional<lanehold::SaveExportRecords> pendingImport_;
  std::string pendingImportName_;
  // The row labels: music, sound, vibration, language.
  std::array<lanehold::Widget*, 4> _txLabels{};

  bool arrowLeftEnabled_ = false;
  bool arrowRightEnabled_ = false;

  float _coin = 1000000;
  float _gold = 1000000;
  float _gem = 10000;
};

}  // namespace lanehold
