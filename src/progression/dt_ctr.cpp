/*
 * Holds the game's live records behind one registered instance and moves three of them,
 * configuration, game data and settings, between memory and encoded files. Static calls reach the
 * instance through ins. A load tries the file, then its backup, then falls back on defaults or the
 * record already in memory, and ends by writing the result out. A save encodes the whole record
 * before it touches the disk. The data folder and the save key must be set before either.
 * Recoveries the player should hear about queue up as notices until TakeNotices collects them.
 */
#include "progression/dt_ctr.hpp"

#include <cstdio>
#include <exception>

#include "platform/system/system_device_clock.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/progression_events.hpp"
#include "state/save_file_store.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"
#include "util/log.hpp"
#include "util/registered.hpp"

namespace lanehold {

DTCtr* DTCtr::ins = nullptr;

// The records start as default objects, so the accessors have something to return before any load.
// The newest instance takes over ins.
DTCtr::DTCtr()
    : gc_(std::make_unique<ConfigDatas::GameConfigs>()),
      gd_(std::make_unique<ClientDatas::GameDatas>()),
      gs_(std::make_unique<GAME_SETTING>()),
      profileLeadboard_(std::make_unique<PROFILE_LEADBOARD>()) {
  ins = this;
}

DTCtr::~DTCtr() {
  // An older instance going away must not unregister a newer one.
  if (ins == this) ins = nullptr;
}

ConfigDatas::GameConfigs& DTCtr::GC() {
  return *Registered(ins, "DTCtr").gc_;
}

// The reference lasts until SetGD or a load replaces the record, so it should not be kept across
// either. The same holds for the other record accessors.
ClientDatas::GameDatas& DTCtr::GD() {
  return *Registered(ins, "DTCtr").gd_;
}

GAME_SETTING& DTCtr::GS() {
  return *Registered(ins, "DTCtr").gs_;
}

PROFILE_LEADBOARD& DTCtr::profileLeadboard() {
  return *Registered(ins, "DTCtr").profileLeadboard_;
}

// A null record is ignored, because the accessors dereference the pointer without testing it. The
// other setters follow the same rule.
void DTCtr::SetGC(std::unique_ptr<ConfigDatas::GameConfigs> gc) {
  if (ins != nullptr && gc) ins->gc_ = std::move(gc);
}

void DTCtr::SetGD(std::unique_ptr<ClientDatas::GameDatas> gd) {
  if (ins != nullptr && gd) ins->gd_ = std::move(gd);
}

void DTCtr::SetGS(std::unique_ptr<GAME_SETTING> gs) {
  if (ins != nullptr && gs) ins->gs_ = std::move(gs);
}

void DTCtr::SetProfileLeadboard(std::unique_ptr<PROFILE_LEADBOARD> profile) {
  if (ins != nullptr && profile) ins->profileLeadboard_ = std::move(profile);
}

void DTCtr::NotifySaveSetting() {
  // The settings go to their file once storage is set up. A settings change comes from a
  // button: a failed write is logged, not thrown into the frame.
  if (ins == nullptr || ins->dataDir_.empty() || !ins->saveKey_) return;
  log::Attempt("settings not saved", [] { SaveSetting(); });
}

void DTCtr::SetLanguageCount(int count) {
  if (ins != nullptr) ins->languageCount_ = count < 1 ? 1 : count;
}

int DTCtr::LanguageCount() {
  return ins == nullptr ? 1 : ins->languageCount_;
}

// ---------------------------------------------------------------------------------------
// Storage

using lanehold::SaveRecordKind;

namespace {

constexpr size_t Index(SaveRecordKind kind) {
  return static_cast<size_t>(kind);
}

DTCtr& Ins() {
  return Registered(DTCtr::ins, "DTCtr");
}

// "20261222-215105": sorts by time and is safe in a file name.
std::string Stamp(int64_t ticks) {
  const lanehold::CivilDate date = lanehold::DateFromTicks(ticks);
  // Seconds since midnight: 78665 splits into 21 hours, 51 minutes and 5 seconds, printed as
  // 215105.
  const int64_t second = (ticks % lanehold::kTicksPerDay) / lanehold::kTicksPerSecond;
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", date.year, date.month, date.day,
                static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
                static_cast<int>(second % 60));
  return text;
}

}  // namespace

void DTCtr::SetDataDir(std::filesystem::path dir) {
  dataDir_ = std::move(dir);
}

