/*
 * Runs the battle from its first wave to a defeat and back again. The constructor builds the
 * stage, registers the pooled templates and subscribes to the progression events; Ini then loads
 * slots, walls and towers, and PlayBattle starts the first level. Each wave expands its lineup
 * into a list that a looping countdown spawns one by one; once the enemy register is empty,
 * CheckSetEndWave sends the troops home and CheckSetNextWave loads the next lineup. A defeat waits
 * out a delay, clears the field and restarts the level. The static functions work on the
 * registered instance and share its flags for a wave or battle that is ending.
 */
#include "battle/main_games_ctr.hpp"

#include <fmt/format.h>

#include "battle/battle_geometry.hpp"
#include "battle/battlefield_layout.hpp"
#include "battle/effects/fx_die.hpp"
#include "battle/fly_stickman_ctr.hpp"
#include "battle/pool_managers_ctr.hpp"
#include "battle/projectiles/arrow_origins.hpp"
#include "battle/projectiles/orb_commons_ctr.hpp"
#include "battle/units/army_troops_ctr.hpp"
#include "battle/units/enemies_ctr.hpp"
#include "battle/wall_towers/tower_mangers.hpp"
#include "battle/wall_towers/wall_mangers.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "util/log.hpp"

namespace lanehold {

MainGamesCtr* MainGamesCtr::ins = nullptr;

using Stage = MainGamesCtr::StageManagers;
using Spawner = Stage::SpawnEnemiesManagers;
using SlotPos = Stage::SlotPosManagers;

using BattleGeometry::At;

namespace {

// Maps an enemy kind to the name its skeleton is loaded by. None, or a value without a case, gives
// null, so a new kind needs its case here before a template can be registered for it.
const char* EnemySkeletonFile(EnemiesType type) {
  switch (type) {
    case EnemiesType::Swordman:
      return "enemy_swordman";
    case EnemiesType::Archer:
      return "enemy_archer";
    case EnemiesType::Horseman:
      return "enemy_horseman";
    case EnemiesType::Spearman:
      return "enemy_spearman";
    case EnemiesType::BoarRider:
      return "enemy_boar_rider";
    case EnemiesType::Crossbowman:
      return "enemy_crossbowman";
    case EnemiesType::BigSwordman:
      return "enemy_big_swordman";
    case EnemiesType::Boss:
      return "enemy_boss";
    case EnemiesType::None:
      break;
  }
  return nullptr;
}

const char* TroopSkeletonFile(ArmyTroopsType type) {
  switch (type) {
    case ArmyTroopsType::Swordman:
      return "troop_swordman";
    case ArmyTroopsType::Archer:
      return "troop_archer";
    case ArmyTroopsType::Horseman:
      return "troop_horseman";
    case ArmyTroopsType::Mage:
      return "troop_mage";
    case ArmyTroopsType::Spearman:
      return "troop_spearman";
    case ArmyTroopsType::Crossbowman:
      return "troop_crossbowman";
    case ArmyTroopsType::Stoneman:
      return "troop_stoneman";
    case ArmyTroopsType::None:
      break;
  }
  return nullptr;
}

// The pooled templates of the battle: one per enemy and troop kind, the projectiles and the
// death puff. The skeleton files are read here, once, so a missing one fails at start.
void RegisterPoolTemplates(lanehold::SkeletonLibrary& skeletons) {
  // The pool manager has to exist before the battle controller is built: without it no template is
  // registered, and this function is not called again later.
  PoolManagersCtr* pools = PoolManagersCtr::ins;
  if (pools == nullptr) return;
  for (EnemiesType type : lanehold::AllValues<EnemiesType>()) {
    // The factory below keeps this pointer and uses it for each unit it makes, so the skeleton
    // library must outlive the pools.
    const lanehold::SkeletonData* data = &skeletons.Get(EnemySkeletonFile(type));
    pools->AddPoolInfo(PoolType::Enemies, {EnemyPoolName(type), [type, data](lanehold::Engine& e) {
                                             return std::make_unique<EnemiesCtr>(e, type, *data);
                                           }});
  }
  for (ArmyTroopsType type : lanehold::AllValues<ArmyTroopsType>()) {
    const lanehold::SkeletonData* data = &skeletons.Get(TroopSkeletonFile(type));
    pools->AddPoolInfo(PoolType::ArmyTroops,
                       {TroopPoolName(type), [type, data](lanehold::Engine& e) {
                          return std::make_unique<ArmyTroopsCtr>(e, type, *data);
                        }});
  }
  pools->AddPoolInfo(PoolType::Common, {PoolObjName::C_ArrowCommon, [](lanehold::Engine& e) {
                                          return std::make_unique<ArrowOrigins>(e);
                                        }});
  pools->AddPoolInfo(PoolType::Common, {PoolObjName::C_OrbCommon, [](lanehold::Engine& e) {
                                          return std::make_unique<Orb_CommonsCtr>(e);
                                        }});
  pools->AddPoolInfo(PoolType::Common, {PoolObjName::C_FxDie, [](lanehold::Engine& e) {
                                          return std::make_unique<FxDie>(e);
                                        }});
}

}  // namespace

// --- SpawnEnemiesManagers ---

Spawner::SpawnEnemiesManagers(lanehold::Node& box) : _boxSlots(box.GetEngine(), "SpawnPoints") {
  _boxSlots.SetParent(&box, false);
  // The two lists are refilled for each wave and keep their capacity, so a lineup within these
  // sizes allocates nothing.
  _lineupsTemp.reserve(16);
  _listEnemiesTemp.reserve(64);
}

// Unrolls the lineup into one list entry per enemy, in lineup order, and starts spawning. Three of
// one kind and two of another give five entries, or six with the boss.
void Spawner::SetLoadLineup() {
  const auto& lineups = DTCtr::GC().BattlePage.Stage.GetALineups();
  _lineupsTemp.assign(lineups.begin(), lineups.end());
  _listEnemiesTemp.clear();
  for (const auto& entry : _lineupsTemp) {
    const EnemiesType type = entry.GetEnemiesType();
    for (int i = 0; i < entry.Quantity; ++i) _listEnemiesTemp.push_back(type);
  }
  // Appended last, so the boss enters after the whole lineup, and it counts towards the number to
  // spawn.
  if (DTCtr::GD().BattlePage.StageManager.GetIsWaveEnd())
    _listEnemiesTemp.push_back(EnemiesType::Boss);
  _spawnMaxCount = static_cast<int>(_listEnemiesTemp.size());
  SetStartSpawnEnemies();
}

void Spawner::SetStartSpawnEnemies() {
  // The countdown waits before its first call, so the first enemy appears one full delay after the
  // lineup is loaded. Loading again in mid-wave restarts both the count and the clock.
  _spawnCount = 0;
  _countdown.Ini(
      MainGamesCtr::GetHost(), _timeDelayToSpawn, [this] { SetSpawnAEnemies(); }, true);
  _countdown.StartCountown();
}

void Spawner::SetSpawnAEnemies() {
  // CheckToEndSpawn stops the clock at the last enemy of a filled lineup, so the clock itself gets
  // here only when the lineup is empty.
  if (_spawnCount >= _spawnMaxCount) {
    // A lineup without a single enemy: the wave counts as cleared at once (the clock gives
    // the wave transition that has just loaded it time to finish first).
    _countdown.StopCountdown();
    // The clock must be stopped before this call, not after: ending the wave may load the next
    // lineup at once and start this same countdown again, and a later stop would cancel that new
    // run.
    if (_spawnMaxCount == 0) MainGamesCtr::ins->OnLineupEmpty();
    return;
  }
  const EnemiesType type = GetTypeOfSpawnEnemies();
  ConfigDatas::EnemiesManagers::Enemies* record = DTCtr::GC().EnemiesManger.GetEnemies(type);
  const lanehold::Vector2 pos = GetPosToSpawn();
  // A kind without a record is logged and skipped, so one gap in the configuration does not halt
  // the wave.
  if (record == nullptr) {
    lanehold::log::Error(
        fmt::format("the configuration has no enemy record for kind {0}", static_cast<int>(type)));
  } else if (auto* enemy = PoolManagersCtr::CallObjAs<EnemiesCtr>(
                 PoolType::Enemies, EnemyPoolName(type), At(pos), {1, 1})) {
    enemy->SetLoad(*record);
  }
  // Counts the entry even if no enemy came out of it; otherwise the clock would try the same entry
  // at every period.
  CheckToEndSpawn();
}

EnemiesType Spawner::GetTypeOfSpawnEnemies() const {
  // Both bounds are tested while the count is still signed, since a negative one would turn into a
  // huge index in the cast below.
  if (_spawnCount < 0 || _spawnCount >= static_cast<int>(_listEnemiesTemp.size()))
    return EnemiesType::None;
  return _listEnemiesTemp[static_cast<size_t>(_spawnCount)];
}

// Takes the spawn points in turn and returns the origin when there are none. With three points the
// index runs 0, 1, 2, 0; a new lineup does not reset it, so the next wave carries on from where
// the last one stopped.
lanehold::Vector2 Spawner::GetPosToSpawn() {
  const int count = _boxSlots.childCount();
  if (count == 0) return {};
  _spawnPosCount += 1;
  if (_spawnPosCount >= count) _spawnPosCount = 0;
  const lanehold::Vector3 p = _boxSlots.GetChild(_spawnPosCount)->position();
  return {p.x, p.y};
}

void Spawner::CheckToEndSpawn() {
  // In a lineup of five, the fifth call brings the count to 5 and stops the clock.
  _spawnCount += 1;
  if (_spawnCount >= _spawnMaxCount) _countdown.StopCountdown();
}

// --- SlotPosManagers ---

SlotPos::SlotPosManagers(lanehold::Node& box)
    : _boxSlosBack(box.GetEngine(), "SlotsBack"), _boxSlosFront(box.GetEngine(), "SlotsFront") {
  _boxSlosBack.SetParent(&box, false);
  _boxSlosFront.SetParent(&box, false);
}

// Gives the slots their ids: front slots first, then the back ones. With three in front, ids 0 to
// 2 are front slots and id 3 is the first at the back, so changing this order would move troops to
// other places. Clearing first lets it run again without duplicates.
void SlotPos::SetLoadTotalSlotPos() {
  _totalSlotPos.clear();
  for (lanehold::Node* child : _boxSlosFront.children()) _totalSlotPos.push_back(child);
  for (lanehold::Node* child : _boxSlosBack.children()) _totalSlotPos.push_back(child);
}

// Null for an id outside the loaded list, which includes every id before SetLoadTotalSlotPos has
// run.
lanehold::Node* SlotPos::GetSlotPosWithId(int idSlot) const {
  if (idSlot < 0 || idSlot >= static_cast<int>(_totalSlotPos.size())) return nullptr;
  return _totalSlotPos[static_cast<size_t>(idSlot)];
}

// --- StageManagers ---

Stage::StageManagers(lanehold::Engine& engine, lanehold::Node& box,
                     const lanehold::BattlefieldLayout& layout,
                     lanehold::SkeletonLibrary& skeletons)
    : _spawnEnemiesManager(box), _slotPosManager(box) {
  // Creates one point node under a parent and keeps it in _points. Each node has its own
  // allocation, so the raw pointers collected in _totalSlotPos stay valid while the vector grows.
  const auto addPoint = [&](lanehold::Node& parent, lanehold::Vector2 p, std::string name) {
    auto node = std::make_unique<lanehold::Node>(engine, std::move(name));
    node->SetParent(&parent, false);
    node->localPosition = At(p);
    _points.push_back(std::move(node));
  };
  for (size_t i = 0; i < layout.spawnPoints.size(); ++i)
    addPoint(_spawnEnemiesManager._boxSlots, layout.spawnPoints[i], fmt::format("Spawn{0}", i));
  for (size_t i = 0; i < layout.slotsFront.size(); ++i)
    addPoint(_slotPosManager._boxSlosFront, layout.slotsFront[i], fmt::format("Front{0}", i));
  for (size_t i = 0; i < layout.slotsBack.size(); ++i)
    addPoint(_slotPosManager._boxSlosBack, layout.slotsBack[i], fmt::format("Back{0}", i));
  _wallManager = std::make_unique<WallMangers>(engine, box, layout);
  _towerManager = std::make_unique<TowerMangers>(engine, box, layout, skeletons);
}

// Defined here because destroying the wall and tower managers needs their complete types, which
// this file includes.
Stage::~StageManagers() = default;

// --- MainGamesCtr ---

MainGamesCtr::MainGamesCtr(lanehold::Engine& engine, lanehold::SkeletonLibrary& skeletons,
                           const lanehold::BattlefieldLayout& layout,
                           lanehold::ProgressionEvents& events)
    : _box(engine, "Battle"),
      engine_(&engine),
      skeletons_(&skeletons),
      layout_(&layout),
      node_(engine, "MainGamesCtr") {
  ins = this;
  lanehold::BattleEvents::ins = &events_;
  // The battle root stays hidden until PlayBattle shows it.
  _box.SetActive(false);
  for (const auto& polygon : layout.walkable) navSurface_.AddPolygon(polygon);
  _stage = std::make_unique<StageManagers>(engine, _box, layout, skeletons);
  _flyStickman = std::make_unique<FlyStickmanCtr>(engine, _box, layout.flyingBonusRoute,
                                                  skeletons.Get("flying_bonus"));
  _commonAsset.cm = {layout.camera.x, layout.camera.y};
  _commonAsset.cameraHeight = layout.camera.height;
  // The kind's numeric value is the index into an array of seven, so each listed kind must have a
  // value from 0 to 6.
  for (ArmyTroopsType type : lanehold::AllValues<ArmyTroopsType>())
    _commonAsset._sdaArmyTroops[static_cast<size_t>(type)] =
        &skeletons.Get(TroopSkeletonFile(type));
  RegisterPoolTemplates(skeletons);
  ListenToTheRules(events);
}

// Connects the progression events to the battle. Some handlers check started_ because those events
// can also arrive before PlayBattle, when there is no running battle to change.
void MainGamesCtr::ListenToTheRules(lanehold::ProgressionEvents& events) {
  using ArmyTroops = lanehold::ProgressionEvents::ArmyTroops;
  using SlotItem = lanehold::ProgressionEvents::SlotItem;
  rules_.push_back(events.wallChanged.Subscribe([this] {
    // Before the start nothing needs doing, as RestartBattle loads the towers anyway.
    if (started_) _stage->_towerManager->SetLoad();
  }));
  rules_.push_back(
      events.battleEndRequested.Subscribe([](bool isForce) { CheckSetEndBattle(isForce); }));
  // Troops get units once the battle runs; the first battle start places every serving one.
  rules_.push_back(events.troopPlaced.Subscribe([this](SlotItem& item) {
    if (!started_ || item._armyTroopsOrigin == nullptr || item._ins == nullptr) return;
    const lanehold::Node* slot = _stage->_slotPosManager.GetSlotPosWithId(item._ins->_index);
    // A slot id without a node puts the unit at the origin instead of dropping the placement.
    const lanehold::Vector3 pos = slot != nullptr ? slot->position() : lanehold::Vector3{};
    ArmyTroops& troop = *item._armyTroopsOrigin;
    auto* unit = PoolManagersCtr::CallObjAs<ArmyTroopsCtr>(PoolType::ArmyTroops,
                                                           TroopPoolName(troop.Type), pos, {1, 1});
    if (unit != nullptr) unit->SetLoad(troop);
    // Stored even when the pool supplied no unit, so the slot then holds null and not a unit from
    // an earlier placement.
    item._armyOb = unit;
  }));
  rules_.push_back(events.troopRemoved.Subscribe([](ArmyTroopsCtr* unit, const ArmyTroops* troop) {
    // After a defeat the pool has taken every unit back and may have handed this one to
    // another troop already.
    if (!unit->node().activeSelf() || unit->_armyTroopsBase != troop) return;
    // A troop that is no longer active is left alone, so it is not destroyed a second time.
    if (unit->_life._root->CheckIsActive()) unit->_life._root->SetDestroy();
  }));
  rules_.push_back(events.troopsHealed.Subscribe([this] { _charManager.SetHealAllArmyTroops(); }));
  rules_.push_back(events.runReset.Subscribe([this] { ClearRun(); }));
}

// Empties the field when the run is reset: pooled units, projectiles and puffs go back, spawning
// stops, and an untouched bonus flight is taken away. It does not start a battle itself.
void MainGamesCtr::ClearRun() {
  PoolManagersCtr::ResetAllPool();
  if (PoolManagersCtr::ins != nullptr) {
    PoolManagersCtr::Pools* common = PoolManagersCtr::ins->GetPools(PoolType::Common);
    for (PoolObjName name : {PoolObjName::C_ArrowCommon, PoolObjName::C_OrbCommon,
                             PoolObjName::C_BulletCannonTower, PoolObjName::C_FxDie})
      common->SetReset(name);
  }
  // Left running, the clock would go on putting enemies of the abandoned lineup on the cleared
  // field.
  _stage->_spawnEnemiesManager.SetStopSpawn();
  _flyStickman->SetClearFly();
}

MainGamesCtr::~MainGamesCtr() {
  // Each pointer is cleared only while it still refers to this controller, so one registered by a
  // newer controller survives.
  if (ins == this) ins = nullptr;
  if (lanehold::BattleEvents::ins == &events_) lanehold::BattleEvents::ins = nullptr;
}

// Must run before PlayBattle: until the slot list is loaded, GetSlotPosWithId finds nothing and
// placed troops would all land at the origin.
void MainGamesCtr::Ini() {
  if (!ins) return;
  ins->_stage->_slotPosManager.SetLoadTotalSlotPos();
  ins->_stage->_wallManager->Ini();
  ins->_stage->_towerManager->Ini();
}

void MainGamesCtr::PlayBattle() {
  if (!ins) return;
  // Set before the slots are initialised, because the troopPlaced handler ignores a placement
  // while this is false and the troop would get no unit.
  ins->started_ = true;
  DTCtr::GD().ArmyPage.ArmyTroopsManager.SlotManager.Ini();
  ins->_box.SetActive(true);
  // Needs the root shown first: a countdown on an inactive host does not start, and the first
  // flight would never be scheduled.
  ins->_flyStickman->SetFinishFly();
  RestartBattle();
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::CommonWidgets);
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::BattleStart);
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::StageBar);
}

