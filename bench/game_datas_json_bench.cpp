#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "state/game_datas.hpp"

namespace {

using ClientDatas::GameDatas;
using GroupPageDatas::ArmyPages;
using GroupPageDatas::BattlePages;
using GroupPageDatas::LabPages;

// A record as a long session leaves it: 30 troops, 11 slots, the wall and towers, every card,
// every lab slot and a full quest list.
GameDatas MakePlayed() {
  GameDatas gd;
  gd.Gold.GoldValue = 123456789.25;
  gd.Statistical.EnemyKillCount = 987654;
  auto& troops = gd.ArmyPage.ArmyTroopsManager;
  for (int i = 0; i < 30; ++i) {
    auto t = std::make_unique<ArmyPages::ArmyTroopsManagers::ArmyTroops>();
    t->Id = i;
    t->Type = static_cast<ArmyTroopsType>(i % 7);
    t->Rarity = static_cast<ArmyTroopsRarity>(i % 5);
    t->CostAtSummon = 100 + 20.0 * i;
    t->Level.Level = i;
    t->Level.TotalGoldUpgrade = 1234.5 * i;
    troops.TotalArmyTroops.push_back(std::move(t));
  }
  for (int i = 0; i < 11; ++i) {
    ArmyPages::ArmyTroopsManagers::SlotManagers::ItemSlots slot;
    slot.IsUnlock = true;
    slot.ArmyTroopsOnSlot.IdArmyTroops = i;
    troops.SlotManager.TotalSlots.push_back(slot);
  }
  for (auto& wall : gd.ArmyPage.ArmyWallManager.TotalArmyWall) {
    wall = std::make_unique<ArmyPages::ArmyWallManagers::ArmyWalls>();
    wall->IsUnlock = true;
    wall->Level.TotalGoldUpgrade = 98765.5;
  }
  for (int i = 0; i < 15; ++i) gd.LabPage.CardManager.TotalCard.emplace_back();
  for (auto& slot : gd.LabPage.SlotManager.TotalSlot) {
    slot = std::make_unique<LabPages::SlotManagers::Slots>();
    slot->Time.timeTick = 639'000'000'000'000'000LL;
  }
  int id = 0;
  for (auto& quest : gd.BattlePage.QuestManager.BoxQuest.TotalQuest) {
    quest = std::make_unique<BattlePages::QuestManagers::BoxQuestManagers::Items>(id * 2, id);
    ++id;
  }
  return gd;
}

void RoundTrip(benchmark::State& state, const GameDatas& gd) {
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = lanehold::json::ToText(gd);
    auto back = lanehold::json::FromText<GameDatas>(text);
    benchmark::DoNotOptimize(back.Gold.GoldValue);
    bytes = text.size();
  }
  state.counters["json_bytes"] = static_cast<double>(bytes);
}

void BM_GameDatasJsonRoundTripDefault(benchmark::State& state) {
  const GameDatas gd;
  RoundTrip(state, gd);
}
BENCHMARK(BM_GameDatasJsonRoundTripDefault)->Unit(benchmark::kMicrosecond);

void BM_GameDatasJsonRoundTripPlayed(benchmark::State& state) {
  const GameDatas gd = MakePlayed();
  RoundTrip(state, gd);
}
BENCHMARK(BM_GameDatasJsonRoundTripPlayed)->Unit(benchmark::kMicrosecond);

}  // namespace