void DTCtr::SetSaveKey(lanehold::SaveKey key) {
  // Checked before the move, so a key that makes the check throw leaves the earlier one in place.
  lanehold::CheckSaveKey(key);
  saveKey_ = std::move(key);
}

void DTCtr::SetDefaultConfig(const ConfigDatas::GameConfigs& config) {
  // A private copy: later changes to the live configuration do not reach the defaults.
  defaultConfig_ = std::make_unique<ConfigDatas::GameConfigs>(config);
}

std::filesystem::path DTCtr::PathOf(SaveRecordKind kind) const {
  return dataDir_ / lanehold::SaveFileName(kind);
}

const lanehold::SaveKey& DTCtr::Key() const {
  // This is neither of the two error types TryReadFile catches, so a forgotten key ends the load
  // with an exception instead of making a good file look unreadable and get moved aside.
  if (!saveKey_) throw std::logic_error("no save key has been set");
  return *saveKey_;
}

// Prefers the device behind the running FScript clock, then the one held in deviceClock_, then the
// system's. The result is looked up on each call, so it changes once FScript is registered.
const lanehold::DeviceClock& DTCtr::Device() const {
  static const lanehold::SystemDeviceClock system;
  if (FScript::ins != nullptr) return FScript::Clock().Device();
  if (deviceClock_ != nullptr) return *deviceClock_;
  return system;
}

std::string DTCtr::PATH_GAME_CONFIG() {
  return Ins().PathOf(SaveRecordKind::GameConfig).string();
}
std::string DTCtr::PATH_GAME_DATA() {
  return Ins().PathOf(SaveRecordKind::GameData).string();
}
std::string DTCtr::PATH_GAME_SETTING() {
  return Ins().PathOf(SaveRecordKind::GameSetting).string();
}

std::string DTCtr::RecordText(SaveRecordKind kind) const {
  switch (kind) {
    case SaveRecordKind::GameConfig:
      return lanehold::json::ToText(*gc_);
    case SaveRecordKind::GameData:
      return lanehold::json::ToText(*gd_);
    case SaveRecordKind::GameSetting:
      return lanehold::json::ToText(*gs_);
  }
  return "{}";
}

void DTCtr::Save(SaveRecordKind kind) {
  const std::filesystem::path path = PathOf(kind);
  if (dataDir_.empty()) throw lanehold::SaveFileError("no data folder has been set");
  // Set when an unreadable file could not be moved aside. Writing now would destroy the only copy
  // of what it holds.
  if (saveBlocked_[Index(kind)]) {
    throw lanehold::SaveFileError(path.string() +
                                  " was not loaded and could not be moved aside; it is kept");
  }
  // Everything that can fail before the write happens before the file is touched, and that
  // includes reading the new bytes back as the next load will: a form that load would refuse
  // never replaces the file, nor pushes the last good copy out of the backup.
  std::string bytes;
  try {
    bytes = lanehold::EncodeRecordFile(kind, RecordText(kind), Key());
  } catch (const lanehold::SaveFormatError& e) {
    // Rethrown as a file error that names the path, so callers meet one error type for both a
    // refused form and a blocked file.
    throw lanehold::SaveFileError(path.string() + " not saved: its new form does not read back (" +
                                  e.what() + "); the file and its backup are kept");
  }
  lanehold::WriteSaveFile(path, bytes);
}

// Reads, decodes and parses one file into the matching record. The old object is replaced only
// after parsing succeeds, so any failure leaves memory as it was. `why` is filled only for
// Unreadable; other exception types pass through to the caller.
DTCtr::ReadOutcome DTCtr::TryReadFile(SaveRecordKind kind, const std::filesystem::path& path,
                                      std::string& why) {
  try {
    const std::optional<std::string> bytes = lanehold::ReadSaveFile(path);
    if (!bytes) return ReadOutcome::Missing;
    const std::string json = lanehold::DecodeSaveFile(*bytes, Key());
    switch (kind) {
      case SaveRecordKind::GameConfig:
        gc_ = std::make_unique<ConfigDatas::GameConfigs>(lanehold::ParseGameConfigRecord(json));
        break;
      case SaveRecordKind::GameData:
        gd_ = std::make_unique<ClientDatas::GameDatas>(lanehold::ParseGameDataRecord(json));
        break;
      case SaveRecordKind::GameSetting:
        gs_ = std::make_unique<GAME_SETTING>(lanehold::ParseGameSettingRecord(json));
        break;
    }
    return ReadOutcome::Loaded;
  } catch (const lanehold::SaveFormatError& e) {
    why = e.what();
  } catch (const lanehold::SaveFileError& e) {
    why = e.what();
  }
  return ReadOutcome::Unreadable;
}

