/*
 * Decides whether names, avatar links and other text are acceptable, reporting yes or no without
 * altering the input. The UTF-8 checks walk a string through one decoder, which moves the index
 * forward only on success, so callers must stop at the first failure. The display name and avatar
 * checks run the printable check first and then apply their own rules to text known to decode. No
 * state is kept between calls.
 */
#include "server/request_validation.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>

namespace lanehold {

namespace server::request_validation {
namespace {

// Decodes the code point at text[i], advancing i; false on malformed, overlong or surrogate
// sequences.
bool NextCodePoint(const std::string& text, std::size_t& i, uint32_t& cp) {
  // Bytes are read as unsigned so that those from 0x80 up don't turn negative where char is
  // signed. The caller must pass i below the size.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t extra = 0;
  uint32_t min = 0;
  if (lead < 0x80) {
    cp = lead;
    ++i;
    return true;
  } else if ((lead & 0xe0) == 0xc0) {
    extra = 1, cp = lead & 0x1f, min = 0x80;
  } else if ((lead & 0xf0) == 0xe0) {
    // The lead byte gives its low bits, and each following byte adds six: C3 A9 starts at 3 and
    // becomes (3 << 6) | 0x29 = 0xe9.
    extra = 2, cp = lead & 0x0f, min = 0x800;
  } else if ((lead & 0xf8) == 0xf0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return false;
  }
  // i + extra is the sequence's last byte, so a character cut off at the end is refused before
  // anything past it is read.
  if (i + extra >= text.size()) return false;
  for (std::size_t k = 1; k <= extra; ++k) {
    const unsigned char next = byte(i + k);
    if ((next & 0xc0) != 0x80) return false;
    cp = (cp << 6) | (next & 0x3f);
  }
  // min catches overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
  if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
  i += extra + 1;
  return true;
}

// Characters that set or change the direction of the text around them.
bool IsDirectionControl(uint32_t cp) {
  return (cp >= 0x202a && cp <= 0x202e) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200e ||
         cp == 0x200f || cp == 0x061c;
}

// Characters that show nothing by themselves: spaces, zero-width and other format characters,
// fillers and variation selectors.
bool IsInvisible(uint32_t cp) {
  switch (cp) {
    case 0x0020:
    case 0x00a0:
    case 0x00ad:
    case 0x034f:
    case 0x061c:
    case 0x115f:
    case 0x1160:
    case 0x1680:
    case 0x180e:
    case 0x2800:
    case 0x3000:
    case 0x3164:
    case 0xfeff:
    case 0xffa0:
      return true;
    default:
      break;
  }
  return (cp >= 0x2000 && cp <= 0x200f) || (cp >= 0x2028 && cp <= 0x202f) ||
         (cp >= 0x205f && cp <= 0x206f) || (cp >= 0xfe00 && cp <= 0xfe0f) ||
         (cp >= 0xfff9 && cp <= 0xfffb) || (cp >= 0xe0000 && cp <= 0xe0fff);
}

bool IsHttpsLink(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (!StartsWithNoCase(url, kScheme)) return false;
  std::string_view authority = url.substr(kScheme.size());
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // The host is what remains without the user information and the port.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  const auto colon = authority.rfind(':');
  const bool bracketed = !authority.empty() && authority.front() == '[';
  // In a bracketed host a colon starts the port only right after the bracket: "[::1]:443" becomes
  // "[::1]", while "[::1]" stays whole. The opening bracket also keeps colon - 1 from going below
  // zero.
  if (colon != std::string_view::npos && (!bracketed || authority[colon - 1] == ']')) {
    authority = authority.substr(0, colon);
  }
  return !authority.empty();
}

}  // namespace

bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}

bool IsValidDisplayName(const std::string& name) {
  if (!IsPrintableOfLength(name, 4, 25)) return false;
  bool visible = false;
  std::size_t i = 0;
  while (i < name.size()) {
    uint32_t cp = 0;
    // The result can be ignored because the printable check already decoded the whole name; on
    // malformed text i would stand still and the loop would never end.
    NextCodePoint(name, i, cp);
    if (IsDirectionControl(cp)) return false;
    visible = visible || !IsInvisible(cp);
  }
  return visible;
}

bool IsValidAvatarUrl(const std::string& url, std::size_t maxBytes) {
  if (url.size() > maxBytes || !IsPrintable(url)) return false;
  if (url.empty() || IsHttpsLink(url)) return true;
  // With exceptions off, malformed JSON gives a discarded value, which is not an object.
  return url.front() == '{' && nlohmann::json::parse(url, nullptr, false).is_object();
}

bool IsPrintable(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = 0;
    if (!NextCodePoint(text, i, cp)) return false;
    if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0)) return false;
  }
  return true;
}

bool IsValidUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = 0;
    if (!NextCodePoint(text, i, cp)) return false;
  }
  return true;
}

std::size_t CharacterCount(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text) {
    // Counts every byte that doesn't continue a character, which equals the number of code points
    // only in valid UTF-8.
    if ((c & 0xc0) != 0x80) ++count;
  }
  return count;
}

bool IsPrintableOfLength(const std::string& text, std::size_t min, std::size_t max) {
  if (!IsPrintable(text)) return false;
  const std::size_t count = CharacterCount(text);
  return count >= min && count <= max;
}

}  // namespace server::request_validation

}  // namespace lanehold
