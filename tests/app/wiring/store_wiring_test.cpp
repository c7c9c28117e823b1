/*
 * Checks the Store page from the purchase or click to the gems, quest points, red dot and income
 * that follow. The fixture registers the pickup templates and a gem counter before anything is
 * granted, because gems reach the balance by flying there as pooled pickups. Tests therefore look
 * at the balance twice, before and after RunReal. The last test needs no pickups: it boots two
 * games in turn on one data folder to see what survives a restart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/feedback/ob_flys_ctr.hpp"
#include "app/popups/popup_test_fixture.hpp"
#include "app/shell/game.hpp"
#include "app/shell/m_ctr.hpp"
#include "common/temp_dir.hpp"
#include "common/test_game_setup.hpp"
#include "online/plugin_managers_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

using Store = GroupPageDatas::StorePages;
using Quests = GroupPageDatas::BattlePages::QuestManagers;

Store& TheStore() {
  return DTCtr::GD().StorePage;
}

// A started game with its adverts up, its pages loaded, the Store page open and the clock
// running; the gem pickups fly towards a gem counter.
class StoreGameTest : public test::PopupFixture {
 protected:
  StoreGameTest() {
    EXPECT_TRUE(PluginManagersCtr::CheckLoadFirebase());
    EXPECT_TRUE(PluginManagersCtr::CheckLoadAd());
    RegisterPickupTemplates(game.pools());
    game.gctr().SetCounterTarget(GCtr::PickupCounter::Gem,
                                 &game.uiRoot().Add("GemBox", {250, -850}, {160, 60}));
    MCtr::SetPlayGame(true);
    DTCtr::GD().Ini();
    DTCtr::GD().ReIni();
    TheStore().CheckSetUnlock(true);
    MCtr::StartSystemTime();
  }
  // The gem pickups in flight: the share of each.
  std::vector<double> GemsInFlight() {
    std::vector<double> shares;
    const auto* pool = game.pools().GetPools(PoolType::Common)->Find(PoolObjName::C_ObFlyGem);
    // A missing pool counts as nothing in flight.
    if (pool == nullptr) return shares;
    for (const auto& copy : pool->_ob) {
      const auto* fly = dynamic_cast<const obFlysCtr*>(copy.get());
      // Copies that are switched off stay out of the result, so a pool whose pickups have all
      // landed gives an empty list.
      if (fly != nullptr && fly->node().activeSelf()) shares.push_back(fly->Quantity());
    }
    return shares;
  }
  static double Gems() { return DTCtr::GD().Gem.GemValue; }
};

TEST_F(StoreGameTest, AGrantOf5000GemsFliesAs20PiecesOf250) {
  const double gems = Gems();
  TheStore().GrantProduct(StoreProduct::GemPack2);
  // The parentheses matter: they make twenty elements of 250, while braces would make the two
  // elements 20 and 250.
  EXPECT_EQ(GemsInFlight(), std::vector<double>(20, 250));
  EXPECT_DOUBLE_EQ(Gems(), gems) << "credited as the pieces arrive";
  RunReal(5);
  EXPECT_TRUE(GemsInFlight().empty());
  EXPECT_DOUBLE_EQ(Gems(), gems + 5000);
}

TEST_F(StoreGameTest, TheFreeGemAdvertPays15GemsAndCountsTheQuest) {
  auto& quests = DTCtr::GD().BattlePage.QuestManager;
  quests.CheckSetUnlock(true);
  const auto& all = DTCtr::GC().BattlePage.Quest.TotalQuests;
  int freeGemQuest = -1;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].QuestName == "ClaimFreeGem") freeGemQuest = static_cast<int>(i);
  }
  ASSERT_GE(freeGemQuest, 0);
  // A reference to slot 0 itself, so the points read below are those of the quest placed there
  // next.
  auto& quest = quests.BoxQuest.TotalQuest.at(0);
  quest = std::make_unique<Quests::BoxQuestManagers::Items>(freeGemQuest, 0);

  const double gems = Gems();
  TheStore().FreeGem.BtClickAction();
  RunReal(10);
  EXPECT_DOUBLE_EQ(Gems(), gems + 15);
  EXPECT_EQ(quest->Point, 1);
  // The cool-down is ten minutes: 600 s less 15 leaves room for the 10 s just run and a little
  // more.
  EXPECT_GT(TheStore().FreeGem.GetSecondsLeft(), 10 * 60 - 15);

  TheStore().FreeGem.BtClickAction();
  RunReal(10);
  EXPECT_DOUBLE_EQ(Gems(), gems + 15) << "nothing during the cool-down";
  EXPECT_EQ(quest->Point, 1);
}

TEST_F(StoreGameTest, TheCoolDownsTaskRaisesTheDotWhenItEnds) {
  TheStore().FreeGem.SetClaim();
  TheStore().CheckShowRedNoti(true);
  RunReal(2);
  EXPECT_FALSE(TheStore().GetisShowRedNoti());
  // The stored deadline moves instead of the backend's clock.
  TheStore().FreeGem.Time.timeTick = FScript::GetCurrentTime();
  // CheckShowRedNoti is not called again here, so the dot has to come from the running clock.
  RunReal(2);
  EXPECT_TRUE(TheStore().GetisShowRedNoti());
}

// A pack bought in one session still multiplies the income in the next, whatever factor an
// older save stored beside it.
TEST(StoreFiles, AnOwnedPackKeepsItsIncomeFactorAfterARestart) {
  test::TempDir dir;
  GameSetup setup = test::TestGameSetup();
  setup.dataDir = dir.path();
  float plain = 0;
  {
    // This game is gone at the end of the block, before the second one opens the same folder.
    auto game = test::BootGame(setup);
    // The income without the pack is the base for both comparisons, before and after the restart.
    plain = DTCtr::GD().BattlePage.GetIncome();
    TheStore().GrantProduct(StoreProduct::StarterPack);
    ASSERT_FLOAT_EQ(DTCtr::GD().BattlePage.GetIncome(), 2 * plain);
    // Zero stands for the factor of an older save. It is set after the first income check and
    // before the quit, so the second game starts from a record that owns the pack but holds a
    // useless factor.
    TheStore().StarterPack.GoldIncome = 0;
    game->appEvents().DeliverQuit();
  }
  auto game = test::BootGame(setup);
  EXPECT_TRUE(TheStore().IsOwned(StoreProduct::StarterPack));
  EXPECT_FLOAT_EQ(DTCtr::GD().BattlePage.GetIncome(), 2 * plain);
}

}  // namespace

}  // namespace lanehold
