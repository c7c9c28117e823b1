/*
 * Checks the player's saved record: how currencies, statistics and notices change during play, and
 * how the whole record turns into JSON text and back. The fixture supplies a clock moved by hand,
 * a DTCtr that publishes itself through a static pointer, and an event hub. Tests of play rules
 * change the live record through DTCtr::GD(), while most storage tests build a GameDatas of their
 * own and compare its text. The last tests create a DTCtr without the fixture, because they check
 * the registration itself and the replacement of whole records.
 */
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/sample_game_datas.hpp"
#include "platform/headless/manual_device_clock.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/config/game_configs_loader.hpp"
#include "progression/dt_ctr.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

using ClientDatas::GameDatas;
using GroupPageDatas::ArmyPages;
using GroupPageDatas::BattlePages;
using GroupPageDatas::LabPages;
using lanehold::json::FromText;
using lanehold::json::Json;
using lanehold::json::ToText;

// The members are built in declaration order, so the clock exists before the script that takes it.
// The event hub is registered by hand in the constructor, whereas DTCtr registers itself.
class GameDatasTest : public ::testing::Test {
 protected:
  lanehold::ManualDeviceClock clock{lanehold::TicksFromDateTime({2026, 3, 5}, 10, 30, 0)};
  FScript script{clock, 1, LANEHOLD_TEST_ASSETS_DIR};
  DTCtr dt;
  ProgressionEvents events;
  GameDatasTest() { ProgressionEvents::ins = &events; }
  // The destructor body runs before the members are destroyed, so the static pointer is cleared
  // while events still exists.
  ~GameDatasTest() override { ProgressionEvents::ins = nullptr; }
};

// Returns the keys in the order the Json object iterates them. The test of declaration order
// relies on this, so the keys must not be sorted here.
std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

// --- Currencies ---

struct CurrencyCase {
  // One row of accessors per currency lets the same checks run on all three, although their fields
  // and methods have different names. balance and total return references, so a test can set a
  // starting value and read the result through the same function.
  const char* name;
  std::function<double&(GameDatas&)> balance;
  std::function<double&(GameDatas&)> total;
  std::function<void(GameDatas&, double)> change;
  std::function<double(const GameDatas&)> rounded;
  Currency currency;
};

const std::vector<CurrencyCase>& Currencies() {
  // The return type double& is spelled out because a lambda would otherwise return a copy of the
  // number, and the assignments in the tests could not reach the record.
  static const std::vector<CurrencyCase> all = {
      {"gold", [](GameDatas& g) -> double& { return g.Gold.GoldValue; },
       [](GameDatas& g) -> double& { return g.Gold.TotalGold; },
       [](GameDatas& g, double d) { g.Gold.SetGold(d); },
       [](const GameDatas& g) { return g.Gold.GetValueGold(); }, Currency::Gold},
      {"coin", [](GameDatas& g) -> double& { return g.Coin._coin; },
       [](GameDatas& g) -> double& { return g.Coin.TotalCoin; },
       [](GameDatas& g, double d) { g.Coin.SetCoin(d); },
       [](const GameDatas& g) { return g.Coin.GetValueCoin(); }, Currency::Coin},
      {"gem", [](GameDatas& g) -> double& { return g.Gem.GemValue; },
       [](GameDatas& g) -> double& { return g.Gem.TotalGem; },
       [](GameDatas& g, double d) { g.Gem.SetGem(d); },
       [](const GameDatas& g) { return g.Gem.GetValueGem(); }, Currency::Gem},
  };
  return all;
}

