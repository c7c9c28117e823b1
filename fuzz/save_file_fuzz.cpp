// The bytes of a stored record file (GC.jto, GD.jto, GS.jto) through every step the game
// reads it with: length prefix, Base64, decryption, JSON, record shape. A file the game
// takes must also survive being written back.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.hpp"
#include "fuzz/game_assets.hpp"
#include "fuzz/record_round_trip.hpp"
#include "progression/save_record.hpp"
#include "state/save_codec.hpp"

namespace {

using namespace lanehold;

// Every reader gets the text: the record a file holds is told by its name, not its bytes.
template <class Parse>
void ReadAs(const std::string& json, Parse parse) {
  try {
    const auto record = parse(json);
    fuzz::CheckWrittenFormReadsBack(record, parse, fuzz::GameSaveKey());
  } catch (const SaveFormatError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (fuzz::SilenceLog(), true);
  (void)ready;
  std::string json;
  try {
    json = DecodeSaveFile(fuzz::AsText(data, size), fuzz::GameSaveKey());
  } catch (const SaveFormatError&) {
    return 0;
  }
  ReadAs(json, [](const std::string& t) { return ParseGameConfigRecord(t); });
  ReadAs(json, [](const std::string& t) { return ParseGameDataRecord(t); });
  ReadAs(json, [](const std::string& t) { return ParseGameSettingRecord(t); });
  return 0;
}
