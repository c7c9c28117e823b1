/*
 * Checks how build settings are read from JSON text: the save key and IV, the adverts' account and
 * failure rates, and the store products. The tests hand ParseBuildSettings a text, a file name for
 * messages and a lookup over a map, so the results don't depend on the variables of the machine
 * running them. Refusals are checked by catching BuildSettingsError and searching its message for
 * the setting at fault. Two tests also load the settings file from the test assets folder, so an
 * unusable edit to that file fails here.
 */
#include "state/build_settings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace lanehold {

namespace {

using lanehold::BuildSettingsError;
using lanehold::ParseBuildSettings;

// The key has 32 characters and the IV 16, the sizes that are accepted. The extra member "x" shows
// that a name the parser doesn't know is no reason to refuse the text.
const char* kGood =
    R"({"saveKey": "0123456789abcdefghijklmnopqrstuv", "saveIv": "IV-of-16-chars..", "x": 1})";

// The map is captured by value, so the lookup stays valid after the argument is gone. A name that
// isn't in the map gives an empty string, which means the caller can't tell an unset variable from
// an empty one.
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

  // Both overrides have valid sizes and differ from the file's values, so the result shows which
  // source won.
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
      // Reached when nothing was thrown. ADD_FAILURE records the failure and lets the loop go on
      // to the remaining cases.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const BuildSettingsError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
      EXPECT_EQ(message.find("tooShortSecret"), std::string::npos) << message;
    }
  }
}

// The advert account's ids and keyword are refused by shape, naming the setting; the failure
// rates are refused out of range, naming the member.
TEST(BuildSettings, AdvertSettingsOfTheWrongShapeNameTheSetting) {
  // The accepted base for the cases below. Each of them changes one field of it, so a refusal can
  // come from that field alone.
  const lanehold::AdvertSettings good{"app-1234~5678", "unit-12/34", "unit-a.b_c-d", "games"};
  EXPECT_NO_THROW(lanehold::CheckAdvertSettings(good));
  struct Case {
    lanehold::AdvertSettings settings;
    std::string mentions;
  };
  // The app id is tried empty, with nothing after "app-", without that prefix, and at 65
  // characters (4 + 61). The other fields get a space, a semicolon, an empty text and a line
  // break.
  const Case cases[] = {
      {{"", good.interstitialUnitId, good.rewardedUnitId, "games"}, "advertAppId"},
      {{"app-", good.interstitialUnitId, good.rewardedUnitId, "games"}, "advertAppId"},
      {{"unit-1", good.interstitialUnitId, good.rewardedUnitId, "games"}, "advertAppId"},
      {{"app-" + std::string(61, 'x'), good.interstitialUnitId, good.rewardedUnitId, "games"},
       "advertAppId"},
      {{good.appId, "unit-1 2", good.rewardedUnitId, "games"}, "advertInterstitialUnitId"},
      {{good.appId, good.interstitialUnitId, "unit-1;rm", "games"}, "advertRewardedUnitId"},
      {{good.appId, good.interstitialUnitId, good.rewardedUnitId, ""}, "advertRewardedKeyword"},
      {{good.appId, good.interstitialUnitId, good.rewardedUnitId, "a\nb"}, "advertRewardedKeyword"},
  };
  for (const Case& c : cases) {
    try {
      lanehold::CheckAdvertSettings(c.settings);
      ADD_FAILURE() << "accepted " << c.mentions;
    } catch (const BuildSettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }

  try {
    // The key and IV are valid and loadFails is within range, so noFill is the one value left to
    // refuse, and the message must give its full path.
    ParseBuildSettings(
        R"({"saveKey": "0123456789abcdefghijklmnopqrstuv", "saveIv": "IV-of-16-chars..",
            "adverts": {"loadFails": 0.5, "noFill": 1.5}})",
        "settings.json", Env({}));
    ADD_FAILURE() << "a rate above 1 was accepted";
  } catch (const BuildSettingsError& e) {
    EXPECT_NE(std::string(e.what()).find("adverts.noFill"), std::string::npos) << e.what();
  }
}