void DTCtr::PutDefault(SaveRecordKind kind) {
  switch (kind) {
    case SaveRecordKind::GameConfig:
      // Copied rather than moved, so the defaults can be used again by a later load.
      gc_ = defaultConfig_ ? std::make_unique<ConfigDatas::GameConfigs>(*defaultConfig_)
                           : std::make_unique<ConfigDatas::GameConfigs>();
      break;
    case SaveRecordKind::GameData:
      gd_ = std::make_unique<ClientDatas::GameDatas>();
      break;
    case SaveRecordKind::GameSetting:
      gs_ = std::make_unique<GAME_SETTING>();
      break;
  }
}

namespace {

// What the player is told about a record that had to be recovered; null when the player
// need not know (the configuration is the game's own data).
const char* NoticeId(SaveRecordKind kind, bool restoredFromBackup) {
  switch (kind) {
    case SaveRecordKind::GameData:
      return restoredFromBackup ? lanehold::kSaveRestoredBackup : lanehold::kSaveResetDefaults;
    case SaveRecordKind::GameSetting:
      return restoredFromBackup ? lanehold::kSettingsRestoredBackup
                                : lanehold::kSettingsResetDefaults;
    case SaveRecordKind::GameConfig:
      break;
  }
  return nullptr;
}

}  // namespace

void DTCtr::AddNotice(SaveRecordKind kind, bool restoredFromBackup, std::filesystem::path movedTo) {
  // A null id means the player is not told, so a recovered configuration shows up only in the log.
  if (const char* id = NoticeId(kind, restoredFromBackup)) {
    notices_.push_back({id, std::string(lanehold::SaveFileName(kind)), std::move(movedTo)});
  }
}

// Brings one record into memory and leaves a current file on disk. It throws when the file cannot
// be moved aside or the final save fails; in the second case the loaded record is already in
// memory.
void DTCtr::Load(SaveRecordKind kind) {
  const std::filesystem::path path = PathOf(kind);
  const std::filesystem::path backup = lanehold::BackupPathOf(path);
  const std::string name(lanehold::SaveFileName(kind));
  std::string why;

  switch (TryReadFile(kind, path, why)) {
    case ReadOutcome::Loaded:
      break;
    case ReadOutcome::Missing: {
      // A first run writes the record in the slot. A lone backup means the file was lost
      // after a good save: that copy is worth more than defaults.
      std::string backupWhy;
      if (TryReadFile(kind, backup, backupWhy) == ReadOutcome::Loaded) {
        lanehold::log::Warning(name + " was missing; its backup was loaded");
        AddNotice(kind, true, {});
      } else if (kind == SaveRecordKind::GameConfig && defaultConfig_) {
        // Without a default configuration, or for the other kinds, the record already in memory is
        // kept and written below.
        PutDefault(kind);
      }
      break;
    }
    case ReadOutcome::Unreadable: {
      std::filesystem::path movedTo;
      try {
        // The bad file must be out of the way before the closing save writes to the same path. The
        // time stamp goes into the name it is kept under.
        movedTo = lanehold::MoveAside(path, Stamp(Device().UtcNowTicks()));
      } catch (const lanehold::SaveFileError&) {
        // Blocks later saves of this kind, and the rethrow skips the one at the end of this load,
        // so the unreadable file stays untouched.
        saveBlocked_[Index(kind)] = true;
        throw;
      }
      // Kept apart from `why`, which the warnings below still need for the main file's error.
      std::string backupWhy;
      if (TryReadFile(kind, backup, backupWhy) == ReadOutcome::Loaded) {
        lanehold::log::Warning(name + " could not be read (" + why + "); moved to " +
                               movedTo.string() + "; its backup was loaded");
        AddNotice(kind, true, movedTo);
      } else {
        PutDefault(kind);
        lanehold::log::Warning(name + " could not be read (" + why + "); moved to " +
                               movedTo.string() + "; no readable backup, starting fresh");
        AddNotice(kind, false, movedTo);
      }
      break;
    }
  }
  // Every load rewrites the file in the current build's form.
  Save(kind);
}

