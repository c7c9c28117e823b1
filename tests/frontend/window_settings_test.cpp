/*
 * Checks how the window settings are read, first from JSON text and then from a file in a data
 * folder. The parser gets the text and a source name, and puts that name in front of each message
 * it throws. A missing file or key leaves the cap at 0, while a file that cannot be read as
 * settings raises WindowSettingsError.
 */
#include "frontend/window_settings.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/temp_dir.hpp"

namespace lanehold {
namespace {

TEST(WindowSettings, TheFileSetsTheCapAndABadOneIsRefusedNamingWhatIsWrong) {
  EXPECT_EQ(ParseWindowSettings("{\"frameRateCap\": 30}", "window.json").frameRateCap, 30);
  EXPECT_EQ(ParseWindowSettings("{}", "window.json").frameRateCap, 0);

  struct Case {
    const char* text;
    const char* message;
  };
  // The messages are prefixes, so the wording after them is free. Two values lie out of range, two
  // have the wrong type, one text is no object and the last breaks off before its value.
  const std::vector<Case> bad{
      {"{\"frameRateCap\": -1}", "window.json: frameRateCap: -1 is not between 0"},
      {"{\"frameRateCap\": 5000}", "window.json: frameRateCap: 5000 is not between 0"},
      {"{\"frameRateCap\": 29.5}", "window.json: frameRateCap"},
      {"{\"frameRateCap\": \"fast\"}", "window.json: frameRateCap"},
      {"[30]", "window.json: expected a JSON object"},
      {"{\"frameRateCap\": ", "window.json: not JSON"},
  };
  for (const Case& c : bad) {
    try {
      ParseWindowSettings(c.text, "window.json");
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const WindowSettingsError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
    }
  }
}

TEST(WindowSettings, LoadsFromTheDataFolderAndDefaultsWithoutAFile) {
  test::TempDir dir("lanehold-window-settings");
  EXPECT_EQ(LoadWindowSettings(dir.path()).frameRateCap, 0);
  // The unnamed stream closes at the end of the statement, so the text is on disk before the next
  // load.
  std::ofstream(dir / WindowSettings::kFileName) << "{\"frameRateCap\": 24}";
  EXPECT_EQ(LoadWindowSettings(dir.path()).frameRateCap, 24);
  std::ofstream(dir / WindowSettings::kFileName) << "{\"frameRateCap\": 24";
  try {
    LoadWindowSettings(dir.path());
    ADD_FAILURE() << "a broken file was accepted";
  } catch (const WindowSettingsError& e) {
    EXPECT_NE(std::string(e.what()).find((dir / WindowSettings::kFileName).string()),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace lanehold
