#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "state/json_fields.hpp"

namespace lanehold {

// A window settings file that cannot be used.
class WindowSettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How the window paces itself, kept in `window.json` in the data folder, which the player
// edits by hand: {"frameRateCap": 30}. Members absent from the file keep the defaults below.
class WindowSettings {
 public:
  static constexpr const char* kFileName = "window.json";
  static constexpr int kMaxFrameRateCap = 1000;

  // Frames shown per second at most while the window has the focus; 0: the display's refresh
  // rate (60 when the display does not tell it).
  int frameRateCap = 0;

  // Throws WindowSettingsError naming the member out of its range.
  void Check() const;

  LH_JSON_FIELDS(WindowSettings, frameRateCap)
};

// The settings in `text`; `source` names it in errors. Throws WindowSettingsError for text
// that is not a JSON object of settings or holds a value out of its range.
WindowSettings ParseWindowSettings(std::string_view text, std::string_view source);
// The settings file of the data folder `dataDir` (defaults when there is none). Throws
// WindowSettingsError naming the file for one that cannot be read or used.
WindowSettings LoadWindowSettings(const std::filesystem::path& dataDir);

}  // namespace lanehold
