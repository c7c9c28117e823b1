/*
 * Checks troop summoning against the shipped configuration: price, rarity odds, choice of kind,
 * advert-paid free summons, the return of free uses, and levels. The tests drive the summon
 * manager held in the global game data, then read its counters, the owned troop list and the
 * events the fixture records. Game time moves when a test runs the headless driver, so waits and
 * recharges are exact. Several tests edit the global configuration in place; the fixture's
 * constructor loads it again for the next test.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "app/shell/m_ctr.hpp"
#include "common/headless_runtime.hpp"
#include "common/recording_rewarded_adverts.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/config/game_configs_loader.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "progression/rewarded_adverts.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace test {
namespace {

using Troops = GroupPageDatas::ArmyPages::ArmyTroopsManagers;
using Summon = Troops::SummonManagers;

// The shipped configuration, a new game with its page loaded and its slots made, the clock
// controller on a headless clock, and what summoning tells the interface, recorded.
class SummonTest : public ::testing::Test {
 protected:
  // The configuration goes in first and the event listeners next, so both are in place when the
  // page and its slots start.
  SummonTest() {
    DTCtr::SetGC(std::make_unique<ConfigDatas::GameConfigs>(
        LoadGameConfigsFile(LANEHOLD_TEST_ASSETS_DIR "/config/GameConfigs.json")));
    ProgressionEvents::ins = &events;
    // The handles are kept because both listeners write to this fixture through `this`.
    listening.push_back(events.troopsSummoned.Subscribe(
        [this](std::vector<ProgressionEvents::ArmyTroops*> made) { reveals.push_back(made); }));
    listening.push_back(events.refresh.Subscribe([this](UiRefresh what, int) {
      // The comparison adds 1 for a troop list redraw and 0 for another refresh.
      troopListRedraws += what == UiRefresh::TroopList;
    }));
    DTCtr::GD().ArmyPage.IsUnlock = true;
    DTCtr::GD().ArmyPage.Ini();
    troops().SlotManager.Ini();
  }
  ~SummonTest() override {
    // Members are destroyed in reverse order, so `reveals` would go before `listening`; dropping
    // the listeners here means none outlives the data it writes to.
    listening.clear();
    // The global pointer is cleared only if it still names this fixture's events, so it does not
    // dangle after the test.
    if (ProgressionEvents::ins == &events) ProgressionEvents::ins = nullptr;
  }

  static Troops& troops() { return DTCtr::GD().ArmyPage.ArmyTroopsManager; }
  static Summon& summon() { return troops().SummonManager; }
  static const ConfigDatas::SummonArmyTroopsMagnagers& config() {
    return DTCtr::GC().ArmyPage.ArmyManager.ArmyTroopsManager.Summon;
  }
  // Opens slots 0 to count - 1 by force. Slot 0 is already open in a new game, so the total is
  // `count`, not one more.
  static void UnlockSlots(int count) {
    for (int i = 0; i < count; ++i) troops().SlotManager.SetUnlockSlot(i, true);
  }

  // Declared first because `mctr` is built from its engine.
  HeadlessRuntime rt{TicksFromDateTime({2026, 3, 14}, 12, 0, 0)};
  DTCtr dt;
  MCtr mctr{rt.engine};
  ProgressionEvents events;
  RecordingRewardedAdverts adverts;
  std::vector<Subscription> listening;
  std::vector<std::vector<ProgressionEvents::ArmyTroops*>> reveals;
  int troopListRedraws = 0;
};

TEST_F(SummonTest, PaidPriceFollowsTheCountAndIsTheNewTroopsValue) {
  struct Case {
    int64_t count;
    double price;
  };
  // The listed prices fit 100 + 20 * count + 10 for each full five: 4 gives 180, 5 gives 100 + 100
  // + 10 = 210, and 24 gives 100 + 480 + 40 = 620.
  for (const Case c : {Case{0, 100}, Case{1, 120}, Case{4, 180}, Case{5, 210}, Case{10, 320},
                       Case{24, 620}}) {
    summon().Count = c.count;
    EXPECT_DOUBLE_EQ(summon().GetSummonPrice(), c.price) << "count " << c.count;
  }

  summon().Count = 4;
  // Half a coin below the price of 180. The refused summon must leave the new game's single troop
  // alone.
  DTCtr::GD().Gold.GoldValue = 179.5;
  EXPECT_FALSE(summon().PriceSummonCheck());
  summon().SetSummon(false);
  EXPECT_TRUE(reveals.empty());
  EXPECT_EQ(troops().GetCountTroops(), 1);

  DTCtr::GD().Gold.GoldValue = 200;
  summon().SetSummon(false);
  ASSERT_EQ(reveals.size(), 1u);
  ASSERT_EQ(reveals[0].size(), 1u);
  // The troop keeps the price paid at count 4. Reading the price after the count moves to 5 would
  // record 210 instead.
  EXPECT_DOUBLE_EQ(reveals[0][0]->CostAtSummon, 180);
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gold.GoldValue, 20);
  EXPECT_EQ(summon().Count, 5);
  EXPECT_EQ(summon().Exp, 1);
  EXPECT_EQ(DTCtr::GD().Statistical.ArmyTroopsSummonCount, 1);
  EXPECT_EQ(troops().GetCountTroops(), 2);
  EXPECT_GE(troopListRedraws, 1);
}

TEST_F(SummonTest, RarityOddsFollowTheLevelsWeights) {
  // With every slot open each kind is accepted, so the rarities come out at the table's odds.
  UnlockSlots(11);
  // A fixed seed makes the draws, and so the result, repeatable.
  rt.fs.Rand().Seed(1234);
  constexpr int kDraws = 100'000;
  for (const int level : {0, 15, 30}) {
    std::array<int, 5> counts{};
    for (int i = 0; i < kDraws; ++i) {
      // Set before each draw, so that all draws of a round use the same row of weights even if a
      // draw moves the level.
      summon().Level = level;
      const Troops::ArmyTroops* troop = summon().SummonATroops();
      ASSERT_NE(troop, nullptr);
      ++counts[static_cast<size_t>(troop->Rarity)];
      // The list owns the troop, so `troop` dangles from here on and its rarity has to be read
      // first. Popping also keeps the list from growing to 100,000 entries.
      troops().TotalArmyTroops.pop_back();
    }
    const auto& weights = config().Rarity[static_cast<size_t>(level)];
    float total = 0;
    // The weights are divided by their sum, so a row need not add up to 100.
    for (const ArmyTroopsRarity r : AllValues<ArmyTroopsRarity>()) total += weights.GetRarityValue(r);
    for (const ArmyTroopsRarity r : AllValues<ArmyTroopsRarity>()) {
      const double expected = 100.0 * weights.GetRarityValue(r) / total;
      const double measured = 100.0 * counts[static_cast<size_t>(r)] / kDraws;
      // The tolerance is one percentage point. With 100,000 draws the standard deviation is at
      // most about 0.16 points, so a correct draw stays well inside it.
      EXPECT_NEAR(measured, expected, 1.0) << "level " << level << " " << NameOf(r);
    }
  }
}

TEST_F(SummonTest, TheKindIsBoundedByTheOpenSlots) {
  // Rare can only yield kinds beyond three open slots; Epic lists the Archer second.
  auto& kinds = DTCtr::GC().ArmyPage.ArmyManager.ArmyTroopsManager.Summon.SummonableTypes;
  kinds.Rare = {"Mage", "Stoneman"};
  kinds.Epic = {"Horseman", "Archer"};
  rt.fs.Rand().Seed(7);
  summon().Level = 15;

  // One open slot: always the first listed kind of the rarity drawn, whatever it is.
  ASSERT_EQ(troops().SlotManager.GetCountSlotIsUnlock(), 1);
  std::array<int, 5> rarities{};
  for (int i = 0; i < 2000; ++i) {
    const Troops::ArmyTroops* troop = summon().SummonATroops();
    ASSERT_NE(troop, nullptr);
    ++rarities[static_cast<size_t>(troop->Rarity)];
    // With one open slot the bound is not applied to the kind: Rare yields Mage here, although
    // Mage is refused with three open slots below.
    EXPECT_EQ(troop->Type, summon().GetListSummonableTypes(troop->Rarity).front());
    troops().TotalArmyTroops.pop_back();
    summon().Level = 15;
  }
  // Shows that Rare was really drawn; otherwise the check above would not have covered a kind
  // beyond the open slots.
  EXPECT_GT(rarities[static_cast<size_t>(ArmyTroopsRarity::Rare)], 0);

  // Three open slots: Swordman to Horseman only, and Rare never comes out.
  UnlockSlots(3);
  for (int i = 0; i < 2000; ++i) {
    const Troops::ArmyTroops* troop = summon().SummonATroops();
    ASSERT_NE(troop, nullptr);
    // The kind's number is compared with the count of open slots, so 0, 1 and 2 pass.
    EXPECT_LT(static_cast<int>(troop->Type), 3);
    // Both Rare kinds lie beyond the bound, so a draw of Rare has to end in another rarity instead
    // of a null troop.
    EXPECT_NE(troop->Rarity, ArmyTroopsRarity::Rare);
    troops().TotalArmyTroops.pop_back();
    summon().Level = 15;
  }

  // A configuration where nothing can come out makes no troop instead of drawing forever.
  kinds.Common = kinds.Legendary = kinds.Mythical = {"Stoneman"};
  // Rare still lists Mage and Stoneman from above, so now no rarity has a kind that fits three
  // open slots.
  kinds.Epic = {"Crossbowman"};
  const int owned = troops().GetCountTroops();
  EXPECT_EQ(summon().SummonATroops(), nullptr);
  // A failed summon must not leave an entry behind in the owned list.
  EXPECT_EQ(troops().GetCountTroops(), owned);
}

TEST_F(SummonTest, AFreeSummonPaysTwoTroopsForOneUseOfItsOwnAdvert) {
  // The clock tasks start before a use is spent, so the stock is full at this point.
  MCtr::StartSystemTime();
  ASSERT_EQ(summon().Time.times, config().FreeSummon.Times);
  EXPECT_FALSE(summon().CheckIsShowBoxTime());
  EXPECT_FLOAT_EQ(summon().GetTimeBarFill(), 1.0f);
  summon().Count = 7;
  const double price = summon().GetSummonPrice();

  // The kind is shared with the rewards popup: a reward summon did not ask for pays nothing.
  summon().AdHandle(true);
  // One second is longer than the delay before a free summon, so a reward wrongly accepted would
  // have shown up by now.
  rt.driver.RunRealSeconds(1);
  EXPECT_TRUE(reveals.empty());

  summon().SetSummonFree();
  EXPECT_EQ(adverts.kinds, std::vector<int>{RewardedAdverts::kFreeSummon});
  summon().AdHandle(true);
  // The summon waits half a second of real time.
  rt.driver.RunRealSeconds(0.3);
  EXPECT_TRUE(reveals.empty());
  // 0.3 + 0.3 = 0.6 seconds, just past the half second.
  rt.driver.RunRealSeconds(0.3);
  ASSERT_EQ(reveals.size(), 1u);
  ASSERT_EQ(reveals[0].size(), 2u);
  // Both troops carry the price a paid summon would have had at count 7, though no gold was asked.
  for (const auto* troop : reveals[0]) EXPECT_DOUBLE_EQ(troop->CostAtSummon, price);
  EXPECT_EQ(summon().Exp, 2);
  // A free summon leaves the count alone, so it does not make the next paid one dearer. Experience
  // and statistics do count both troops.
  EXPECT_EQ(summon().Count, 7);
  EXPECT_EQ(DTCtr::GD().Statistical.ArmyTroopsSummonCount, 2);
  EXPECT_EQ(summon().Time.times, config().FreeSummon.Times - 1);
  EXPECT_TRUE(summon().CheckIsShowBoxTime());
  const int times = config().FreeSummon.Times;
  EXPECT_EQ(summon().GetUiTimes(), fmt::format("({}/{})", times - 1, times));

  // A refused or closed advert pays nothing and asks again only on the next press.
  adverts.available = false;
  summon().SetSummonFree();
  // The refused request above must not stay pending, or this reward would pay out.
  summon().AdHandle(true);
  adverts.available = true;
  summon().SetSummonFree();
  summon().AdHandle(false);
  // The closed advert has ended the request, so a late reward without a new press must pay
  // nothing.
  summon().AdHandle(true);
  rt.driver.RunRealSeconds(1);
  EXPECT_EQ(reveals.size(), 1u);

  // No stored use: no advert is asked.
  summon().Time.times = 0;
  // Forgets the earlier requests, so that the list shows this press alone.
  adverts.kinds.clear();
  summon().SetSummonFree();
  EXPECT_TRUE(adverts.kinds.empty());
}

TEST_F(SummonTest, UsesComeBackOneByOneAndRaiseTheArmyNotice) {
  auto& page = DTCtr::GD().ArmyPage;
  // A stock of two, thirty minutes a use.
  DTCtr::GC().ArmyPage.ArmyManager.ArmyTroopsManager.Summon.FreeSummon = {30, 2, 2};
  MCtr::StartSystemTime();
  summon().SetSummon(true);
  summon().SetSummon(true);
  // The stock is two, so the third call finds no use and must not take the count below zero.
  summon().SetSummon(true);
  ASSERT_EQ(summon().Time.times, 0);
  EXPECT_FALSE(summon().CheckIsCanSummonFree());
  // Passing true lowers the notice, so the raised notice seen later can only come from a returning
  // use.
  page.CheckShowRedNoti(true);
  ASSERT_FALSE(page.GetisShowRedNoti());
  EXPECT_EQ(summon().GetUiTimeLeft(), "30:00s");
  EXPECT_NEAR(summon().GetTimeBarFill(), 0.0f, 1e-3);

  rt.driver.RunRealSeconds(15 * 60);
  EXPECT_EQ(summon().GetUiTimeLeft(), "15:00s");
  // The bar fills as the current use comes back: 15 of 30 minutes is 0.5.
  EXPECT_NEAR(summon().GetTimeBarFill(), 0.5f, 1e-3);
  EXPECT_FALSE(page.GetisShowRedNoti());

  const int redraws = troopListRedraws;
  // One extra second takes the clock past the thirty-minute mark, so that the per-second task sees
  // the use as due.
  rt.driver.RunRealSeconds(15 * 60 + 1);
  EXPECT_EQ(summon().Time.times, 1);
  EXPECT_TRUE(page.GetisShowRedNoti());
  EXPECT_EQ(troopListRedraws, redraws + 1);
  EXPECT_TRUE(summon().CheckIsShowBoxTime());

  // The second use needs its own thirty minutes after the first; the two do not recharge side by
  // side.
  rt.driver.RunRealSeconds(30 * 60 + 1);
  EXPECT_EQ(summon().Time.times, 2);
  EXPECT_FALSE(summon().CheckIsShowBoxTime());
  EXPECT_EQ(summon().GetUiTimeLeft(), "00:00s");
  EXPECT_FLOAT_EQ(summon().GetTimeBarFill(), 1.0f);
  // Full again: the task has left the tick.
  EXPECT_TRUE(mctr.Tasks().empty());
}

TEST_F(SummonTest, ExperienceRaisesTheLevelUpToTheFinalOne) {
  const int need0 = config().Rarity[0].Exp;
  // One point short of the first level's need, to pin the exact step at which the level rises.
  for (int i = 0; i < need0 - 1; ++i) summon().SetAddExp();
  EXPECT_EQ(summon().Level, 0);
  EXPECT_EQ(summon().GetUiExp(), fmt::format("{}/{}", need0 - 1, need0));
  summon().SetAddExp();
  EXPECT_EQ(summon().Level, 1);
  EXPECT_EQ(summon().Exp, 0);
  EXPECT_EQ(summon().GetMaxExp(), config().Rarity[1].Exp);

  // Level 30 uses the last row of the table and can still be left; filling its experience leads to
  // the final level, which has no row of its own.
  summon().Level = 30;
  summon().Exp = config().Rarity[30].Exp - 1;
  EXPECT_FALSE(summon().CheckIsMaxLevel());
  summon().SetAddExp();
  EXPECT_EQ(summon().Level, Summon::kFinalLevel);
  EXPECT_TRUE(summon().CheckIsMaxLevel());
  // Further points are dropped at the final level, so the stored experience stays 0 instead of
  // growing.
  for (int i = 0; i < 500; ++i) summon().SetAddExp();
  EXPECT_EQ(summon().Level, Summon::kFinalLevel);
  EXPECT_EQ(summon().Exp, 0);
  // The final level shows a full bar and draws with the last level's weights.
  EXPECT_EQ(summon().GetMaxExp(), config().Rarity[30].Exp);
  EXPECT_FLOAT_EQ(summon().GetValueExp(), 1.0f);
  EXPECT_EQ(summon().GetUiExp(), fmt::format("{0}/{0}", config().Rarity[30].Exp));
  for (const ArmyTroopsRarity r : AllValues<ArmyTroopsRarity>())
    EXPECT_EQ(summon().GetSummonRates(r, summon().Level), config().Rarity[30].GetRarityValue(r));
}

TEST_F(SummonTest, TheFinalLevelNeverReadsPastAShortTable) {
  // The loader refuses fewer than 31 levels; a 31-level table must still serve level 31.
  DTCtr::GC().ArmyPage.ArmyManager.ArmyTroopsManager.Summon.Rarity.resize(31);
  summon().Level = Summon::kFinalLevel;
  EXPECT_EQ(summon().GetMaxExp(), config().Rarity[30].Exp);
  EXPECT_FLOAT_EQ(summon().GetValueExp(), 1.0f);
  UnlockSlots(2);
  EXPECT_NE(summon().SummonATroops(), nullptr);
  EXPECT_EQ(summon().Level, Summon::kFinalLevel);
}

TEST_F(SummonTest, ADamagedStoredLevelIsRepairedAtLoad) {
  // The fixture has already run the start once; these values stand for a bad save, and the second
  // `Ini` has to bring them back into range.
  summon().Level = 99;
  summon().Exp = -4;
  summon().Count = -1;
  summon().Ini();
  EXPECT_EQ(summon().Level, Summon::kFinalLevel);
  EXPECT_EQ(summon().Exp, 0);
  EXPECT_EQ(summon().Count, 0);
}

}  // namespace
}  // namespace test

}  // namespace lanehold
