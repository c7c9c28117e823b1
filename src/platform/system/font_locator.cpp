/*
 * Looks for a font file by name in an ordered list of folders and reports failure as text rather
 * than by an exception. StandardDirs builds the default list, and the constructor keeps whichever
 * list it is given. Find probes that list anew on each call, so the order of the folders decides
 * between duplicates.
 */
#include "platform/system/font_locator.hpp"

#include "platform/environment.hpp"

#include <system_error>
#include <utility>

namespace lanehold {

namespace {
// With the error_code overload, a path that cannot be examined counts as false instead of
// throwing.
bool IsRegularFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::vector<std::filesystem::path> FontLocator::StandardDirs() {
  std::vector<std::filesystem::path> dirs = {
      "/usr/share/fonts/truetype/dejavu",  // Debian, Ubuntu
      "/usr/share/fonts/dejavu-sans-fonts",
      "/usr/share/fonts/dejavu",  // Fedora, openSUSE
      "/usr/share/fonts/TTF",     // Arch
      "/usr/local/share/fonts",
      "/usr/local/share/fonts/dejavu",
      "/opt/homebrew/share/fonts",
      "/Library/Fonts",
  };
  const std::filesystem::path xdgData = ProcessEnv("XDG_DATA_HOME");
  const std::filesystem::path home = ProcessEnv("HOME");
  if (!xdgData.empty()) dirs.push_back(xdgData / "fonts");
  if (!home.empty()) {
    // XDG_DATA_HOME replaces this default: when it is /data, /data/fonts is searched and this
    // folder is not added.
    if (xdgData.empty()) dirs.push_back(home / ".local/share/fonts");
    dirs.push_back(home / ".fonts");
    dirs.push_back(home / "Library/Fonts");
  }
  return dirs;
}

FontLocator::FontLocator(std::vector<std::filesystem::path> searchDirs)
    : dirs_(std::move(searchDirs)) {}

FontLookup FontLocator::Find(std::string_view fileName,
                             const std::filesystem::path& overridePath) const {
  if (!overridePath.empty()) {
    // The empty error is what makes the FontLookup convert to true.
    if (IsRegularFile(overridePath)) return {overridePath, {}};
    return {{}, "font file not found: " + overridePath.string()};
  }
  for (const auto& dir : dirs_) {
    std::filesystem::path candidate = dir / fileName;
    if (IsRegularFile(candidate)) return {std::move(candidate), {}};
  }
  std::string error = "font " + std::string(fileName) + " not found in:";
  for (const auto& dir : dirs_) error += " " + dir.string();
  if (dirs_.empty()) error += " (no folders to search)";
  error += "; install fonts-dejavu-core or pass a font file";
  return {{}, std::move(error)};
}

}  // namespace lanehold
