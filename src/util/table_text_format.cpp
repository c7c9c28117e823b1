#include "util/table_text_format.hpp"

#include <mutex>
#include <set>

#include "util/log.hpp"

namespace lanehold {

namespace {

// The numbers in a placeholder's format spec (after the ':') are its fill, width and
// precision; a fill that is a digit is counted too, which only refuses more.
bool SpecWithinBounds(std::string_view spec) {
  int run = 0;
  for (const char c : spec) {
    if (c == '{') return false;
    if (c >= '0' && c <= '9') {
      run = run * 10 + (c - '0');
      if (run > kMaxTableTextWidth) return false;
    } else {
      run = 0;
    }
  }
  return true;
}

bool TryFormat(std::string_view text, fmt::format_args args, std::string& out) {
  if (!TableTextWithinBounds(text)) return false;
  try {
    out = fmt::vformat(fmt::string_view(text.data(), text.size()), args);
    return true;
  } catch (const fmt::format_error&) {
    return false;
  }
}

// Once per text: a text shown every frame would otherwise fill the log.
void WarnOnce(std::string_view text) {
  static std::mutex mutex;
  static std::set<std::string, std::less<>> warned;
  const std::lock_guard lock(mutex);
  if (warned.find(text) != warned.end()) return;
  warned.emplace(text);
  log::Warning("table text with placeholders that cannot be filled: \"" + std::string(text) + "\"");
}

}  // namespace

bool TableTextWithinBounds(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') continue;
    if (i + 1 < text.size() && text[i + 1] == '{') {
      ++i;
      continue;
    }
    const size_t end = text.find('}', i);
    if (end == std::string_view::npos) return true;  // fmt refuses the unclosed field
    const std::string_view field = text.substr(i + 1, end - i - 1);
    const size_t colon = field.find(':');
    if (colon != std::string_view::npos && !SpecWithinBounds(field.substr(colon + 1))) {
      return false;
    }
    if (field.find('{') != std::string_view::npos) return false;
    i = end;
  }
  return true;
}

std::string VFormatTableText(std::string_view text, std::string_view fallback,
                             fmt::format_args args) {
  std::string out;
  if (TryFormat(text, args, out)) return out;
  WarnOnce(text);
  if (!fallback.empty() && TryFormat(fallback, args, out)) return out;
  return std::string(text);
}

}  // namespace lanehold
