/*
 * Checks the income product of the battle page and the repair of damaged saved numbers. The income
 * test changes one factor after another on the global page data and follows the product. The load
 * test puts a bad value into a fresh save, sends it through the JSON text and the pages' start,
 * checks the repaired field, and then plays on to see that later steps stay in range.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "progression/page_test_fixture.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

namespace {

using lanehold::json::Json;
using lanehold::test::PageTest;

class BattlePagesTest : public PageTest {};

TEST_F(BattlePagesTest, IncomeMultipliesPrestigeBoosterAndOwnedPacks) {
  auto& page = GD().BattlePage;
  EXPECT_EQ(page.GetIncome(), 1.0f);

  // Packs that are not owned count as 1 whatever their factor.
  GD().StorePage.StarterPack.GoldIncome = 2;
  GD().StorePage.TroopSlotPack.IsUnlock = true;
  // An owned pack with a factor of 0 counts as 1 as well; multiplying by it would wipe out the
  // income.
  GD().StorePage.TroopSlotPack.GoldIncome = 0;
  EXPECT_EQ(page.GetIncome(), 1.0f);

  GC().BattlePage.PowerBooster.BoosterGoldBase = 2;
  // `ReIni` hands the configured factor to the booster, so it has to follow the change above.
  page.PowerBoosterManager.ReIni();
  GD().PrestigePage.Income = 1.5f;
  page.PowerBoosterManager.Gold.Time.timesMax = 4;
  // A booster runs while its stock is below the maximum, so 3 of 4 is running and 4 of 4 is not.
  page.PowerBoosterManager.Gold.Time.times = 3;  // running
  // 2 from the booster times 1.5 from prestige.
  EXPECT_FLOAT_EQ(page.GetIncome(), 3.0f);

  GD().StorePage.StarterPack.IsUnlock = true;
  GD().StorePage.LegendaryPack.IsUnlock = true;
  GD().StorePage.LegendaryPack.GoldIncome = 4;
  // 3 * 2 * 4 = 24, with the starter pack's factor set earlier counting now that it is owned.
  EXPECT_FLOAT_EQ(page.GetIncome(), 24.0f);

  page.PowerBoosterManager.Gold.Time.times = 4;  // run out
  EXPECT_FLOAT_EQ(page.GetIncome(), 12.0f);
  page.PowerBoosterManager.IsOwned = true;
  // Owning the boosters brings the factor 2 back although the stock is full.
  EXPECT_FLOAT_EQ(page.GetIncome(), 24.0f);
}

TEST_F(BattlePagesTest, CorruptSavedCountersLoadIntoAPlayableState) {
  using GD_t = ClientDatas::GameDatas;
  struct Case {
    const char* pointer;
    Json value;
    std::function<void(const GD_t&)> check;
  };
  // Bad values are not all cut to the nearest bound: a negative level becomes 0 and a huge stage
  // the limit, but an `UpgradeX` of 2,000,000,000 falls back to 1 and a speed index of 9 to entry
  // 1.
  const Case cases[] = {
      {"/BattlePage/StageManager/StageCurrent", -4,
       [](const GD_t& g) { EXPECT_EQ(g.BattlePage.StageManager.StageCurrent, 0); }},
      {"/BattlePage/StageManager/LevelCurrent", -1,
       [](const GD_t& g) { EXPECT_EQ(g.BattlePage.StageManager.LevelCurrent, 0); }},
      {"/BattlePage/StageManager/LevelCurrent", 23,
       [](const GD_t& g) {
         // Ten levels make a stage, so surplus levels carry over: 23 = 2 * 10 + 3.
         EXPECT_EQ(g.BattlePage.StageManager.StageCurrent, 2);
         EXPECT_EQ(g.BattlePage.StageManager.LevelCurrent, 3);
       }},
      {"/BattlePage/StageManager/StageCurrent", std::numeric_limits<int>::max(),
       [](const GD_t& g) {
         EXPECT_EQ(g.BattlePage.StageManager.StageCurrent,
                   GroupPageDatas::BattlePages::StageManagers::kStageLimit);
       }},
      {"/BattlePage/UpgradeManager/Attack/Level", -7,
       [](const GD_t& g) { EXPECT_EQ(g.BattlePage.UpgradeManager.Attack.Level, 0); }},
      {"/BattlePage/UpgradeManager/AttackSpeed/Level", std::numeric_limits<int64_t>::max(),
       [](const GD_t& g) {
         // Pins a range, not the exact cap. Staying below 2^50 leaves a 64-bit level ample room to
         // grow without overflow.
         EXPECT_LT(g.BattlePage.UpgradeManager.AttackSpeed.Level, int64_t{1} << 50);
         EXPECT_GT(g.BattlePage.UpgradeManager.AttackSpeed.Level, 0);
       }},
      {"/BattlePage/UpgradeManager/UpgradeX", 0,
       [](const GD_t& g) { EXPECT_EQ(g.BattlePage.UpgradeManager.UpgradeX, 1); }},
      {"/BattlePage/UpgradeManager/UpgradeX", 2'000'000'000,
       [](const GD_t& g) { EXPECT_EQ(g.BattlePage.UpgradeManager.UpgradeX, 1); }},
      {"/BattlePage/UpgradeManager/UpgradeX", 5,  // unusual but playable: kept
       [](const GD_t& g) { EXPECT_EQ(g.BattlePage.UpgradeManager.UpgradeX, 5); }},
      {"/BattlePage/UpgradeManager/BestGoldUpgade", -50.0,
       [](const GD_t& g) { EXPECT_EQ(g.BattlePage.UpgradeManager.BestGoldUpgade, 0); }},
      {"/BattlePage/GameSpeedManager/IdSpeedCurrent", 9,
       [](const GD_t& g) { EXPECT_EQ(g.BattlePage.GameSpeedManager.IdSpeedCurrent, 1); }},
      {"/BattlePage/GameSpeedManager/IdSpeedCurrent", -1,
       [](const GD_t& g) { EXPECT_EQ(g.BattlePage.GameSpeedManager.IdSpeedCurrent, 1); }},
      {"/BattlePage/GameSpeedManager/IdSpeedCurrent", 2,  // allowed by the table: kept
       [](const GD_t& g) { EXPECT_EQ(g.BattlePage.GameSpeedManager.IdSpeedCurrent, 2); }},
      {"/PrestigePage/Level", -2, [](const GD_t& g) { EXPECT_EQ(g.PrestigePage.Level, 1); }},
      {"/PrestigePage/Income", -3.0, [](const GD_t& g) { EXPECT_EQ(g.PrestigePage.Income, 1.0f); }},
  };
  const Json fresh = GD_t{};
  for (const Case& c : cases) {
    // Names the damaged field in failures, including those raised inside the `check` lambdas.
    SCOPED_TRACE(std::string(c.pointer) + " = " + c.value.dump());
    // A new copy for each case, so that one damaged field is tested at a time.
    Json saved = fresh;
    saved[nlohmann::ordered_json::json_pointer(c.pointer)] = c.value;
    // Going through text makes the bad value take the route of parsing instead of being set on the
    // object.
    DTCtr::SetGD(std::make_unique<GD_t>(lanehold::json::FromText<GD_t>(saved.dump())));
    // Both pages run `Ini` before the battle page's `ReIni`, and the repaired values are read
    // after it.
    GD().BattlePage.Ini();
    GD().PrestigePage.Ini();
    GD().BattlePage.ReIni();
    c.check(GD());
    // The repaired record plays: a wave, a purchase and a speed press stay in range.
    GD().Gold.GoldValue = 1e9;
    GD().BattlePage.StageManager.SetNextWave();
    GD().BattlePage.UpgradeManager.AttackSpeed.SetUpgrade();
    GD().BattlePage.GameSpeedManager.SetChangeGameSpeed(false);
    EXPECT_GE(GD().BattlePage.StageManager.GetTotalWave(), 1);
    // The speed table ends at index 2, so a press must not step beyond it.
    EXPECT_LE(GD().BattlePage.GameSpeedManager.IdSpeedCurrent, 2);
    EXPECT_GE(GD().BattlePage.GetIncome(), 1.0f);
  }
}

}  // namespace

}  // namespace lanehold