TEST_F(GameDatasTest, CurrencyChangeClampsAtZeroAndCountsOnlyGains) {
  struct Case {
    // totalGrowth is what the lifetime total gains. It equals delta for a gain and is 0 for
    // spending, so a withdrawal never lowers the total.
    double start, delta, balance, totalGrowth;
  };
  const Case cases[] = {
      {30, -50, 0, 0},  // overdraft empties the balance
      {30, -30, 0, 0},  // exactly spent
      {30, -10.5, 19.5, 0}, {30, 5, 35, 5}, {0, 0.25, 0.25, 0.25}, {10, 0, 10, 0},
  };
  for (const CurrencyCase& c : Currencies()) {
    for (const Case& k : cases) {
      GameDatas& gd = DTCtr::GD();
      c.balance(gd) = k.start;
      // Starting the total at 100 instead of 0 makes an unwanted reduction visible as well as an
      // unwanted gain.
      c.total(gd) = 100;
      int refreshes = 0;
      // The handle is declared after refreshes, so it is destroyed first, before the counter its
      // callback refers to.
      const Subscription counted = events.currencyChanged.Subscribe(
          [&](Currency changed) { refreshes += changed == c.currency ? 1 : 100; });
      // The event is expected even for a delta of 0 and for a clamped overdraft: the row {30, -50}
      // ends at 0 with one refresh.
      c.change(gd, k.delta);
      EXPECT_EQ(c.balance(gd), k.balance) << c.name << " " << k.start << " " << k.delta;
      EXPECT_EQ(c.total(gd), 100 + k.totalGrowth) << c.name << " " << k.start << " " << k.delta;
      EXPECT_EQ(refreshes, 1) << c.name;
    }
  }
}

TEST_F(GameDatasTest, EachCurrencyRefreshesOnlyItsOwnDisplays) {
  int gold = 0, coin = 0, gem = 0;
  const Subscription counted = events.currencyChanged.Subscribe([&](Currency c) {
    // Each comparison adds 1 or 0, so the three counters separate the events by currency.
    gold += c == Currency::Gold;
    coin += c == Currency::Coin;
    gem += c == Currency::Gem;
  });
  DTCtr::GD().Gem.SetGem(5);
  DTCtr::GD().Gem.SetGem(5);
  EXPECT_EQ(DTCtr::GD().Gem.GemValue, 10);
  EXPECT_EQ(DTCtr::GD().Gem.TotalGem, 10);
  // The balance is already 0, so the clamp leaves it unchanged, yet the display event is still
  // counted below.
  DTCtr::GD().Gold.SetGold(-1);
  DTCtr::GD().Coin.SetCoin(3);
  EXPECT_EQ(gold, 1);
  EXPECT_EQ(coin, 1);
  EXPECT_EQ(gem, 2);
}

TEST_F(GameDatasTest, RoundedBalanceGoesHalfToEvenAndDecidesAffordability) {
  struct Case {
    double balance, rounded, price;
    bool affordable;
  };
  const Case cases[] = {
      {99.5, 100, 100, true}, {98.5, 98, 99, false}, {100.5, 100, 100, true},
      {2.5, 2, 3, false},     {3.5, 4, 4, true},     {99.49, 99, 100, false},
  };
  // A price is compared with the rounded balance, not the stored one. With 99.5 stored the player
  // sees 100 and can pay 100; the missing 0.5 is absorbed by the clamp at zero. With 98.5 the tie
  // goes down to the even 98, so a price of 99 is refused.
  for (const CurrencyCase& c : Currencies()) {
    for (const Case& k : cases) {
      GameDatas& gd = DTCtr::GD();
      c.balance(gd) = k.balance;
      EXPECT_EQ(c.rounded(gd), k.rounded) << c.name << " " << k.balance;
      EXPECT_EQ(c.rounded(gd) >= k.price, k.affordable) << c.name << " " << k.balance;
    }
  }
}

TEST_F(GameDatasTest, RunCountersTrackDropsAndBestRun) {
  auto& gold = DTCtr::GD().Gold;
  gold.BestGoldOfBattle = 50;
  // The call adds to the run counter despite its name: two calls with 30 give 60. The best run
  // follows only when the counter passes it, so 50 stands after the first call and becomes 60
  // after the second.
  gold.SetGoldTemp(30);
  EXPECT_EQ(gold._goldTemp, 30);
  EXPECT_EQ(gold.BestGoldOfBattle, 50);  // not beaten yet
  gold.SetGoldTemp(30);
  EXPECT_EQ(gold.BestGoldOfBattle, 60);
  EXPECT_EQ(gold.GoldValue, 0);  // the drop counter credits nothing
  // Gems dropped in a run add up in the same way, 2 + 3 = 5, and leave the balance untouched.
  DTCtr::GD().Gem.SetGemTemp(2);
  DTCtr::GD().Gem.SetGemTemp(3);
  EXPECT_EQ(DTCtr::GD().Gem._gemTemp, 5);
  EXPECT_EQ(DTCtr::GD().Gem.GemValue, 0);
}

