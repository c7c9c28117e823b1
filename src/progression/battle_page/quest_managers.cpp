/*
 * Draws a list of quests from the features the player has opened, counts game events towards them
 * and pays gems for finished ones. Each claim also moves a chest bar that pays further gems at
 * successive milestones. When a timed period runs out, the clock is restarted and a new list
 * drawn; a paid advert can redraw the list early, after which that option stays closed until the
 * next period. Loading repairs the chest bar first and then, if the feature is open, the list.
 */
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "progression/army/army_pages.hpp"
#include "progression/battle_page/battle_pages.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "progression/rewarded_adverts.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"
#include "util/log.hpp"

namespace lanehold {

namespace GroupPageDatas {

using Quests = BattlePages::QuestManagers;
using lanehold::ProgressionEvents;
using lanehold::UiRefresh;

namespace {

const ConfigDatas::BattlePageManagers::QuestManagers& Config() {
  return DTCtr::GC().BattlePage.Quest;
}

Quests& TheQuests() {
  return DTCtr::GD().BattlePage.QuestManager;
}

// A quest whose configuration names no quest kind matches no event.
constexpr auto kNoQuestType = static_cast<QuestType>(-1);

// The troop upgrade quests in the order a list offers them.
constexpr std::array<std::pair<ArmyTroopsType, QuestType>, 7> kTroopQuests = {{
    {ArmyTroopsType::Archer, QuestType::UpgradeArcher},
    {ArmyTroopsType::Horseman, QuestType::UpgradeHorseman},
    {ArmyTroopsType::Swordman, QuestType::UpgradeSwordsman},
    {ArmyTroopsType::Mage, QuestType::UpgradeMage},
    {ArmyTroopsType::Crossbowman, QuestType::UpgradeCrossbowman},
    {ArmyTroopsType::Spearman, QuestType::UpgradeSpearman},
    {ArmyTroopsType::Stoneman, QuestType::UpgradeStoneman},
}};

constexpr std::array<std::pair<ArmyWallType, QuestType>, 6> kTowerQuests = {{
    {ArmyWallType::ArrowTower, QuestType::UpgradeArrowTower},
    {ArmyWallType::CannonTower, QuestType::UpgradeCannonTower},
    {ArmyWallType::LightTower, QuestType::UpgradeLightTower},
    {ArmyWallType::MedicalTower, QuestType::UpgradeMedicalTower},
    {ArmyWallType::FireTower, QuestType::UpgradeFireTower},
    {ArmyWallType::CrystalTower, QuestType::UpgradeCrystalTower},
}};

// The kinds of quest the player can work on now, in the order a list considers them.
std::vector<QuestType> CandidateTypes() {
  const ClientDatas::GameDatas& gd = DTCtr::GD();
  // These five kinds depend on no feature, so there are candidates even for a new player.
  std::vector<QuestType> types = {QuestType::DestroyEnemies, QuestType::UpgradeAttack,
                                  QuestType::UpgradeHealth, QuestType::UpgradeRegeneration,
                                  QuestType::UpgradeAttackSpeed};
  const auto& troops = gd.ArmyPage.ArmyTroopsManager;
  for (const auto& [troop, quest] : kTroopQuests) {
    if (troops.CheckTroops(troop)) types.push_back(quest);
  }
  if (gd.StorePage.IsUnlock) types.push_back(QuestType::ClaimFreeGem);
  if (gd.LabPage.IsUnlock) types.push_back(QuestType::ResearchTechnologies);
  const auto& walls = gd.ArmyPage.ArmyWallManager;
  if (walls.IsUnlock) types.push_back(QuestType::UpgradeWall);
  for (const auto& [tower, quest] : kTowerQuests) {
    // A tower without an entry yields null and adds no quest, just like a locked one.
    const auto* entry = walls.GetArmyWall(tower);
    if (entry && entry->CheckIsUnlock()) types.push_back(quest);
  }
  return types;
}

void RefreshPopup() {
  ProgressionEvents::Refresh(UiRefresh::QuestPopup);
}

}  // namespace

// --- One quest ---

const ConfigDatas::BattlePageManagers::QuestManagers::Items*
Quests::BoxQuestManagers::Items::GetItemBase() const {
  // IdQuestOrigin indexes the configured quests, whereas _id is the row in the player's list. An
  // index outside the table gives null, which GetTimes and GetGem turn into 0 and GetQuestType
  // into kNoQuestType.
  const auto& all = Config().TotalQuests;
  if (IdQuestOrigin < 0 || IdQuestOrigin >= static_cast<int>(all.size())) return nullptr;
  return &all[static_cast<size_t>(IdQuestOrigin)];
}

void Quests::BoxQuestManagers::Items::ReIni() {
  const int count = static_cast<int>(Config().TotalQuests.size());
  // An empty configuration has no quest 0 to fall back on, so the index is left alone; the target
  // is then 0 and the progress is clamped to 0 below.
  if (count > 0 && (IdQuestOrigin < 0 || IdQuestOrigin >= count)) {
    lanehold::log::Warning(fmt::format("saved quest {} names quest {} of {}; set to quest 0", _id,
                                       IdQuestOrigin, count));
    IdQuestOrigin = 0;
  }
  // Read after the index is repaired, because the target belongs to the quest the index names.
  // With a target of 10, a saved progress of 12 becomes 10 and stays claimable, and -3 becomes 0.
  const int target = std::max(GetTimes(), 0);
  if (Point < 0 || Point > target) {
    const int repaired = std::clamp(Point, 0, target);
    lanehold::log::Warning(fmt::format("saved quest {} has progress {} of {}; set to {}", _id,
                                       Point, target, repaired));
    Point = repaired;
  }
}

void Quests::BoxQuestManagers::Items::SetAddPoint(int p) {
  if (p <= 0) return;
  const int target = GetTimes();
  // A full quest takes no more points. Progress 8 of 10 plus 5 stops at 10, and later events
  // return here without raising the notice again.
  if (Point >= target) return;
  // Widened so that a large count cannot wrap past the target.
  Point = static_cast<int>(std::min<int64_t>(int64_t{Point} + p, target));
  // Follows the new progress, since the notice is raised by a quest that has become claimable.
  TheQuests().CheckShowRedNoti(false);
  RefreshPopup();
}

void Quests::BoxQuestManagers::Items::SetClaim() {
  if (!IsCanClaim()) return;
  // Marked first, so that nothing reacting to the payout can claim it twice.
  IsClaim = true;
  Quests& quests = TheQuests();
  // Passing true counts the claim as a click and clears the notice, even while other quests wait
  // to be claimed.
  quests.CheckShowRedNoti(true);
  if (GetGem() > 0) ProgressionEvents::GemPaidOut(GetGem());
  quests.BoxGem.SetAddPoint();
  RefreshPopup();
}

bool Quests::BoxQuestManagers::Items::IsTaskComplete() const {
  // The null check matters: a quest without configuration has a target of 0, so progress 0 alone
  // would make it complete and claimable.
  return GetItemBase() != nullptr && Point >= GetTimes();
}

bool Quests::BoxQuestManagers::Items::IsCanClaim() const {
  return IsTaskComplete() && !IsClaim;
}

QuestType Quests::BoxQuestManagers::Items::GetQuestType() const {
  const auto* base = GetItemBase();
  if (!base) return kNoQuestType;
  // Parsed from the configured name on each call, so the kind follows the configuration and is not
  // stored with the quest.
  return lanehold::ParseEnum<QuestType>(base->QuestName).value_or(kNoQuestType);
}

int Quests::BoxQuestManagers::Items::GetTimes() const {
  const auto* base = GetItemBase();
  return base ? base->Times : 0;
}

int Quests::BoxQuestManagers::Items::GetGem() const {
  const auto* base = GetItemBase();
  return base ? base->Gem : 0;
}

std::string Quests::BoxQuestManagers::Items::GetStringProces() const {
  return fmt::format("{}/{}", Point, GetTimes());
}

const char* Quests::BoxQuestManagers::Items::GetNameTextKey() const {
  static constexpr std::array<const char*, 21> kKeys = {
      "tx202", "tx203", "tx204", "tx205", "tx206", "tx207", "tx208",
      "tx209", "tx210", "tx211", "tx212", "tx213", "tx214", "tx215",
      "tx216", "tx217", "tx218", "tx219", "tx220", "tx221", "tx222"};
  // The key is chosen by the numeric value of the quest kind, so the array must stay in the order
  // of QuestType. kNoQuestType converts to -1 and fails the range check.
  const int i = static_cast<int>(GetQuestType());
  if (i < 0 || i >= static_cast<int>(kKeys.size())) return "";
  return kKeys[static_cast<size_t>(i)];
}

// --- The list ---

void Quests::BoxQuestManagers::ReIni() {
  // A list that is too long loses its tail. One that is too short gains null rows, which count as
  // missing below and lead to a new draw.
  if (TotalQuest.size() != kQuestCount) {
    lanehold::log::Warning(fmt::format("saved quest list holds {} quests; {} expected",
                                       TotalQuest.size(), kQuestCount));
    TotalQuest.resize(kQuestCount);
  }
  const bool anyMissing = std::any_of(TotalQuest.begin(), TotalQuest.end(),
                                      [](const auto& quest) { return quest == nullptr; });
  const bool anyStored = std::any_of(TotalQuest.begin(), TotalQuest.end(),
                                     [](const auto& quest) { return quest != nullptr; });
  if (anyMissing) {
    // A list with holes cannot be shown row by row: an open feature draws a fresh one.
    if (anyStored) lanehold::log::Warning("saved quest list is incomplete; a new list is drawn");
    if (TheQuests().IsUnlock) SetCreateNewListQuest();
    return;
  }
  for (size_t i = 0; i < TotalQuest.size(); ++i) {
    // Set before the quest's own ReIni, whose warnings print this row number.
    TotalQuest[i]->_id = static_cast<int>(i);
    TotalQuest[i]->ReIni();
  }
}

void Quests::BoxQuestManagers::SetCreateNewListQuest() {
  std::vector<int> picked = Config().GetIdQuest(CandidateTypes());
  // Shuffling before the rows are filled varies both their order and, when there are more ids than
  // rows, which ids are left out.
  FScript::Shuffle(picked);
  if (picked.size() < kQuestCount) {
    lanehold::log::Warning(
        fmt::format("only {} quest kinds can be drawn; {} expected", picked.size(), kQuestCount));
  }
  // Runs over the rows, not the picked ids: with 3 ids, rows 0 to 2 get quests and the later ones
  // become null, while surplus ids are dropped. The old quests are destroyed here together with
  // their progress and claims.
  for (size_t i = 0; i < TotalQuest.size(); ++i) {
    TotalQuest[i] =
        i < picked.size() ? std::make_unique<Items>(picked[i], static_cast<int>(i)) : nullptr;
  }
  RefreshPopup();
}

void Quests::BoxQuestManagers::SetDoTack(QuestType type, int p) {
  if (!DTCtr::ins || !TheQuests().IsUnlock) return;
  for (const auto& quest : TotalQuest) {
    // The first quest of this kind takes all the points, and the search ends there even if that
    // quest is already full.
    if (quest && quest->GetQuestType() == type) {
      quest->SetAddPoint(p);
      return;
    }
  }
}

bool Quests::BoxQuestManagers::CheckTackComplete() const {
  if (!TheQuests().IsUnlock) return false;
  return std::any_of(TotalQuest.begin(), TotalQuest.end(),
                     [](const auto& quest) { return quest && quest->IsCanClaim(); });
}

// The list keeps ownership, so the pointer is good only until a redraw replaces the row. Null
// means that the id is out of range or the row is empty.
Quests::BoxQuestManagers::Items* Quests::BoxQuestManagers::GetQuest(int id) const {
  if (id < 0 || id >= static_cast<int>(TotalQuest.size())) return nullptr;
  return TotalQuest[static_cast<size_t>(id)].get();
}

// --- The chest bar and the period ---

void Quests::BoxGemManagers::SetAddPoint() {
  if (CheckIsEnd()) return;
  PointCurrent += 1;
  if (CheckIsFullPoint()) {
    // The reward is read before the index moves on. With a MaxPoint of 5, the fifth claim at
    // milestone 0 pays entry 0 of Gems, then leaves the index at 1 and the points at 0.
    const int gems = GetGemReward(PointIndex);
    if (gems > 0) ProgressionEvents::GemPaidOut(gems);
    PointIndex += 1;
    // After the last milestone the bar stays full until it is reset.
    if (PointIndex < _maxPointIndex) PointCurrent = 0;
  }
  RefreshPopup();
}

int Quests::BoxGemManagers::GetPointStattus(int idPoint) const {
  // Gives 0 for the milestone being filled, 1 for one already passed and 2 for one still ahead.
  // With PointIndex 1, milestones 0, 1 and 2 give 1, 0 and 2.
  if (idPoint == PointIndex) return 0;
  return idPoint < PointIndex ? 1 : 2;
}

int Quests::BoxGemManagers::GetGemReward(int idPoint) const {
  const auto& gems = Config().Gems;
  if (idPoint < 0 || idPoint >= static_cast<int>(gems.size())) return 0;
  return gems[static_cast<size_t>(idPoint)];
}

float Quests::BoxGemManagers::GetValue() const {
  const int maxPoint = Config().MaxPoint;
  // Avoids a division by zero; a bar that needs no points is drawn full.
  if (maxPoint <= 0) return 1.0f;
  return std::clamp(static_cast<float>(PointCurrent) / static_cast<float>(maxPoint), 0.0f, 1.0f);
}

void Quests::BoxGemManagers::SetReset(bool forceReset) {
  // Without force only a finished bar starts over. A bar at milestone 1 when the period ends keeps
  // its index and points in the next one, although the quest list is new.
  if (!CheckIsEnd() && !forceReset) return;
  PointCurrent = 0;
  PointIndex = 0;
  // Only a forced reset starts the clock. SetUiTime has already restarted it by the time it resets
  // without force, and the advert's reset leaves the running period alone.
  if (forceReset) StartPeriod();
  RefreshPopup();
}

void Quests::BoxGemManagers::SetResetQuestList(bool forceReset) {
  TheQuests().BoxQuest.SetCreateNewListQuest();
  SetReset(forceReset);
}

bool Quests::BoxGemManagers::CheckIsFullPoint() const {
  return PointCurrent >= Config().MaxPoint;
}

bool Quests::BoxGemManagers::CheckIsEnd() const {
  // The index passes the last milestone with the points left full, so both parts hold together
  // once the final reward is paid. SetAddPoint then ignores further claims.
  return PointIndex >= _maxPointIndex && CheckIsFullPoint();
}

void Quests::BoxGemManagers::SetupTime() {
  Time.FirstSetup(kPeriodHours, TIMERUN_TYPE::AddHours);
}

void Quests::BoxGemManagers::StartPeriod() {
  // Set up here as well: the first period may start before the clock's own setup ran.
  SetupTime();
  Time.SetAddAndStartTime();
}

void Quests::BoxGemManagers::SetUpdateTime() {
  if (!DTCtr::ins || !TheQuests().IsUnlock) return;
  // The real deadline decides: a frozen clock reads every countdown as not running, and that
  // must not end the period.
  if (Time.GetTimeOut() > 0) {
    AddTask();
  } else {
    SetUiTime();
  }
}

bool Quests::BoxGemManagers::SetUiTime() {
  if (!DTCtr::ins) return false;
  if (Time.GetTimeOut() <= 0 && TheQuests().IsUnlock) {
    IsCanResetWhithVideo = true;
    // Restarted before the list and the bar are touched, so whatever reacts to their redraws
    // already reads the new period's countdown.
    StartPeriod();
    SetResetQuestList(false);
  }
  RefreshPopup();
  return Time.GetTimeOut() > 0;
}

int64_t Quests::BoxGemManagers::GetSecondsLeft() const {
  return lanehold::SecondsRoundedUp(Time.GetTimeOut());
}

bool Quests::BoxGemManagers::SetResetWithVideo() {
  // One advert at a time, and none once a paid one has used up this period's reset.
  if (!IsCanResetWhithVideo || _isWaitingAd || !DTCtr::ins || !TheQuests().IsUnlock) return false;
  _isWaitingAd = true;
  if (!lanehold::RewardedAdverts::Request(lanehold::RewardedAdverts::kQuestGemBox)) {
    // A refused request brings no result, so the flag must be released here or the button would
    // stay blocked.
    _isWaitingAd = false;
    return false;
  }
  RefreshPopup();
  return true;
}

void Quests::BoxGemManagers::AdHandle(bool check) {
  // A result that nobody waits for is ignored, and the flag is cleared in the same step.
  if (!std::exchange(_isWaitingAd, false)) return;
  if (check) {
    DelayCallClaim();
  } else {
    RefreshPopup();
  }
}

void Quests::BoxGemManagers::DelayCallClaim() {
  // Spent before the delay begins: _isWaitingAd is already false by now, so this alone stops a
  // second advert while the reset is pending.
  IsCanResetWhithVideo = false;
  RefreshPopup();
  // The box is looked up when the delay ends: a load may replace the game data meanwhile.
  FScript::DelayRealSeconds(kResetDelay, [] {
    if (DTCtr::ins && TheQuests().IsUnlock) TheQuests().BoxGem.SetResetQuestList(false);
  });
}

void Quests::BoxGemManagers::RepairLoaded() {
  const int maxPoint = std::max(Config().MaxPoint, 0);
  const int index = std::clamp(PointIndex, 0, _maxPointIndex);
  // Past the last milestone the bar has to be full, or CheckIsEnd would be false and claims would
  // count towards a milestone that does not exist. With a MaxPoint of 5, a saved 2 at that index
  // becomes 5.
  const int point = index == _maxPointIndex ? maxPoint : std::clamp(PointCurrent, 0, maxPoint);
  if (index != PointIndex || point != PointCurrent) {
    lanehold::log::Warning(fmt::format("saved gem chest {}/{} at milestone {}; set to {}/{} at {}",
                                       PointCurrent, maxPoint, PointIndex, point, maxPoint, index));
    PointIndex = index;
    PointCurrent = point;
  }
}

// --- The quests ---

void Quests::Ini() {
  BoxGem.Bind();
}

void Quests::ReIni() {
  // The bar is repaired even while the quests are locked; the list is only looked at once they are
  // open.
  BoxGem.RepairLoaded();
  if (!IsUnlock) return;
  BoxQuest.ReIni();
  CheckShowRedNoti(false);
}

void Quests::CheckSetUnlock(bool forceUlock) {
  if (IsUnlock) return;
  if (!Config().PassStageToUnlock.CheckToPassStage() && !forceUlock) return;
  // Set before the calls below, because CheckShowRedNoti does nothing while locked. The forced
  // reset then draws the first list and starts the first period.
  IsUnlock = true;
  IsShowRedNoti = true;
  CheckShowRedNoti(false);
  BoxGem.SetResetQuestList(true);
  ProgressionEvents::Refresh(UiRefresh::BattleLeftButtons);
}

void Quests::CheckShowRedNoti(bool isBtClick) {
  if (!IsUnlock) return;
  // Finding a claimable quest raises the notice, but finding none does not lower it; here only a
  // click does that.
  if (BoxQuest.CheckTackComplete()) IsShowRedNoti = true;
  if (isBtClick) IsShowRedNoti = false;
  ProgressionEvents::Refresh(UiRefresh::BattleLeftButtons);
}

const UnlockConditions_0* Quests::GetUnlockConditions() const {
  return &Config().PassStageToUnlock;
}

}  // namespace GroupPageDatas

}  // namespace lanehold
