#include "state/build_settings.hpp"

#include <fstream>
#include <sstream>

namespace lanehold {

namespace {

void CheckLength(const std::string& value, size_t size, const std::string& what) {
  bool ascii = true;
  for (const char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E) ascii = false;
  }
  if (value.size() != size || !ascii) {
    throw BuildSettingsError(what + " must be " + std::to_string(size) +
                             " printable ASCII characters (it has " + std::to_string(value.size()) +
                             " bytes" + (ascii ? "" : ", some of them not printable ASCII") + ")");
  }
}

}  // namespace

SaveKey BuildSettings::GetSaveKey() const {
  CheckLength(saveKey, 32, "saveKey");
  CheckLength(saveIv, 16, "saveIv");
  return SaveKey{saveKey, saveIv};
}

BuildSettings ParseBuildSettings(std::string_view text, std::string_view source,
                                 const EnvLookup& env) {
  BuildSettings settings;
  const std::string src(source);
  try {
    const json::Json j = json::Json::parse(text);
    if (!j.is_object()) throw BuildSettingsError(src + ": expected a JSON object of settings");
    json::ReadRecord(j, settings, json::Misfit::Refuse);
  } catch (const json::MemberError& e) {
    throw BuildSettingsError(src + ": " + e.what());
  } catch (const nlohmann::json::parse_error& e) {
    // The parser's message quotes the text it last read, which may be part of a secret.
    throw BuildSettingsError(src + ": not JSON (error at byte " + std::to_string(e.byte) + ")");
  } catch (const nlohmann::json::exception& e) {
    throw BuildSettingsError(src + ": " + e.what());
  }
  if (const std::string key = env("LANEHOLD_SAVE_KEY"); !key.empty()) {
    CheckLength(key, 32, "LANEHOLD_SAVE_KEY");
    settings.saveKey = key;
  }
  if (const std::string iv = env("LANEHOLD_SAVE_IV"); !iv.empty()) {
    CheckLength(iv, 16, "LANEHOLD_SAVE_IV");
    settings.saveIv = iv;
  }
  try {
    settings.GetSaveKey();
  } catch (const BuildSettingsError& e) {
    throw BuildSettingsError(src + ": " + e.what());
  }
  return settings;
}

BuildSettings LoadBuildSettings(const std::filesystem::path& file, const EnvLookup& env) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return ParseBuildSettings("{}", file.string(), env);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw BuildSettingsError(file.string() + ": cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw BuildSettingsError(file.string() + ": cannot be read");
  return ParseBuildSettings(text.str(), file.string(), env);
}

}  // namespace lanehold