// Made to be polled: the first call loads, later ones only report `done`.
bool DTCtr::CheckLoad(SaveRecordKind kind, bool& one, bool& done) {
  if (one) {
    // Cleared before the load so that a failing one is not repeated on every poll.
    one = false;
    try {
      Load(kind);
    } catch (const std::exception& e) {
      // The content of a file never gets here (it is recovered); a folder that refuses
      // writes does. The boot goes on with the record in memory.
      lanehold::log::Error(std::string(lanehold::SaveFileName(kind)) +
                           " could not be loaded: " + e.what());
    }
    // Set after a failure too; otherwise a boot waiting on this answer would never go on.
    done = true;
  }
  return done;
}

bool DTCtr::CheckLoadSetting() {
  DTCtr& d = Ins();
  return d.CheckLoad(SaveRecordKind::GameSetting, d._oneLoadSetting, d._isLoadSettingDone);
}
bool DTCtr::CheckLoadConfig() {
  DTCtr& d = Ins();
  return d.CheckLoad(SaveRecordKind::GameConfig, d._oneLoadConfig, d._isLoadConfigDone);
}
bool DTCtr::CheckLoadData() {
  DTCtr& d = Ins();
  return d.CheckLoad(SaveRecordKind::GameData, d._oneLoadData, d._isLoadDataDone);
}

// Unlike CheckLoadSetting, this loads on every call and lets errors out, in which case the done
// flag is not set. The configuration and data versions behave alike.
void DTCtr::LoadSetting() {
  Ins().Load(SaveRecordKind::GameSetting);
  Ins()._isLoadSettingDone = true;
}
bool DTCtr::LoadLocalConfig() {
  Ins().Load(SaveRecordKind::GameConfig);
  Ins()._isLoadConfigDone = true;
  // Never false: a failed load leaves by exception.
  return true;
}
void DTCtr::LoadLocalData() {
  Ins().Load(SaveRecordKind::GameData);
  Ins()._isLoadDataDone = true;
}

void DTCtr::SaveSetting() {
  Ins().Save(SaveRecordKind::GameSetting);
}
void DTCtr::SaveLocalConfig() {
  Ins().Save(SaveRecordKind::GameConfig);
}
void DTCtr::SaveLocalData() {
  Ins().Save(SaveRecordKind::GameData);
}

bool DTCtr::CheckFileDataLocal() {
  std::error_code ec;
  // The error code overload answers false instead of throwing when the path cannot be examined. A
  // lone backup does not count as a data file.
  return std::filesystem::exists(Ins().PathOf(SaveRecordKind::GameData), ec);
}

void DTCtr::SaveAllGameData(bool isSaveTimeQuit) {
  DTCtr& d = Ins();
  if (isSaveTimeQuit) {
    // Stamped before the save so that the quit time is part of what is written. Without FScript
    // the device's local time stands in.
    d.gd_->System.TimeQuitTick =
        FScript::ins != nullptr ? FScript::GetCurrentTime() : d.Device().LocalNowTicks();
  }
  // The player's progress reaches the disk whatever the network does; only the backend
  // steps wait for a connection.
  SaveLocalData();
  // Reached only when the write succeeded, since SaveLocalData throws otherwise.
  lanehold::ProgressionEvents::GameDataSaved(isSaveTimeQuit);
}

// Replaces progress and the leaderboard profile but keeps settings and configuration. The new data
// is saved at once without a quit time, overwriting the old progress on disk.
void DTCtr::ResetData() {
  SetGD(std::make_unique<ClientDatas::GameDatas>());
  SetProfileLeadboard(std::make_unique<PROFILE_LEADBOARD>());
  SaveAllGameData(false);
}

// Uses the same key as the save files, so it throws until SetSaveKey has been called.
std::string DTCtr::AESEncryption(const std::string& plainText) {
  return lanehold::EncryptText(plainText, Ins().Key());
}

std::string DTCtr::AESDecryption(const std::string& cipherText) {
  return lanehold::DecryptText(cipherText, Ins().Key());
}

std::vector<lanehold::SaveNotice> DTCtr::TakeNotices() {
  std::vector<lanehold::SaveNotice> out;
  // The swap empties the queue, so each notice is handed out once.
  out.swap(notices_);
  return out;
}

}  // namespace lanehold
