#pragma once

// Classes of input that reach faults already known and not yet mended in the loaders (their
// inputs wait in fuzz/pending/). While a class is masked the harnesses pass over it, so that
// the fuzzer keeps finding other faults instead of the same one again. LANEHOLD_FUZZ_UNMASK=1
// in the environment lifts every mask, to see whether the faults are still there.
//
//   numbers   A JSON number as a float too large for an integer field (undefined behaviour
//             in the conversion) or for a float field (infinity, written back as null),
//             and a number beyond double range escaping the layout and configuration
//             loaders as the JSON library's own exception instead of their ConfigError.
//   width     A format string of the language table asking for a width or precision of
//             gigabytes.

#include <cmath>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lanehold::fuzz {

inline bool Masked() {
  static const bool masked = [] {
    const char* unmask = std::getenv("LANEHOLD_FUZZ_UNMASK");
    return unmask == nullptr || std::string_view(unmask) != "1";
  }();
  return masked;
}

// Any float of the document at or beyond 2^31 in magnitude; also true for text that does
// not parse at all when the reason is a number out of double range.
template <class Json>
bool HoldsOutOfRangeNumber(const Json& j) {
  if (j.is_number_float()) return !(std::fabs(j.template get<double>()) < 2147483648.0);
  if (j.is_structured()) {
    for (const auto& element : j) {
      if (HoldsOutOfRangeNumber(element)) return true;
    }
  }
  return false;
}

inline bool MaskedNumbers(std::string_view text) {
  if (!Masked()) return false;
  try {
    const auto j = nlohmann::json::parse(text, nullptr, true);
    return HoldsOutOfRangeNumber(j);
  } catch (const nlohmann::json::out_of_range&) {
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

// A run of nine digits or more: the width or precision of a placeholder above 10^8.
inline bool MaskedWidth(std::string_view text) {
  if (!Masked()) return false;
  int run = 0;
  for (const char c : text) {
    run = (c >= '0' && c <= '9') ? run + 1 : 0;
    if (run >= 9) return true;
  }
  return false;
}

}  // namespace lanehold::fuzz