void MainGamesCtr::RestartBattle() {
  if (!ins) return;
  // Comes before the lineup is loaded, since SetLoadLineup asks the stage manager whether the
  // current wave ends with a boss.
  DTCtr::GD().BattlePage.StageManager.SetResetWave();
  ins->_stage->_spawnEnemiesManager.SetLoadLineup();
  ins->_stage->_wallManager->SetLoad();
  ins->_stage->_towerManager->SetLoad();
}

// Ends the wave once the enemy register is empty. The flag makes further calls do nothing until
// CheckSetNextWave has loaded the next wave.
void MainGamesCtr::CheckSetEndWave() {
  if (!ins) return;
  MainGamesCtr& self = *ins;
  if (self._isEndWave || !self._charManager.CheckIsClearEnemies()) return;
  // Raised before the branches below, because CheckSetNextWave returns at once while it is false.
  self._isEndWave = true;
  // With troops alive, the next wave waits until they are back at their start positions. With none
  // left there is nobody to wait for, so it is tried immediately.
  if (self._charManager.GetCountArmyTroops() > 0) {
    self._charManager.SetAllArmyTroopsGoToStartPos();
  } else {
    CheckSetNextWave();
  }
  self._stage->_towerManager->SetLoad();
}

void MainGamesCtr::CheckSetNextWave() {
  if (!ins) return;
  MainGamesCtr& self = *ins;
  if (!self._isEndWave || !self._charManager.CheckIsDoneAllArmyTroopsGoToStartPos()) return;
  // The stage advances first so that the lineup loaded next belongs to the new wave. The flag
  // drops last, which lets that wave be ended in its turn.
  DTCtr::GD().BattlePage.StageManager.SetNextWave();
  self._stage->_spawnEnemiesManager.SetLoadLineup();
  self._isEndWave = false;
}