// The event hub is registered by the fixture, but this test subscribes nothing, so the changes
// must work with no listener.
TEST_F(GameDatasTest, WorksWithoutHooksPluggedIn) {
  DTCtr::GD().Gold.SetGold(10);
  DTCtr::GD().Coin.SetCoin(10);
  DTCtr::GD().Gem.SetGem(10);
  EXPECT_EQ(DTCtr::GD().Gold.GoldValue + DTCtr::GD().Coin._coin + DTCtr::GD().Gem.GemValue, 30);
}

// --- Statistics and system flags ---

TEST_F(GameDatasTest, StartTimeKeepsTheFirstStart) {
  auto& stats = DTCtr::GD().Statistical;
  stats.SetStartTime();
  const int64_t first = stats.TimeStart;
  // The start is stored as local time, which is also what the day/month/year text is made from.
  EXPECT_EQ(first, clock.LocalNowTicks());
  EXPECT_EQ(stats.GetStartTime(), "05/03/2026");
  // Three days later a second call must keep the stored start; overwriting it would reset the
  // count of play days on a later launch.
  clock.Advance(3 * lanehold::kTicksPerDay);
  stats.SetStartTime();
  EXPECT_EQ(stats.TimeStart, first);
  EXPECT_EQ(stats.GetStartTime(), "05/03/2026");
}

TEST_F(GameDatasTest, PlayDaysCountWholeDaysOnly) {
  auto& stats = DTCtr::GD().Statistical;
  stats.SetStartTime();
  struct Case {
    int64_t after;
    int days;
  };
  // The limits are counted in elapsed ticks, not calendar dates. Two days less one hour is 47
  // hours and gives 1, although the date has moved on by two; one tick short of a day gives 0.
  const Case cases[] = {
      {0, 0},
      {lanehold::kTicksPerDay - 1, 0},  // 23:59:59.9999999 later, across midnight
      {lanehold::kTicksPerDay, 1},
      {2 * lanehold::kTicksPerDay - lanehold::kTicksPerHour, 1},
      {10 * lanehold::kTicksPerDay + 5, 10},
  };
  for (const Case& k : cases) {
    // The clock is set from the stored start and not advanced from the previous case, so the rows
    // do not build on each other.
    clock.SetUtc(stats.TimeStart + k.after);
    EXPECT_EQ(stats.GetTotalPlayDays(), k.days) << k.after;
  }
}

TEST_F(GameDatasTest, SystemIniMarksTheFirstStartDone) {
  auto& system = DTCtr::GD().System;
  // The flag reads the other way round from its name: false means the first start is still to
  // come, and Ini turns it true.
  EXPECT_FALSE(system.IsFirstStart);
  system.Ini();
  EXPECT_TRUE(system.IsFirstStart);
}

// --- Page base ---

class NoticePage : public GroupPageDatas::PageOrigin {
 public:
  // The flag is set from a derived class, so the base behaviour can be tested without the rules by
  // which a real page raises its notice.
  void Raise() { _isShowRedNoti = true; }
};

TEST_F(GameDatasTest, PageNoticeDropsOnlyOnAPress) {
  NoticePage page;
  page.Raise();
  // Neither re-initialising nor a check with false may clear the notice. Only the check with true,
  // the press, does.
  page.ReIni();
  EXPECT_TRUE(page.GetisShowRedNoti());
  page.CheckShowRedNoti(false);
  EXPECT_TRUE(page.GetisShowRedNoti());
  page.CheckShowRedNoti(true);
  EXPECT_FALSE(page.GetisShowRedNoti());
}

TEST_F(GameDatasTest, StartupCallsLeaveAConsistentSaveAlone) {
  // The start-up repairs only what is damaged: a sound save under the shipped configuration
  // comes through Ini and ReIni unchanged.
  DTCtr::SetGC(std::make_unique<ConfigDatas::GameConfigs>(
      lanehold::LoadGameConfigsFile(LANEHOLD_TEST_ASSETS_DIR "/config/GameConfigs.json")));
  GameDatas& gd = DTCtr::GD();
  // gd refers to the controller's own record, so this assignment fills the live data that Ini and
  // ReIni work on.
  gd = lanehold::test::MakePlayedGameDatas();
  const std::string before = ToText(gd);
  gd.Ini();
  gd.ReIni();
  EXPECT_EQ(ToText(gd), before);
  // A new record holds null here, so this confirms that the comparison covered a filled quest list
  // and not just empty places.
  EXPECT_TRUE(gd.BattlePage.QuestManager.BoxQuest.TotalQuest[4] != nullptr);
}

