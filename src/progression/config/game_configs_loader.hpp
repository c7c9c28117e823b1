#pragma once

#include <filesystem>
#include <string_view>

#include "progression/config/game_configs.hpp"
#include "state/config_error.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

// Reads and checks a configuration document. Throws ConfigError naming the file
// and the member when the text is not JSON, a member has the wrong type, a record the game
// relies on is absent, or a value would break a rule that reads it.
ConfigDatas::GameConfigs LoadGameConfigsFile(const std::filesystem::path& path);

// The same for text already in memory; `source` names it in error messages.
ConfigDatas::GameConfigs ParseGameConfigs(std::string_view text, std::string_view source);
// The same for a document already parsed.
ConfigDatas::GameConfigs ParseGameConfigsDocument(const json::Json& root, std::string_view source);

}  // namespace lanehold
