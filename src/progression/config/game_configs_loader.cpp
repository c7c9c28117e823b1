/*
 * Turns configuration text into a GameConfigs record, or throws a ConfigError that names the
 * source and, where known, the member at fault. LoadGameConfigsFile hands its text to
 * ParseGameConfigs, which parses the JSON and passes it to ParseGameConfigsDocument; that fills
 * the record and runs Checker over both. Checker needs the JSON as well because an absent member
 * leaves a default in the record that looks like a real value. The first fault ends the load, so a
 * caller gets a checked record or none.
 */
#include "progression/config/game_configs_loader.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "progression/game_enums.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

namespace {

using json::Json;

// A wave spawns one enemy every 0.2 s; a lineup entry of millions would only exhaust memory.
constexpr int kMaxLineupQuantity = 10'000;

// "[json.exception.type_error.302] type must be number, but is string" reads as
// "expected number, found string".
std::string Describe(std::string_view detail) {
  // Drops the library's bracketed tag up to and including "] ". A text without the tag passes
  // through untouched.
  if (detail.starts_with("[json.exception.")) {
    const auto end = detail.find("] ");
    if (end != std::string_view::npos) detail.remove_prefix(end + 2);
  }
  constexpr std::string_view kMust = "type must be ";
  constexpr std::string_view kBut = ", but is ";
  // In "type must be number, but is string" the prefix takes 13 characters and ", but is " starts
  // at 19, so the 6 characters from 13 give "number" and the rest from 28 gives "string". Text of
  // another shape is returned as it stands.
  if (detail.starts_with(kMust)) {
    const auto but = detail.find(kBut);
    if (but != std::string_view::npos) {
      return "expected " + std::string(detail.substr(kMust.size(), but - kMust.size())) +
             ", found " + std::string(detail.substr(but + kBut.size()));
    }
  }
  return std::string(detail);
}

std::string Join(std::string_view parent, std::string_view key) {
  // A top-level member has no parent, and its path must not begin with a dot.
  if (parent.empty()) return std::string(key);
  return std::string(parent) + "." + std::string(key);
}

// Indexes count from 0, as in the JSON array: the fourth lineup of Wave is "Wave[3]".
std::string Indexed(std::string_view parent, size_t i) {
  return std::string(parent) + "[" + std::to_string(i) + "]";
}

// The value list is a compile-time constant, which lets CheckQuests take an array size from it.
// The checks loop over it, so a value added to one of these enums makes the matching configuration
// entries compulsory.
template <class E>
constexpr auto kAll = AllValues<E>();

// Checks one parsed document: the presence of members on its JSON, their values on the
// record read from it.
class Checker {
 public:
  // Copies the source name but keeps references to the document and the record, so both must
  // outlive the Checker.
  Checker(std::string_view source, const Json& root, const ConfigDatas::GameConfigs& config)
      : source_(source), root_(root), c_(config) {}

  // Each check throws at its first fault, so a document with several faults reports one per load,
  // in this order.
  void Run() {
    CheckUnlocks();
    CheckEnemies();
    CheckStage();
    CheckUpgrades();
    CheckTroops();
    CheckSummon();
    CheckWalls();
    CheckLab();
    CheckQuests();
    CheckCommon();
    CheckPowerBooster();
  }

 private:
  // The three reporters are marked noreturn because callers go on to use what was just checked:
  // Need dereferences an iterator after Missing, and CheckQuests an optional after Invalid.
  [[noreturn]] void Missing(const std::string& path) const {
    throw ConfigError(source_, path, source_ + ": missing member '" + path + "'");
  }
  [[noreturn]] void Malformed(const std::string& path, std::string_view detail) const {
    throw ConfigError(source_, path,
                      source_ + ": malformed member '" + path + "': " + std::string(detail));
  }
  [[noreturn]] void Invalid(const std::string& path, std::string_view detail) const {
    throw ConfigError(source_, path,
                      source_ + ": invalid member '" + path + "': " + std::string(detail));
  }

