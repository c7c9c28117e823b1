/*
 * Reads the JSON text of a stored record into its typed form and rethrows the parsers' own
 * exceptions as SaveFormatError, so a caller learns the failed step from one type. Text goes
 * through ParseSaveJson first and is then fitted to the record. Writing leans on the same readers:
 * EncodeRecordFile encodes, decodes its own result and passes that through CheckRecordShape.
 */
#include "progression/save_record.hpp"

#include <algorithm>
#include <string>

#include "progression/config/game_configs_loader.hpp"
#include "state/config_error.hpp"
#include "state/json_fields.hpp"
#include "state/save_codec.hpp"
#include "util/log.hpp"

namespace lanehold {

json::Json ParseSaveJson(std::string_view text) {
  try {
    return json::Json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw SaveFormatError(SaveStep::Json, e.what());
  }
}

namespace {

template <class T>
T ParsePlainRecord(std::string_view text, json::Misfit misfit) {
  const json::Json j = ParseSaveJson(text);
  // Arrays, numbers and null are valid JSON and get past the parser, so they are refused here: the
  // text [1] ends as "expected an object, found array".
  if (!j.is_object()) {
    throw SaveFormatError(SaveStep::RecordShape,
                          std::string("expected an object, found ") + j.type_name());
  }
  T record{};
  try {
    json::ReadRecord(j, record, misfit);
  } catch (const json::MemberError& e) {
    throw SaveFormatError(SaveStep::RecordShape, e.what());
  }
  return record;
}

}  // namespace

std::string_view SaveFileName(SaveRecordKind kind) {
  switch (kind) {
    case SaveRecordKind::GameConfig:
      return "GC.jto";
    case SaveRecordKind::GameData:
      return "GD.jto";
    case SaveRecordKind::GameSetting:
      return "GS.jto";
  }
  return "";
}

std::string_view SaveRecordCode(SaveRecordKind kind) {
  switch (kind) {
    case SaveRecordKind::GameConfig:
      return "gc";
    case SaveRecordKind::GameData:
      return "gd";
    case SaveRecordKind::GameSetting:
      return "gs";
  }
  return "";
}

std::optional<SaveRecordKind> SaveRecordFromCode(std::string_view code) {
  for (const auto kind :
       {SaveRecordKind::GameConfig, SaveRecordKind::GameData, SaveRecordKind::GameSetting}) {
    const std::string_view c = SaveRecordCode(kind);
    // Sizes are compared first because this std::equal reads as many characters from c as code
    // has. Setting bit 0x20 lowers an ASCII letter: 'G' (0x47) becomes 'g' (0x67), so "GD" matches
    // "gd".
    if (code.size() == c.size() && std::equal(code.begin(), code.end(), c.begin(),
                                              [](char a, char b) { return (a | 0x20) == b; })) {
      return kind;
    }
  }
  return std::nullopt;
}

std::optional<SaveRecordKind> SaveRecordFromPath(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  // Also covers a path that ends in a separator, whose filename is empty.
  if (name.size() < 2) return std::nullopt;
  if (name[0] != 'G' && name[0] != 'g') return std::nullopt;
  return SaveRecordFromCode(std::string_view(name).substr(0, 2));
}

ConfigDatas::GameConfigs ParseGameConfigRecord(std::string_view json) {
  const json::Json root = ParseSaveJson(json);
  try {
    return ParseGameConfigsDocument(root, "GC.jto");
  } catch (const ConfigError& e) {
    throw SaveFormatError(SaveStep::RecordShape, e.what());
  }
}

ClientDatas::GameDatas ParseGameDataRecord(std::string_view json) {
  return ParsePlainRecord<ClientDatas::GameDatas>(json, json::Misfit::Repair);
}

GAME_SETTING ParseGameSettingRecord(std::string_view json) {
  GAME_SETTING settings = ParsePlainRecord<GAME_SETTING>(json, json::Misfit::Lenient);
  // A negative language is mended, not refused: -3 is logged and the returned record holds 0,
  // while the JSON text stays as it was.
  if (settings.IdLanguage < 0) {
    log::Warning("IdLanguage: " + std::to_string(settings.IdLanguage) +
                 " is not a language; read as 0");
    settings.IdLanguage = 0;
  }
  return settings;
}

void CheckRecordShape(SaveRecordKind kind, std::string_view json) {
  switch (kind) {
    case SaveRecordKind::GameConfig:
      ParseGameConfigRecord(json);
      return;
    case SaveRecordKind::GameData:
      ParseGameDataRecord(json);
      return;
    case SaveRecordKind::GameSetting:
      ParseGameSettingRecord(json);
      return;
  }
}

std::string EncodeRecordFile(SaveRecordKind kind, std::string_view json, const SaveKey& key) {
  std::string bytes = EncodeSaveFile(json, key);
  // Checks the decoded bytes and not the json argument, so a change made by the encoding itself
  // would show up too.
  CheckRecordShape(kind, DecodeSaveFile(bytes, key));
  return bytes;
}

}  // namespace lanehold
