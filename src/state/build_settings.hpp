#pragma once

// Settings of the build that are not game tuning: the save cipher's key and IV and the store
// link (and, later, the advert ids and the language sheet address). They live in
// assets/config/settings.json; LANEHOLD_SAVE_KEY and LANEHOLD_SAVE_IV in the environment
// override the file. Members absent from the file keep the defaults below.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/environment.hpp"
#include "state/json_fields.hpp"
#include "state/save_codec.hpp"

namespace lanehold {

// A settings file or value that cannot be used. Messages never carry a secret's value.
class BuildSettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BuildSettings {
 public:
  // 32 ASCII characters.
  std::string saveKey;
  // 16 ASCII characters.
  std::string saveIv;
  // The game's page in the app store, opened after a yes to the review prompt; empty when the
  // build has none.
  std::string storeLink;

  // The save cipher's secrets; throws BuildSettingsError when a length is wrong.
  SaveKey GetSaveKey() const;

  LH_JSON_FIELDS(BuildSettings, saveKey, saveIv, storeLink)
};

// Reads the settings file (a missing file leaves every default) and applies the environment.
// Throws BuildSettingsError for a file that cannot be read or is not a JSON object of
// settings, and for a key or IV of the wrong length, naming the file or variable.
BuildSettings LoadBuildSettings(const std::filesystem::path& file,
                                const EnvLookup& env = ProcessEnv);
// The same for text already in memory; `source` names it in messages.
BuildSettings ParseBuildSettings(std::string_view text, std::string_view source,
                                 const EnvLookup& env = ProcessEnv);

}  // namespace lanehold
