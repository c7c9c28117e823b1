/*
 * Runs the firing of the wall's towers and the crystal tower's gold. Ini connects the skeleton's
 * events and SetLoad binds the progression entry and starts the first cycle, so Ini has to come
 * first. From there control alternates: the RunShot sequence picks a target and starts the attack
 * animation, whose event calls the virtual Shot and whose completion calls the virtual
 * SetStartShoot, which starts RunShot again. The sequence, the callbacks and SetStopShot meet in
 * _isActive, _obTarget and _cro.
 */
#include "battle/wall_towers/tower_mangers.hpp"

#include <fmt/format.h>
#include <cmath>

#include "battle/battle_geometry.hpp"
#include "battle/battlefield_layout.hpp"
#include "battle/effects/stun_effects.hpp"
#include "battle/lab_rolls.hpp"
#include "battle/main_games_ctr.hpp"
#include "battle/pool_managers_ctr.hpp"
#include "battle/projectiles/arrow_origins.hpp"
#include "battle/units/enemies_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "util/f_script.hpp"

namespace lanehold {

using Towers = TowerMangers;

namespace {

constexpr std::string_view kIdle = "idle";
constexpr std::string_view kAttack = "attack";
constexpr std::string_view kAtk = "atk";

using BattleGeometry::At;
using LabRolls::CardValue;

// A tower the layout does not list gets a default position, so construction still goes through.
lanehold::Vector2 TowerRoot(const lanehold::BattlefieldLayout& layout, ArmyWallType type) {
  const lanehold::BattlefieldLayout::Tower* tower = layout.FindTower(type);
  return tower != nullptr ? tower->root : lanehold::Vector2{};
}

}  // namespace

// --- TowerOrigins ---

Towers::TowerOrigins::TowerOrigins(lanehold::Engine& engine, lanehold::Node& parent,
                                   lanehold::Vector2 root, const lanehold::SkeletonData& skeleton,
                                   float reach)
    : _box(engine, "Tower"), _skgNode(engine, "TowerSkeleton"), _skg(skeleton), _reach(reach) {
  _box.SetParent(&parent, false);
  _box.SetPosition(At(root));
  _skgNode.SetParent(&_box, false);
  // The skeleton advances inside the frame, so "atk" and completions arrive synchronously.
  _update = engine.AddUpdate(_box, [this](float deltaTime) { _skg.Update(deltaTime); });
}

// The sequence and the update both hold a raw pointer to this tower, so both are cancelled here,
// while the members they use still exist.
Towers::TowerOrigins::~TowerOrigins() {
  lanehold::Engine& engine = _box.GetEngine();
  engine.StopSequence(_cro);
  engine.RemoveUpdate(_update);
}

void Towers::TowerOrigins::Ini() {
  _skg.onEvent = [this](lanehold::Skeleton::TrackEntry& entry, std::string_view eventName) {
    HandleEvent(entry, eventName);
  };
}

void Towers::TowerOrigins::SetLoad(int type) {
  // The lookup repeats on later loads only until it succeeds; after that `type` is no longer read.
  // An index outside the list or an empty entry leaves _tower null, which IsUnlocked treats as
  // locked.
  if (_tower == nullptr) {
    auto& list = DTCtr::GD().ArmyPage.ArmyWallManager.TotalArmyWall;
    if (type >= 0 && type < static_cast<int>(list.size()) && list[static_cast<size_t>(type)]) {
      _tower = list[static_cast<size_t>(type)].get();
      _timeDelayToShot = _tower->GetFireRate();
    }
  }
  if (!IsUnlocked()) {
    _box.SetActive(false);
    return;
  }
  _countAttack = 0;
  _box.SetActive(true);
  // Stopping comes before the flag is raised because SetStopShot clears _isActive; it also cancels
  // a cycle left from an earlier load. The flag in turn must be up before SetStartShoot, since
  // RunShot gives up when it is down.
  SetStopShot();
  _obTarget = nullptr;
  _isActive = true;
  SetStartShoot();
}

// An attack animation already playing is not interrupted. Its event and completion may still
// arrive, but LaunchArrow then returns null, and the RunShot started by the completion ends at its
// _isActive check.
void Towers::TowerOrigins::SetStopShot() {
  if (!IsUnlocked()) return;
  _box.GetEngine().StopSequence(_cro);
  _cro = {};
  _isActive = false;
}

void Towers::TowerOrigins::SetStartShoot() {
  StartRunShot();
}

void Towers::TowerOrigins::StartRunShot() {
  if (MainGamesCtr::ins == nullptr) return;
  // The sequence may start its successor before the first wait (no target, double shot
  // pending); the handle of the newest start is the one kept.
  const uint64_t serial = ++_runSerial;
  // Example: this start takes serial 5, and a successor started inside the call takes 6 and stores
  // its handle. Back here 5 no longer equals 6, so the older handle is not written over the newer
  // one.
  const lanehold::SequenceHandle handle =
      _box.GetEngine().StartSequence(MainGamesCtr::GetHost(), RunShot(this));
  if (_runSerial == serial) _cro = handle;
}

// Reports the sequence, not the whole cycle: RunShot ends once it has started the attack, so this
// is false until the animation completes.
bool Towers::TowerOrigins::IsFiring() const {
  return _box.GetEngine().IsRunning(_cro);
}

lanehold::Sequence Towers::TowerOrigins::RunShot(TowerOrigins* self) {
  // Going back to idle also lets the next attack start: SetAnim ignores a name that is already
  // playing, so with "attack" still on the track no new completion would be attached and the cycle
  // would stop.
  self->SetAnim(kIdle, 1, true, false);
  if (self->_countAttack <= 0) {
    co_await lanehold::WaitSeconds{self->_timeDelayToShot};
  } else {
    // The pending shot is spent even when no target turns up. The restart below then finds a count
    // of 0 and waits, which keeps the restarts from nesting without end.
    self->_countAttack -= 1;
  }
  if (!self->_isActive) co_return;
  self->SetFindTarget();
  if (self->CheckIsHaveObjTarget()) {
    self->SetAnim(kAttack, 1, false, true);
  } else {
    // Looks again one fire-rate wait later.
    self->StartRunShot();
  }
}

void Towers::TowerOrigins::SetFindTarget() {
  // A living target is kept, so a nearer enemy is considered only once the current one is gone.
  if (CheckIsObTargeActive()) return;
  if (MainGamesCtr::ins == nullptr) return;
  _closestDistance = _reach;
  const lanehold::Vector3 root = _box.position();
  for (const auto& [id, enemy] : MainGamesCtr::GetCharManagers().GetEnemiesLifes()) {
    if (enemy == nullptr || !enemy->_life._root || !enemy->_life._root->CheckIsAvailable())
      continue;
    const lanehold::Vector3 p = enemy->GetPosition();
    const float d = std::hypot(p.x - root.x, p.y - root.y);
    // The limit starts at _reach and shrinks with each match. With a reach of 5 and distances 6, 4
    // and 4.5, the first is too far, the second is taken and the third loses to it. The comparison
    // is strict, so an enemy exactly at the reach is left out and a tie keeps the one visited
    // first. Depth (z) plays no part.
    if (d < _closestDistance) {
      _obTarget = enemy;
      _closestDistance = d;
    }
  }
}

bool Towers::TowerOrigins::CheckIsObTargeActive() {
  if (_obTarget != nullptr && _obTarget->_life._root && _obTarget->_life._root->_isLife)
    return true;
  _obTarget = nullptr;
  return false;
}

void Towers::TowerOrigins::SetAnim(std::string_view name, float animSpeed, bool isLoop,
                                   bool isCallBackWhenFinish) {
  const lanehold::Skeleton::TrackEntry* current = _skg.GetCurrent(0);
  if (current != nullptr && current->Name() == name) return;
  _skg.timeScale = animSpeed;
  lanehold::Skeleton::TrackEntry* entry = _skg.SetAnimation(0, name, isLoop);
  if (entry != nullptr && isCallBackWhenFinish) {
    entry->Complete = [this](lanehold::Skeleton::TrackEntry& e) { ActionWhenFinishAnim(e); };
  }
}

void Towers::TowerOrigins::ActionWhenFinishAnim(lanehold::Skeleton::TrackEntry& entry) {
  // Dropped first: the next cycle may already attach a new callback to the same track.
  entry.Complete = nullptr;
  const lanehold::Skeleton::TrackEntry* current = _skg.GetCurrent(0);
  // Uses the virtual SetStartShoot rather than StartRunShot, so the arrow tower rolls for its
  // double shot after an attack but not on each retry without a target.
  if (current != nullptr && current->Name() == kAttack) SetStartShoot();
}

void Towers::TowerOrigins::HandleEvent(lanehold::Skeleton::TrackEntry& /*entry*/,
                                       std::string_view eventName) {
  if (eventName == kAtk) Shot();
}

ArrowOrigins* Towers::TowerOrigins::LaunchArrow(ArrowType type, float dy, float height) {
  // The event may arrive after SetStopShot, so the state is checked again here. Callers must test
  // for null before they add effects to the arrow.
  if (!_isActive || _obTarget == nullptr || _tower == nullptr) return nullptr;
  const lanehold::Vector3 root = _box.position();
  _posArrow = {root.x, root.y + dy};
  ArrowOrigins* arrow = PoolManagersCtr::CallObjAs<ArrowOrigins>(
      PoolType::Common, PoolObjName::C_ArrowCommon, {_posArrow.x, _posArrow.y, root.z}, {1, 1});
  if (arrow == nullptr) return nullptr;
  arrow->SetLoad(type, &_box, _tower->GetValue(0), _obTarget, height);
  return arrow;
}

void Towers::TowerOrigins::Shot() {
  LaunchArrow(ArrowType::ArrowTowerArrow, 0.4f, 0.5f);
}

// --- The kinds ---

void Towers::ArrowTower::SetStartShoot() {
  // RunShot reads _countAttack during this call: a pending 1 is spent and the attack comes at
  // once, while 0 leads to the wait. The roll then assigns 1 instead of adding, so at most one
  // extra shot is pending.
  TowerOrigins::SetStartShoot();
  // The new cycle has already decided to wait, so the extra shot comes one cycle later,
  // right after that cycle's attack.
  if (LabRolls::RollCard(CardLabType::ArrowTowerDoubleShotChance)) _countAttack = 1;
}

void Towers::CannonTower::Shot() {
  ArrowOrigins* arrow = LaunchArrow(ArrowType::BulletTowerCannon, 0.2f, 3.0f);
  // Leaving here first means a shot that was not launched makes no stun roll.
  if (arrow == nullptr) return;
  arrow->SetCountTarget(100);
  if (LabRolls::RollCard(CardLabType::CannonTowerStunChance)) {
    const StunEffects stun(CardValue(CardLabType::CannonTowerStunTime));
    arrow->SetStunEffectData(&stun);
  }
}

void Towers::LightTower::Shot() {
  LaunchArrow(ArrowType::ArrowTowerLight, 0.9f, 0.5f);
}

void Towers::MedicalTower::Shot() {
  LaunchArrow(ArrowType::ArrowTowerMedical, 0.9f, 0.5f);
}

void Towers::FireTower::Shot() {
  ArrowOrigins* arrow = LaunchArrow(ArrowType::ArrowTowerFire, 0.7f, 0.5f);
  if (arrow == nullptr) return;
  // _tower needs no check, since LaunchArrow returns an arrow only when it is set. The burn is a
  // percentage of the tower's value: 200 with a ValueBase of 15 gives 200 * 15 / 100 = 30.
  const Feature01_Effect& burning = _tower->GetBurningEffect();
  effTemp.ValueBase = static_cast<float>(_tower->GetValue(0) * burning.ValueBase / 100);
  effTemp.DurationBase = burning.DurationBase;
  arrow->SetBurnigEffectData(&effTemp);
}

// --- CrystalTower ---

Towers::CrystalTower::CrystalTower(lanehold::Engine& engine, lanehold::Node& parent,
                                   lanehold::Vector2 root, const lanehold::SkeletonData& skeleton,
                                   float reach, lanehold::Vector2 goldPopup)
    : TowerOrigins(engine, parent, root, skeleton, reach),
      _boxGold(engine, "CrystalGold"),
      _goldIcon(engine, "CrystalGoldIcon"),
      _goldText(engine, "CrystalGoldText") {
  _boxGold.SetParent(&parent, false);
  _boxGold.SetPosition(At(goldPopup));
  _goldIcon.SetParent(&_boxGold, false);
  _goldText.node.SetParent(&_boxGold, false);
  _boxGold.SetActive(false);
}

void Towers::CrystalTower::Ini() {
  // GetGoldText dereferences this pointer unchecked, so Ini must run before it is called.
  _txGold = &_goldText;
  TowerOrigins::Ini();
}

void Towers::CrystalTower::SetLoad(int type) {
  // The base load sets _tower, which CheckIsCanRunGold needs, so the gold can only start
  // afterwards.
  TowerOrigins::SetLoad(type);
  SetStartRunGold();
}

void Towers::CrystalTower::Shot() {
  ArrowOrigins* arrow = LaunchArrow(ArrowType::ArrowTowerCrystal, 0.9f, 0.5f);
  if (arrow == nullptr) return;
  arrow->SetSlowMoveSpeedEffectData(&_tower->GetSlowMoveSpeedEffect());
  arrow->SetSlowAttackSpeedEffectData(&_tower->GetSlowAttackSpeedEffect());
}

bool Towers::CrystalTower::CheckIsCanRunGold() const {
  return IsUnlocked() && LabRolls::IsLabUnlock();
}

void Towers::CrystalTower::SetStartRunGold() {
  if (!CheckIsCanRunGold() || MainGamesCtr::ins == nullptr) return;
  // Ends the countdown of an earlier load before setting it up again; gold gathered so far but not
  // yet paid is reset with it.
  _duration.StopCountdown();
  _gold = 0;
  _duration.Ini(
      MainGamesCtr::GetHost(), 1, [this] { RunGold(); }, true);
  _duration.StartCountown();
}

void Towers::CrystalTower::RunGold() {
  // With a card value of 0.4 the sum goes 0.4, 0.8, 1.2: the third tick pays 1, and counting
  // restarts from 0, not from 0.2.
  _gold += CardValue(CardLabType::CrystalTowerGold);
  if (_gold >= 1) {
    // Only whole gold is paid; the fraction is dropped.
    SetShowBoxGold(_gold - std::fmod(_gold, 1.0f));
    _gold = 0;
  }
}

void Towers::CrystalTower::SetShowBoxGold(float vl) {
  DTCtr::GD().Gold.SetGold(vl);
  if (_txGold != nullptr) _txGold->text = fmt::format("{}", vl);
  // Hidden and shown again, so the pop-up's animation replays.
  _boxGold.SetActive(false);
  _boxGold.SetActive(true);
  ++_goldShows;
}

// --- TowerMangers ---

Towers::TowerMangers(lanehold::Engine& engine, lanehold::Node& parent,
                     const lanehold::BattlefieldLayout& layout,
                     lanehold::SkeletonLibrary& skeletons)
    : _towerArrow(engine, parent, TowerRoot(layout, ArmyWallType::ArrowTower),
                  skeletons.Get("tower_arrow"), layout.towerReach),
      _towerCannon(engine, parent, TowerRoot(layout, ArmyWallType::CannonTower),
                   skeletons.Get("tower_cannon"), layout.towerReach),
      _towerLight(engine, parent, TowerRoot(layout, ArmyWallType::LightTower),
                  skeletons.Get("tower_light"), layout.towerReach),
      _towerMedical(engine, parent, TowerRoot(layout, ArmyWallType::MedicalTower),
                    skeletons.Get("tower_medical"), layout.towerReach),
      _towerFire(engine, parent, TowerRoot(layout, ArmyWallType::FireTower),
                 skeletons.Get("tower_fire"), layout.towerReach),
      _towerCrystal(engine, parent, TowerRoot(layout, ArmyWallType::CrystalTower),
                    skeletons.Get("tower_crystal"), layout.towerReach, layout.crystalGoldPopup) {}

Towers::~TowerMangers() = default;

void Towers::Ini() {
  // The result is used without a null check, so list only types that GetTower knows. The call is
  // virtual, which lets the crystal tower set up its text as well.
  for (ArmyWallType type :
       {ArmyWallType::ArrowTower, ArmyWallType::CannonTower, ArmyWallType::LightTower,
        ArmyWallType::MedicalTower, ArmyWallType::FireTower, ArmyWallType::CrystalTower})
    GetTower(type)->Ini();
}

void Towers::SetLoad() {
  // These numbers index TotalArmyWall, where entry 0 belongs to the wall itself, so they must stay
  // in step with the order of that list.
  _towerArrow.SetLoad(1);
  _towerCannon.SetLoad(2);
  _towerLight.SetLoad(3);
  _towerMedical.SetLoad(4);
  _towerFire.SetLoad(5);
  _towerCrystal.SetLoad(6);
}

// Ends the firing only; the crystal tower's gold countdown is not touched.
void Towers::SetStopShot() {
  _towerArrow.SetStopShot();
  _towerCannon.SetStopShot();
  _towerLight.SetStopShot();
  _towerMedical.SetStopShot();
  _towerFire.SetStopShot();
  _towerCrystal.SetStopShot();
}

Towers::TowerOrigins* Towers::GetTower(ArmyWallType type) {
  switch (type) {
    case ArmyWallType::ArrowTower:
      return &_towerArrow;
    case ArmyWallType::CannonTower:
      return &_towerCannon;
    case ArmyWallType::LightTower:
      return &_towerLight;
    case ArmyWallType::MedicalTower:
      return &_towerMedical;
    case ArmyWallType::FireTower:
      return &_towerFire;
    case ArmyWallType::CrystalTower:
      return &_towerCrystal;
    default:
      return nullptr;
  }
}

}  // namespace lanehold