  // The member at the dotted `rel` below `base` (found at `basePath`); every step must be
  // an object holding the next key.
  const Json& Need(const Json& base, const std::string& basePath, std::string_view rel) const {
    // Walks one key per turn. For "Attack.ValueBase" the first turn takes "Attack" and leaves
    // "ValueBase"; the second finds no dot, takes the whole rest and leaves rel empty, which ends
    // the loop. An empty rel returns base itself.
    const Json* node = &base;
    std::string path = basePath;
    while (!rel.empty()) {
      const auto dot = rel.find('.');
      const std::string_view key = rel.substr(0, dot);
      rel = dot == std::string_view::npos ? std::string_view{} : rel.substr(dot + 1);
      // Tested before the lookup, while path still names the parent, so the message blames the
      // value that should have been an object and not the key below it.
      if (!node->is_object()) {
        Malformed(path, std::string("expected an object, found ") + node->type_name());
      }
      const auto it = node->find(key);
      // Extended before the test so that Missing names the absent key with its full path.
      path = Join(path, key);
      if (it == node->end()) Missing(path);
      node = &*it;
    }
    return *node;
  }
  const Json& Need(std::string_view rel) const { return Need(root_, "", rel); }
  void NeedAll(const Json& base, const std::string& basePath,
               std::initializer_list<std::string_view> rels) const {
    for (const auto rel : rels) Need(base, basePath, rel);
  }

  void CheckUnlock(const std::string& owner, const UnlockConditions_0& u) const {
    const std::string path = Join(owner, "PassStageToUnlock");
    // The views point into temporary strings. They live until this statement ends, so NeedAll may
    // read them but must not keep them.
    NeedAll(root_, "", {path + ".Stage", path + ".Level"});
    // Presence was settled above, so a 0 here was really written in the document and is not the
    // default of an absent member.
    if (u.Stage < 1)
      Invalid(path + ".Stage", "stages count from 1, found " + std::to_string(u.Stage));
    if (u.Level < 1 || u.Level > UnlockConditions_0::levelMax) {
      Invalid(path + ".Level", "levels count from 1 to " +
                                   std::to_string(UnlockConditions_0::levelMax) + ", found " +
                                   std::to_string(u.Level));
    }
  }

  void CheckUnlocks() const {
    CheckUnlock("StorePage", c_.StorePage.PassStageToUnlock);
    CheckUnlock("ArmyPage", c_.ArmyPage.PassStageToUnlock);
    CheckUnlock("ArmyPage.ArmyManager.ArmyWallManager",
                c_.ArmyPage.ArmyManager.ArmyWallManager.PassStageToUnlock);
    CheckUnlock("BattlePage", c_.BattlePage.PassStageToUnlock);
    CheckUnlock("BattlePage.PowerBooster", c_.BattlePage.PowerBooster.PassStageToUnlock);
    CheckUnlock("BattlePage.Quest", c_.BattlePage.Quest.PassStageToUnlock);
    CheckUnlock("PrestigePage", c_.PrestigePage.PassStageToUnlock);
    CheckUnlock("LabPage", c_.LabPage.PassStageToUnlock);
  }

  // The battle records of a unit kind (enemy or troop).
  void NeedUnitRecords(const Json& unit, const std::string& path) const {
    NeedAll(
        unit, path,
        {"MoveSpeed.MoveSpeedBase", "AttackSpeed.AttackSpeedBase", "AttackSpeed.AttackCooldownBase",
         "AttackSpeed.AnimAtkSpeedBase", "AttackRanged.AttackRangedBase"});
  }

  void CheckEnemies() const {
    NeedAll(root_, "", {"EnemiesManger.ValueX", "EnemiesManger.ValueY"});
    // Growth is base^progress: a base of 0 or below gives dead or negative enemies.
    if (!(c_.EnemiesManger.ValueX > 0)) Invalid("EnemiesManger.ValueX", "must be above 0");
    // Written as a negated comparison, which would also refuse a NaN; "ValueY <= 0" would let one
    // through.
    if (!(c_.EnemiesManger.ValueY > 0)) Invalid("EnemiesManger.ValueY", "must be above 0");
    for (const EnemiesType type : kAll<EnemiesType>) {
      const std::string path = Join("EnemiesManger.TotalEnemies", NameOf(type));
      const Json& enemy = Need(path);
      NeedUnitRecords(enemy, path);
      // Stage n reads "Difficulty{n + 1}", capped at the last of k entries, so the keys
      // 1 .. k - 1 are all read.
      const std::string statsPath = Join(path, "UnitStats");
      const Json& stats = Need(enemy, path, "UnitStats");
      // The size counts keys whatever their names, just as GetStats counts the entries for its
      // cap.
      const size_t k = stats.size();
      if (k < 2) {
        Invalid(statsPath, "needs at least 2 entries (Difficulty1 is the first read), found " +
                               std::to_string(k));
      }
      // Stops one short of k. With k = 5, Difficulty1 to Difficulty4 must exist, while the fifth
      // key adds to the count but is not examined here.
      for (size_t n = 1; n < k; ++n) {
        const std::string key = "Difficulty" + std::to_string(n);
        const Json& entry = Need(stats, statsPath, key);
        NeedAll(
            entry, Join(statsPath, key),
            {"Attack.ValueBase", "Health.ValueBase", "GoldDrops.ValueBase", "GemDrops.ValueBase"});
      }
    }
  }

