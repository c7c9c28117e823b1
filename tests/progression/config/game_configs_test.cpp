/*
 * Checks that a game configuration is read, validated and written back faithfully. A smallest
 * valid configuration is built in code and turned into JSON; tests then damage one spot of it and
 * expect the loader to refuse it with a ConfigError that names the source and the member. The
 * record tests go through FromText and ToText alone, which fill and write fields without the
 * loader's checks. The last group loads the shipped file, compares its members with those the
 * records write, and holds its numbers to the promises the game design relies on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "progression/config/game_configs.hpp"
#include "progression/config/game_configs_loader.hpp"
#include "progression/game_enums.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

namespace {

using lanehold::AllValues;
using lanehold::ConfigError;
using lanehold::NameOf;
using lanehold::json::Json;
using Pointer = Json::json_pointer;

// The smallest configuration that passes every check: one entry wherever the game looks
// one up.
ConfigDatas::GameConfigs ValidConfig() {
  // Starts from default records, many of which the loader would refuse, and fills in what its
  // checks ask for. Several lists have exactly the smallest length allowed, so a test can break a
  // rule by erasing one element. A new loader rule usually needs a matching value here, or the
  // tests that begin with this document fail together.
  ConfigDatas::GameConfigs c;
  for (UnlockConditions_0* u :
       {&c.StorePage.PassStageToUnlock, &c.ArmyPage.PassStageToUnlock,
        &c.ArmyPage.ArmyManager.ArmyWallManager.PassStageToUnlock, &c.BattlePage.PassStageToUnlock,
        &c.BattlePage.PowerBooster.PassStageToUnlock, &c.BattlePage.Quest.PassStageToUnlock,
        &c.PrestigePage.PassStageToUnlock, &c.LabPage.PassStageToUnlock}) {
    // Stages in a threshold count from 1; a stage of 0 is refused, as one of the broken documents
    // shows.
    u->Stage = 1;
    u->Level = 2;
  }
  c.EnemiesManger.ValueX = 1.01f;
  c.EnemiesManger.ValueY = 1.008f;
  for (const EnemiesType type : AllValues<EnemiesType>()) {
    auto& enemy = c.EnemiesManger.TotalEnemies[std::string(NameOf(type))];
    // Indexing a map inserts a default record, so this bare expression is what creates the entry.
    // The difficulty keys have to run on without a gap.
    enemy.UnitStats["Difficulty0"];
    enemy.UnitStats["Difficulty1"].Health.ValueBase = 10;
  }
  ConfigDatas::BattlePageManagers::StageManagers::Lineups lineup;
  lineup.TotalEnemies.push_back({"Swordman", 3});
  c.BattlePage.Stage.Wave = {lineup};
  c.BattlePage.Stage.FormationLibrary = {lineup};
  for (auto* item : {&c.BattlePage.Upgrade.Attack, &c.BattlePage.Upgrade.Health,
                     &c.BattlePage.Upgrade.Regeneration, &c.BattlePage.Upgrade.AttackSpeed}) {
    // Prices divide by this step, so the default of 0 is not accepted.
    item->GoldPerLevel = 1;
  }
  auto& troops = c.ArmyPage.ArmyManager.ArmyTroopsManager;
  for (const ArmyTroopsRarity rarity : AllValues<ArmyTroopsRarity>()) {
    // The bare index adds a default price curve for the rarity; the loader wants one for each
    // rarity but accepts its default numbers.
    troops.Golds[std::string(NameOf(rarity))];
  }
  for (const ArmyTroopsType type : AllValues<ArmyTroopsType>()) {
    for (const ArmyTroopsRarity rarity : AllValues<ArmyTroopsRarity>()) {
      troops.TotalArmyTroops[std::string(NameOf(type))].UnitStats[std::string(NameOf(rarity))];
    }
  }
  troops.SlotForArmyTroops.TotalSlots.resize(11);
  // Levels 0 to 30 make 31 entries, and 11 slots above are numbers 0 to 10. Both are the minimum,
  // so erasing the last entry breaks the rule.
  troops.Summon.Rarity.resize(31);
  // All the weight goes to Common, whose list below holds a Swordman. That satisfies the rule that
  // a summon level must be able to yield a Swordman or an Archer.
  for (auto& level : troops.Summon.Rarity) level.Common = 100;
  auto& kinds = troops.Summon.SummonableTypes;
  for (auto* list : {&kinds.Common, &kinds.Rare, &kinds.Epic, &kinds.Legendary, &kinds.Mythical}) {
    *list = {"Swordman"};
  }
  auto& walls = c.ArmyPage.ArmyManager.ArmyWallManager;
  walls.ValueX = 5;
  for (const ArmyWallType type : AllValues<ArmyWallType>()) {
    // A tower's fire rate must be above 0. The other numbers of the record keep their defaults,
    // but the record itself has to exist for each kind.
    walls.TotalArmyWall[std::string(NameOf(type))].FireRate = 2;
  }
  for (const CardLabType card : AllValues<CardLabType>()) {
    c.LabPage.TotalCard[std::string(NameOf(card))];
  }
  c.LabPage.TotalSlot.resize(4);
  for (const QuestType type : AllValues<QuestType>()) {
    // One quest for each kind, in the order of the enum, so erasing any single entry leaves a kind
    // without a quest.
    c.BattlePage.Quest.TotalQuests.push_back({std::string(NameOf(type)), 5, 10});
  }
  c.BattlePage.Quest.MaxPoint = 3;
  c.BattlePage.Quest.Gems = {10, 20, 30, 50};
  c.CommonManger.DailyGiftManager.GemReward = {10};
  c.BattlePage.PowerBooster.Times = 4;
  return c;
}

// The document is written by the records themselves, so it holds their members even where they are
// at their defaults. That lets a test erase an optional or a required member by its path.
Json ValidDocument() {
  return Json(ValidConfig());
}

// Goes through text on purpose, so that parsing is tested too. The name test.json is what error
// messages are expected to start with.
ConfigDatas::GameConfigs Parse(const Json& document) {
  return lanehold::ParseGameConfigs(document.dump(), "test.json");
}

// Removes the object member or array element at a JSON pointer. An array closes the gap: erasing
// element 10 of eleven leaves ten, and erasing one from the middle would renumber those behind it.
// The parent has to exist, because indexing a mutable document with a pointer can create what is
// absent.
void Erase(Json& document, const std::string& pointer) {
  const Pointer p(pointer);
  Json& parent = document[p.parent_pointer()];
  if (parent.is_array()) {
    parent.erase(std::stoul(p.back()));
  } else {
    parent.erase(p.back());
  }
}

// Keys of every object, recursively, as JSON pointers.
void CollectKeys(const Json& j, const std::string& at, std::vector<std::string>& out) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      out.push_back(at + "/" + it.key());
      CollectKeys(it.value(), at + "/" + it.key(), out);
    }
  } else if (j.is_array()) {
    for (size_t i = 0; i < j.size(); ++i) CollectKeys(j[i], at + "/" + std::to_string(i), out);
  }
}

TEST(GameConfigsLoader, SmallestValidDocumentLoads) {
  const auto config = Parse(ValidDocument());
  EXPECT_EQ(
      config.EnemiesManger.TotalEnemies.at("Boss").UnitStats.at("Difficulty1").Health.ValueBase,
      10);
  EXPECT_EQ(config.BattlePage.Stage.Wave.at(0).TotalEnemies.at(0).GetEnemiesType(),
            EnemiesType::Swordman);
}

// Each case breaks one spot of a valid document and states which member the error must name and a
// part of its message. The edit uses a JSON pointer such as /A/B/0, while the expected member is
// written as A.B[0].
TEST(GameConfigsLoader, RejectsBrokenDocumentsNamingTheMember) {
  struct Case {
    const char* what;
    std::function<void(Json&)> breakIt;
    std::string member;   // expected ConfigError::member()
    std::string message;  // expected part of the message, after "test.json: "
  };
  const std::vector<Case> cases = {
      {"missing wall tab threshold",
       [](Json& d) { Erase(d, "/ArmyPage/ArmyManager/ArmyWallManager/PassStageToUnlock"); },
       "ArmyPage.ArmyManager.ArmyWallManager.PassStageToUnlock",
       "missing member 'ArmyPage.ArmyManager.ArmyWallManager.PassStageToUnlock'"},
      {"threshold without its level", [](Json& d) { Erase(d, "/LabPage/PassStageToUnlock/Level"); },
       "LabPage.PassStageToUnlock.Level", "missing member 'LabPage.PassStageToUnlock.Level'"},
      {"threshold at stage 0",
       [](Json& d) { d[Pointer("/StorePage/PassStageToUnlock/Stage")] = 0; },
       "StorePage.PassStageToUnlock.Stage", "invalid member 'StorePage.PassStageToUnlock.Stage'"},
      {"missing enemy kind", [](Json& d) { Erase(d, "/EnemiesManger/TotalEnemies/Boss"); },
       "EnemiesManger.TotalEnemies.Boss", "missing member 'EnemiesManger.TotalEnemies.Boss'"},
      {"difficulty key skipped",
       [](Json& d) {
         // The record is moved from Difficulty1 to Difficulty2, so the number of records stays
         // two. Counting them would not notice; the rule has to look for the keys one after the
         // other.
         auto& stats = d[Pointer("/EnemiesManger/TotalEnemies/Archer/UnitStats")];
         stats["Difficulty2"] = stats["Difficulty1"];
         stats.erase("Difficulty1");
       },
       "EnemiesManger.TotalEnemies.Archer.UnitStats.Difficulty1",
       "missing member 'EnemiesManger.TotalEnemies.Archer.UnitStats.Difficulty1'"},
      {"enemy without a drop record",
       [](Json& d) {
         Erase(d, "/EnemiesManger/TotalEnemies/Horseman/UnitStats/Difficulty1/GemDrops");
       },
       "EnemiesManger.TotalEnemies.Horseman.UnitStats.Difficulty1.GemDrops",
       "missing member 'EnemiesManger.TotalEnemies.Horseman.UnitStats.Difficulty1.GemDrops'"},
      {"lineup naming an unknown enemy",
       [](Json& d) { d[Pointer("/BattlePage/Stage/Wave/0/TotalEnemies/0/Name")] = "Goblin"; },
       "BattlePage.Stage.Wave[0].TotalEnemies[0].Name",
       "invalid member 'BattlePage.Stage.Wave[0].TotalEnemies[0].Name': 'Goblin' is not an enemy"},
      {"lineup naming no enemy",
       [](Json& d) {
         // None is refused in a lineup just like an unknown name, since there would be no enemy to
         // spawn.
         d[Pointer("/BattlePage/Stage/FormationLibrary/0/TotalEnemies/0/Name")] = "None";
       },
       "BattlePage.Stage.FormationLibrary[0].TotalEnemies[0].Name", "'None' is not an enemy"},
      {"negative quantity",
       [](Json& d) { d[Pointer("/BattlePage/Stage/Wave/0/TotalEnemies/0/Quantity")] = -1; },
       "BattlePage.Stage.Wave[0].TotalEnemies[0].Quantity", "must be from 0 to 10000"},
      {"quantity too large to spawn",
       [](Json& d) {
         // Two billion still fits a 32-bit integer, so reading succeeds and the limit of 10000 is
         // what refuses it. The 3e9 used further down does not fit and fails earlier, while being
         // read.
         d[Pointer("/BattlePage/Stage/FormationLibrary/0/TotalEnemies/0/Quantity")] = 2000000000;
       },
       "BattlePage.Stage.FormationLibrary[0].TotalEnemies[0].Quantity", "found 2000000000"},
      {"empty formation library",
       [](Json& d) { d[Pointer("/BattlePage/Stage/FormationLibrary")] = Json::array(); },
       "BattlePage.Stage.FormationLibrary", "needs at least one lineup"},
      {"member of the wrong type",
       [](Json& d) { d[Pointer("/BattlePage/Upgrade/Attack/GoldBase")] = "ten"; },
       "BattlePage.Upgrade.Attack.GoldBase",
       "malformed member 'BattlePage.Upgrade.Attack.GoldBase': expected number, found string"},
      {"float beyond a float's range", [](Json& d) { d[Pointer("/EnemiesManger/ValueX")] = 1e39; },
       "EnemiesManger.ValueX",
       "malformed member 'EnemiesManger.ValueX': 1e+39 does not fit a float"},
      {"whole number beyond its field's range",
       [](Json& d) { d[Pointer("/BattlePage/Stage/Wave/0/TotalEnemies/0/Quantity")] = 3e9; },
       "BattlePage.Stage.Wave[0].TotalEnemies[0].Quantity", "does not fit a whole number"},
      {"fraction in a whole-number field",
       [](Json& d) { d[Pointer("/BattlePage/Quest/MaxPoint")] = 2.5; }, "BattlePage.Quest.MaxPoint",
       "2.5 is not a whole number"},
      {"record stored as a number", [](Json& d) { d[Pointer("/BattlePage/Pvp")] = 5; },
       "BattlePage.Pvp", "malformed member 'BattlePage.Pvp': expected an object, found number"},
      {"list stored as an object",
       [](Json& d) { d[Pointer("/LabPage/TotalSlot")] = Json::object(); }, "LabPage.TotalSlot",
       "malformed member 'LabPage.TotalSlot': expected an array"},
      {"upgrade price step of 0",
       [](Json& d) { d[Pointer("/BattlePage/Upgrade/Regeneration/GoldPerLevel")] = 0; },
       "BattlePage.Upgrade.Regeneration.GoldPerLevel", "must be above 0"},
      {"rarity lacking in a troop's stats",
       [](Json& d) {
         // One rarity of one troop is enough: the loader looks at each combination of kind and
         // rarity, and the error names both.
         Erase(d,
               "/ArmyPage/ArmyManager/ArmyTroopsManager/TotalArmyTroops/Mage/UnitStats/Mythical");
       },
       "ArmyPage.ArmyManager.ArmyTroopsManager.TotalArmyTroops.Mage.UnitStats.Mythical",
       "missing member "
       "'ArmyPage.ArmyManager.ArmyTroopsManager.TotalArmyTroops.Mage.UnitStats.Mythical'"},
      {"rarity without a price curve",
       [](Json& d) { Erase(d, "/ArmyPage/ArmyManager/ArmyTroopsManager/Golds/Epic"); },
       "ArmyPage.ArmyManager.ArmyTroopsManager.Golds.Epic", "missing member"},
      {"ten troop slots",
       [](Json& d) {
         Erase(d, "/ArmyPage/ArmyManager/ArmyTroopsManager/SlotForArmyTroops/TotalSlots/10");
       },
       "ArmyPage.ArmyManager.ArmyTroopsManager.SlotForArmyTroops.TotalSlots",
       "needs at least 11 slots, found 10"},
      {"thirty summon levels",
       [](Json& d) { Erase(d, "/ArmyPage/ArmyManager/ArmyTroopsManager/Summon/Rarity/30"); },
       "ArmyPage.ArmyManager.ArmyTroopsManager.Summon.Rarity",
       "needs at least 31 levels, found 30"},
      {"summonable list naming no troop",
       [](Json& d) {
         // The first name is valid and the second is not, so the error has to carry the index [1]
         // of the entry at fault.
         d[Pointer("/ArmyPage/ArmyManager/ArmyTroopsManager/Summon/SummonableTypes/Rare")] = {
             "Swordman", "Dragon"};
       },
       "ArmyPage.ArmyManager.ArmyTroopsManager.Summon.SummonableTypes.Rare[1]",
       "'Dragon' is not a troop kind"},
      {"empty summonable list",
       [](Json& d) {
         d[Pointer("/ArmyPage/ArmyManager/ArmyTroopsManager/Summon/SummonableTypes/Epic")] =
             Json::array();
       },
       "ArmyPage.ArmyManager.ArmyTroopsManager.Summon.SummonableTypes.Epic",
       "needs at least one troop kind"},
      // Level 7 draws only Rare, and Rare lists only a Mage: two open slots would loop.
      {"summon level that cannot yield the first two kinds",
       [](Json& d) {
         auto& summon = d[Pointer("/ArmyPage/ArmyManager/ArmyTroopsManager/Summon")];
         summon["SummonableTypes"]["Rare"] = {"Mage"};
         // The valid document puts all its weight on Common. Both weights change here, because a
         // positive Common would still allow a Swordman.
         summon["Rarity"][7]["Common"] = 0;
         summon["Rarity"][7]["Rare"] = 100;
       },
       "ArmyPage.ArmyManager.ArmyTroopsManager.Summon.Rarity[7]",
       "no rarity of positive weight lists a Swordman or an Archer"},
      {"summon weights adding up beyond the float range",
       [](Json& d) {
         auto& level = d[Pointer("/ArmyPage/ArmyManager/ArmyTroopsManager/Summon/Rarity/4")];
         // Each 3e38 fits a float, whose largest value is about 3.4e38, but the five add up to
         // 1.5e39. The check has to look at the sum and not just at the single weights.
         for (const char* r : {"Common", "Rare", "Epic", "Legendary", "Mythical"}) level[r] = 3e38;
       },
       "ArmyPage.ArmyManager.ArmyTroopsManager.Summon.Rarity[4]",
       "the draw weights add up beyond the float range"},
      {"missing free summon",
       [](Json& d) { Erase(d, "/ArmyPage/ArmyManager/ArmyTroopsManager/Summon/FreeSummon"); },
       "ArmyPage.ArmyManager.ArmyTroopsManager.Summon.FreeSummon", "missing member"},
      {"missing tower",
       [](Json& d) {
         Erase(d, "/ArmyPage/ArmyManager/ArmyWallManager/TotalArmyWall/CrystalTower");
       },
       "ArmyPage.ArmyManager.ArmyWallManager.TotalArmyWall.CrystalTower", "missing member"},
      {"light tower without its buff",
       [](Json& d) {
         // The other towers hold this member too, but the case shows that the loader requires it
         // for the light tower, whose buff is read from it.
         Erase(d,
               "/ArmyPage/ArmyManager/ArmyWallManager/TotalArmyWall/LightTower/GlobalAttackBuff");
       },
       "ArmyPage.ArmyManager.ArmyWallManager.TotalArmyWall.LightTower.GlobalAttackBuff",
       "missing member"},
      {"tower firing without pause",
       [](Json& d) {
         // The ArrowTower is the one changed, so the error must name that tower among the others
         // with a valid rate.
         d[Pointer("/ArmyPage/ArmyManager/ArmyWallManager/TotalArmyWall/ArrowTower/FireRate")] = 0;
       },
       "ArmyPage.ArmyManager.ArmyWallManager.TotalArmyWall.ArrowTower.FireRate", "above 0"},
      {"wall curve step of 0",
       [](Json& d) { d[Pointer("/ArmyPage/ArmyManager/ArmyWallManager/ValueX")] = 0; },
       "ArmyPage.ArmyManager.ArmyWallManager.ValueX", "must be above 0"},
      {"missing lab card", [](Json& d) { Erase(d, "/LabPage/TotalCard/CrystalTowerGold"); },
       "LabPage.TotalCard.CrystalTowerGold", "missing member 'LabPage.TotalCard.CrystalTowerGold'"},
      {"three lab slots", [](Json& d) { Erase(d, "/LabPage/TotalSlot/3"); }, "LabPage.TotalSlot",
       "needs at least 4 slots, found 3"},
      {"quest of an unknown kind",
       [](Json& d) { d[Pointer("/BattlePage/Quest/TotalQuests/0/QuestName")] = "KillDragons"; },
       "BattlePage.Quest.TotalQuests[0].QuestName", "'KillDragons' is not a quest kind"},
      {"quest kind without a quest",
       [](Json& d) {
         auto& quests = d[Pointer("/BattlePage/Quest/TotalQuests")];
         quests.erase(quests.size() - 1);  // the last kind, UpgradeCrystalTower
       },
       "BattlePage.Quest.TotalQuests", "no quest of kind 'UpgradeCrystalTower'"},
      {"chest milestone of 0 claims", [](Json& d) { d[Pointer("/BattlePage/Quest/MaxPoint")] = 0; },
       "BattlePage.Quest.MaxPoint", "must be above 0"},
      {"three chest milestones",
       [](Json& d) {
         // The bar has four milestones and each needs its payout, so a list of three is one short.
         d[Pointer("/BattlePage/Quest/Gems")] = {1, 2, 3};
       },
       "BattlePage.Quest.Gems", "needs at least 4 entries, found 3"},
      {"empty daily gift table",
       [](Json& d) { d[Pointer("/CommonManger/DailyGiftManager/GemReward")] = Json::array(); },
       "CommonManger.DailyGiftManager.GemReward", "needs at least one entry"},
      {"boosters that cannot be used",
       [](Json& d) { d[Pointer("/BattlePage/PowerBooster/Times")] = 0; },
       "BattlePage.PowerBooster.Times", "must be 1 or more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new document for each case keeps the damage of one from reaching the next.
    Json document = ValidDocument();
    c.breakIt(document);
    try {
      Parse(document);
      // Reached only if nothing was thrown. The failure is recorded without leaving the loop, so
      // one accepted document does not hide the results of the others.
      ADD_FAILURE() << "accepted";
    } catch (const ConfigError& e) {
      EXPECT_EQ(e.source(), "test.json");
      // The member is compared in full but the message only in part, so wording around the
      // expected phrase may change while the path may not.
      EXPECT_EQ(e.member(), c.member);
      const std::string message = e.what();
      // A search backwards from position 0 can only match at the very start, so this tests for the
      // prefix.
      EXPECT_EQ(message.rfind("test.json: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
  }
}

TEST(GameConfigsLoader, RejectsTextThatIsNotJsonWithItsPosition) {
  // Three ways to fail before any member is looked at: a misspelt literal on the second line, an
  // empty text, and valid JSON whose top level is a list instead of an object.
  for (const char* text : {"{\n  \"System\": {\"IsShowLogView\": tru }\n}", "", "[1, 2]"}) {
    SCOPED_TRACE(text);
    try {
      lanehold::ParseGameConfigs(text, "cfg/GameConfigs.json");
      ADD_FAILURE() << "accepted";
    } catch (const ConfigError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("cfg/GameConfigs.json: ", 0), 0u) << message;
      // The fault lies with the text as a whole, so no member is named.
      EXPECT_TRUE(e.member().empty());
      // Of the three texts only the first begins with a brace. It is the one with a syntax error
      // at a known place, so the line number is checked there alone.
      if (std::strlen(text) > 0 && text[0] == '{') {
        EXPECT_NE(message.find("not JSON"), std::string::npos) << message;
        EXPECT_NE(message.find("line 2"), std::string::npos) << message;
      }
    }
  }
}

TEST(GameConfigsLoader, AbsentMembersKeepDefaultsAndUnknownOnesAreIgnored) {
  Json document = ValidDocument();
  Erase(document, "/BattlePage/Pvp");               // optional: no rule reads it
  Erase(document, "/System");                       // optional record
  document["FutureFeature"] = {{"Enabled", true}};  // written by a newer version
  document["StorePage"]["Banner"] = "spring";
  const auto config = Parse(document);
  // An absent record reads as its defaults, here 0 and false, while a record with an unknown
  // member next to its known ones still has those read: the threshold's level stays 2.
  EXPECT_EQ(config.BattlePage.Pvp.MaxTickets, 0);
  EXPECT_FALSE(config.System.IsShowLogView);
  EXPECT_EQ(config.System.TimeAutoSaveGame, 0);
  EXPECT_EQ(config.StorePage.PassStageToUnlock.Level, 2);

  // The record reader alone fills what is there and leaves the rest at its defaults.
  const auto partial = lanehold::json::FromText<ConfigDatas::GameConfigs>(
      R"({"System": {"TimeAutoSaveGame": 2.5, "Extra": 1}, "Unknown": []})");
  // The text has no enemies, which the loader would refuse. FromText does not apply those rules,
  // so it returns a partly filled record.
  EXPECT_EQ(partial.System.TimeAutoSaveGame, 2.5f);
  EXPECT_FALSE(partial.System.IsShowInterstitialAd);
  EXPECT_TRUE(partial.EnemiesManger.TotalEnemies.empty());
}

TEST(GameConfigsRecords, FloatsRoundTripToTheIdenticalValue) {
  // The values include decimals with no exact binary form, a very small one, one near the top of
  // the float range and a negative one. Writing too few digits would change at least some of them.
  for (const float value : {0.1f, 1.01f, 1.008f, 3.3333333f, 1e-7f, 3.0e38f, -2.75f}) {
    ConfigDatas::GameConfigs config;
    // The value is stored both in a direct member and deep inside a map entry, so both ways of
    // writing a float are covered.
    config.EnemiesManger.ValueX = value;
    config.ArmyPage.ArmyManager.ArmyWallManager.TotalArmyWall["FireTower"].BurningEffect.ValueBase =
        value;
    const auto back =
        lanehold::json::FromText<ConfigDatas::GameConfigs>(lanehold::json::ToText(config));
    // The bytes are compared, so even a difference in the last bit fails, where a comparison with
    // tolerance would let it pass.
    EXPECT_EQ(std::memcmp(&back.EnemiesManger.ValueX, &value, sizeof value), 0) << value;
    EXPECT_EQ(back.ArmyPage.ArmyManager.ArmyWallManager.TotalArmyWall.at("FireTower")
                  .BurningEffect.ValueBase,
              value);
  }
}

// Lists the members in the order the object holds them. This shows the written order only because
// Json keeps the order of the text; with sorted keys, EnemiesManger would come before System
// below.
std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

TEST(GameConfigsRecords, MembersAreWrittenInDeclarationOrder) {
  // The text is parsed again, so the order seen is the order in which the members were written.
  const Json j = Json::parse(lanehold::json::ToText(ValidConfig()));
  using V = std::vector<std::string>;
  EXPECT_EQ(Keys(j), (V{"System", "EnemiesManger", "CommonManger", "StorePage", "ArmyPage",
                        "BattlePage", "PrestigePage", "LabPage"}));
  EXPECT_EQ(Keys(j["BattlePage"]),
            (V{"PassStageToUnlock", "Pvp", "PowerBooster", "Quest", "Stage", "Upgrade"}));
  EXPECT_EQ(Keys(j["BattlePage"]["Upgrade"]["Attack"]),
            (V{"ValueBase", "ValuePerLevel", "GoldBase", "GoldPerLevel"}));
  // Wall has neither a buff nor an effect set, and still writes the members that only some towers
  // use: all kinds share one record.
  EXPECT_EQ(
      Keys(j["ArmyPage"]["ArmyManager"]["ArmyWallManager"]["TotalArmyWall"]["Wall"]),
      (V{"UnlockPrice", "ValueBase", "GoldUpgradeBase", "FireRate", "GlobalAttackBuff",
         "GlobalRegenRate", "BurningEffect", "SlowMoveSpeedEffect", "SlowAttackSpeedEffect"}));
  EXPECT_EQ(Keys(j["EnemiesManger"]["TotalEnemies"]["Boss"]),
            (V{"MoveSpeed", "AttackSpeed", "AttackRanged", "UnitStats"}));
  EXPECT_EQ(Keys(j["EnemiesManger"]["TotalEnemies"]["Boss"]["AttackSpeed"]),
            (V{"AttackSpeedBase", "AttackCooldownBase", "AnimAtkSpeedBase"}));
  EXPECT_EQ(Keys(j["ArmyPage"]["ArmyManager"]["ArmyTroopsManager"]["Summon"]["Rarity"][0]),
            (V{"Common", "Rare", "Epic", "Legendary", "Mythical", "Exp"}));
  EXPECT_EQ(Keys(j["LabPage"]),
            (V{"PassStageToUnlock", "GemsToReduceTime", "ReduceTime", "TotalSlot", "TotalCard"}));
}

TEST(GameConfigsRecords, FreshConfigurationWritesEveryRecordEmpty) {
  // Default records are enough here, since neither writing nor parsing the text applies the
  // loader's rules.
  const Json j = Json::parse(lanehold::json::ToText(ConfigDatas::GameConfigs{}));
  struct Expect {
    const char* pointer;
    Json value;
  };
  const Expect expects[] = {
      {"/System/TimeAutoSaveGame", 0.0},
      {"/System/IsShowLogView", false},
      {"/EnemiesManger/TotalEnemies", Json::object()},
      {"/CommonManger/DailyGiftManager/GemReward", Json::array()},
      {"/StorePage/PassStageToUnlock/Stage", 0},
      {"/ArmyPage/PassStageToUnlock/Level", 0},
      {"/ArmyPage/ArmyManager/ArmyTroopsManager/Summon/Rarity", Json::array()},
      {"/ArmyPage/ArmyManager/ArmyTroopsManager/Summon/SummonableTypes/Mythical", Json::array()},
      {"/ArmyPage/ArmyManager/ArmyTroopsManager/Summon/FreeSummon/TimePerTimes", 0},
      {"/ArmyPage/ArmyManager/ArmyTroopsManager/SlotForArmyTroops/TotalSlots", Json::array()},
      {"/ArmyPage/ArmyManager/ArmyTroopsManager/Golds", Json::object()},
      {"/ArmyPage/ArmyManager/ArmyTroopsManager/TotalArmyTroops", Json::object()},
      {"/ArmyPage/ArmyManager/ArmyWallManager/PassStageToUnlock/Stage", 0},
      {"/ArmyPage/ArmyManager/ArmyWallManager/TotalArmyWall", Json::object()},
      {"/ArmyPage/ArmyManager/ArmyWallManager/ValueX", 0.0},
      {"/BattlePage/PassStageToUnlock/Level", 0},
      {"/BattlePage/Pvp/LossScore", 0},
      {"/BattlePage/PowerBooster/PassStageToUnlock/Stage", 0},
      {"/BattlePage/PowerBooster/BoosterGoldBase", 0.0},
      {"/BattlePage/Quest/PassStageToUnlock/Level", 0},
      {"/BattlePage/Quest/TotalQuests", Json::array()},
      {"/BattlePage/Stage/Wave", Json::array()},
      {"/BattlePage/Stage/FormationLibrary", Json::array()},
      {"/BattlePage/Upgrade/AttackSpeed/GoldPerLevel", 0.0},
      {"/PrestigePage/PassStageToUnlock/Stage", 0},
      {"/LabPage/PassStageToUnlock/Stage", 0},
      {"/LabPage/TotalSlot", Json::array()},
      {"/LabPage/TotalCard", Json::object()},
  };
  for (const Expect& e : expects) {
    // Checked first and fatally, because the document is const: indexing could not add an absent
    // member, so the next line may run only if the member is there.
    ASSERT_TRUE(j.contains(Pointer(e.pointer))) << e.pointer;
    EXPECT_EQ(j[Pointer(e.pointer)], e.value) << e.pointer;
  }
}

TEST(GameConfigsDailyGift, GemRewardRepeatsTheLastEntry) {
  ConfigDatas::CommonMangers::DailyGiftManagers gift;
  gift.GemReward = {5, 10, 20};
  struct Case {
    int day;
    int gems;
  };
  // The day is held within the table. Days 0 to 2 read their own entry, days 3 and 9 read the last
  // one, 20, and day -1 reads the first, 5.
  for (const Case c : {Case{0, 5}, Case{2, 20}, Case{3, 20}, Case{9, 20}, Case{-1, 5}}) {
    EXPECT_EQ(gift.GetGemReward(c.day), c.gems) << "day " << c.day;
  }
  // With no entries there is no last one to repeat, and the reward is 0.
  gift.GemReward.clear();
  EXPECT_EQ(gift.GetGemReward(0), 0);
}

// The macro is a string literal for the assets directory, and the compiler joins it with the path
// that follows.
const char* const kShipped = LANEHOLD_TEST_ASSETS_DIR "/config/GameConfigs.json";

TEST(GameConfigsFiles, ShippedConfigurationLoadsAndWritesBackEveryMember) {
  const auto config = lanehold::LoadGameConfigsFile(kShipped);
  // Every member of the document is a field of the records: nothing is dropped on reading.
  std::ifstream in(kShipped);
  const Json document = Json::parse(in);
  std::vector<std::string> read;
  std::vector<std::string> written;
  // The comparison works both ways. A member the records do not know appears only in the first
  // list, and a field the shipped file leaves out appears only in the second, because the records
  // write their defaults.
  CollectKeys(document, "", read);
  CollectKeys(Json(config), "", written);
  // Maps are written in key order, not in the document's.
  std::sort(read.begin(), read.end());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(read, written);
  // Written back and read again, it is the same configuration.
  const std::string text = lanehold::json::ToText(config);
  // Comparing the two texts covers the values, which the key lists above leave out. A value
  // changed by reading or writing would show up in the second text.
  EXPECT_EQ(lanehold::json::ToText(lanehold::ParseGameConfigs(text, "copy")), text);
}

TEST(GameConfigsFiles, ShippedConfigurationKeepsItsTuningPromises) {
  const auto config = lanehold::LoadGameConfigsFile(kShipped);
  const auto& troops = config.ArmyPage.ArmyManager.ArmyTroopsManager;
  // Rarer troops are stronger at every kind.
  for (const auto& [kind, troop] : troops.TotalArmyTroops) {
    // Starting from 0 also asks the first rarity for a value above 0. The loop relies on AllValues
    // giving the rarities from weakest to strongest, and each must then beat the one before it.
    float attack = 0;
    float health = 0;
    for (const ArmyTroopsRarity rarity : AllValues<ArmyTroopsRarity>()) {
      const auto& stats = troop.UnitStats.at(std::string(NameOf(rarity)));
      EXPECT_GT(stats.Attack.ValueX, attack) << kind << " " << NameOf(rarity);
      EXPECT_GT(stats.Health.ValueX, health) << kind << " " << NameOf(rarity);
      attack = stats.Attack.ValueX;
      health = stats.Health.ValueX;
    }
  }
  // Slot 0 is free, slots 1-8 are sold at rising prices, slots 9 and 10 only come with packs.
  const auto& slots = troops.SlotForArmyTroops.TotalSlots;
  ASSERT_EQ(slots.size(), 11u);
  EXPECT_EQ(slots[0].UnlockPrice, 0);
  // Starts at 2 because each price is compared with the one before it. Slot 1 has only the free
  // slot 0 before it, so it is checked on the next line.
  for (size_t i = 2; i <= 8; ++i) EXPECT_GT(slots[i].UnlockPrice, slots[i - 1].UnlockPrice) << i;
  EXPECT_GT(slots[1].UnlockPrice, 0);
  EXPECT_EQ(slots[9].UnlockPrice, 0);
  EXPECT_EQ(slots[10].UnlockPrice, 0);
  // A run starts against three swordmen, and the lineups last well past the first stage.
  const auto& stage = config.BattlePage.Stage;
  // Fifty is one full stage of ten levels with five waves each, so waves 0 to 49 have a fixed
  // lineup before the library is drawn from.
  ASSERT_GE(stage.Wave.size(), 50u);
  EXPECT_GE(stage.FormationLibrary.size(), 10u);
  ASSERT_EQ(stage.Wave[0].TotalEnemies.size(), 1u);
  EXPECT_EQ(stage.Wave[0].TotalEnemies[0].Name, "Swordman");
  EXPECT_EQ(stage.Wave[0].TotalEnemies[0].Quantity, 3);
  // Better rarities get likelier as the summon level grows.
  const auto& rarity = troops.Summon.Rarity;
  // Only the first and last levels are compared, so the levels between them may be tuned freely
  // without failing here.
  EXPECT_LT(rarity.front().Mythical, rarity.back().Mythical);
  EXPECT_GT(rarity.front().Common, rarity.back().Common);
}

TEST(GameConfigsFiles, MissingFileIsNamed) {
  try {
    lanehold::LoadGameConfigsFile("/nonexistent/GameConfigs.json");
    ADD_FAILURE() << "accepted";
  } catch (const ConfigError& e) {
    // The path has to appear in the message, so that a failed start tells which file was looked
    // for.
    EXPECT_NE(std::string(e.what()).find("/nonexistent/GameConfigs.json"), std::string::npos);
  }
}

}  // namespace

}  // namespace lanehold
