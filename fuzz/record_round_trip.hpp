#pragma once

// The promise behind every save: a record the game holds is written as text that its own
// reader takes back, and writing the record read back gives the same text again.

#include <string>

#include "fuzz/fuzz_check.hpp"
#include "state/json_fields.hpp"
#include "state/save_codec.hpp"

namespace lanehold::fuzz {

// parse: the reader the game loads this record's file with (text to record).
template <class Record, class Parse>
void CheckWrittenFormReadsBack(const Record& record, Parse parse, const SaveKey& key) {
  // The cipher step turns characters outside ASCII into '?', so the first write may change
  // the text; from then on the text is fixed.
  std::string text = json::ToText(record);
  for (int round = 0; round < 2; ++round) {
    const std::string stored = EncodeSaveFile(text, key);
    std::string reread;
    try {
      const std::string plain = DecodeSaveFile(stored, key);
      Check(plain == ToAscii(text), "the save codec changed a record's text");
      reread = json::ToText(parse(plain));
    } catch (const SaveFormatError& e) {
      Fail("the reader refuses the form its writer wrote", std::string(e.what()) + "\n" + text);
    }
    if (round == 1) Check(reread == text, "a record read back writes differently", reread);
    text = reread;
  }
}

}  // namespace lanehold::fuzz
