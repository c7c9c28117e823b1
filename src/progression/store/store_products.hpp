#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace lanehold {

// What the store sells for money. Each product's grant is a store rule
// (GroupPageDatas::StorePages::GrantProduct); its store id and price are build settings.
enum class StoreProduct {
  StarterPack = 0,
  MasterPack = 1,
  LegendaryPack = 2,
  TroopSlotPack = 3,
  PowerBoosterPack = 4,
  DailyGemPack = 5,
  GemPack1 = 6,
  GemPack2 = 7,
  AddMoreDailyGem = 8,
};

inline constexpr std::array<StoreProduct, 9> kStoreProducts = {
    StoreProduct::StarterPack,   StoreProduct::MasterPack,       StoreProduct::LegendaryPack,
    StoreProduct::TroopSlotPack, StoreProduct::PowerBoosterPack, StoreProduct::DailyGemPack,
    StoreProduct::GemPack1,      StoreProduct::GemPack2,         StoreProduct::AddMoreDailyGem,
};

// A one-time product is owned for good once bought (and restored on a new install); the
// others can be bought any number of times.
constexpr bool IsOneTimeProduct(StoreProduct product) {
  switch (product) {
    case StoreProduct::GemPack1:
    case StoreProduct::GemPack2:
    case StoreProduct::AddMoreDailyGem:
      return false;
    default:
      return true;
  }
}

// The product's key in the settings ("starterPack" ...).
constexpr std::string_view StoreProductKey(StoreProduct product) {
  switch (product) {
    case StoreProduct::StarterPack:
      return "starterPack";
    case StoreProduct::MasterPack:
      return "masterPack";
    case StoreProduct::LegendaryPack:
      return "legendaryPack";
    case StoreProduct::TroopSlotPack:
      return "troopSlotPack";
    case StoreProduct::PowerBoosterPack:
      return "powerBoosterPack";
    case StoreProduct::DailyGemPack:
      return "dailyGemPack";
    case StoreProduct::GemPack1:
      return "gemPack1";
    case StoreProduct::GemPack2:
      return "gemPack2";
    case StoreProduct::AddMoreDailyGem:
      return "addMoreDailyGem";
  }
  return "";
}

// The product of a settings key; none for an unknown key.
constexpr std::optional<StoreProduct> StoreProductFromKey(std::string_view key) {
  for (const StoreProduct product : kStoreProducts) {
    if (StoreProductKey(product) == key) return product;
  }
  return std::nullopt;
}

}  // namespace lanehold