// --- Stored form ---

TEST_F(GameDatasTest, NewRecordsHaveTheirDefaults) {
  // The whole default record is converted once, and the table then picks single members by JSON
  // pointer. Lists of fixed length appear as arrays of nulls, growing lists as empty arrays.
  const Json j = GameDatas{};
  struct Case {
    const char* pointer;
    Json value;
  };
  const Case cases[] = {
      {"/Tutorial/ActFirstGame/TutFirstGame", true},
      {"/Tutorial/ActFirstGame/TutStoreUnlock", true},
      {"/PrestigePage/Level", 1},
      {"/PrestigePage/Income", 1.0},
      {"/BattlePage/UpgradeManager/UpgradeX", 1},
      {"/BattlePage/GameSpeedManager/IdSpeedCurrent", 1},
      {"/BattlePage/GameSpeedManager/IdSpeedMax", 1},
      {"/BattlePage/QuestManager/BoxGem/IsCanResetWhithVideo", true},
      {"/BattlePage/PvpManager/PvpTicket", 5},
      {"/StorePage/DailyGemPack/GemReward", 30},
      {"/StorePage/DailyGemPack/IsShowNoti", true},
      {"/StorePage/DailyGemPack/IsShowNoti1", true},
      {"/StorePage/FreeGem/IsShowNoti", true},
      {"/ArmyPage/ArmyTroopsManager/TotalArmyTroops", Json::array()},
      {"/ArmyPage/ArmyTroopsManager/SlotManager/TotalSlots", Json::array()},
      {"/LabPage/CardManager/TotalCard", Json::array()},
      {"/ArmyPage/ArmyWallManager/TotalArmyWall",
       Json::array({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr})},
      {"/LabPage/SlotManager/TotalSlot", Json::array({nullptr, nullptr, nullptr, nullptr})},
      {"/BattlePage/QuestManager/BoxQuest/TotalQuest",
       Json::array({nullptr, nullptr, nullptr, nullptr, nullptr})},
      {"/Gold/GoldValue", 0.0},
  };
  for (const Case& k : cases) {
    const Json::json_pointer p(k.pointer);
    // A missing member must end the test here, because at() would throw on it.
    ASSERT_TRUE(j.contains(p)) << k.pointer;
    EXPECT_EQ(j.at(p), k.value) << k.pointer;
  }
  // The element defaults that a new game relies on.
  EXPECT_EQ(ArmyPages::ArmyTroopsManagers::SlotManagers::ItemSlots{}.ArmyTroopsOnSlot.IdArmyTroops,
            -1);
  // The slot lists of a new record hold no elements, so these defaults cannot be seen in the JSON
  // above and are read from fresh objects.
  EXPECT_EQ(LabPages::SlotManagers::Slots{}.IdCard, -1);
}

TEST_F(GameDatasTest, RoundTripReproducesTheText) {
  for (const std::string& text :
       {ToText(GameDatas{}), ToText(lanehold::test::MakePlayedGameDatas())}) {
    // Comparing text covers all stored members without an equality operator. It cannot notice a
    // member that is never written; the underscore test deals with those.
    EXPECT_EQ(ToText(FromText<GameDatas>(text)), text);
  }
}

TEST_F(GameDatasTest, SoldTroopStaysANullEntry) {
  const auto loaded = FromText<GameDatas>(ToText(lanehold::test::MakePlayedGameDatas()));
  const auto& troops = loaded.ArmyPage.ArmyTroopsManager.TotalArmyTroops;
  ASSERT_EQ(troops.size(), 30u);
  // A troop's id is its index in the list. Removing the entry for a sold troop would shift the
  // later ones, so its place stays as null and index 4 still holds id 4.
  EXPECT_EQ(troops[3], nullptr);
  ASSERT_NE(troops[4], nullptr);
  EXPECT_EQ(troops[4]->Id, 4);  // later ids unchanged
  EXPECT_EQ(troops[4]->Type, ArmyTroopsType::Spearman);
  EXPECT_EQ(troops[29]->Level.Level, 29);
}

