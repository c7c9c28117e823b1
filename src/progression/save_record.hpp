#pragma once

// Which record a stored file holds, and reading its JSON text into that record with the
// failure named as a step of reading the file (text that is not JSON, or JSON that does not
// fit the record).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "progression/config/game_configs.hpp"
#include "progression/game_datas.hpp"
#include "progression/game_setting.hpp"
#include "state/json_fields.hpp"
#include "state/save_codec.hpp"

namespace lanehold {

enum class SaveRecordKind { GameConfig = 0, GameData = 1, GameSetting = 2 };

// "GC.jto", "GD.jto", "GS.jto".
std::string_view SaveFileName(SaveRecordKind kind);
// "gc", "gd", "gs".
std::string_view SaveRecordCode(SaveRecordKind kind);
std::optional<SaveRecordKind> SaveRecordFromCode(std::string_view code);
// The record a file holds, by its name: a name that starts with GC, GD or GS (so that
// "GD.jto.bak" and copies such as "GD-old.jto" count too).
std::optional<SaveRecordKind> SaveRecordFromPath(const std::filesystem::path& path);

// Parses JSON text; throws SaveFormatError at the JSON step.
json::Json ParseSaveJson(std::string_view text);

// Reads JSON text into a fresh record. Throws SaveFormatError at the JSON step for text that
// is not JSON and at the record-shape step for a document that does not fit the record (for
// the configuration: that fails its checks).
ConfigDatas::GameConfigs ParseGameConfigRecord(std::string_view json);
ClientDatas::GameDatas ParseGameDataRecord(std::string_view json);
GAME_SETTING ParseGameSettingRecord(std::string_view json);

// The same check without keeping the record.
void CheckRecordShape(SaveRecordKind kind, std::string_view json);

// The bytes of a stored file holding `json`, read back as a load reads them (decoded, then
// checked by the record's reader) before they are returned: bytes that the next load would
// refuse are never handed to a writer. Throws SaveFormatError naming the step that failed.
std::string EncodeRecordFile(SaveRecordKind kind, std::string_view json, const SaveKey& key);

}  // namespace lanehold
