#pragma once

// Filling the placeholders of a text from a language table. The tables are data, so a text
// may hold placeholders that fmt cannot fill, or a width or precision that would make one
// text gigabytes long ("{0:2147483600}"); such a text is never formatted.

#include <string>
#include <string_view>

#include <fmt/format.h>

namespace lanehold {

// The largest width or precision a table text may ask for.
inline constexpr int kMaxTableTextWidth = 64;

// Whether every width and precision in the placeholders of `text` is written out and at most
// kMaxTableTextWidth (a width taken from an argument, "{0:{1}}", is refused).
bool TableTextWithinBounds(std::string_view text);

std::string VFormatTableText(std::string_view text, std::string_view fallback,
                             fmt::format_args args);

// `text` with its placeholders filled from args. A text that fmt refuses or that asks for
// too wide a field is replaced by the fallback, filled the same way, or, when the fallback
// is empty or cannot be filled either, shown as it is; a warning names the text.
template <class... Args>
std::string FormatTableText(std::string_view text, std::string_view fallback, const Args&... args) {
  return VFormatTableText(text, fallback, fmt::make_format_args(args...));
}

}  // namespace lanehold
