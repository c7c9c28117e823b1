#pragma once

// The game's shipped files as the harnesses of its loaders use them: the save cipher's
// secrets from the build settings, and a quiet log (a warning per refused input would
// bury the fuzzer's own output).

#include <filesystem>
#include <string>

#include "state/build_settings.hpp"
#include "state/save_codec.hpp"
#include "util/log.hpp"

namespace lanehold::fuzz {

inline std::filesystem::path AssetsDir() {
  return LANEHOLD_FUZZ_ASSETS_DIR;
}

// The key the game reads from its settings file; the environment is left out so that every
// run decrypts alike.
inline const SaveKey& GameSaveKey() {
  static const SaveKey key =
      LoadBuildSettings(AssetsDir() / "config" / "settings.json", [](const char*) {
        return std::string();
      }).GetSaveKey();
  return key;
}

// Above the highest level: nothing reaches stderr.
inline void SilenceLog() {
  log::SetMinimumLevel(static_cast<log::Level>(static_cast<int>(log::Level::Error) + 1));
}

}  // namespace lanehold::fuzz