TEST_F(GameDatasTest, MissingOrNullPageLoadsWithItsDefaults) {
  // Both forms of a lost page must behave alike: the key left out, and the key present with null.
  // The rest of the save has to survive, which the checks on gold, stage and troops confirm.
  for (const bool asNull : {false, true}) {
    Json j = lanehold::test::MakePlayedGameDatas();
    if (asNull) {
      j["LabPage"] = nullptr;
    } else {
      j.erase("LabPage");
    }
    const auto loaded = FromText<GameDatas>(j.dump());
    EXPECT_EQ(ToText(loaded.LabPage), ToText(LabPages{})) << asNull;
    EXPECT_EQ(loaded.Gold.GoldValue, 1234.5);
    EXPECT_EQ(loaded.BattlePage.StageManager.LevelCurrent, 7);
    EXPECT_EQ(loaded.ArmyPage.ArmyTroopsManager.TotalArmyTroops.size(), 30u);
  }
}

TEST_F(GameDatasTest, MissingMembersInsideARecordKeepDefaults) {
  // Only one flag is given in each record. The neighbours must keep their non-zero defaults, such
  // as 30 gems or level 1, instead of being reset to zero.
  const auto loaded = FromText<GameDatas>(
      R"({"StorePage":{"DailyGemPack":{"IsUnlock":true}},"PrestigePage":{"IsUnlock":true}})");
  EXPECT_TRUE(loaded.StorePage.DailyGemPack.IsUnlock);
  EXPECT_EQ(loaded.StorePage.DailyGemPack.GemReward, 30);
  EXPECT_TRUE(loaded.StorePage.DailyGemPack.IsShowNoti1);
  EXPECT_TRUE(loaded.PrestigePage.IsUnlock);
  EXPECT_EQ(loaded.PrestigePage.Level, 1);
  EXPECT_EQ(loaded.PrestigePage.Income, 1.0f);
}

TEST_F(GameDatasTest, UnderscoreFieldsAreNeverWrittenAndComeBackAtDefaults) {
  GameDatas gd = lanehold::test::MakePlayedGameDatas();
  // The values differ from the defaults, so a field that was stored by mistake would come back as
  // 11 or 99 and fail the checks after loading.
  gd.Gold._goldTemp = 11;
  gd.Gem._gemTemp = 12;
  gd.Coin._coin = 13;
  gd.BattlePage.StageManager._waveCurrent = 3;
  gd.BattlePage.StageManager._levelMax = 99;
  gd.ArmyPage.ArmyTroopsManager.SlotManager._idTemp = 2;
  gd.StorePage.DailyGemPack._gemMore = 50;
  gd.StorePage.FreeGem.Time._maxTimer = 10;
  const std::string text = ToText(gd);
  for (const char* hidden :
       {"_goldTemp", "_gemTemp",     "_coin",          "_waveCurrent",   "_levelMax",
        "_waveMax",  "_speed",       "_maxSlot",       "_idTemp",        "_isChange",
        "_expMax",   "_maxCard",     "_maxPointIndex", "_maxLevel",      "_gemMore",
        "_maxTimer", "_typeAddTime", "_tickTemp",      "_isShowRedNoti", "_isActive"}) {
    // The quotes on both sides match a whole key, so a longer name that contains this one does not
    // count as a hit.
    EXPECT_EQ(text.find(std::string("\"") + hidden + "\""), std::string::npos) << hidden;
  }
  // The one underscored member that is stored: a quest's place in the list.
  EXPECT_NE(text.find("\"_id\":4"), std::string::npos);

  const auto loaded = FromText<GameDatas>(text);
  EXPECT_EQ(loaded.Gold._goldTemp, 0);
  EXPECT_EQ(loaded.Gem._gemTemp, 0);
  EXPECT_EQ(loaded.Coin._coin, 0);
  EXPECT_EQ(loaded.BattlePage.StageManager._waveCurrent, 0);
  // The field returns to its default of 10, not to 0 and not to the 99 set above. The same holds
  // for -1 and 5 below.
  EXPECT_EQ(loaded.BattlePage.StageManager._levelMax, 10);
  EXPECT_EQ(loaded.ArmyPage.ArmyTroopsManager.SlotManager._idTemp, -1);
  EXPECT_EQ(loaded.StorePage.DailyGemPack._gemMore, 5);
  EXPECT_EQ(loaded.BattlePage.QuestManager.BoxQuest.TotalQuest[4]->_id, 4);
}

