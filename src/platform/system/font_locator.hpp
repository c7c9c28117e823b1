#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lanehold {

// A font file that was found, or the reason none was.
struct FontLookup {
  std::filesystem::path path;
  std::string error;

  explicit operator bool() const { return error.empty(); }
};

// Finds the game's font files among the fonts installed on the machine. The game ships no
// font of its own: it uses DejaVu Sans (Debian's fonts-dejavu-core), and a path given on
// the command line replaces the search.
class FontLocator {
 public:
  static constexpr std::string_view kRegular = "DejaVuSans.ttf";
  static constexpr std::string_view kBold = "DejaVuSans-Bold.ttf";

  // The usual font folders of Linux distributions and macOS, then the user's own folders
  // when HOME (or XDG_DATA_HOME) is set.
  static std::vector<std::filesystem::path> StandardDirs();

  explicit FontLocator(std::vector<std::filesystem::path> searchDirs = StandardDirs());

  // The first folder, in search order, that holds a regular file named fileName. A
  // non-empty overridePath is taken instead of the search and must itself be a regular
  // file: a mistyped path is reported rather than quietly replaced by another font.
  FontLookup Find(std::string_view fileName, const std::filesystem::path& overridePath = {}) const;
  FontLookup Regular(const std::filesystem::path& overridePath = {}) const {
    return Find(kRegular, overridePath);
  }
  FontLookup Bold() const { return Find(kBold); }

  const std::vector<std::filesystem::path>& SearchDirs() const { return dirs_; }

 private:
  std::vector<std::filesystem::path> dirs_;
};

}  // namespace lanehold
