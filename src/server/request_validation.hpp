#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lanehold {

namespace server::request_validation {

// Valid UTF-8 without control characters (C0, DEL, C1). Text that passes can be shown to other
// players and written to logs safely.
bool IsPrintable(const std::string& text);

// Well-formed UTF-8 (any characters).
bool IsValidUtf8(const std::string& text);

// The number of characters (code points) of valid UTF-8 text.
std::size_t CharacterCount(const std::string& text);

// Whether text starts with lowerPrefix, ASCII letters compared without regard to case.
bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix);

// Printable and between min and max characters long.
bool IsPrintableOfLength(const std::string& text, std::size_t min, std::size_t max);

// The rules of the individual fields.
inline bool IsValidCustomId(const std::string& id) {
  return IsPrintableOfLength(id, 6, 128);
}
// Printable, 4 to 25 characters, at least one of them visible (not a space, a zero-width or
// other format character), and no character that changes the direction of the text around it
// (bidirectional embeddings, overrides, isolates and marks), which could make a name read as
// something else where it is shown.
bool IsValidDisplayName(const std::string& name);
// An avatar field: empty, an absolute https: link with a host, or a JSON object (the game
// keeps its leaderboard profile there); printable and at most maxBytes long.
bool IsValidAvatarUrl(const std::string& url, std::size_t maxBytes);

// Statistic names and the keys of title and player data.
inline bool IsValidName(const std::string& name) {
  return IsPrintableOfLength(name, 1, 64);
}

}  // namespace server::request_validation

}  // namespace lanehold
