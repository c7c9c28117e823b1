#pragma once

#include <filesystem>
#include <stdexcept>

#include "platform/system/font_locator.hpp"

namespace lanehold {

// The regular and bold fonts the screen draws with: DejaVu Sans from the machine, or the
// file given on the command line for both.
struct FrontendFonts {
  std::filesystem::path regular;
  std::filesystem::path bold;
};

inline FrontendFonts FindFrontendFonts(const std::filesystem::path& overridePath) {
  const FontLocator locator;
  const FontLookup regular = locator.Regular(overridePath);
  if (!regular) throw std::runtime_error(regular.error);
  FontLookup bold = overridePath.empty() ? locator.Bold() : regular;
  // A machine with the regular face only draws bold text in it.
  if (!bold) bold = regular;
  return {regular.path, bold.path};
}

}  // namespace lanehold
