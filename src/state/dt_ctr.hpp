#pragma once

#include <functional>
#include <memory>

#include "state/game_datas.hpp"
#include "state/game_setting.hpp"
#include "state/profile_leadboard.hpp"

namespace ConfigDatas {
class GameConfigs;
}

// The data controller: owns the configuration, the game data, the settings and the
// leaderboard profile. The rest of the game reaches them through the static slots; loading,
// a reset and a cloud download replace a record as a whole, so callers re-fetch references
// after those.
class DTCtr {
 public:
  // Where the records' own operations reach the rest of the game: the displays, the audio,
  // the settings file and the language tables plug in here. An empty hook does nothing.
  struct Hooks {
    // Top bar, upgrade bar and army page after a gold change.
    std::function<void()> goldChanged;
    // Top bar after a coin change.
    std::function<void()> coinChanged;
    // Top bar, lab page and army page after a gem change.
    std::function<void()> gemChanged;
    std::function<void(bool isMute)> setMute;
    // Writes the settings file.
    std::function<void()> saveSetting;
    // Number of language columns.
    std::function<int()> languageCount;
    // Re-applies the current language.
    std::function<void()> applyLanguage;
  };

  // Creates every record with its defaults and registers as DTCtr::ins.
  DTCtr();
  ~DTCtr();
  DTCtr(const DTCtr&) = delete;
  DTCtr& operator=(const DTCtr&) = delete;

  static DTCtr* ins;

  static ConfigDatas::GameConfigs& GC();
  static ClientDatas::GameDatas& GD();
  static GAME_SETTING& GS();
  static PROFILE_LEADBOARD& profileLeadboard();

  // Replace a record as a whole; a null record is refused and the current one kept, so the
  // slots are never empty.
  static void SetGC(std::unique_ptr<ConfigDatas::GameConfigs> gc);
  static void SetGD(std::unique_ptr<ClientDatas::GameDatas> gd);
  static void SetGS(std::unique_ptr<GAME_SETTING> gs);
  static void SetProfileLeadboard(std::unique_ptr<PROFILE_LEADBOARD> profile);

  Hooks hooks;

  // Run a hook of the registered controller, if any is registered and the hook is set.
  static void NotifyGoldChanged();
  static void NotifyCoinChanged();
  static void NotifyGemChanged();
  static void NotifySetMute(bool isMute);
  static void NotifySaveSetting();
  static void NotifyApplyLanguage();
  // Number of languages; 1 while no language table is plugged in.
  static int LanguageCount();

 private:
  std::unique_ptr<ConfigDatas::GameConfigs> gc_;
  std::unique_ptr<ClientDatas::GameDatas> gd_;
  std::unique_ptr<GAME_SETTING> gs_;
  std::unique_ptr<PROFILE_LEADBOARD> profileLeadboard_;
};
