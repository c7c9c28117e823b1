#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/feedback/ob_flys_ctr.hpp"
#include "app/shell/game.hpp"
#include "common/temp_dir.hpp"
#include "common/test_game_setup.hpp"
#include "online/backend/backend_client_factory.hpp"
#include "platform/system/device_id.hpp"
#include "state/json_fields.hpp"
#include "ui/shell/ui_ctr.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

using GroupPageDatas::ArmyPages;

class ProgressSaveFiles : public ::testing::Test {
 protected:
  // The boot takes the same few frames of game time on every run (the research below must
  // not end during it).
  std::unique_ptr<Game> BootGame() {
    GameSetup setup = test::TestGameSetup();
    setup.dataDir = dir.path();
    return test::BootGame(setup);
  }

  test::TempDir dir;
};

// The stored form of the game data, without the quit time that every save stamps.
std::string Stored(const ClientDatas::GameDatas& gd) {
  json::Json j = gd;
  j["System"].erase("TimeQuitTick");
  return j.dump(1);
}

TEST_F(ProgressSaveFiles, ProgressMadeMidGameComesBackInAFreshGame) {
  std::string saved;
  int64_t researchEnd = 0;
  {
    auto game = BootGame();
    auto& gd = DTCtr::GD();
    gd.Gem.SetGem(5000);
    gd.Gold.SetGold(1e6);

    // Battle page: stage progress and upgrades.
    gd.BattlePage.StageManager.LevelCurrent = 6;
    gd.BattlePage.UpgradeManager.Attack.SetUpgrade();
    gd.BattlePage.UpgradeManager.SetChangeUpgradeX();
    gd.BattlePage.UpgradeManager.Health.SetUpgrade();

    // Army: two new troops in bought slots, one levelled.
    auto& army = gd.ArmyPage.ArmyTroopsManager;
    // The first battle start creates and binds the slots.
    army.SlotManager.Ini();
    army.SlotManager.SetUnlockSlot(1, false);
    army.SlotManager.SetUnlockSlot(2, false);
    ArmyPages::ArmyTroopsManagers::ArmyTroops* archer =
        army.SetCreateAArmyTroops(ArmyTroopsType::Archer, ArmyTroopsRarity::Epic);
    ArmyPages::ArmyTroopsManagers::ArmyTroops* mage =
        army.SetCreateAArmyTroops(ArmyTroopsType::Mage, ArmyTroopsRarity::Rare);
    ASSERT_NE(archer, nullptr);
    ASSERT_NE(mage, nullptr);
    army.SlotManager.SetEquipArmyTroopsToSlot(1, archer->Id);
    army.SlotManager.SetEquipArmyTroopsToSlot(2, mage->Id);
    ASSERT_TRUE(archer->Level.SetUpgrade(1));

    // Wall and towers: the tab open, two towers built, the wall levelled.
    auto& walls = gd.ArmyPage.ArmyWallManager;
    walls.CheckSetUnlock(true);
    ASSERT_TRUE(walls.GetWallUnlockNext()->SetUnlockFromSlot());
    ASSERT_TRUE(walls.GetWallUnlockNext()->SetUnlockFromSlot());
    ASSERT_TRUE(walls.GetArmyWall(ArmyWallType::Wall)->Level.SetUpgrade(1));

    // Lab: open, a research running in the first slot.
    gd.LabPage.CheckSetUnlock(true);
    auto& card = gd.LabPage.CardManager.GetCard(CardLabType::ArcherDoubleShotChance);
    gd.LabPage.SlotManager.SetEqipACard(card);
    ASSERT_TRUE(card.IsActiveResearch);
    researchEnd = gd.LabPage.SlotManager.GetSlot(0)->Time.timeTick;
    ASSERT_GT(researchEnd, FScript::GetCurrentTime());

    // The sweep that a wave advance runs opens what the new level reaches.
    game->gctr().CheckUnlockFunctions(false);
    game->appEvents().DeliverQuit();
    saved = Stored(DTCtr::GD());
  }

  auto game = BootGame();
  const auto& gd = DTCtr::GD();
  EXPECT_EQ(Stored(gd), saved);
  const auto& army = gd.ArmyPage.ArmyTroopsManager;
  ASSERT_EQ(army.SlotManager.TotalSlots.size(), 11u);
  EXPECT_NE(army.SlotManager.TotalSlots[1].ArmyTroopsOnSlot.IdArmyTroops, -1);
  EXPECT_NE(army.SlotManager.TotalSlots[2].ArmyTroopsOnSlot.IdArmyTroops, -1);
  EXPECT_TRUE(gd.ArmyPage.ArmyWallManager.TotalArmyWall[1]->IsUnlock);
  EXPECT_TRUE(gd.ArmyPage.ArmyWallManager.TotalArmyWall[2]->IsUnlock);
  EXPECT_FALSE(gd.ArmyPage.ArmyWallManager.TotalArmyWall[3]->IsUnlock);
  EXPECT_EQ(gd.LabPage.SlotManager.TotalSlot[0]->IdCard,
            static_cast<int>(CardLabType::ArcherDoubleShotChance));
  EXPECT_EQ(gd.LabPage.SlotManager.TotalSlot[0]->Time.timeTick, researchEnd);
  EXPECT_TRUE(gd.LabPage.SlotManager.TotalSlot[0]->Time.CheckRunTime());
}