  void CheckLineups(
      const std::vector<ConfigDatas::BattlePageManagers::StageManagers::Lineups>& lineups,
      const std::string& path) const {
    // The JSON array and the record's vector are walked with the same index, which relies on the
    // record having been read from this very document with one element per array entry. Indexing a
    // constant Json does not check bounds.
    const Json& list = Need(path);
    for (size_t i = 0; i < lineups.size(); ++i) {
      const std::string lineupPath = Indexed(path, i);
      // Needed before the at() calls below: an absent TotalEnemies is then reported with its path
      // and not as a bare library exception.
      Need(list[i], lineupPath, "TotalEnemies");
      const auto& entries = lineups[i].TotalEnemies;
      for (size_t j = 0; j < entries.size(); ++j) {
        const std::string entryPath = Indexed(Join(lineupPath, "TotalEnemies"), j);
        NeedAll(list.at(i).at("TotalEnemies").at(j), entryPath, {"Name", "Quantity"});
        // An unknown name parses to None, and so would the name "None" itself; both are refused,
        // so a lineup cannot ask for a kind that has no enemy.
        if (entries[j].GetEnemiesType() == EnemiesType::None) {
          Invalid(Join(entryPath, "Name"), "'" + entries[j].Name + "' is not an enemy kind");
        }
        // Both ends are allowed: 0 is an entry that adds no enemy, and 10,000 at one every 0.2 s
        // already takes 2,000 seconds to spawn.
        if (entries[j].Quantity < 0 || entries[j].Quantity > kMaxLineupQuantity) {
          Invalid(Join(entryPath, "Quantity"), "must be from 0 to " +
                                                   std::to_string(kMaxLineupQuantity) + ", found " +
                                                   std::to_string(entries[j].Quantity));
        }
      }
    }
  }

  void CheckStage() const {
    const auto& stage = c_.BattlePage.Stage;
    // Wave may be empty, since a run then draws from FormationLibrary from its first wave on. That
    // is why the emptiness test below covers the library alone.
    CheckLineups(stage.Wave, "BattlePage.Stage.Wave");
    CheckLineups(stage.FormationLibrary, "BattlePage.Stage.FormationLibrary");
    // Waves past the end of Wave draw from here.
    if (stage.FormationLibrary.empty()) {
      Invalid("BattlePage.Stage.FormationLibrary", "needs at least one lineup");
    }
  }

  void CheckUpgrades() const {
    const auto& up = c_.BattlePage.Upgrade;
    // Pairs each JSON name with its record so that one loop can check presence on the first and
    // the value on the second. A new upgrade needs a row here to be checked.
    const std::pair<std::string_view,
                    const ConfigDatas::BattlePageManagers::UpgradeManagers::Items*>
        items[] = {{"Attack", &up.Attack},
                   {"Health", &up.Health},
                   {"Regeneration", &up.Regeneration},
                   {"AttackSpeed", &up.AttackSpeed}};
    for (const auto& [name, item] : items) {
      const std::string path = Join("BattlePage.Upgrade", name);
      NeedAll(Need(path), path, {"ValueBase", "ValuePerLevel", "GoldBase", "GoldPerLevel"});
      // The price divides the level by it.
      if (!(item->GoldPerLevel > 0)) Invalid(Join(path, "GoldPerLevel"), "must be above 0");
    }
  }

