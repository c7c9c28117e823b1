#include "state/build_settings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace lanehold {

namespace {

using lanehold::BuildSettingsError;
using lanehold::ParseBuildSettings;

const char* kGood =
    R"({"saveKey": "0123456789abcdefghijklmnopqrstuv", "saveIv": "IV-of-16-chars..", "x": 1})";

lanehold::EnvLookup Env(std::map<std::string, std::string> vars) {
  return [vars](const char* name) {
    const auto it = vars.find(name);
    return it == vars.end() ? std::string() : it->second;
  };
}

TEST(BuildSettings, FileValuesAndEnvironmentOverrides) {
  const auto fromFile = ParseBuildSettings(kGood, "settings.json", Env({})).GetSaveKey();
  EXPECT_EQ(fromFile.key, "0123456789abcdefghijklmnopqrstuv");
  EXPECT_EQ(fromFile.iv, "IV-of-16-chars..");

  const auto overridden = ParseBuildSettings(kGood, "settings.json",
                                             Env({{"LANEHOLD_SAVE_KEY", std::string(32, 'k')},
                                                  {"LANEHOLD_SAVE_IV", std::string(16, 'i')}}))
                              .GetSaveKey();
  EXPECT_EQ(overridden.key, std::string(32, 'k'));
  EXPECT_EQ(overridden.iv, std::string(16, 'i'));
}

TEST(BuildSettings, BadValuesAreClearErrorsThatNeverShowTheSecret) {
  struct Case {
    std::string text;
    std::map<std::string, std::string> env;
    std::string mentions;
  };
  const Case cases[] = {
      {R"({"saveKey": "tooShortSecret", "saveIv": "IV-of-16-chars.."})", {}, "saveKey"},
      {R"({"saveKey": "0123456789abcdefghijklmnopqrstuv"})", {}, "saveIv"},
      {kGood, {{"LANEHOLD_SAVE_IV", "tooShortSecret"}}, "LANEHOLD_SAVE_IV"},
      {R"({"saveKey": "0123456789abcdefghijklmnopqrst\u00e9", "saveIv": "IV-of-16-chars.."})",
       {},
       "saveKey"},
      {R"({"saveKey": 5})", {}, "saveKey"},
      {"[1]", {}, "settings.json"},
      {R"({"saveKey": "tooShortSecret)", {}, "not JSON"},
  };
  for (const Case& c : cases) {
    try {
      ParseBuildSettings(c.text, "settings.json", Env(c.env));
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const BuildSettingsError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
      EXPECT_EQ(message.find("tooShortSecret"), std::string::npos) << message;
    }
  }
}

TEST(BuildSettingsFiles, ShippedSettingsHoldAUsableKey) {
  const auto settings = lanehold::LoadBuildSettings(
      std::filesystem::path(LANEHOLD_TEST_ASSETS_DIR) / "config" / "settings.json", Env({}));
  EXPECT_NO_THROW(settings.GetSaveKey());
  EXPECT_THROW(lanehold::LoadBuildSettings("/nonexistent/settings.json", Env({})),
               BuildSettingsError);
}

}  // namespace

}  // namespace lanehold