TEST_F(GameDatasTest, UnknownMembersAreIgnored) {
  // Unknown members are placed at the top, inside a record and inside a list element, since each
  // level has to skip them and still read its known members.
  const auto loaded = FromText<GameDatas>(
      R"({"Later":{"x":1},"Gold":{"GoldValue":5,"Bonus":[1,2]},)"
      R"("ArmyPage":{"ArmyTroopsManager":{"TotalArmyTroops":[{"Id":0,"Skin":"red"}]}}})");
  EXPECT_EQ(loaded.Gold.GoldValue, 5);
  ASSERT_EQ(loaded.ArmyPage.ArmyTroopsManager.TotalArmyTroops.size(), 1u);
  EXPECT_NE(loaded.ArmyPage.ArmyTroopsManager.TotalArmyTroops[0], nullptr);
}

TEST_F(GameDatasTest, FloatingFieldsReadBackIdentical) {
  GameDatas gd;
  // 0.1 + 0.2 differs from 0.3 in its last bits, so it survives only if the text carries enough
  // digits. The float members need the same care at their own width.
  gd.Gold.GoldValue = 0.1 + 0.2;
  gd.Gem.TotalGem = 1e300 / 7;
  gd.PrestigePage.Income = 0.1f;
  gd.StorePage.MasterPack.GoldIncome = 1.3f;
  const auto loaded = FromText<GameDatas>(ToText(gd));
  // The bytes of the two copies are compared, so no tolerance can hide a lost bit.
  const auto same = [](auto a, auto b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  EXPECT_TRUE(same(loaded.Gold.GoldValue, gd.Gold.GoldValue));
  EXPECT_TRUE(same(loaded.Gem.TotalGem, gd.Gem.TotalGem));
  EXPECT_TRUE(same(loaded.PrestigePage.Income, gd.PrestigePage.Income));
  EXPECT_TRUE(same(loaded.StorePage.MasterPack.GoldIncome, gd.StorePage.MasterPack.GoldIncome));
}

TEST_F(GameDatasTest, MembersAreWrittenInDeclarationOrder) {
  const Json j = lanehold::test::MakePlayedGameDatas();
  using V = std::vector<std::string>;
  // The order of the keys is part of the stored form. Moving a member in its record changes the
  // written text and has to be matched here.
  EXPECT_EQ(Keys(j), (V{"Statistical", "Tutorial", "System", "Gold", "Coin", "Gem", "Common",
                        "StorePage", "ArmyPage", "BattlePage", "PrestigePage", "LabPage"}));
  EXPECT_EQ(Keys(j["BattlePage"]),
            (V{"IsUnlock", "LeaderboardManager", "QuestManager", "PvpManager",
               "PowerBoosterManager", "GameSpeedManager", "StageManager", "UpgradeManager"}));
  EXPECT_EQ(Keys(j["StorePage"]), (V{"IsUnlock", "StarterPack", "MasterPack", "LegendaryPack",
                                     "TroopSlotPack", "DailyGemPack", "FreeGem", "OrderIds"}));
  EXPECT_EQ(Keys(j["PrestigePage"]), (V{"IsUnlock", "Level", "Income"}));
  for (const char* page : {"ArmyPage", "LabPage"}) EXPECT_EQ(Keys(j[page]).front(), "IsUnlock");
  // IsShowRedNoti is a stored member of this record and is distinct from _isShowRedNoti, which
  // must never be written.
  EXPECT_EQ(Keys(j["BattlePage"]["PowerBoosterManager"]),
            (V{"IsUnlock", "IsOwned", "Attack", "Health", "Gold", "IsShowRedNoti"}));
  EXPECT_EQ(Keys(j["ArmyPage"]["ArmyTroopsManager"]["TotalArmyTroops"][0]),
            (V{"Id", "Level", "Type", "Rarity", "CostAtSummon", "IsNew"}));
  EXPECT_EQ(Keys(j["BattlePage"]["PvpManager"]["Time"]),
            (V{"timeTick", "timeSave", "times", "timesMax"}));
}

TEST_F(GameDatasTest, EnumerationsAreStoredAsIntegers) {
  GameDatas gd;
  auto troop = std::make_unique<ArmyPages::ArmyTroopsManagers::ArmyTroops>();
  troop->Type = ArmyTroopsType::Stoneman;
  troop->Rarity = ArmyTroopsRarity::Legendary;
  gd.ArmyPage.ArmyTroopsManager.TotalArmyTroops.push_back(std::move(troop));
  const Json j = gd;
  const Json& stored = j["ArmyPage"]["ArmyTroopsManager"]["TotalArmyTroops"][0];
  // The numbers are written as literals because existing saves contain them. Renumbering an
  // enumeration would turn a stored 6 into a different troop type.
  EXPECT_EQ(stored["Type"], 6);
  EXPECT_EQ(stored["Rarity"], 3);
  const auto loaded = FromText<GameDatas>(
      R"({"ArmyPage":{"ArmyTroopsManager":{"TotalArmyTroops":[{"Type":-1,"Rarity":4}]}}})");
  const auto& t = *loaded.ArmyPage.ArmyTroopsManager.TotalArmyTroops[0];
  EXPECT_EQ(t.Type, ArmyTroopsType::None);
  EXPECT_EQ(t.Rarity, ArmyTroopsRarity::Mythical);
}

TEST_F(GameDatasTest, MemberOfTheWrongTypeIsReportedWithItsPath) {
  try {
    FromText<GameDatas>(R"({"BattlePage":{"StageManager":{"StageCurrent":"three"}}})");
    // FAIL returns from the test instead of throwing, so the handler below cannot swallow it.
    FAIL() << "accepted a string stage";
  } catch (const lanehold::json::MemberError& e) {
    EXPECT_EQ(e.path(), "BattlePage.StageManager.StageCurrent");
  }
  try {
    FromText<GameDatas>(
        R"({"ArmyPage":{"ArmyTroopsManager":{"TotalArmyTroops":[null,{"IsNew":3}]}}})");
    FAIL() << "accepted a number as a flag";
  } catch (const lanehold::json::MemberError& e) {
    // The path carries the index in the list, and the null before the bad entry is counted, which
    // gives [1].
    EXPECT_EQ(e.path(), "ArmyPage.ArmyTroopsManager.TotalArmyTroops[1].IsNew");
  }
}

// --- Data controller ---

TEST(DTCtr, RegistersItselfWithDefaultRecords) {
  // No other test may leave a controller registered, or this check fails. The inner block then
  // shows that construction sets the pointer and destruction clears it.
  EXPECT_EQ(DTCtr::ins, nullptr);
  {
    DTCtr dt;
    EXPECT_EQ(DTCtr::ins, &dt);
    EXPECT_EQ(ToText(DTCtr::GD()), ToText(GameDatas{}));
    EXPECT_EQ(ToText(DTCtr::GS()), ToText(GAME_SETTING{}));
    EXPECT_EQ(ToText(DTCtr::profileLeadboard()), "{}");
    EXPECT_EQ(DTCtr::LanguageCount(), 1);
  }
  EXPECT_EQ(DTCtr::ins, nullptr);
}

TEST(DTCtr, ReplacesRecordsAsAWholeAndRefusesNull) {
  DTCtr dt;
  auto gd = std::make_unique<GameDatas>();
  gd->Gold.GoldValue = 42;
  DTCtr::SetGD(std::move(gd));
  EXPECT_EQ(DTCtr::GD().Gold.GoldValue, 42);
  // A null record is ignored and the current one stays, so GD() can keep returning a reference.
  // The same is checked for settings and configuration below.
  DTCtr::SetGD(nullptr);
  EXPECT_EQ(DTCtr::GD().Gold.GoldValue, 42);

  auto gs = std::make_unique<GAME_SETTING>();
  gs->IdLanguage = 3;
  DTCtr::SetGS(std::move(gs));
  DTCtr::SetGS(nullptr);
  EXPECT_EQ(DTCtr::GS().IdLanguage, 3);

  auto gc = std::make_unique<ConfigDatas::GameConfigs>();
  gc->System.IsShowLogView = true;
  DTCtr::SetGC(std::move(gc));
  DTCtr::SetGC(nullptr);
  EXPECT_TRUE(DTCtr::GC().System.IsShowLogView);
}

}  // namespace

}  // namespace lanehold