  void CheckTroops() const {
    const std::string base = "ArmyPage.ArmyManager.ArmyTroopsManager";
    for (const ArmyTroopsRarity rarity : kAll<ArmyTroopsRarity>) {
      const std::string path = Join(base + ".Golds", NameOf(rarity));
      NeedAll(Need(path), path, {"ValueA", "ValueB"});
    }
    for (const ArmyTroopsType type : kAll<ArmyTroopsType>) {
      const std::string path = Join(base + ".TotalArmyTroops", NameOf(type));
      const Json& troop = Need(path);
      NeedUnitRecords(troop, path);
      // Each troop kind must carry stats for each rarity, even for a pair that SummonableTypes
      // does not list.
      for (const ArmyTroopsRarity rarity : kAll<ArmyTroopsRarity>) {
        const std::string statsPath = Join(path + ".UnitStats", NameOf(rarity));
        NeedAll(Need(statsPath), statsPath,
                {"Attack.ValueX", "Attack.ValueY", "Attack.ValueZ", "Health.ValueX",
                 "Health.ValueY", "Health.ValueZ"});
      }
    }
    const std::string slotsPath = base + ".SlotForArmyTroops.TotalSlots";
    const Json& slots = Need(slotsPath);
    const auto& totalSlots = c_.ArmyPage.ArmyManager.ArmyTroopsManager.SlotForArmyTroops.TotalSlots;
    constexpr size_t kSlots = 11;
    if (totalSlots.size() < kSlots) {
      Invalid(slotsPath, "needs at least " + std::to_string(kSlots) + " slots, found " +
                             std::to_string(totalSlots.size()));
    }
    // Runs over the whole list and not just the first kSlots, so a twelfth slot must also have a
    // price that is not negative.
    for (size_t i = 0; i < totalSlots.size(); ++i) {
      Need(slots[i], Indexed(slotsPath, i), "UnlockPrice");
      if (totalSlots[i].UnlockPrice < 0) {
        Invalid(Indexed(slotsPath, i) + ".UnlockPrice", "must be 0 or more");
      }
    }
  }

  void CheckSummon() const {
    const std::string base = "ArmyPage.ArmyManager.ArmyTroopsManager.Summon";
    const auto& summon = c_.ArmyPage.ArmyManager.ArmyTroopsManager.Summon;
    NeedAll(root_, "",
            {base + ".FreeSummon.TimePerTimes", base + ".FreeSummon.Times",
             base + ".FreeSummon.Quantity"});

    // Summon levels 0 .. 30 each read their own entry; the final level reads entry 30.
    constexpr size_t kLevels = 31;
    const std::string rarityPath = base + ".Rarity";
    const Json& rarities = Need(rarityPath);
    if (summon.Rarity.size() < kLevels) {
      Invalid(rarityPath, "needs at least " + std::to_string(kLevels) + " levels, found " +
                              std::to_string(summon.Rarity.size()));
    }
    // Entries beyond the required 31 are held to the same member and weight rules.
    for (size_t i = 0; i < summon.Rarity.size(); ++i) {
      const std::string path = Indexed(rarityPath, i);
      NeedAll(rarities[i], path, {"Common", "Rare", "Epic", "Legendary", "Mythical", "Exp"});
      // The draw adds the weights up in single precision, so their sum must stay finite.
      float total = 0;
      for (const ArmyTroopsRarity rarity : kAll<ArmyTroopsRarity>) {
        const float weight = summon.Rarity[i].GetRarityValue(rarity);
        // Tested before the addition so that a negative weight cannot offset a large one and hide
        // it from the sum check.
        if (weight < 0) Invalid(Join(path, NameOf(rarity)), "a draw weight must be 0 or more");
        total += weight;
      }
      // Weights that are finite one by one can still overflow together: two of 3e38 add up to
      // infinity, as a float ends near 3.4e38.
      if (!std::isfinite(total)) Invalid(path, "the draw weights add up beyond the float range");
    }

    for (const ArmyTroopsRarity rarity : kAll<ArmyTroopsRarity>) {
      const std::string path = Join(base + ".SummonableTypes", NameOf(rarity));
      Need(path);
      // The returned pointer is dereferenced at once, so GetSummonableNames must have a list for
      // each ArmyTroopsRarity value.
      const auto& kinds = *summon.SummonableTypes.GetSummonableNames(rarity);
      if (kinds.empty()) Invalid(path, "needs at least one troop kind");
      for (size_t i = 0; i < kinds.size(); ++i) {
        if (!ParseEnum<ArmyTroopsType>(kinds[i])) {
          Invalid(Indexed(path, i), "'" + kinds[i] + "' is not a troop kind");
        }
      }
    }

    // With two slots open the draw repeats until it yields a Swordman or an Archer, so every
    // level needs a rarity that can come out and lists one of them.
    for (size_t level = 0; level < kLevels; ++level) {
      bool drawable = false;
      for (const ArmyTroopsRarity rarity : kAll<ArmyTroopsRarity>) {
        // A rarity of weight 0 cannot be drawn, so its list does not count. If Common has weight 0
        // and alone lists Swordman and Archer, the level is refused even though both kinds are
        // configured.
        if (!(summon.Rarity[level].GetRarityValue(rarity) > 0)) continue;
        const auto& kinds = *summon.SummonableTypes.GetSummonableNames(rarity);
        drawable |= std::any_of(kinds.begin(), kinds.end(), [](const std::string& k) {
          return k == NameOf(ArmyTroopsType::Swordman) || k == NameOf(ArmyTroopsType::Archer);
        });
      }
      if (!drawable) {
        Invalid(Indexed(rarityPath, level),
                "no rarity of positive weight lists a Swordman or an Archer");
      }
    }
  }