TEST(BuildSettings, StoreProductsOfTheWrongShapeNameTheSetting) {
  // The text stops after a comma; the helper below adds the "purchases" member and the closing
  // brace to make a whole document.
  const std::string head =
      R"({"saveKey": "0123456789abcdefghijklmnopqrstuv", "saveIv": "IV-of-16-chars..", )";
  const auto parse = [&head](const std::string& purchases) {
    return ParseBuildSettings(head + R"("purchases": )" + purchases + "}", "settings.json",
                              Env({}));
  };
  // Sets one product and leaves the others out. The price is free text for display: a decimal
  // comma, a space and the non-ASCII euro sign are kept as they are.
  const auto given = parse(R"({"gemPack1": {"id": "shop.gems-500", "price": "0,99 €"}})");
  EXPECT_EQ(given.purchases.Find("gemPack1")->id, "shop.gems-500");
  EXPECT_EQ(given.purchases.Find("gemPack1")->price, "0,99 €");
  // Products the file leaves out keep their defaults.
  EXPECT_EQ(given.purchases.Find("starterPack")->id, "lanehold.starter_pack");
  EXPECT_EQ(given.purchases.Find("starterPack")->price, "$1.99");
  // Find returns a pointer, null for an unknown name, so callers must check it before use when the
  // name may not exist.
  EXPECT_EQ(given.purchases.Find("noSuchPack"), nullptr);

  struct Case {
    const char* purchases;
    const char* mentions;
  };
  for (const Case& c : {
           Case{R"({"masterPack": {"id": ""}})", "purchases.masterPack.id"},
           Case{R"({"masterPack": {"id": "a b"}})", "purchases.masterPack.id"},
           Case{R"({"gemPack2": {"id": "lanehold.gems_500"}})", "purchases.gemPack2.id"},
           Case{R"({"troopSlotPack": {"price": ""}})", "purchases.troopSlotPack.price"},
           Case{R"({"troopSlotPack": {"price": "$1\n"}})", "purchases.troopSlotPack.price"},
           Case{R"({"failRate": 1.5})", "purchases.failRate"},
       }) {
    try {
      // The result is dropped because the case is about the exception.
      parse(c.purchases);
      ADD_FAILURE() << "accepted " << c.purchases;
    } catch (const BuildSettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

TEST(BuildSettings, TheAdvertFailureOverrideSetsRatesOrIsRefusedWhole) {
  lanehold::AdvertsSettings rates;
  // The override's names are shorter than the members they set: load is loadFails, show is
  // showFails, nofill is noFill and early is closedEarly.
  rates.ApplyOverride("load=0.3,show=0.1,nofill=0.2,early=0.5");
  EXPECT_DOUBLE_EQ(rates.loadFails, 0.3);
  EXPECT_DOUBLE_EQ(rates.showFails, 0.1);
  EXPECT_DOUBLE_EQ(rates.noFill, 0.2);
  EXPECT_DOUBLE_EQ(rates.closedEarly, 0.5);
  // 1 is still in range: the upper bound is inclusive.
  rates.ApplyOverride("early=1");
  EXPECT_DOUBLE_EQ(rates.closedEarly, 1);
  EXPECT_DOUBLE_EQ(rates.loadFails, 0.3) << "names not given keep their rate";

  // "load=0.1," begins with a usable pair. If pairs were applied while the text was still being
  // read, loadFails would end at 0.1 instead of staying at 0.3, so the whole text has to be
  // checked before a rate changes. "nan" needs its own check because it compares false with both
  // bounds.
  for (const char* bad : {"", "load", "load=", "load=2", "load=-0.1", "load=0.1x", "fill=0.2",
                          "load=0.1,", "load=nan"}) {
    lanehold::AdvertsSettings before = rates;
    EXPECT_THROW(rates.ApplyOverride(bad), BuildSettingsError) << bad;
    EXPECT_DOUBLE_EQ(rates.loadFails, before.loadFails) << bad;
  }
  // The shipped file's rates are all usable.
  const auto shipped = lanehold::LoadBuildSettings(
      std::filesystem::path(LANEHOLD_TEST_ASSETS_DIR) / "config" / "settings.json", Env({}));
  EXPECT_NO_THROW(lanehold::CheckAdvertSettings(shipped.GetAdvertSettings()));
}

TEST(BuildSettingsFiles, ShippedSettingsHoldAUsableKey) {
  const auto settings = lanehold::LoadBuildSettings(
      std::filesystem::path(LANEHOLD_TEST_ASSETS_DIR) / "config" / "settings.json", Env({}));
  EXPECT_NO_THROW(settings.GetSaveKey());
  // A missing file is an error of the same type as a bad one, not a silent fall back to defaults.
  EXPECT_THROW(lanehold::LoadBuildSettings("/nonexistent/settings.json", Env({})),
               BuildSettingsError);
}

}  // namespace

}  // namespace lanehold
