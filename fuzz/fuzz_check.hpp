#pragma once

// What every harness shares: the input as text, and the way a broken promise ends the run.
// An input the code refuses with its own error is no finding; a crash, a leak, undefined
// behaviour, an exception of the wrong kind (it reaches the fuzzer uncaught) or a failed
// Check is.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace lanehold::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Ends the run as a crash, so that the fuzzer keeps the input.
[[noreturn]] inline void Fail(std::string_view what, std::string_view detail = {}) {
  std::string message = "fuzz check failed: ";
  message += what;
  if (!detail.empty()) (message += ": ") += detail;
  std::fprintf(stderr, "%s\n", message.c_str());
  std::abort();
}

inline void Check(bool condition, std::string_view what, std::string_view detail = {}) {
  if (!condition) Fail(what, detail);
}

}  // namespace lanehold::fuzz
