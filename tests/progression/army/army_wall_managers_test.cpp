/*
 * Checks the wall and its six towers: loading or repairing the saved list, buying towers in order
 * with gems, levelling entries with gold, the buffs they give the army, and the stage threshold
 * that opens their tab. The fixture loads the configuration and installs a recorder, so the tests
 * compare both the stored state and the events the rules send. Tests that use an entry call
 * SetLoadWallAndTower first, because it fills the list. The save tests run the same call on a
 * separate object read from JSON.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "progression/config/game_configs.hpp"
#include "progression/config/game_configs_loader.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"

namespace lanehold {

namespace {

using GroupPageDatas::ArmyPages;
using lanehold::UiRefresh;
using Walls = ArmyPages::ArmyWallManagers;

// Records what the rules tell the rest of the game.
struct RecordingHooks {
  RecordingHooks() {
    // The rules reach their listeners through this global pointer, so it has to be set before a
    // test runs a rule.
    ProgressionEvents::ins = &events;
    listen.push_back(events.wallChanged.Subscribe([this] { ++reloads; }));
    listen.push_back(events.refresh.Subscribe([this](UiRefresh what, int) {
      if (what == UiRefresh::WallTab) ++wallTabRefreshes;
    }));
    listen.push_back(events.quickNotice.Subscribe([this](int id, int) { notices.push_back(id); }));
    listen.push_back(
        events.questProgress.Subscribe([this](QuestType type) { quests.push_back(type); }));
  }
  // The body runs before the members are destroyed, so the global pointer is already null when
  // events goes away.
  ~RecordingHooks() { ProgressionEvents::ins = nullptr; }
  // The callbacks hold this and the global pointer holds the address of events; a copy would leave
  // both aimed at the old object.
  RecordingHooks(const RecordingHooks&) = delete;
  RecordingHooks& operator=(const RecordingHooks&) = delete;

  ProgressionEvents events;
  // Declared after events and so destroyed before it: the subscriptions go while their source
  // still exists.
  std::vector<Subscription> listen;
  // Counts wallChanged. The tests expect one for loading the list, one for each paid upgrade and
  // one for the opening of the tab.
  int reloads = 0;
  int wallTabRefreshes = 0;
  std::vector<int> notices;
  std::vector<QuestType> quests;
};

class ArmyWallManagersTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so dt and rec already stand when the configuration is
  // set.
  ArmyWallManagersTest() {
    DTCtr::SetGC(std::make_unique<ConfigDatas::GameConfigs>(
        lanehold::LoadGameConfigsFile(LANEHOLD_TEST_ASSETS_DIR "/config/GameConfigs.json")));
  }

  Walls& walls() { return DTCtr::GD().ArmyPage.ArmyWallManager; }
  // Dereferences the lookup directly, so the list must have been filled by SetLoadWallAndTower
  // before.
  Walls::ArmyWalls& entry(ArmyWallType type) { return *walls().GetArmyWall(type); }
  // The configuration is keyed by the type's name, not by its number.
  const ConfigDatas::ArmyWalls& config(ArmyWallType type) {
    return DTCtr::GC().ArmyPage.ArmyManager.ArmyWallManager.TotalArmyWall.at(
        std::string(lanehold::NameOf(type)));
  }
  void SetLevel(int stageCurrent, int levelCurrent) {
    DTCtr::GD().BattlePage.StageManager.StageCurrent = stageCurrent;
    DTCtr::GD().BattlePage.StageManager.LevelCurrent = levelCurrent;
  }

  // Declared before rec, so the game data outlives the recorder at teardown.
  DTCtr dt;
  RecordingHooks rec;
};

TEST_F(ArmyWallManagersTest, NewGameBuildsTheWallAndNoTower) {
  walls().SetLoadWallAndTower();

  ASSERT_EQ(walls().TotalArmyWall.size(), 7u);
  for (ArmyWallType type : lanehold::AllValues<ArmyWallType>()) {
    SCOPED_TRACE(std::string(lanehold::NameOf(type)));
    EXPECT_EQ(entry(type).GetType(), type);
    EXPECT_EQ(entry(type).IsUnlock, type == ArmyWallType::Wall);
    EXPECT_EQ(entry(type).Level.Level, 0);
    EXPECT_EQ(entry(type).GetFireRate(), config(type).FireRate);
  }
  EXPECT_EQ(walls().GetWallUnlockNext(), &entry(ArmyWallType::ArrowTower));
  // The battle's wall follows the build.
  EXPECT_EQ(rec.reloads, 1);
}

TEST_F(ArmyWallManagersTest, TowersAreBoughtInOrderForTheirGemPrice) {
  walls().SetLoadWallAndTower();
  double gems = 0;
  // Starts at 1 because the wall, entry 0, is already built. The sum is exactly what the six
  // towers cost, so a wrong price anywhere shows in the balance.
  for (int i = 1; i < Walls::kWallCount; ++i)
    gems += config(static_cast<ArmyWallType>(i)).UnlockPrice;
  DTCtr::GD().Gem.GemValue = gems;

  // Spelled out by hand, while the loop over later towers goes by enum value. The two orders have
  // to agree for the test to pass.
  const std::vector<ArmyWallType> order = {ArmyWallType::ArrowTower, ArmyWallType::CannonTower,
                                           ArmyWallType::LightTower, ArmyWallType::MedicalTower,
                                           ArmyWallType::FireTower,  ArmyWallType::CrystalTower};
  for (ArmyWallType type : order) {
    SCOPED_TRACE(std::string(lanehold::NameOf(type)));
    ASSERT_EQ(walls().GetWallUnlockNext(), &entry(type));
    // Every later tower stays locked even with enough gems.
    for (int later = static_cast<int>(type) + 1; later < Walls::kWallCount; ++later) {
      // The balance covers all the towers left, so this refusal comes from the order of sale and
      // not from a lack of gems.
      EXPECT_FALSE(entry(static_cast<ArmyWallType>(later)).SetUnlockFromSlot());
      EXPECT_FALSE(entry(static_cast<ArmyWallType>(later)).IsUnlock);
    }
    const double before = DTCtr::GD().Gem.GemValue;
    EXPECT_TRUE(entry(type).SetUnlockFromSlot());
    EXPECT_TRUE(entry(type).IsUnlock);
    EXPECT_DOUBLE_EQ(before - DTCtr::GD().Gem.GemValue, config(type).UnlockPrice);
  }
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue, 0);
  // All built: the wall is reported and nothing more is on sale.
  EXPECT_EQ(walls().GetWallUnlockNext(), &entry(ArmyWallType::Wall));
  // Tries out of turn are refused without a notice; the notice belongs to missing gems.
  EXPECT_TRUE(rec.notices.empty());
}

TEST_F(ArmyWallManagersTest, TooFewGemsShowTheNoticeAndSpendNothing) {
  walls().SetLoadWallAndTower();
  const double price = entry(ArmyWallType::ArrowTower).GetUnlockPrice();
  // With a price above 1 the player still holds something at price - 1, so the forced build below
  // has gems to take.
  ASSERT_GT(price, 1);
  DTCtr::GD().Gem.GemValue = price - 1;

  EXPECT_FALSE(entry(ArmyWallType::ArrowTower).GetIsEnoughGem());
  EXPECT_FALSE(entry(ArmyWallType::ArrowTower).SetUnlockFromSlot());
  EXPECT_FALSE(entry(ArmyWallType::ArrowTower).IsUnlock);
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue, price - 1);
  EXPECT_EQ(rec.notices, std::vector<int>{2});

  // A forced build still takes what the player has, down to 0.
  EXPECT_TRUE(entry(ArmyWallType::ArrowTower).SetUnlock(true));
  // Taking the full price would leave -1; the balance stops at 0 instead.
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue, 0);
}

TEST_F(ArmyWallManagersTest, SixPurchasesMakeOneLevelAtTheCurrentLevelsPrice) {
  walls().SetLoadWallAndTower();
  auto& level = entry(ArmyWallType::Wall).Level;
  const double price0 = config(ArmyWallType::Wall).GoldUpgradeBase.GetValue(0, 5);
  const double price1 = config(ArmyWallType::Wall).GoldUpgradeBase.GetValue(1, 5);
  // The 5 passed to GetValue above has to match the configured step, or the expected prices are
  // not those the rules charge.
  ASSERT_EQ(DTCtr::GC().ArmyPage.ArmyManager.ArmyWallManager.ValueX, 5);
  // Equal prices would hide whether the price really moves with the level.
  ASSERT_GT(price1, price0);
  // Pays for six purchases at level 0 and leaves price1, which is checked after the sixth.
  DTCtr::GD().Gold.GoldValue = 6 * price0 + price1;
  const int reloadsBefore = rec.reloads;

  for (int i = 0; i < 5; ++i) {
    // The price depends on Level and not on Exp, so it stays the same through all the purchases of
    // one level.
    EXPECT_DOUBLE_EQ(level.GetUpgradePrice(), price0);
    EXPECT_TRUE(level.SetUpgrade(1));
  }
  EXPECT_EQ(level.Level, 0);
  EXPECT_EQ(level.Exp, 5);
  EXPECT_DOUBLE_EQ(level.TotalGoldUpgrade, 5 * price0);
  // The text names the purchase that comes next, so five made read 6/6, while the bar shows the
  // five done as 5/6.
  EXPECT_EQ(level.GetExpText(), "6/6");
  EXPECT_FLOAT_EQ(level.GetExpValue(), 5.0f / 6.0f);
  // Shown levels count from 1, so stored level 0 reads lvl.1.
  EXPECT_EQ(level.GetLevelText(), "lvl.1");

  EXPECT_TRUE(level.SetUpgrade(1));
  EXPECT_EQ(level.Level, 1);
  // The sixth purchase is turned into the level and Exp starts again at 0.
  EXPECT_EQ(level.Exp, 0);
  EXPECT_EQ(level.GetLevelText(), "lvl.2");
  EXPECT_DOUBLE_EQ(level.GetUpgradePrice(), price1);
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gold.GoldValue, price1);
  // Each paid purchase sends wallChanged, not just the one that completes a level.
  EXPECT_EQ(rec.reloads - reloadsBefore, 6);

  // One gold short of the next purchase: nothing changes.
  DTCtr::GD().Gold.GoldValue = price1 - 1;
  EXPECT_FALSE(level.CheckIsCanUpgrade());
  EXPECT_FALSE(level.SetUpgrade(1));
  EXPECT_EQ(level.Exp, 0);
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gold.GoldValue, price1 - 1);
  EXPECT_EQ(rec.reloads - reloadsBefore, 6);
}

TEST_F(ArmyWallManagersTest, UpgradeButtonCountsTheEntrysQuestOnlyWhenItBuys) {
  walls().SetLoadWallAndTower();
  // The forced build skips the order of sale: the towers before the fire tower are still unbuilt.
  entry(ArmyWallType::FireTower).SetUnlock(true);
  auto& fire = entry(ArmyWallType::FireTower);
  DTCtr::GD().Gold.GoldValue = fire.Level.GetUpgradePrice() - 1;
  EXPECT_FALSE(fire.SetUpgradeWithQuestProgress());
  EXPECT_TRUE(rec.quests.empty());

  // Exactly one purchase for each of the two entries. Both prices are read before either purchase
  // can change them.
  DTCtr::GD().Gold.GoldValue =
      fire.Level.GetUpgradePrice() + entry(ArmyWallType::Wall).Level.GetUpgradePrice();
  EXPECT_TRUE(fire.SetUpgradeWithQuestProgress());
  EXPECT_TRUE(entry(ArmyWallType::Wall).SetUpgradeWithQuestProgress());
  EXPECT_EQ(rec.quests,
            (std::vector<QuestType>{QuestType::UpgradeFireTower, QuestType::UpgradeWall}));
  // Only the paid press counts; the refused one left Exp at 0.
  EXPECT_EQ(fire.Level.Exp, 1);
}

TEST(ArmyWallCurve, ValueAtLevels) {
  ConfigDatas::ArmyWalls::Values curve;
  curve.ValueA = 100;
  curve.ValueB = 10;
  curve.ValueC = 50;
  // The results fit ValueA + ValueB * level + ValueC for each step begun. With step 5, level 5
  // gives 100 + 50 + 50 = 200, and level 6 begins a second step: 100 + 60 + 100 = 260.
  const std::vector<std::pair<int, double>> cases = {
      {0, 100}, {1, 160}, {5, 200}, {6, 260}, {10, 300}};
  for (const auto& [level, expected] : cases) {
    EXPECT_DOUBLE_EQ(curve.GetValue(level, 5), expected) << "level " << level;
  }
  // Without a usable step the stepped term is left out instead of dividing by zero.
  EXPECT_DOUBLE_EQ(curve.GetValue(3, 0), 130);
}

TEST_F(ArmyWallManagersTest, EntryValueFollowsItsLevelAndBonus) {
  walls().SetLoadWallAndTower();
  auto& arrow = entry(ArmyWallType::ArrowTower);
  const auto& curve = config(ArmyWallType::ArrowTower).ValueBase;
  arrow.Level.Level = 4;
  EXPECT_DOUBLE_EQ(arrow.GetValue(0), curve.GetValue(4, 5));
  // The argument is an offset from the entry's level: 4 + 1 reads the curve at level 5.
  EXPECT_DOUBLE_EQ(arrow.GetValue(1), curve.GetValue(5, 5));
  // The fire and crystal towers carry their effects from the configuration.
  EXPECT_EQ(entry(ArmyWallType::FireTower).GetBurningEffect().ValueBase,
            config(ArmyWallType::FireTower).BurningEffect.ValueBase);
  EXPECT_EQ(entry(ArmyWallType::CrystalTower).GetSlowMoveSpeedEffect().DurationBase,
            config(ArmyWallType::CrystalTower).SlowMoveSpeedEffect.DurationBase);
  EXPECT_EQ(entry(ArmyWallType::CrystalTower).GetSlowAttackSpeedEffect().ValueBase,
            config(ArmyWallType::CrystalTower).SlowAttackSpeedEffect.ValueBase);
}

TEST_F(ArmyWallManagersTest, ArmyBuffsAreNeutralUntilBuilt) {
  walls().SetLoadWallAndTower();
  auto& light = entry(ArmyWallType::LightTower);
  auto& medical = entry(ArmyWallType::MedicalTower);
  // The configured buffs must differ from the neutral values, 1 for a factor and 0 for a rate, or
  // the test could not tell built from unbuilt.
  ASSERT_NE(config(ArmyWallType::LightTower).GlobalAttackBuff, 1.0f);
  ASSERT_GT(config(ArmyWallType::MedicalTower).GlobalRegenRate, 0.0f);
  EXPECT_EQ(light.GetGlobalAttackBuff(), 1.0f);
  EXPECT_EQ(medical.GetGlobalRegenRate(), 0.0f);

  light.SetUnlock(true);
  medical.SetUnlock(true);
  EXPECT_EQ(light.GetGlobalAttackBuff(), config(ArmyWallType::LightTower).GlobalAttackBuff);
  EXPECT_EQ(medical.GetGlobalRegenRate(), config(ArmyWallType::MedicalTower).GlobalRegenRate);
}

TEST_F(ArmyWallManagersTest, LightTowerHealthFactorNeedsTheLab) {
  walls().SetLoadWallAndTower();
  auto& lab = DTCtr::GD().LabPage;
  lab.CardManager.SetLoadCard();
  auto& light = entry(ArmyWallType::LightTower);
  // A card strong enough to count as a whole charge even while the lab is locked, so that
  // only the lab rule keeps the factor at 1.
  auto& item = DTCtr::GC().LabPage.TotalCard.at("LightTowerHpBuff");
  item.ValueY = 0.5f;
  item.ValueMax = 5.0f;
  lab.CardManager.GetCard(CardLabType::LightTowerHpBuff).Level.Level = 3;
  ASSERT_GE(lab.CardManager.GetCard(CardLabType::LightTowerHpBuff).GetValue(), 1.0f);

  EXPECT_EQ(light.GetGlobalHpBuff(), 1.0f);  // not built
  light.SetUnlock(true);
  EXPECT_EQ(light.GetGlobalHpBuff(), 1.0f);  // built, lab locked
  lab.IsUnlock = true;
  // Read again now that the lab is open, because the earlier value was taken while it was locked.
  const float cardValue = lab.CardManager.GetCard(CardLabType::LightTowerHpBuff).GetValue();
  EXPECT_FLOAT_EQ(cardValue, 1.5f);
  // The card's value is added to the neutral factor: 1 + 1.5 = 2.5.
  EXPECT_FLOAT_EQ(light.GetGlobalHpBuff(), 2.5f);
}

TEST_F(ArmyWallManagersTest, TabOpensAtItsStageThreshold) {
  walls().SetLoadWallAndTower();
  const auto& threshold = DTCtr::GC().ArmyPage.ArmyManager.ArmyWallManager.PassStageToUnlock;
  // Compared by address: the tab hands out the configuration's own record, not a copy.
  ASSERT_EQ(walls().GetUnlockConditions(), &threshold);
  // The page's notice check does nothing while the page is locked, so the page is opened by hand
  // for its red notice to follow the tab.
  DTCtr::GD().ArmyPage.IsUnlock = true;
  const int reloadsBefore = rec.reloads;

  // Standing on the threshold level itself is not enough; the next level is.
  SetLevel(static_cast<int>(threshold.Stage - 1), static_cast<int>(threshold.Level - 1));
  walls().CheckSetUnlock(false);
  EXPECT_FALSE(walls().IsUnlock);
  EXPECT_FALSE(DTCtr::GD().ArmyPage.GetisShowRedNoti());

  SetLevel(static_cast<int>(threshold.Stage - 1), static_cast<int>(threshold.Level));
  walls().CheckSetUnlock(false);
  EXPECT_TRUE(walls().IsUnlock);
  EXPECT_TRUE(walls().IsShowRedNoti);
  EXPECT_TRUE(DTCtr::GD().ArmyPage.GetisShowRedNoti());
  EXPECT_EQ(rec.reloads - reloadsBefore, 1);

  // Once open it stays open and does not unlock again; a press on it lowers its notice.
  walls().CheckSetUnlock(true);
  // Still 1: even a forced call on an open tab sends no second wallChanged.
  EXPECT_EQ(rec.reloads - reloadsBefore, 1);
  walls().CheckShowRedNoti(true);
  EXPECT_FALSE(walls().IsShowRedNoti);
}

TEST_F(ArmyWallManagersTest, ForcedUnlockOpensBeforeTheThreshold) {
  // The wall list is not loaded here; opening the tab must work without it.
  SetLevel(0, 0);
  walls().CheckSetUnlock(false);
  EXPECT_FALSE(walls().IsUnlock);
  walls().CheckSetUnlock(true);
  EXPECT_TRUE(walls().IsUnlock);
  EXPECT_TRUE(walls().IsShowRedNoti);
}

TEST_F(ArmyWallManagersTest, PrestigeResetKeepsBuiltTowers) {
  walls().SetLoadWallAndTower();
  entry(ArmyWallType::ArrowTower).SetUnlock(true);
  entry(ArmyWallType::ArrowTower).Level.Level = 7;
  entry(ArmyWallType::ArrowTower).Level.Exp = 3;
  entry(ArmyWallType::Wall).Level.TotalGoldUpgrade = 900;

  walls().SetResetAllWallAndTower();
  for (ArmyWallType type : lanehold::AllValues<ArmyWallType>()) {
    EXPECT_EQ(entry(type).Level.Level, 0);
    EXPECT_EQ(entry(type).Level.Exp, 0);
    EXPECT_EQ(entry(type).Level.TotalGoldUpgrade, 0);
  }
  // The reset clears Level, Exp and the gold total but leaves IsUnlock alone, so towers bought
  // with gems stay, and unbuilt ones are not built by it.
  EXPECT_TRUE(entry(ArmyWallType::Wall).IsUnlock);
  EXPECT_TRUE(entry(ArmyWallType::ArrowTower).IsUnlock);
  EXPECT_FALSE(entry(ArmyWallType::CannonTower).IsUnlock);
}

// A saved wall list as damaged saves carry it, and the playable state it must load into: the
// wall and the arrow tower built, every other entry present, unbuilt, at level 0.
struct DamagedSave {
  const char* name;
  // JSON text of the TotalArmyWall array, pasted into a record around it by the test.
  std::string list;
  // Level and Exp expected of entry 0 after the load, not the values in the save.
  int wallLevel;
  int wallExp;
  // A fragment the repair log must contain.
  const char* logged;
};

TEST_F(ArmyWallManagersTest, DamagedSavesLoadPlayableAndAreLogged) {
  const std::string wall = R"({"IsUnlock":true,"Level":{"Level":2,"Exp":1,"TotalGoldUpgrade":10}})";
  // Leaves out TotalGoldUpgrade, so a missing member is part of the cases as well.
  const std::string arrow = R"({"IsUnlock":true,"Level":{"Level":4,"Exp":0}})";
  // Five nulls for entries 2 to 6; with the wall and the arrow tower they make the full seven.
  const std::string nulls = ",null,null,null,null,null";
  // Exp past a level is carried over: 14 is two levels of 6 with 2 left, so level 1 becomes 3 with
  // Exp 2. A wall saved as not built is built again and keeps its level and Exp, while a null wall
  // starts at 0.
  const std::vector<DamagedSave> cases = {
      {"null tower entries", "[" + wall + "," + arrow + nulls + "]", 2, 1, "entry 2 was missing"},
      {"too few entries", "[" + wall + "," + arrow + "]", 2, 1, "2 entries instead of 7"},
      {"extra entries", "[" + wall + "," + arrow + nulls + "," + arrow + "," + arrow + "]", 2, 1,
       "9 entries instead of 7"},
      {"negative level, exp and gold",
       R"([{"IsUnlock":true,"Level":{"Level":-3,"Exp":-1,"TotalGoldUpgrade":-5}},)" + arrow +
           nulls + "]",
       0, 0, "level -3 set to 0"},
      {"exp past a level",
       R"([{"IsUnlock":true,"Level":{"Level":1,"Exp":14}},)" + arrow + nulls + "]", 3, 2,
       "carried into 2 level"},
      {"wall not built",
       R"([{"IsUnlock":false,"Level":{"Level":2,"Exp":1}},)" + arrow + nulls + "]", 2, 1,
       "not built"},
      {"null wall", "[null," + arrow + nulls + "]", 0, 0, "entry 0 was missing"},
  };

  for (const DamagedSave& c : cases) {
    SCOPED_TRACE(c.name);
    Walls loaded;
    // Read before the capture starts, so the log searched below holds only what
    // SetLoadWallAndTower reports.
    lanehold::json::ReadRecord(
        lanehold::json::Json::parse(R"({"IsUnlock":true,"TotalArmyWall":)" + c.list + "}"), loaded,
        lanehold::json::Misfit::Repair);

    ::testing::internal::CaptureStderr();
    loaded.SetLoadWallAndTower();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;

    ASSERT_EQ(loaded.TotalArmyWall.size(), 7u);
    for (int i = 0; i < 7; ++i) {
      SCOPED_TRACE(i);
      const auto* entry = loaded.TotalArmyWall[static_cast<size_t>(i)].get();
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->GetType(), static_cast<ArmyWallType>(i));
      // Entries 0 and 1 are the wall and the arrow tower.
      EXPECT_EQ(entry->IsUnlock, i <= 1);
      EXPECT_EQ(entry->Level.Level, i == 0 ? c.wallLevel : i == 1 ? 4 : 0);
      EXPECT_EQ(entry->Level.Exp, i == 0 ? c.wallExp : 0);
      EXPECT_GE(entry->Level.TotalGoldUpgrade, 0);
      // A price above 0 needs the entry's configuration, so this also covers entries newly made in
      // place of null or missing ones.
      EXPECT_GT(entry->Level.GetUpgradePrice(), 0);
    }
    // Entry 2, the cannon tower, is the first one unbuilt, so the order of sale goes on from the
    // repaired list.
    EXPECT_EQ(loaded.GetWallUnlockNext(), loaded.TotalArmyWall[2].get());
  }
}

// A good save loads without a repair and keeps every value.
TEST_F(ArmyWallManagersTest, SavedWallsRoundTrip) {
  walls().SetLoadWallAndTower();
  entry(ArmyWallType::ArrowTower).SetUnlock(true);
  entry(ArmyWallType::ArrowTower).Level.Level = 5;
  entry(ArmyWallType::ArrowTower).Level.Exp = 4;
  entry(ArmyWallType::ArrowTower).Level.TotalGoldUpgrade = 1234.5;
  lanehold::json::Json saved;
  to_json(saved, walls());

  Walls loaded;
  // The same reading mode as for the damaged saves, so the silence checked below is not due to a
  // stricter read.
  lanehold::json::ReadRecord(saved, loaded, lanehold::json::Misfit::Repair);
  ::testing::internal::CaptureStderr();
  loaded.SetLoadWallAndTower();
  // Repairs are reported on stderr, so an empty capture means that nothing was changed.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  const auto& arrow = *loaded.GetArmyWall(ArmyWallType::ArrowTower);
  EXPECT_TRUE(arrow.IsUnlock);
  EXPECT_EQ(arrow.Level.Level, 5);
  EXPECT_EQ(arrow.Level.Exp, 4);
  // 1234.5 has an exact binary form, so plain equality can be asked of it.
  EXPECT_EQ(arrow.Level.TotalGoldUpgrade, 1234.5);
  // The value comes from the level and the configured curve, so this shows that the loaded entry
  // is tied to its configuration again.
  EXPECT_DOUBLE_EQ(arrow.GetValue(0), entry(ArmyWallType::ArrowTower).GetValue(0));
}

}  // namespace

}  // namespace lanehold
