/*
 * Checks how FontLocator finds a font file: it goes through its folders in the order given, unless
 * a path passed to Regular replaces the search. A result tests as true or false and carries a path
 * or an error text. The fixture makes three folders that each test fills with placeholder files;
 * the last test looks at the installed fonts instead.
 */
#include "platform/system/font_locator.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <unistd.h>

namespace lanehold {

namespace {

using lanehold::FontLocator;
namespace fs = std::filesystem;

class FontLocatorFiles : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root / "a");
    fs::create_directories(root / "b");
    fs::create_directories(root / "c");
  }
  void TearDown() override { fs::remove_all(root); }
  // The content is no real font, which is enough because the lookup does not parse the file.
  fs::path Touch(const fs::path& path) {
    std::ofstream(path) << "font";
    return path;
  }

  // The process id keeps test processes running at the same time out of each other's folders.
  fs::path root = fs::path(testing::TempDir()) / ("lanehold_fonts_" + std::to_string(::getpid()));
};

TEST_F(FontLocatorFiles, TakesTheFirstFolderThatHoldsTheFile) {
  // A folder that merely carries the font's name is not a font.
  fs::create_directories(root / "a" / "DejaVuSans.ttf");
  const fs::path inB = Touch(root / "b" / "DejaVuSans.ttf");
  Touch(root / "c" / "DejaVuSans.ttf");
  const fs::path boldInC = Touch(root / "c" / "DejaVuSans-Bold.ttf");

  // Regular passes the absent folder and the directory in "a", and stops at "b". Bold exists only
  // in "c", so each style is searched for on its own.
  const FontLocator locator({root / "missing", root / "a", root / "b", root / "c"});
  const auto regular = locator.Regular();
  ASSERT_TRUE(regular) << regular.error;
  EXPECT_EQ(regular.path, inB);
  const auto bold = locator.Bold();
  ASSERT_TRUE(bold) << bold.error;
  EXPECT_EQ(bold.path, boldInC);
}

TEST_F(FontLocatorFiles, AnOverridePathReplacesTheSearch) {
  Touch(root / "a" / "DejaVuSans.ttf");
  const fs::path mine = Touch(root / "b" / "Mine.otf");
  // This folder holds a font the search would find, so neither result below can come from an empty
  // search.
  const FontLocator locator({root / "a"});

  const auto found = locator.Regular(mine);
  ASSERT_TRUE(found) << found.error;
  EXPECT_EQ(found.path, mine);

  // A mistyped override is an error, not a quiet fall back to the system font.
  const auto missing = locator.Regular(root / "b" / "Typo.otf");
  EXPECT_FALSE(missing);
  EXPECT_TRUE(missing.path.empty());
  EXPECT_NE(missing.error.find("Typo.otf"), std::string::npos) << missing.error;
}

TEST_F(FontLocatorFiles, NothingFoundNamesTheFoldersSearched) {
  const FontLocator locator({root / "a", root / "b"});
  const auto result = locator.Regular();
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find("DejaVuSans.ttf"), std::string::npos) << result.error;
  EXPECT_NE(result.error.find((root / "b").string()), std::string::npos) << result.error;
  // An explicit empty list leaves nowhere to look, unlike FontLocator(), which has default
  // folders.
  EXPECT_FALSE(FontLocator(std::vector<fs::path>{}).Regular());
}

TEST_F(FontLocatorFiles, FindsTheInstalledDejaVuSans) {
  if (!fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) {
    GTEST_SKIP() << "fonts-dejavu-core is not installed";
  }
  const auto found = FontLocator().Regular();
  ASSERT_TRUE(found) << found.error;
  // Only the name is compared, as the font may turn up in another default folder.
  EXPECT_EQ(found.path.filename(), "DejaVuSans.ttf");
  EXPECT_TRUE(fs::is_regular_file(found.path));
}

}  // namespace

}  // namespace lanehold
