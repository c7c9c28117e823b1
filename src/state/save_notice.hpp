#pragma once

#include <filesystem>
#include <string>

namespace lanehold {

// Something the player must be told about a stored file: it could not be read and was moved
// aside, and what the game did instead. The boot shows these once the language table is up.
struct SaveNotice {
  // Language-table id: for the game data "SAVE_RESTORED_BACKUP" (the backup was loaded) or
  // "SAVE_RESET_DEFAULTS" (nothing readable was left: a new game), for the settings
  // "SETTINGS_RESTORED_BACKUP" or "SETTINGS_RESET_DEFAULTS". A damaged configuration is
  // replaced by the shipped one without troubling the player (the log has it).
  std::string textId;
  // "GC.jto", "GD.jto" or "GS.jto".
  std::string fileName;
  // Where the damaged file now is; empty when the file was missing and the backup filled in.
  std::filesystem::path movedTo;
};

inline constexpr const char* kSaveRestoredBackup = "SAVE_RESTORED_BACKUP";
inline constexpr const char* kSaveResetDefaults = "SAVE_RESET_DEFAULTS";
inline constexpr const char* kSettingsRestoredBackup = "SETTINGS_RESTORED_BACKUP";
inline constexpr const char* kSettingsResetDefaults = "SETTINGS_RESET_DEFAULTS";
// Follows the notice when a damaged file was moved aside: "{0}" is the file's new name.
inline constexpr const char* kSaveDamagedKept = "SAVE_DAMAGED_KEPT";

}  // namespace lanehold
