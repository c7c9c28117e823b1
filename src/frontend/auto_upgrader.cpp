/*
 * Runs the player's progression automatically: once per kInterval of game time, AfterFrame() takes
 * a look that considers a prestige, collects free rewards, asks for advert-paid ones, fills troop
 * slots, starts research and spends gems and gold. Spending is greedy: each round lists what can
 * be bought now, buys the cheapest offer and lists again, because a purchase changes the purse and
 * the prices. Troops are placed before the spending, so idle ones are in use when offers are
 * weighed, and once more after it. Game state comes from DTCtr::GD(); the object keeps the next
 * look's time, counters and prestige records.
 */
#include "frontend/auto_upgrader.hpp"

#include <functional>
#include <vector>

#include "app/popups/p_fly_stickman_ctr.hpp"
#include "app/popups/p_quich_packs_ctr.hpp"
#include "battle/fly_stickman_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"

namespace lanehold {

namespace {

using Army = GroupPageDatas::ArmyPages;
using Troop = Army::ArmyTroopsManagers::ArmyTroops;
using Lab = GroupPageDatas::LabPages;
using Card = Lab::CardManagers::Cards;

// A bounded spree: a purse that somehow grows without limit must not stall the frame.
constexpr int kMaxPerLook = 100;

// What a player compares troops by.
double Strength(const Troop& troop) {
  // The casts come before the product, so it is formed in double. Attack 10 with health 50 gives
  // 500 and beats 20 with 20, which gives 400.
  return static_cast<double>(troop.GetAttacks().GetValue(0)) *
         static_cast<double>(troop.GetHealths().GetValue(0));
}

// One thing the purse could buy now.
struct Offer {
  double price = 0;
  // Returns whether the purchase took place; false ends the spending for this look and leaves the
  // counter alone.
  std::function<bool()> buy;
  // Points into counts_. Besides being raised after a purchase, its address tells the spender
  // which kind of thing was bought.
  int* counter = nullptr;
};

// The cheapest offer; null when none.
Offer* Cheapest(std::vector<Offer>& offers) {
  Offer* best = nullptr;
  for (Offer& offer : offers) {
    // At equal prices the earlier offer stays, so the order of the push_back calls breaks ties.
    // The pointer goes into the caller's vector and holds until that vector changes.
    if (best == nullptr || offer.price < best->price) best = &offer;
  }
  return best;
}

// The strongest owned troop serving nowhere; null when every troop serves.
Troop* StrongestIdle(Army::ArmyTroopsManagers& troops) {
  Troop* best = nullptr;
  for (const auto& troop : troops.TotalArmyTroops) {
    if (!troop || troop->GetIsActive()) continue;
    if (best == nullptr || Strength(*troop) > Strength(*best)) best = troop.get();
  }
  return best;
}

// A useful card waits while every bought lab slot is busy: the next slot would get to work.
bool LabSlotWanted(ClientDatas::GameDatas& gd) {
  return gd.LabPage.SlotManager.GetIdSlotIsEmpty() < 0 &&
         AutoUpgrader::CheapestUsefulCard(gd) != nullptr;
}

}  // namespace

// Ties a card to what it improves: troop cards need that troop to pass CheckTroops(), tower cards
// need the tower unlocked, and game speed helps regardless. A type without a case falls through to
// false and is not researched here, so a new card type needs its own case.
bool AutoUpgrader::UsefulCard(const ClientDatas::GameDatas& gd, CardLabType type) {
  const auto& troops = gd.ArmyPage.ArmyTroopsManager;
  const auto built = [&gd](ArmyWallType tower) {
    const auto* entry = gd.ArmyPage.ArmyWallManager.GetArmyWall(tower);
    return entry != nullptr && entry->CheckIsUnlock();
  };
  switch (type) {
    case CardLabType::GameSpeed:
      return true;
    case CardLabType::SwordsmanCritDamage:
    case CardLabType::SwordsmanCritChance:
      return troops.CheckTroops(ArmyTroopsType::Swordman);
    case CardLabType::ArcherDoubleShotChance:
      return troops.CheckTroops(ArmyTroopsType::Archer);
    case CardLabType::HorsemanAvoid:
      return troops.CheckTroops(ArmyTroopsType::Horseman);
    case CardLabType::SpearmanStunChance:
    case CardLabType::SpearmanStunTime:
      return troops.CheckTroops(ArmyTroopsType::Spearman);
    case CardLabType::MageRevivalTime:
      return troops.CheckTroops(ArmyTroopsType::Mage);
    case CardLabType::CrossbowmanDeadhitChance:
      return troops.CheckTroops(ArmyTroopsType::Crossbowman);
    case CardLabType::StonemanInvincible:
      return troops.CheckTroops(ArmyTroopsType::Stoneman);
    case CardLabType::ArrowTowerDoubleShotChance:
      return built(ArmyWallType::ArrowTower);
    case CardLabType::CannonTowerStunChance:
    case CardLabType::CannonTowerStunTime:
      return built(ArmyWallType::CannonTower);
    case CardLabType::LightTowerHpBuff:
      return built(ArmyWallType::LightTower);
    case CardLabType::CrystalTowerGold:
      return built(ArmyWallType::CrystalTower);
  }
  return false;
}

// Affordability is left to the caller: the result may cost more gems than the purse holds. Null
// means each card is in research, at its top level or of no use yet.
Card* AutoUpgrader::CheapestUsefulCard(ClientDatas::GameDatas& gd) {
  Card* best = nullptr;
  for (Card& card : gd.LabPage.CardManager.TotalCard) {
    if (card.CheckIsActiveResearch() || card.Level.GetIsMaxLevel() ||
        !UsefulCard(gd, card.GetCardType()))
      continue;
    if (best == nullptr || card.Level.GetResearchPrice() < best->Level.GetResearchPrice())
      best = &card;
  }
  return best;
}

int AutoUpgrader::AfterFrame(double gameTime) {
  if (gameTime < nextLook_) return 0;
  // Counted from the current time and not from the missed deadline, so a long frame leads to one
  // look and not to a burst. With an interval of 2 and a deadline of 10, a frame at 13 sets the
  // next look to 15.
  nextLook_ = gameTime + kInterval;
  CheckPrestige(gameTime);
  AskFreeSummon();
  ClaimDailyGift();
  TakeStoreGems();
  TapFlyer();
  AskBoosters();
  ClaimQuests();
  PlaceTroops();
  Research();
  const int bought = SpendGems() + SpendGold();
  // A slot bought a moment ago may still be empty; filling it here saves waiting for the next
  // look.
  PlaceTroops();
  return bought;
}

void AutoUpgrader::CheckPrestige(double gameTime) {
  auto& gd = DTCtr::GD();
  const int64_t defeats = gd.Statistical.DeafeatCount;
  const int level = gd.BattlePage.StageManager.GetTotalLevel();
  // Defeats are measured from the look that first saw this level. If the total was 12 then and is
  // 15 now, the level has cost 3 defeats.
  if (level != levelSeen_) {
    levelSeen_ = level;
    defeatsAtLevel_ = defeats;
  }
  auto& prestige = gd.PrestigePage;
  if (!prestige.IsUnlock || !prestige.CheckIsCanUpgrade()) return;
  const int64_t defeatsOnLevel = defeats - defeatsAtLevel_;
  // Either reason is enough: a gain of at least kWorthGain, or a level that has brought
  // kStallDefeats defeats.
  if (prestige.GetGain() < kWorthGain && defeatsOnLevel < kStallDefeats) return;
  // Read before SetLevelUp(), so the record describes the run that ends; Level and Income are read
  // after it and show the new state.
  const float bestStage = prestige.GetBestStage();
  prestige.SetLevelUp();
  prestiges_.push_back({gameTime, bestStage, defeatsOnLevel, prestige.Level, prestige.Income});
  // The new run starts on its first level; the defeat of the reset is not a stall.
  levelSeen_ = -1;
}

void AutoUpgrader::AskFreeSummon() {
  Army& army = DTCtr::GD().ArmyPage;
  auto& summon = army.ArmyTroopsManager.SummonManager;
  if (!army.IsUnlock || !summon.CheckIsCanSummonFree()) return;
  summon.SetSummonFree();
  ++counts_.freeSummonsAsked;
}

void AutoUpgrader::ClaimDailyGift() {
  auto& gift = DTCtr::GD().Common.DailyGiftManager;
  if (!gift.IsUnlock || !gift.CheckIsCanClaim()) return;
  gift.SetClaim();
  ++counts_.dailyGifts;
}

void AutoUpgrader::TakeStoreGems() {
  auto& store = DTCtr::GD().StorePage;
  if (!store.IsUnlock) return;
  if (PQuichPacksCtr::ins != nullptr && PQuichPacksCtr::ins->IsShowCM()) {
    PQuichPacksCtr::Show(false, PackType::None);
  }
  if (store.DailyGemPack.GetIsCanClaim()) {
    store.DailyGemPack.BtClickAction();
    ++counts_.dailyGemsClaimed;
  }
  if (store.FreeGem.GetIsCanClaim() && !store.FreeGem.GetIsWaitingAd()) {
    store.FreeGem.BtClickAction();
    if (store.FreeGem.GetIsWaitingAd()) ++counts_.freeGemsAsked;
  }
}

void AutoUpgrader::TapFlyer() {
  FlyStickmanCtr* flyer = FlyStickmanCtr::ins;
  if (flyer == nullptr || PFlyStickmanCtr::ins == nullptr) return;
  // A flyer already paused is left alone, so a pause seen after the tap means that the tap opened
  // the offer.
  if (!flyer->IsFly() || flyer->IsClaim() || flyer->IsPause()) return;
  // The tap opens the offer; its yes asks for the advert that pays the reward.
  FlyStickmanCtr::BtClick();
  if (!flyer->IsPause()) return;
  PFlyStickmanCtr::ins->BtYes();
  ++counts_.flyersTapped;
}

void AutoUpgrader::AskBoosters() {
  auto& boosters = DTCtr::GD().BattlePage.PowerBoosterManager;
  if (!boosters.IsUnlock || boosters.IsOwned) return;
  for (int id = 0; id < 3; ++id) {
    if (boosters.GetItem(id).GetIsActive()) continue;
    // One advert at a time: the next booster is asked at a later look.
    if (boosters.SetAtiveWithVideo(id)) ++counts_.boostersAsked;
    return;
  }
}

void AutoUpgrader::ClaimQuests() {
  auto& quests = DTCtr::GD().BattlePage.QuestManager;
  if (!quests.IsUnlock) return;
  int claimed = 0;
  for (int i = 0; i < GroupPageDatas::BattlePages::QuestManagers::BoxQuestManagers::kQuestCount;
       ++i) {
    auto* quest = quests.BoxQuest.GetQuest(i);
    // Leaves the whole method, so the list is not considered for replacing either.
    if (quest == nullptr) return;
    if (quest->IsCanClaim()) {
      quest->SetClaim();
      ++counts_.questsClaimed;
    }
    // Read after the claim above, so a quest that SetClaim() has just marked counts together with
    // those claimed at earlier looks.
    claimed += quest->IsClaim ? 1 : 0;
  }
  if (claimed >= kQuestsBeforeReplacing && quests.BoxGem.SetResetWithVideo())
    ++counts_.questListsReplaced;
}

// Works in two passes: open empty slots get the strongest idle troops, then at most one serving
// troop gives way to a stronger idle one.
void AutoUpgrader::PlaceTroops() {
  Army& army = DTCtr::GD().ArmyPage;
  if (!army.IsUnlock) return;
  auto& troops = army.ArmyTroopsManager;
  auto& slots = troops.SlotManager;
  for (int i = 0; i < static_cast<int>(slots.TotalSlots.size()); ++i) {
    auto& slot = slots.TotalSlots[static_cast<size_t>(i)];
    if (!slot.IsUnlock || !slot.CheckForEmptySlot()) continue;
    Troop* idle = StrongestIdle(troops);
    if (idle == nullptr) return;
    slots.SetEquipArmyTroopsToSlot(i, idle->Id);
    ++counts_.troopsPlaced;
  }
  // Every open slot serves: a stronger idle troop takes the weakest one's place.
  Troop* idle = StrongestIdle(troops);
  if (idle == nullptr) return;
  int weakestSlot = -1;
  double weakest = 0;
  for (int i = 0; i < static_cast<int>(slots.TotalSlots.size()); ++i) {
    const Troop* serving =
        slots.TotalSlots[static_cast<size_t>(i)].ArmyTroopsOnSlot.GetArmyTroops();
    if (serving == nullptr) continue;
    if (weakestSlot < 0 || Strength(*serving) < weakest) {
      weakestSlot = i;
      weakest = Strength(*serving);
    }
  }
  // Strictly stronger, so equal troops do not trade places on each look. With serving strengths
  // 300, 120 and 500 and an idle 200, slot 1 changes hands.
  if (weakestSlot >= 0 && Strength(*idle) > weakest) {
    slots.SetEquipArmyTroopsToSlot(weakestSlot, idle->Id);
    ++counts_.troopsPlaced;
  }
}

void AutoUpgrader::Research() {
  auto& gd = DTCtr::GD();
  Lab& lab = gd.LabPage;
  if (!lab.IsUnlock) return;
  // Each start fills one slot, so the loop ends with the bought slots.
  while (lab.SlotManager.GetIdSlotIsEmpty() >= 0) {
    Card* card = CheapestUsefulCard(gd);
    // If the cheapest useful card is too dear, so are the others, and the slot stays free until a
    // later look.
    if (card == nullptr || !card->Level.GetIsEnoughGem()) return;
    lab.SlotManager.SetEqipACard(*card);
    // Without this exit, a start that did not take would leave the same slot and card in place and
    // the loop would not end.
    if (!card->CheckIsActiveResearch()) return;
    ++counts_.researchesStarted;
  }
}

int AutoUpgrader::SpendGems() {
  Army& army = DTCtr::GD().ArmyPage;
  if (!army.IsUnlock) return 0;
  int bought = 0;
  for (; bought < kMaxPerLook; ++bought) {
    std::vector<Offer> offers;
    auto& slots = army.ArmyTroopsManager.SlotManager;
    for (auto& slot : slots.TotalSlots) {
      // Slots priced 0 come only with store packs.
      if (slot.IsBuyNext && !slot.IsUnlock && slot.GetUnlockPrice() > 0 && slot.GetIsEnoughGem())
        offers.push_back({slot.GetUnlockPrice(), [&slot] { return slot.SetUnlock(false); },
                          &counts_.slotsBought});
    }
    auto& walls = army.ArmyWallManager;
    if (walls.IsUnlock) {
      Army::ArmyWallManagers::ArmyWalls* next = walls.GetWallUnlockNext();
      if (next != nullptr && !next->CheckIsUnlock() && next->GetIsEnoughGem())
        offers.push_back({next->GetUnlockPrice(), [next] { return next->SetUnlockFromSlot(); },
                          &counts_.towersBuilt});
    }
    auto& lab = DTCtr::GD().LabPage;
    if (lab.IsUnlock && LabSlotWanted(DTCtr::GD())) {
      auto* next = lab.SlotManager.GetSlot(lab.SlotManager.GetIdSlotUnlockNext());
      if (next != nullptr && !next->CheckIsUnlock() && next->GetIsEnoughGem())
        offers.push_back({next->GetUnlockPrice(),
                          [next] {
                            // The slot itself is checked after SetUnlock(), so the purchase counts
                            // when the slot is really open.
                            next->SetUnlock(false);
                            return next->CheckIsUnlock();
                          },
                          &counts_.labSlotsBought});
    }
    Offer* best = Cheapest(offers);
    // A refused purchase ends the spending, since the same offer would come out cheapest in the
    // next round too.
    if (best == nullptr || !best->buy()) break;
    ++*best->counter;
    // A new lab slot gets its research before the next purchase is weighed.
    if (best->counter == &counts_.labSlotsBought) Research();
  }
  return bought;
}

int AutoUpgrader::SpendGold() {
  auto& gd = DTCtr::GD();
  auto& upgrades = gd.BattlePage.UpgradeManager;
  Army& army = gd.ArmyPage;
  int bought = 0;
  for (; bought < kMaxPerLook; ++bought) {
    std::vector<Offer> offers;
    for (auto* item :
         {&upgrades.Attack, &upgrades.Health, &upgrades.Regeneration, &upgrades.AttackSpeed}) {
      if (item->GetIsEnoughGold())
        offers.push_back({item->GetUpgradePrice(),
                          [item] {
                            item->SetUpgrade();
                            return true;
                          },
                          &counts_.battleUpgrades});
    }
    if (army.IsUnlock) {
      auto& troops = army.ArmyTroopsManager;
      auto& slots = troops.SlotManager;
      for (auto& slot : slots.TotalSlots) {
        Troop* serving = slot.ArmyTroopsOnSlot.GetArmyTroops();
        if (serving != nullptr && serving->Level.GetIsEnoughGold())
          offers.push_back({serving->Level.GetUpgradePrice(),
                            [serving] { return serving->Level.SetUpgrade(1); },
                            &counts_.troopLevels});
      }
      // A summon is worth it while an open slot would stay empty.
      auto& summon = troops.SummonManager;
      // With 3 open slots, 2 filled and nobody idle, there is room. An idle troop rules the summon
      // out, because PlaceTroops() can fill the slot without a purchase.
      const bool room = slots.GetCountSlotIsNotEmpty() < slots.GetCountSlotIsUnlock() &&
                        StrongestIdle(troops) == nullptr;
      if (room && summon.PriceSummonCheck())
        offers.push_back({summon.GetSummonPrice(),
                          [&summon, &troops] {
                            // Success is judged by the troop count growing, not by the call
                            // itself; if it does not grow, the spending stops.
                            const int before = troops.GetCountTroops();
                            summon.SetSummon(false);
                            return troops.GetCountTroops() > before;
                          },
                          &counts_.paidSummons});
      auto& walls = army.ArmyWallManager;
      if (walls.IsUnlock) {
        for (const auto& wall : walls.TotalArmyWall) {
          if (wall && wall->CheckIsUnlock() && wall->Level.GetIsEnoughGold())
            offers.push_back({wall->Level.GetUpgradePrice(),
                              [w = wall.get()] { return w->SetUpgradeWithQuestProgress(); },
                              &counts_.wallUpgrades});
        }
      }
    }
    Offer* best = Cheapest(offers);
    if (best == nullptr || !best->buy()) break;
    ++*best->counter;
    // A new troop serves before the next purchase is weighed.
    if (best->counter == &counts_.paidSummons) PlaceTroops();
  }
  return bought;
}

}  // namespace lanehold
