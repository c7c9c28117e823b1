// JSON text straight into the record readers, past the cipher that random bytes rarely get
// through. The first byte picks the reader: a whole record (game data, settings,
// configuration), or one top-level member of the game data or of the configuration, the
// rest of the input being that member's value. A member of the configuration replaces the
// one of the shipped document, so that the rest of the document passes its checks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.hpp"
#include "fuzz/game_assets.hpp"
#include "fuzz/record_round_trip.hpp"
#include "progression/config/game_configs_loader.hpp"
#include "progression/save_record.hpp"

namespace {

using namespace lanehold;

constexpr std::array kGameDataMembers = {"Statistical", "Tutorial",   "System",       "Gold",
                                         "Coin",        "Gem",        "Common",       "StorePage",
                                         "ArmyPage",    "BattlePage", "PrestigePage", "LabPage"};
constexpr std::array kConfigMembers = {"System",   "EnemiesManger", "CommonManger", "StorePage",
                                       "ArmyPage", "BattlePage",    "PrestigePage", "LabPage"};

const json::Json& ShippedConfig() {
  static const json::Json root = [] {
    std::ifstream in(fuzz::AssetsDir() / "config" / "GameConfigs.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return ParseSaveJson(text.str());
  }();
  return root;
}

ConfigDatas::GameConfigs ReadConfig(const std::string& t) {
  return ParseGameConfigRecord(t);
}
ClientDatas::GameDatas ReadGameData(const std::string& t) {
  return ParseGameDataRecord(t);
}
GAME_SETTING ReadSetting(const std::string& t) {
  return ParseGameSettingRecord(t);
}

template <class Record>
void CheckRead(const Record& record, Record (*parse)(const std::string&)) {
  fuzz::CheckWrittenFormReadsBack(record, parse, fuzz::GameSaveKey());
}

void ReadConfigMember(const char* member, std::string_view value) {
  json::Json root = ShippedConfig();
  root[member] = ParseSaveJson(value);
  ConfigDatas::GameConfigs config;
  try {
    config = ParseGameConfigsDocument(root, "GC.jto");
  } catch (const ConfigError&) {
    return;
  }
  CheckRead(config, &ReadConfig);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (fuzz::SilenceLog(), ShippedConfig(), true);
  (void)ready;
  if (size == 0) return 0;
  const std::string_view text = fuzz::AsText(data + 1, size - 1);
  constexpr size_t kWhole = 3;
  const size_t pick = data[0] % (kWhole + kGameDataMembers.size() + kConfigMembers.size());
  try {
    if (pick == 0) {
      CheckRead(ParseGameDataRecord(text), &ReadGameData);
    } else if (pick == 1) {
      CheckRead(ParseGameSettingRecord(text), &ReadSetting);
    } else if (pick == 2) {
      CheckRead(ParseGameConfigRecord(text), &ReadConfig);
    } else if (pick < kWhole + kGameDataMembers.size()) {
      const std::string wrapped =
          std::string("{\"") + kGameDataMembers[pick - kWhole] + "\":" + std::string(text) + "}";
      CheckRead(ParseGameDataRecord(wrapped), &ReadGameData);
    } else {
      ReadConfigMember(kConfigMembers[pick - kWhole - kGameDataMembers.size()], text);
    }
  } catch (const SaveFormatError&) {
  }
  return 0;
}
