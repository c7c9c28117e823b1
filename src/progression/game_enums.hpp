/*
 * Converts between enum values and their text names. A specialisation of EnumNames supplies a name
 * table and the integer of its first entry, and NameOf, ParseEnum and AllValues work from that
 * pair alone by adding or subtracting kFirst. Names must therefore stand in value order without
 * gaps, and a new value needs its name at the matching position. An enumeration without a
 * specialisation, such as PackType, does not compile with these helpers.
 */
#pragma once

// The enumerations that the stored records and the configuration use, with their stored
// integer values, and the value names that configuration keys are spelled with.

#include <array>
#include <optional>
#include <string_view>

namespace lanehold {

// Because the integers are stored, renumbering here or in the enumerations below would make
// existing records read as different values; add new ones at the end.
enum class ResourceOfGameType { None = 0, Coin = 1, Gold = 2, Gem = 3 };
// There is no None here, so a zero-initialised value means Attack.
enum class MainUpgradeType { Attack = 0, Health = 1, Regeneration = 2, AttackSpeed = 3 };
// None is -1 so that the real troops count from 0 and can index a table directly. A
// zero-initialised value is therefore Swordman, not None.
enum class ArmyTroopsType {
  None = -1,
  Swordman = 0,
  Archer = 1,
  Horseman = 2,
  Mage = 3,
  Spearman = 4,
  Crossbowman = 5,
  Stoneman = 6
};
enum class ArmyTroopsRarity { Common = 0, Rare = 1, Epic = 2, Legendary = 3, Mythical = 4 };
enum class ArmyWallType {
  None = -1,
  Wall = 0,
  ArrowTower = 1,
  CannonTower = 2,
  LightTower = 3,
  MedicalTower = 4,
  FireTower = 5,
  CrystalTower = 6
};
// Numbered apart from ArmyTroopsType, so a cast between the two picks the wrong unit: Archer is 2
// here and 1 there, although Spearman is 4 in both.
enum class EnemiesType {
  None = 0,
  Swordman = 1,
  Archer = 2,
  Horseman = 3,
  Spearman = 4,
  BoarRider = 5,
  Crossbowman = 6,
  BigSwordman = 7,
  Boss = 8
};
// These names spell "Swordsman" where the troop and enemy enumerations have "Swordman", so a key
// for one cannot be built from the other's name.
enum class CardLabType {
  GameSpeed = 0,
  SwordsmanCritDamage = 1,
  SwordsmanCritChance = 2,
  ArcherDoubleShotChance = 3,
  HorsemanAvoid = 4,
  SpearmanStunChance = 5,
  SpearmanStunTime = 6,
  MageRevivalTime = 7,
  CrossbowmanDeadhitChance = 8,
  StonemanInvincible = 9,
  ArrowTowerDoubleShotChance = 10,
  CannonTowerStunChance = 11,
  CannonTowerStunTime = 12,
  LightTowerHpBuff = 13,
  CrystalTowerGold = 14
};
// The troop upgrades do not follow the order of ArmyTroopsType, so they need an explicit mapping.
// The stat upgrades do line up with MainUpgradeType from 9, and the wall upgrades with
// ArmyWallType from 14: CannonTower is 2, its quest 16.
enum class QuestType {
  DestroyEnemies = 0,
  UpgradeArcher = 1,
  UpgradeHorseman = 2,
  UpgradeSwordsman = 3,
  UpgradeMage = 4,
  UpgradeCrossbowman = 5,
  UpgradeSpearman = 6,
  UpgradeStoneman = 7,
  ClaimFreeGem = 8,
  UpgradeAttack = 9,
  UpgradeHealth = 10,
  UpgradeRegeneration = 11,
  UpgradeAttackSpeed = 12,
  ResearchTechnologies = 13,
  UpgradeWall = 14,
  UpgradeArrowTower = 15,
  UpgradeCannonTower = 16,
  UpgradeLightTower = 17,
  UpgradeMedicalTower = 18,
  UpgradeFireTower = 19,
  UpgradeCrystalTower = 20
};
enum class PackType { None = 0, UnstoppablePack = 1, StarterPack = 2, ExpertPack = 3 };

// The names of an enumeration's values, indexed from its first value.
template <class E>
struct EnumNames;

template <>
struct EnumNames<ArmyTroopsType> {
  static constexpr int kFirst = 0;  // None (-1) has no configuration key
  // The array size is written by hand: one name too many fails to compile, but one too few leaves
  // an empty name at the end without an error.
  static constexpr std::array<std::string_view, 7> kNames = {
      "Swordman", "Archer", "Horseman", "Mage", "Spearman", "Crossbowman", "Stoneman"};
};
template <>
struct EnumNames<ArmyTroopsRarity> {
  static constexpr int kFirst = 0;
  static constexpr std::array<std::string_view, 5> kNames = {"Common", "Rare", "Epic", "Legendary",
                                                             "Mythical"};
};
template <>
struct EnumNames<ArmyWallType> {
  static constexpr int kFirst = 0;
  static constexpr std::array<std::string_view, 7> kNames = {
      "Wall",         "ArrowTower", "CannonTower", "LightTower",
      "MedicalTower", "FireTower",  "CrystalTower"};
};
template <>
struct EnumNames<EnemiesType> {
  // Shifts every lookup by one: Swordman (1) is at index 0 and Boss (8) at index 7.
  static constexpr int kFirst = 1;  // None (0) names no enemy
  static constexpr std::array<std::string_view, 8> kNames = {
      "Swordman",  "Archer",      "Horseman",    "Spearman",
      "BoarRider", "Crossbowman", "BigSwordman", "Boss"};
};
template <>
struct EnumNames<CardLabType> {
  static constexpr int kFirst = 0;
  static constexpr std::array<std::string_view, 15> kNames = {"GameSpeed",
                                                              "SwordsmanCritDamage",
                                                              "SwordsmanCritChance",
                                                              "ArcherDoubleShotChance",
                                                              "HorsemanAvoid",
                                                              "SpearmanStunChance",
                                                              "SpearmanStunTime",
                                                              "MageRevivalTime",
                                                              "CrossbowmanDeadhitChance",
                                                              "StonemanInvincible",
                                                              "ArrowTowerDoubleShotChance",
                                                              "CannonTowerStunChance",
                                                              "CannonTowerStunTime",
                                                              "LightTowerHpBuff",
                                                              "CrystalTowerGold"};
};
template <>
struct EnumNames<QuestType> {
  static constexpr int kFirst = 0;
  static constexpr std::array<std::string_view, 21> kNames = {
      "DestroyEnemies",     "UpgradeArcher",        "UpgradeHorseman",     "UpgradeSwordsman",
      "UpgradeMage",        "UpgradeCrossbowman",   "UpgradeSpearman",     "UpgradeStoneman",
      "ClaimFreeGem",       "UpgradeAttack",        "UpgradeHealth",       "UpgradeRegeneration",
      "UpgradeAttackSpeed", "ResearchTechnologies", "UpgradeWall",         "UpgradeArrowTower",
      "UpgradeCannonTower", "UpgradeLightTower",    "UpgradeMedicalTower", "UpgradeFireTower",
      "UpgradeCrystalTower"};
};

// The name of a value; empty for a value without a name.
template <class E>
constexpr std::string_view NameOf(E value) {
  // For EnemiesType, Boss gives 8 - 1 = 7, the last entry, while None gives -1 and so has no name.
  const int i = static_cast<int>(value) - EnumNames<E>::kFirst;
  // The negative test comes before the conversion to size_t, where -1 would turn into a huge
  // index. The upper test covers integers cast to E that lie beyond the table.
  if (i < 0 || i >= static_cast<int>(EnumNames<E>::kNames.size())) return {};
  return EnumNames<E>::kNames[static_cast<size_t>(i)];
}

// The value of a name, when the enumeration has it.
template <class E>
constexpr std::optional<E> ParseEnum(std::string_view name) {
  // A linear scan with an exact, case-sensitive match. "Horseman" is found at index 2 for
  // EnemiesType and returns 2 + 1 = 3.
  for (size_t i = 0; i < EnumNames<E>::kNames.size(); ++i) {
    if (EnumNames<E>::kNames[i] == name)
      return static_cast<E>(static_cast<int>(i) + EnumNames<E>::kFirst);
  }
  // "None" also ends here, since no table lists it.
  return std::nullopt;
}

// Every named value, in order.
template <class E>
constexpr auto AllValues() {
  // Sized by the name table, so None is left out: EnemiesType yields 1 to 8.
  std::array<E, EnumNames<E>::kNames.size()> values{};
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<E>(static_cast<int>(i) + EnumNames<E>::kFirst);
  return values;
}

}  // namespace lanehold