void MainGamesCtr::OnLineupEmpty() {
  // Nothing was ever registered, so the register is empty: the wave ends here.
  CheckSetEndWave();
}

// Starts a defeat when no troop lives and the wall is no longer active, or whenever it is forced.
// With no troops but the wall still active, the battle goes on.
void MainGamesCtr::CheckSetEndBattle(bool forceEndBattle) {
  if (!ins) return;
  MainGamesCtr& self = *ins;
  const bool lost =
      self._charManager.GetCountArmyTroops() == 0 && !self._stage->_wallManager->GetIsActive();
  if (!forceEndBattle && !lost) return;
  // One defeat at a time: a second call during the delay (a revived troop removed, a
  // forced end) would otherwise restart the level twice and count two defeats.
  if (self.endingBattle_) return;
  self.endingBattle_ = true;
  // The towers stop now, while the field itself is cleared only after the delay.
  self._stage->_towerManager->SetStopShot();
  self.engine_->StartSequence(self.node_, DelayToEndBattel(&self));
  // Counted at the moment of defeat, not after the delay; the endingBattle_ check above keeps it
  // to one per defeat.
  DTCtr::GD().Statistical.DeafeatCount += 1;
  ++self.defeats_;
  lanehold::ProgressionEvents::RequestUnlockSweep(false);
}

// Waits out the delay, then clears the field and starts the level over. Its steps depend on their
// order: units go back to the pools, the registers are emptied, and only then is the army placed
// again.
lanehold::Sequence MainGamesCtr::DelayToEndBattel(MainGamesCtr* self) {
  co_await lanehold::WaitSeconds{self->_timeDelayToEndBattle};
  PoolManagersCtr::ResetAllPool();
  // The register holds plain pointers to units the pools have just taken back. It is emptied in
  // one go because removing enemies singly would have the battle judge the end of the wave.
  self->_charManager.SetClearAllEnemies();
  self->_charManager.SetClearAllArmyTroops();
  // The level starts again from its first wave, whatever the wave was doing.
  self->_isEndWave = false;
  // Lowered before the restart, so that a defeat in the new attempt is noticed.
  self->endingBattle_ = false;
  self->_flyStickman->SetClearFly();
  // Follows the clearing above, which would otherwise also sweep away the units placed here.
  DTCtr::GD().ArmyPage.ArmyTroopsManager.SlotManager.ReloadArmy();
  RestartBattle();
}

}  // namespace lanehold
