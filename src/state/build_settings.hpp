#pragma once

// Settings of the build that are not game tuning: the save cipher's key and IV, the store
// link, the advert account, the simulated advert network's rates and the store's products.
// They live in
// assets/config/settings.json; LANEHOLD_SAVE_KEY and LANEHOLD_SAVE_IV in the environment
// override the file. Members absent from the file keep the defaults below.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/advert_network.hpp"
#include "platform/environment.hpp"
#include "state/json_fields.hpp"
#include "state/save_codec.hpp"

namespace lanehold {

// A settings file or value that cannot be used. Messages never carry a secret's value.
class BuildSettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How the simulated advert network behaves: how often each way of failing happens (each a
// probability from 0 to 1) and how long a watched advert counts down.
class AdvertsSettings {
 public:
  double loadFails = 0;
  double showFails = 0;
  double noFill = 0;
  double closedEarly = 0;
  // Real seconds, from 0 to 60.
  double watchSeconds = 5;

  // Throws BuildSettingsError naming the first member out of its range ("adverts.noFill").
  void Check() const;
  // Applies a command-line override "load=0.3,show=0.1,nofill=0.2,early=0.5" (any of the
  // four, in any order); throws BuildSettingsError for a malformed one, changing nothing.
  void ApplyOverride(std::string_view text);

  LH_JSON_FIELDS(AdvertsSettings, loadFails, showFails, noFill, closedEarly, watchSeconds)
};

// One product of the store: its id in the store and the price the store shows.
class PurchaseProductSettings {
 public:
  std::string id;
  std::string price;

  LH_JSON_FIELDS(PurchaseProductSettings, id, price)
};

// The store's products (one member per product key) and how the simulated store behaves.
class PurchasesSettings {
 public:
  PurchaseProductSettings starterPack{"lanehold.starter_pack", "$1.99"};
  PurchaseProductSettings masterPack{"lanehold.master_pack", "$4.99"};
  PurchaseProductSettings legendaryPack{"lanehold.legendary_pack", "$9.99"};
  PurchaseProductSettings troopSlotPack{"lanehold.troop_slot_pack", "$2.99"};
  PurchaseProductSettings powerBoosterPack{"lanehold.power_booster_pack", "$4.99"};
  PurchaseProductSettings dailyGemPack{"lanehold.daily_gem_pack", "$2.99"};
  PurchaseProductSettings gemPack1{"lanehold.gems_500", "$0.99"};
  PurchaseProductSettings gemPack2{"lanehold.gems_5000", "$7.99"};
  PurchaseProductSettings addMoreDailyGem{"lanehold.daily_gem_addon", "$0.99"};
  // The simulated store: the probability (0 to 1) that a confirmed purchase fails, and the
  // file of its account (empty: the per-user default).
  double failRate = 0;
  std::string accountFile;

  // The product of a key ("starterPack"); null for an unknown key.
  const PurchaseProductSettings* Find(std::string_view key) const;
  // Throws BuildSettingsError naming the first bad member ("purchases.gemPack1.price"): an id
  // of 1 to 64 letters, digits, '.', '_' or '-', each id once; a price of 1 to 16 printable
  // characters; a rate from 0 to 1.
  void Check() const;

  LH_JSON_FIELDS(PurchasesSettings, starterPack, masterPack, legendaryPack, troopSlotPack,
                 powerBoosterPack, dailyGemPack, gemPack1, gemPack2, addMoreDailyGem, failRate,
                 accountFile)
};

class BuildSettings {
 public:
  // 32 ASCII characters.
  std::string saveKey;
  // 16 ASCII characters.
  std::string saveIv;
  // The game's page in the app store, opened after a yes to the review prompt; empty when the
  // build has none.
  std::string storeLink;

  // The publisher's advert account: "app-" and "unit-" followed by up to 60 letters, digits
  // and '-', '_', '/', '~', '.'; the keyword every rewarded request carries: 1 to 64
  // printable ASCII characters.
  std::string advertAppId = "app-lanehold";
  std::string advertInterstitialUnitId = "unit-lanehold-interstitial";
  std::string advertRewardedUnitId = "unit-lanehold-rewarded";
  std::string advertRewardedKeyword = "games";
  AdvertsSettings adverts;
  PurchasesSettings purchases;

  // The save cipher's secrets; throws BuildSettingsError when a length is wrong.
  SaveKey GetSaveKey() const;
  AdvertSettings GetAdvertSettings() const {
    return {advertAppId, advertInterstitialUnitId, advertRewardedUnitId, advertRewardedKeyword};
  }

  LH_JSON_FIELDS(BuildSettings, saveKey, saveIv, storeLink, advertAppId, advertInterstitialUnitId,
                 advertRewardedUnitId, advertRewardedKeyword, adverts, purchases)
};

// Throws BuildSettingsError naming the first setting of the wrong shape ("advertAppId").
void CheckAdvertSettings(const AdvertSettings& settings);

// Reads the settings file (a missing file leaves every default) and applies the environment.
// Throws BuildSettingsError for a file that cannot be read or is not a JSON object of
// settings, for a key or IV of the wrong length, for an advert rate out of its range and for
// a store product of the wrong shape,
// naming the file and the setting or variable. The advert ids are checked when the advert
// network starts (CheckAdvertSettings), so that a bad one only leaves the game without adverts.
BuildSettings LoadBuildSettings(const std::filesystem::path& file,
                                const EnvLookup& env = ProcessEnv);
// The same for text already in memory; `source` names it in messages.
BuildSettings ParseBuildSettings(std::string_view text, std::string_view source,
                                 const EnvLookup& env = ProcessEnv);

}  // namespace lanehold