  void CheckWalls() const {
    const std::string base = "ArmyPage.ArmyManager.ArmyWallManager";
    const auto& walls = c_.ArmyPage.ArmyManager.ArmyWallManager;
    // Presence comes first: an absent step would read as 0 and be reported as an invalid value
    // instead of a missing member.
    Need(base + ".ValueX");
    // Every curve divides the level by it.
    if (!(walls.ValueX > 0)) Invalid(base + ".ValueX", "must be above 0");
    for (const ArmyWallType type : kAll<ArmyWallType>) {
      const std::string path = Join(base + ".TotalArmyWall", NameOf(type));
      const Json& wall = Need(path);
      NeedAll(wall, path,
              {"UnlockPrice", "ValueBase.ValueA", "ValueBase.ValueB", "ValueBase.ValueC",
               "GoldUpgradeBase.ValueA", "GoldUpgradeBase.ValueB", "GoldUpgradeBase.ValueC",
               "FireRate"});
      // The members each tower's own rule reads; a missing one would read as 0.
      switch (type) {
        case ArmyWallType::LightTower:
          Need(wall, path, "GlobalAttackBuff");
          break;
        case ArmyWallType::MedicalTower:
          Need(wall, path, "GlobalRegenRate");
          break;
        case ArmyWallType::FireTower:
          NeedAll(wall, path, {"BurningEffect.ValueBase", "BurningEffect.DurationBase"});
          break;
        case ArmyWallType::CrystalTower:
          NeedAll(wall, path,
                  {"SlowMoveSpeedEffect.ValueBase", "SlowMoveSpeedEffect.DurationBase",
                   "SlowAttackSpeedEffect.ValueBase", "SlowAttackSpeedEffect.DurationBase"});
          break;
        // The remaining kinds, the plain wall among them, need no more than the members listed
        // above.
        default:
          break;
      }
      // A tower firing with no pause would shoot every frame.
      if (type != ArmyWallType::Wall &&
          !(walls.TotalArmyWall.at(std::string(NameOf(type))).FireRate > 0)) {
        // The wall must have the FireRate member but may hold 0 in it. The at() lookup relies on
        // Need(path) having found this kind above.
        Invalid(path + ".FireRate", "a tower's fire rate must be above 0");
      }
    }
  }

  void CheckLab() const {
    const auto& lab = c_.LabPage;
    // Only the presence of the two speed-up numbers is checked; their values may be anything the
    // record can hold.
    NeedAll(root_, "", {"LabPage.GemsToReduceTime", "LabPage.ReduceTime"});
    for (const CardLabType card : kAll<CardLabType>) {
      const std::string path = Join("LabPage.TotalCard", NameOf(card));
      NeedAll(Need(path), path, {"ValueY", "ValueMax"});
    }
    const Json& slots = Need("LabPage.TotalSlot");
    constexpr size_t kSlots = 4;
    if (lab.TotalSlot.size() < kSlots) {
      Invalid("LabPage.TotalSlot", "needs at least " + std::to_string(kSlots) + " slots, found " +
                                       std::to_string(lab.TotalSlot.size()));
    }
    // Slots beyond the required four need a price as well.
    for (size_t i = 0; i < lab.TotalSlot.size(); ++i) {
      Need(slots[i], Indexed("LabPage.TotalSlot", i), "UnlockPrice");
    }
  }

