// A configuration document as the backend hands it down (title data "CF") or the game ships
// it: the loader refuses it with a ConfigError, or takes it, and the game then keeps it as
// GC.jto, which must read back.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.hpp"
#include "fuzz/game_assets.hpp"
#include "fuzz/record_round_trip.hpp"
#include "progression/config/game_configs_loader.hpp"
#include "progression/save_record.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lanehold;
  static const bool ready = (fuzz::SilenceLog(), true);
  (void)ready;
  ConfigDatas::GameConfigs config;
  try {
    config = ParseGameConfigs(fuzz::AsText(data, size), "GameConfigs.json");
  } catch (const ConfigError& e) {
    fuzz::Check(e.source() == "GameConfigs.json", "a configuration error names another source",
                e.source());
    return 0;
  }
  fuzz::CheckWrittenFormReadsBack(
      config, [](const std::string& t) { return ParseGameConfigRecord(t); }, fuzz::GameSaveKey());
  return 0;
}
