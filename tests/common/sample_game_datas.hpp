/*
 * Fills a game data record by hand, page by page, so that code working on a save meets long lists,
 * allocated pointers and an empty entry. Lists grow by push_back, while arrays of pointers get
 * each element allocated before it is written. Some entries refer to others by index, so the lab's
 * cards have to exist before one is marked as being researched.
 */
#pragma once

#include <memory>
#include <tuple>

#include "progression/game_datas.hpp"

namespace lanehold {

namespace test {

// A game data record as a long session leaves it: every list and array filled, a sold troop.
inline ClientDatas::GameDatas MakePlayedGameDatas() {
  using GroupPageDatas::ArmyPages;
  using GroupPageDatas::BattlePages;
  using GroupPageDatas::LabPages;
  ClientDatas::GameDatas gd;
  gd.Statistical.TimeStart = 638'000'000'000'000'000LL;
  gd.Statistical.EnemyKillCount = 12345;
  gd.Gold.GoldValue = 1234.5;
  gd.Gem.GemValue = 77;
  gd.System.IsReview = true;
  gd.StorePage.IsUnlock = true;
  gd.BattlePage.IsUnlock = true;
  gd.StorePage.DailyGemPack.Time.timeTick = 639'000'000'000'000'000LL;
  // Every start writes the packs' constants, so a played save carries them.
  for (auto [pack, income, gems] : {std::tuple{&gd.StorePage.StarterPack, 2.0f, 200},
                                    std::tuple{&gd.StorePage.MasterPack, 3.0f, 400},
                                    std::tuple{&gd.StorePage.LegendaryPack, 4.0f, 1000},
                                    std::tuple{&gd.StorePage.TroopSlotPack, 0.0f, 200}}) {
    pack->GoldIncome = income;
    pack->GemReward = gems;
  }
  auto& troops = gd.ArmyPage.ArmyTroopsManager;
  for (int i = 0; i < 30; ++i) {
    auto t = std::make_unique<ArmyPages::ArmyTroopsManagers::ArmyTroops>();
    t->Id = i;
    // Type and rarity cycle at different lengths to mix the pairs: troop 8 gets type 1, rarity 3,
    // level 8 and a cost of 100 + 160 = 260.
    t->Type = static_cast<ArmyTroopsType>(i % 7);
    t->Rarity = static_cast<ArmyTroopsRarity>(i % 5);
    t->CostAtSummon = 100 + 20.0 * i;
    t->Level.Level = i;
    // The sold troop stays as a null at index 3, so each later troop still sits at the index equal
    // to its Id.
    troops.TotalArmyTroops.push_back(i == 3 ? nullptr : std::move(t));
  }
  for (int i = 0; i < 11; ++i) {
    ArmyPages::ArmyTroopsManagers::SlotManagers::ItemSlots slot;
    // Slots 0 to 3 are open, 4 is the next to buy and 5 to 10 stay locked; -1 stands for no troop.
    slot.IsUnlock = i < 4;
    slot.IsBuyNext = i == 4;
    slot.ArmyTroopsOnSlot.IdArmyTroops = i < 4 ? i : -1;
    troops.SlotManager.TotalSlots.push_back(slot);
  }
  for (auto& wall : gd.ArmyPage.ArmyWallManager.TotalArmyWall) {
    wall = std::make_unique<ArmyPages::ArmyWallManagers::ArmyWalls>();
    wall->Level.Level = 2;
    wall->Level.Exp = 3;
  }
  gd.ArmyPage.ArmyWallManager.TotalArmyWall[0]->IsUnlock = true;
  for (int i = 0; i < 15; ++i) {
    LabPages::CardManagers::Cards card;
    card.Level.Level = i;
    gd.LabPage.CardManager.TotalCard.push_back(card);
  }
  for (auto& slot : gd.LabPage.SlotManager.TotalSlot) {
    slot = std::make_unique<LabPages::SlotManagers::Slots>();
  }
  gd.LabPage.SlotManager.TotalSlot[0]->IsUnlock = true;
  // Slot 0 and card 4 describe the same research, so this index and the card flagged below must
  // change together.
  gd.LabPage.SlotManager.TotalSlot[0]->IdCard = 4;
  gd.LabPage.SlotManager.TotalSlot[0]->Time.timeTick = 639'000'000'000'000'000LL;
  gd.LabPage.CardManager.TotalCard[4].IsActiveResearch = true;
  auto& quests = gd.BattlePage.QuestManager.BoxQuest.TotalQuest;
  for (int i = 0; i < 5; ++i) {
    quests[static_cast<size_t>(i)] =
        std::make_unique<BattlePages::QuestManagers::BoxQuestManagers::Items>(i * 3, i);
  }
  gd.BattlePage.StageManager.StageCurrent = 4;
  gd.BattlePage.StageManager.LevelCurrent = 7;
  return gd;
}

}  // namespace test

}  // namespace lanehold
