/*
 * Opens the change log popup on a temporary assets folder and checks when it shows, which lines it
 * builds and how it closes. The folder is written before the game is set up on it. From then on
 * the version stored in DTCtr::GS().VerUpdate decides whether Show(true) opens the popup, and the
 * tests reset that value to open it again.
 */
#include "app/popups/p_change_log_ctr.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/popups/popup_test_fixture.hpp"
#include "common/temp_dir.hpp"
#include "progression/dt_ctr.hpp"
#include "version.hpp"

namespace lanehold {

namespace {

namespace fs = std::filesystem;

// The shipped assets with a change log of our own: two languages, a comment, a repeated key,
// a summary of three parts, a missing summary and a title without the second language.
struct ChangeLogAssets {
  test::TempDir tmp{"lanehold-changelog"};
  ChangeLogAssets() {
    const fs::path shipped = LANEHOLD_TEST_ASSETS_DIR;
    // These folders are linked whole, but text has to be a real folder so that its Changelog.csv
    // can differ while Localization.csv is still the shipped one.
    for (const char* dir : {"config", "layout", "skeletons"}) {
      fs::create_directory_symlink(shipped / dir, tmp.path() / dir);
    }
    fs::create_directory(tmp.path() / "text");
    fs::create_symlink(shipped / "text" / "Localization.csv",
                       tmp.path() / "text" / "Localization.csv");
    // The padded key must be trimmed and the blank line skipped. The temporary stream closes at
    // the end of this statement, so the file is complete before the game reads it.
    std::ofstream(tmp.path() / "text" / "Changelog.csv") << "// key,English,Second\n"
                                                            "CHANGELOG_TITLE1,First news,Premier\n"
                                                            "SUMMARY1,one_two_three,solo\n"
                                                            "\n"
                                                            "  CHANGELOG_TITLE2 ,Second news\n"
                                                            "CHANGELOG_TITLE1,Repeated line\n";
  }
  GameSetup AssetSetup() const {
    GameSetup setup = test::PopupGameSetup();
    setup.assetsDir = tmp.path();
    return setup;
  }
};

// The order of the bases matters: ChangeLogAssets is built first, so AssetSetup can pass a
// finished folder to the fixture, and it is destroyed last, after the game that uses the folder.
class PChangeLogCtrFiles : public ChangeLogAssets, public test::PopupFixture {
 protected:
  PChangeLogCtrFiles() : test::PopupFixture(AssetSetup()) {}

  std::vector<std::string> LineTexts() const {
    std::vector<std::string> texts;
    for (const auto& line : popups->changeLog().Lines()) texts.push_back(line->text);
    return texts;
  }
};

TEST_F(PChangeLogCtrFiles, ShowsOncePerVersionAndRecordsTheVersionSeen) {
  PChangeLogCtr& log = popups->changeLog();
  DTCtr::GS().VerUpdate = kVersion;
  PChangeLogCtr::Show(true);
  EXPECT_FALSE(log.IsOpen()) << "same version: no change log";

  DTCtr::GS().VerUpdate = "0.0.1";
  PChangeLogCtr::Show(true);
  ASSERT_TRUE(log.IsOpen());
  // The version is recorded on opening, before anything is closed.
  EXPECT_EQ(DTCtr::GS().VerUpdate, kVersion);
  EXPECT_EQ(log.VersionText().text, std::string("ver: ") + kVersion);
  Settle();
  POPUP::CloseTop();
  Settle();
  ASSERT_FALSE(log.IsOpen());
  PChangeLogCtr::Show(true);
  EXPECT_FALSE(log.IsOpen());
}

TEST_F(PChangeLogCtrFiles, TitlesAndSummaryLinesComeFromTheCurrentLanguage) {
  // An empty stored version differs from kVersion too, so the popup opens.
  DTCtr::GS().VerUpdate.clear();
  PChangeLogCtr::Show(true);
  const std::string bullet = "\xE2\x80\xA2 ";
  // Three underscore-separated parts give three lines; a missing key an empty one.
  EXPECT_EQ(LineTexts(), (std::vector<std::string>{"First news", bullet + "one", bullet + "two",
                                                   bullet + "three", "Second news", bullet}));
  const auto& lines = popups->changeLog().Lines();
  EXPECT_NE(lines[0]->textColor, lines[4]->textColor) << "titles take their colour by index";
  EXPECT_EQ(lines[1]->textColor, lines[5]->textColor);

  // Lines start stacked without spacing; 0.2 s later they spread 20 units apart.
  const float gap0 = lines[2]->Position().y - lines[1]->Position().y;
  RunReal(0.3);
  EXPECT_EQ(popups->changeLog().Spacing(), PChangeLogCtr::kSpacing);
  EXPECT_NEAR(lines[2]->Position().y - lines[1]->Position().y, gap0 + PChangeLogCtr::kSpacing,
              1e-3);

  const auto map = PChangeLogCtr::ReadChangeLog();
  EXPECT_EQ(map.at("CHANGELOG_TITLE1"), "First news") << "the first line of a key wins";
  DTCtr::GS().IdLanguage = 1;
  // Each read picks the column by the current language. CHANGELOG_TITLE2 has one text only, yet
  // its key stays in the map with an empty value, as at() would throw on a missing key.
  const auto second = PChangeLogCtr::ReadChangeLog();
  EXPECT_EQ(second.at("CHANGELOG_TITLE1"), "Premier");
  EXPECT_EQ(second.at("SUMMARY1"), "solo");
  EXPECT_EQ(second.at("CHANGELOG_TITLE2"), "") << "no column for this language";
}

TEST_F(PChangeLogCtrFiles, ClosesByItselfInGameTimeOrByHandMarkingTheFirstStart) {
  PChangeLogCtr& log = popups->changeLog();
  DTCtr::GS().VerUpdate.clear();
  PChangeLogCtr::Show(true);
  ASSERT_TRUE(log.IsSelfClosePending());
  // Paused, the self-close waits.
  MCtr::SetGamePause(true);
  // Longer than the 15.7 s that suffice below, so a timer on real time would have closed the popup
  // by now.
  RunReal(20);
  EXPECT_TRUE(log.IsOpen());
  MCtr::SetGamePause(false);
  RunReal(15.7);
  EXPECT_FALSE(log.IsOpen());
  EXPECT_FALSE(DTCtr::GD().System.IsFirstStart) << "closing by itself is not a dismissal";

  // Opening recorded the current version, so it is cleared to let the popup open again.
  DTCtr::GS().VerUpdate.clear();
  PChangeLogCtr::Show(true);
  Settle();
  Press(40, 40);  // the backdrop
  // Checked before the popup settles: the press itself cancels the self-close and marks the first
  // start.
  EXPECT_FALSE(log.IsSelfClosePending());
  EXPECT_TRUE(DTCtr::GD().System.IsFirstStart);
  Settle();
  EXPECT_FALSE(log.IsOpen());
}

}  // namespace

}  // namespace lanehold