TEST_F(ProgressSaveFiles, TheSaveMadeOnQuittingReachesTheBackend) {
  {
    auto game = BootGame();
    // An auto-save's upload is still unanswered when the player quits, so the quit's upload
    // waits behind it.
    DTCtr::SaveAllGameData(false);
    DTCtr::GD().Gold.SetGold(777);
    game->appEvents().DeliverQuit();
  }
  // What the backend keeps, read as a second device with the same id would.
  auto client = MakeEmbeddedBackendClient(dir.path(), LANEHOLD_TEST_ASSETS_DIR);
  std::optional<std::string> gdt;
  client->LoginWithCustomId(
      LoadOrCreateDeviceId(dir.path()), false,
      [&](const BackendLogin&) {
        client->GetUserData([&](const BackendPlayerData& d) { gdt = d.data.at("GDT"); }, nullptr);
      },
      nullptr);
  for (int i = 0; i < 2; ++i) {
    client->WaitIdle();
    client->Pump();
  }
  ASSERT_TRUE(gdt.has_value());
  EXPECT_EQ(json::FromText<ClientDatas::GameDatas>(*gdt).Gold.GoldValue, 777);
}

// Gold on its way to the counter when the game quits is in the file the quit writes.
TEST_F(ProgressSaveFiles, GoldStillFlyingWhenQuittingIsInTheSavedGame) {
  GameSetup setup = test::TestGameSetup();
  setup.dataDir = dir.path();
  setup.boot = false;
  double credited = 0;
  {
    Game game(setup);
    // The interface gives the pickups a counter to fly to.
    UiCtr ui(game);
    game.gctr().StartGame();
    game.driver()->Step(15);
    ASSERT_TRUE(game.mctr().IsTickRunning());
    const double before = DTCtr::GD().Gold.GoldValue;
    GCtr::SetCreateGoldsOnScreen(false, 21, {2, 1, 0}, {}, false, OrderLayerType::CreateFromChar);
    game.driver()->Step(5);
    int flying = 0;
    for (const auto& copy :
         game.pools().GetPools(PoolType::Common)->Find(PoolObjName::C_ObFlyGold)->_ob) {
      flying += copy->node().activeSelf() ? 1 : 0;
    }
    ASSERT_GT(flying, 0);
    ASSERT_EQ(DTCtr::GD().Gold.GoldValue, before) << "none has landed yet";

    game.appEvents().DeliverQuit();
    credited = before + 21;
    EXPECT_NEAR(DTCtr::GD().Gold.GoldValue, credited, 1e-9);
  }
  Game next(setup);
  DTCtr::LoadLocalData();
  EXPECT_NEAR(DTCtr::GD().Gold.GoldValue, credited, 1e-9);
}

}  // namespace

}  // namespace lanehold
