/*
 * Turns the player's window.json into a WindowSettings value: loading finds and reads the file,
 * parsing fills the members and Check tests their ranges. Failures to open, parse or accept the
 * text surface as WindowSettingsError, prefixed with the file or source name so that the player
 * knows what to mend.
 */
#include "frontend/window_settings.hpp"

#include <fstream>
#include <sstream>
#include <string>

namespace lanehold {

void WindowSettings::Check() const {
  if (frameRateCap < 0 || frameRateCap > kMaxFrameRateCap) {
    throw WindowSettingsError("frameRateCap: " + std::to_string(frameRateCap) +
                              " is not between 0 (the display's rate) and " +
                              std::to_string(kMaxFrameRateCap));
  }
}

WindowSettings ParseWindowSettings(std::string_view text, std::string_view source) {
  WindowSettings settings;
  const std::string src(source);
  try {
    const json::Json j = json::Json::parse(text);
    if (!j.is_object()) throw WindowSettingsError(src + ": expected a JSON object of settings");
    json::ReadRecord(j, settings, json::Misfit::Refuse);
  } catch (const json::MemberError& e) {
    throw WindowSettingsError(src + ": " + e.what());
  } catch (const nlohmann::json::parse_error& e) {
    // parse_error derives from json::exception, so this handler must stay ahead of the general one
    // to report the byte position.
    throw WindowSettingsError(src + ": not JSON (error at byte " + std::to_string(e.byte) + ")");
  } catch (const nlohmann::json::exception& e) {
    throw WindowSettingsError(src + ": " + e.what());
  }
  try {
    // Check knows only the member, so its error is rethrown with the source in front.
    settings.Check();
  } catch (const WindowSettingsError& e) {
    throw WindowSettingsError(src + ": " + e.what());
  }
  return settings;
}

WindowSettings LoadWindowSettings(const std::filesystem::path& dataDir) {
  const std::filesystem::path file = dataDir / WindowSettings::kFileName;
  std::error_code ec;
  // A failed lookup sets ec and counts as a missing file, giving the defaults.
  if (dataDir.empty() || !std::filesystem::exists(file, ec)) return {};
  std::ifstream in(file, std::ios::binary);
  if (!in) throw WindowSettingsError(file.string() + ": cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw WindowSettingsError(file.string() + ": cannot be read");
  return ParseWindowSettings(text.str(), file.string());
}

}  // namespace lanehold
