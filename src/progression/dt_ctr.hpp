#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device_clock.hpp"
#include "progression/game_datas.hpp"
#include "progression/game_setting.hpp"
#include "progression/profile_leadboard.hpp"
#include "progression/save_record.hpp"
#include "state/save_codec.hpp"
#include "state/save_notice.hpp"

namespace lanehold {

namespace ConfigDatas {
class GameConfigs;
}

// The data controller: owns the configuration, the game data, the settings and the
// leaderboard profile. The rest of the game reaches them through the static slots; loading,
// a reset and a cloud download replace a record as a whole, so callers re-fetch references
// after those.
//
// It also keeps the three records in their files in the data folder (GC.jto, GD.jto,
// GS.jto; format in save_codec.hpp). Local loads and saves never depend on the network. A
// save replaces its file atomically and keeps the previous one as "<name>.bak". A file that
// cannot be read is moved aside (never deleted), the backup is tried, else the record starts
// from its defaults; each such case leaves a SaveNotice for the player.
class DTCtr {
 public:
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

  // --- Storage set-up (before the first load or save) ---
  // The folder of the three files; it must exist.
  void SetDataDir(std::filesystem::path dir);
  const std::filesystem::path& DataDir() const { return dataDir_; }
  void SetSaveKey(lanehold::SaveKey key);
  // The configuration used when no readable configuration file exists (the shipped default
  // document); without one, a fresh GameConfigs.
  void SetDefaultConfig(const ConfigDatas::GameConfigs& config);
  // The clock for time stamps while no FScript is registered (FScript's game clock wins).
  void SetDeviceClock(const lanehold::DeviceClock* clock) { deviceClock_ = clock; }

  // The data folder + "/GC.jto", "/GD.jto", "/GS.jto".
  static std::string PATH_GAME_CONFIG();
  static std::string PATH_GAME_DATA();
  static std::string PATH_GAME_SETTING();

  // --- Boot steps, polled until they return true ---
  // The first poll loads the file; a load that fails for a reason other than the file's
  // content (a folder that cannot be written) is logged and the step still ends, with the
  // record in memory and its file protected from being overwritten.
  static bool CheckLoadSetting();
  static bool CheckLoadConfig();
  static bool CheckLoadData();

  // Read one file into its slot (recovering as described above) and write it back at once.
  // Throw on a failure to write.
  static void LoadSetting();
  static bool LoadLocalConfig();
  static void LoadLocalData();

  // Write one slot to its file. Throw lanehold::SaveFileError (with the path and the cause)
  // when the file cannot be written; the old file is then untouched.
  static void SaveSetting();
  static void SaveLocalConfig();
  static void SaveLocalData();

  // Whether the game data file exists.
  static bool CheckFileDataLocal();

  // The combined save: the quit time when asked, then the game data file. Its subscribers
  // (ProgressionEvents::gameDataSaved) send the backend copy and the leaderboard profile. A
  // failure to write the file ends it and reaches the caller.
  static void SaveAllGameData(bool isSaveTimeQuit);

  // Fresh game data and leaderboard profile, saved. The other files stay.
  static void ResetData();

  // JSON text to Base64 ciphertext and back, with the set key. Throw
  // lanehold::SaveFormatError for text that cannot be decrypted.
  static std::string AESEncryption(const std::string& plainText);
  static std::string AESDecryption(const std::string& cipherText);

  // Notices left by the loads for the player, oldest first; Take empties the list.
  const std::vector<lanehold::SaveNotice>& PendingNotices() const { return notices_; }
  std::vector<lanehold::SaveNotice> TakeNotices();

  // Writes the settings file when storage is set up; a failure is logged.
  static void NotifySaveSetting();
  // Number of language columns of the language table, which tells it once it has loaded;
  // 1 until then.
  static void SetLanguageCount(int count);
  static int LanguageCount();

 private:
  std::unique_ptr<ConfigDatas::GameConfigs> gc_;
  std::unique_ptr<ClientDatas::GameDatas> gd_;
  std::unique_ptr<GAME_SETTING> gs_;
  std::unique_ptr<PROFILE_LEADBOARD> profileLeadboard_;

  std::filesystem::path PathOf(lanehold::SaveRecordKind kind) const;
  const lanehold::SaveKey& Key() const;
  const lanehold::DeviceClock& Device() const;
  std::string RecordText(lanehold::SaveRecordKind kind) const;
  void Save(lanehold::SaveRecordKind kind);
  void Load(lanehold::SaveRecordKind kind);
  enum class ReadOutcome { Loaded, Missing, Unreadable };
  // Puts the record a file holds into its slot; `why` says what failed when unreadable.
  ReadOutcome TryReadFile(lanehold::SaveRecordKind kind, const std::filesystem::path& path,
                          std::string& why);
  void PutDefault(lanehold::SaveRecordKind kind);
  void AddNotice(lanehold::SaveRecordKind kind, bool restoredFromBackup,
                 std::filesystem::path movedTo);
  bool CheckLoad(lanehold::SaveRecordKind kind, bool& one, bool& done);

  std::filesystem::path dataDir_;
  std::optional<lanehold::SaveKey> saveKey_;
  std::unique_ptr<ConfigDatas::GameConfigs> defaultConfig_;
  const lanehold::DeviceClock* deviceClock_ = nullptr;
  std::vector<lanehold::SaveNotice> notices_;
  // A record whose file could not be loaded nor moved aside: its file is not overwritten.
  std::array<bool, 3> saveBlocked_{};
  int languageCount_ = 1;

  bool _isLoadConfigDone = false;
  bool _isLoadDataDone = false;
  bool _isLoadSettingDone = false;
  bool _oneLoadConfig = true;
  bool _oneLoadData = true;
  bool _oneLoadSetting = true;
};

}  // namespace lanehold