  void CheckQuests() const {
    const auto& quest = c_.BattlePage.Quest;
    NeedAll(root_, "", {"BattlePage.Quest.MaxPoint", "BattlePage.Quest.Gems"});
    // This is the number of claims per chest milestone, so 0 would leave no distance between one
    // chest and the next.
    if (quest.MaxPoint <= 0) Invalid("BattlePage.Quest.MaxPoint", "must be above 0");
    constexpr size_t kMilestones = 4;
    if (quest.Gems.size() < kMilestones) {
      Invalid("BattlePage.Quest.Gems", "needs at least " + std::to_string(kMilestones) +
                                           " entries, found " + std::to_string(quest.Gems.size()));
    }
    const Json& list = Need("BattlePage.Quest.TotalQuests");
    // Indexed by the enum's numeric value and sized by the number of values, so QuestType must run
    // from 0 without gaps.
    std::array<bool, kAll<QuestType>.size()> seen{};
    for (size_t i = 0; i < quest.TotalQuests.size(); ++i) {
      const std::string path = Indexed("BattlePage.Quest.TotalQuests", i);
      NeedAll(list[i], path, {"QuestName", "Times", "Gem"});
      const auto type = ParseEnum<QuestType>(quest.TotalQuests[i].QuestName);
      if (!type) {
        Invalid(path + ".QuestName",
                "'" + quest.TotalQuests[i].QuestName + "' is not a quest kind");
      }
      // The optional is known to hold a value here, because Invalid throws. Several quests of one
      // kind simply set the same flag again.
      seen[static_cast<size_t>(*type)] = true;
    }
    // GetIdQuest leaves out a kind that has no quest, which would make a drawn quest list shorter
    // than the kinds asked for.
    for (const QuestType type : kAll<QuestType>) {
      if (!seen[static_cast<size_t>(type)]) {
        Invalid("BattlePage.Quest.TotalQuests",
                "no quest of kind '" + std::string(NameOf(type)) + "'");
      }
    }
  }

  void CheckCommon() const {
    Need("CommonManger.DailyGiftManager.GemReward");
    // GetGemReward answers 0 for an empty table, so a claim would count the day and pay nothing.
    if (c_.CommonManger.DailyGiftManager.GemReward.empty()) {
      Invalid("CommonManger.DailyGiftManager.GemReward", "needs at least one entry");
    }
  }

  void CheckPowerBooster() const {
    const std::string base = "BattlePage.PowerBooster";
    NeedAll(Need(base), base,
            {"BoosterAttackBase", "BoosterHealthBase", "BoosterGoldBase", "Time", "Times"});
    // Times limits how many activations can be stacked, so below 1 there would be no room for even
    // one.
    if (c_.BattlePage.PowerBooster.Times < 1) Invalid(base + ".Times", "must be 1 or more");
  }

  std::string source_;
  const Json& root_;
  const ConfigDatas::GameConfigs& c_;
};

}  // namespace

ConfigDatas::GameConfigs ParseGameConfigs(std::string_view text, std::string_view source) {
  Json root;
  const std::string src(source);
  try {
    // The parse_error handler has to come first, because that class derives from the general
    // exception caught after it. A syntax fault belongs to no member, so its path stays empty and
    // the library's text tells the position.
    root = Json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw ConfigError(src, "", src + ": not JSON: " + Describe(e.what()));
  } catch (const nlohmann::json::exception& e) {
    // A number beyond the range of a double.
    const std::string member = json::PathAtParseError(text);
    throw ConfigError(src, member,
                      src + ": malformed member '" + member + "': " + Describe(e.what()));
  }
  return ParseGameConfigsDocument(root, source);
}

ConfigDatas::GameConfigs ParseGameConfigsDocument(const Json& root, std::string_view source) {
  const std::string src(source);
  // Refused here so that a document such as a bare array gets a message about the root, where no
  // member path exists.
  if (!root.is_object()) {
    throw ConfigError(src, "",
                      src + ": expected a JSON object, found " + std::string(root.type_name()));
  }
  ConfigDatas::GameConfigs config;
  try {
    // Reading comes before checking: a member of the wrong type is refused here, so Checker can
    // index the lists and compare numbers without testing their types again.
    json::ReadRecord(root, config, json::Misfit::Refuse);
  } catch (const json::MemberError& e) {
    throw ConfigError(src, e.path(),
                      src + ": malformed member '" + e.path() + "': " + Describe(e.detail()));
  }
  // The record is returned only after this passes, so an exception leaves the caller with no
  // half-checked configuration.
  Checker(src, root, config).Run();
  return config;
}

ConfigDatas::GameConfigs LoadGameConfigsFile(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as they are on disk, without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ConfigError(path.string(), "", path.string() + ": cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw ConfigError(path.string(), "", path.string() + ": cannot be read");
  // An empty file arrives here as empty text and is refused as not being JSON. The path serves as
  // the source name in messages.
  return ParseGameConfigs(text.str(), path.string());
}

}  // namespace lanehold
