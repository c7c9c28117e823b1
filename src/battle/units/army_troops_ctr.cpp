/*
 * Runs one allied troop from the moment its pool hands it out until it dies or is recalled.
 * SetLoad builds the components on the first use and reloads them on each use; SetRun then ticks
 * facing, movement and regeneration. Movement chooses an enemy, walks to it and, once in range,
 * lets combat count down to an attack, whose animation events call back to deal the blow and to
 * end the swing. Components reach one another through the unit's _root pointers, so nothing may
 * rely on them before the first SetLoad. Troop kinds differ by overriding single steps of life or
 * combat.
 */
#include "battle/units/army_troops_ctr.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "battle/battle_events.hpp"
#include "battle/battle_geometry.hpp"
#include "battle/battlefield_layout.hpp"
#include "battle/lab_rolls.hpp"
#include "battle/main_games_ctr.hpp"
#include "battle/pool_managers_ctr.hpp"
#include "battle/projectiles/arrow_origins.hpp"
#include "battle/projectiles/arrow_type.hpp"
#include "battle/projectiles/orb_commons_ctr.hpp"
#include "battle/units/enemies_ctr.hpp"
#include "battle/units/unit_health.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/sound_ids.hpp"
#include "util/f_script.hpp"

namespace lanehold {

using BattleGeometry::PlanarDistance;
using BattleGeometry::SquaredDistance;
using LabRolls::CardValue;
using LabRolls::IsLabUnlock;
using LabRolls::RollCard;
using lanehold::Node;
using lanehold::Vector2;
using lanehold::Vector3;

namespace {

// Squared distance under which a troop walking home counts as home.
constexpr float kHomeDistance = 0.1f;
constexpr float kRevivalCheckPeriod = 10;
// Added to the card value for a raised troop's stay, so it is kept for a while even when the card
// gives 0.
constexpr float kRevivalExtraTime = 6;

// Where attacking enemies stand around a troop: the layout's points, else eight on a circle
// with 3..7 on the side facing the enemies (positive x).
UnitBody::Shape BodyShape() {
  UnitBody::Shape shape;
  if (MainGamesCtr::ins) shape.attackPoints = &MainGamesCtr::GetLayout().attackPoints.troop;
  shape.fallbackDegrees = {135, 180, 225, 90, 45, 0, -45, -90};
  shape.layer = MainGamesCtr::kLayerAllies;
  return shape;
}

// Before the slow component exists the troop counts as not slowed.
float SlowOfAttack(const ArmyTroopsCtr& unit) {
  return unit._slowEffect._root ? unit._slowEffect._root->GetSlowAttackSpeed() : 0.0f;
}

float BonusAnimSpeedMove() {
  return MainGamesCtr::ins ? MainGamesCtr::GetCommonAssets()._bonusAnimSpeedMove : 1.5f;
}

}  // namespace

// --- ArmyTroopsCtr -------------------------------------------------------------------------

ArmyTroopsCtr::ArmyTroopsCtr(lanehold::Engine& engine, ArmyTroopsType type,
                             const lanehold::SkeletonData& skeleton)
    : PooledObject(engine, std::string(lanehold::NameOf(type))),
      type_(type),
      body_(node(), skeleton, BodyShape(), static_cast<BattleUnit*>(this)),
      fxMiss_(engine, "fxMiss"),
      fxBlocked_(engine, "fxBlocked") {
  // Arrows and orbs pick their downcast by this tag, so it must match the class.
  node().tag = BattleTags::kAllies;
  fxMiss_.SetParent(&body_.boxFx, false);
  fxMiss_.SetActive(false);
  fxBlocked_.SetParent(&body_.boxFx, false);
  fxBlocked_.SetActive(false);
  // The update runs from construction on; SetRun does nothing until the first SetLoad has built
  // the components.
  body_.StartUpdate([this] { SetRun(); });
}

void ArmyTroopsCtr::SetLoad(ArmyTroops& record) {
  // Set before the components load, because they read kind, health and speeds from it. The record
  // is borrowed and must live as long as the troop uses it.
  _armyTroopsBase = &record;
  Mains* const components[] = {&_life,       &_handleState, &_canvas,       &_skg,
                               &_movement,   &_combat,      &_regeneration, &_slowEffect,
                               &_stunEffect, &_boxHead,     &_boxFx,        &_groupPos};
  // All components are built before any is loaded, because their SetLoad methods use each other:
  // life writes the health text in _boxHead, and movement resets _combat. Building and loading in
  // one loop would meet null roots. The kind's classes are chosen here once, so later records for
  // this pooled troop must be of the same kind.
  if (_oneLoad) {
    _box = &node();
    for (Mains* c : components) c->Ini(*this);
    _oneLoad = false;
  }
  for (Mains* c : components) c->SetLoad();
}

void ArmyTroopsCtr::SetRun() {
  if (_oneLoad || !MainGamesCtr::IsGameActive()) return;
  _canvas._root->SetSortingOrder(node().position().y);
  // Comes before movement's Run because it drops a target that has died; Run then looks for a new
  // one in the same frame.
  _movement._root->CheckSetFaceDirect();
  _movement._root->Run();
  _regeneration._root->Run();
}

ArmyTroopsType ArmyTroopsCtr::GetArmyTroopsType() const {
  return _armyTroopsBase ? _armyTroopsBase->Type : type_;
}

bool ArmyTroopsCtr::GetIsLife() const {
  return _life._root && _life._root->_isLife;
}

// This and the next two methods may be called before the first SetLoad and then do nothing.
void ArmyTroopsCtr::SetColor(int idColor) {
  if (_skg._root) _skg._root->SetColor(idColor);
}

void ArmyTroopsCtr::SetMoveSpeed() {
  if (_movement._root) _movement._root->SetMoveSpeed();
}

void ArmyTroopsCtr::SetOffAttack() {
  if (_combat._root) _combat._root->SetOffAttack(true);
}

double ArmyTroopsCtr::GetMaxHealth() const {
  return _armyTroopsBase ? static_cast<double>(_armyTroopsBase->GetHealths().GetValue(0)) : 1.0;
}

double ArmyTroopsCtr::GetBaseDamage() const {
  return _armyTroopsBase ? static_cast<double>(_armyTroopsBase->GetAttacks().GetValue(0)) : 0.0;
}

// Without range data the result is 0, and CheckIsOutRangeAttack then holds at every distance, so
// the troop keeps walking and does not strike.
float ArmyTroopsCtr::GetAttackRange() const {
  const AttackRangeds* range = _armyTroopsBase ? _armyTroopsBase->GetAttackRangeds() : nullptr;
  return range ? range->AttackRangedBase : 0.0f;
}

// --- Components ----------------------------------------------------------------------------

void ArmyTroopsCtr::Mains::Ini(ArmyTroopsCtr& unit) {
  _insManin = &unit;
  // Must be set before SetCreateRoot, which switches on it.
  _type = unit.GetArmyTroopsType();
  _box = unit._box;
  SetCreateRoot(unit);
}

void ArmyTroopsCtr::LifeManagers::SetCreateRoot(ArmyTroopsCtr& unit) {
  switch (_type) {
    case ArmyTroopsType::Stoneman:
      _root = std::make_unique<Stonemans>(unit);
      break;
    case ArmyTroopsType::Horseman:
      _root = std::make_unique<Horsemans>(unit);
      break;
    // Other kinds take hits by the common rules.
    default:
      _root = std::make_unique<Origins>(unit);
  }
}
void ArmyTroopsCtr::HandleStateManagers::SetCreateRoot(ArmyTroopsCtr& unit) {
  _root = std::make_unique<Origins>(unit);
}
void ArmyTroopsCtr::CanvasManagers::SetCreateRoot(ArmyTroopsCtr& unit) {
  _root = std::make_unique<Origins>(unit);
}
void ArmyTroopsCtr::SKGManagers::SetCreateRoot(ArmyTroopsCtr& unit) {
  _root = std::make_unique<Origins>(unit);
}
void ArmyTroopsCtr::MovementManagers::SetCreateRoot(ArmyTroopsCtr& unit) {
  _root = std::make_unique<Origins>(unit);
}
void ArmyTroopsCtr::CombatManagers::SetCreateRoot(ArmyTroopsCtr& unit) {
  switch (_type) {
    case ArmyTroopsType::Swordman:
      _root = std::make_unique<Swordmans>(unit);
      break;
    case ArmyTroopsType::Archer:
      _root = std::make_unique<Archers>(unit);
      break;
    case ArmyTroopsType::Mage:
      _root = std::make_unique<Mages>(unit);
      break;
    case ArmyTroopsType::Spearman:
      _root = std::make_unique<Spearmans>(unit);
      break;
    case ArmyTroopsType::Crossbowman:
      _root = std::make_unique<Crossbowmans>(unit);
      break;
    // Horseman and Stoneman fight with the common melee blow; what sets them apart is in their
    // life classes.
    default:
      _root = std::make_unique<Origins>(unit);
  }
}
void ArmyTroopsCtr::RegenerationManagers::SetCreateRoot(ArmyTroopsCtr& unit) {
  _root = std::make_unique<Origins>(unit);
}
void ArmyTroopsCtr::SlowEffectManagers::SetCreateRoot(ArmyTroopsCtr& unit) {
  _root = std::make_unique<lanehold::SlowEffectManagers::Origins>(unit);
}
void ArmyTroopsCtr::StunnedEffectManagers::SetCreateRoot(ArmyTroopsCtr& unit) {
  _root = std::make_unique<lanehold::StunnedEffectManagers::Origins>(unit);
}
void ArmyTroopsCtr::BoxHeadManagers::SetCreateRoot(ArmyTroopsCtr& unit) {
  _root = std::make_unique<Origins>(unit);
}
void ArmyTroopsCtr::BoxFXManagers::SetCreateRoot(ArmyTroopsCtr& unit) {
  _root = std::make_unique<Origins>(unit);
}
void ArmyTroopsCtr::GroupPosManagers::SetCreateRoot(ArmyTroopsCtr& unit) {
  _root = std::make_unique<Origins>(unit);
}

// --- Life ----------------------------------------------------------------------------------

ArmyTroopsCtr::LifeManagers::Origins::Origins(ArmyTroopsCtr& ins)
    : _ins(&ins), _healerManager(ins.node(), [this](const Feature01_Effect& effect) {
        SetHealth(static_cast<double>(effect.GetValue2()));
      }) {
  Ini();
}

void ArmyTroopsCtr::LifeManagers::Origins::SetLoad() {
  // Set before SetHealth, which ignores a troop that is not alive.
  _isLife = true;
  _isAvoid = false;
  _invincible = 0;
  _healerManager.SetStop();
  if (MainGamesCtr::ins)
    MainGamesCtr::GetCharManagers().SetAddArmyTroopsToDic(static_cast<BattleUnit*>(_ins));
  _hp = _hpMax = _ins->GetMaxHealth();
  // Changes no health; it is called to write the full value into the text above the head.
  SetHealth(0);
}

void ArmyTroopsCtr::LifeManagers::Origins::SetHit(double dmg) {
  if (!_isLife) return;
  auto& fx = *_ins->_boxFx._root;
  // A charge marks the hit as blocked; the hit itself still goes on.
  if (_invincible >= 1) {
    _invincible -= 1;
    BoxFXManagers::Origins::Replay(*fx._fxBlocked);
  }
  // An avoided hit costs no health and shows the miss effect instead.
  if (_isAvoid) {
    BoxFXManagers::Origins::Replay(*fx._fxMiss);
  } else {
    SetHealth(-dmg);
    _ins->_skg._root->FxHit();
  }
  // One successful roll covers one hit, so the flag must not last until the next.
  _isAvoid = false;
}

void ArmyTroopsCtr::LifeManagers::Origins::SetHealth(double delta) {
  if (!_isLife) return;
  // Read anew each time, so that a raised maximum counts from the next change on.
  _hpMax = _ins->GetMaxHealth();
  if (ApplyHealthChange(_hp, _hpMax, delta)) SetDead();
  _ins->_boxHead._root->_txHealth->text = FScript::FormatNumber(_hp, 3, -1);
}

void ArmyTroopsCtr::LifeManagers::Origins::SetHealth() {
  // Gives the troop the growth of its maximum: going from 100 to 120 adds 20 health. The
  // difference is worked out before the called overload overwrites _hpMax.
  SetHealth(_ins->GetMaxHealth() - _hpMax);
}

// Shared by death and recall: stops attack, healing and slows, and takes the troop out of the
// registry.
void ArmyTroopsCtr::LifeManagers::Origins::LeaveBattle() {
  // More than a stop for a Mage: its SetLoad also recalls the troop it raised, so that troop
  // leaves together with its Mage.
  _ins->_combat._root->SetLoad();
  _healerManager.SetStop();
  _ins->_slowEffect._root->SetStop();
  if (MainGamesCtr::ins)
    MainGamesCtr::GetCharManagers().SetDestroyArmyTroopsOnDic(_ins->GetInstanceID());
}

void ArmyTroopsCtr::LifeManagers::Origins::SetDead() {
  lanehold::BattleEvents::PlaySound(SoundId::dropCoinGold, 1);
  PoolManagersCtr::CallObj(PoolType::Common, PoolObjName::C_FxDie, _ins->node().position(), {1, 1});
  // Kind and rarity of the fallen are recorded only here; a troop that leaves by SetDestroy is not
  // added.
  if (MainGamesCtr::ins && _ins->_armyTroopsBase) {
    MainGamesCtr::GetCharManagers().SetAddListIdTroops(
        CharManagers::ArmyTroopsInfors(_ins->_armyTroopsBase->Type, _ins->_armyTroopsBase->Rarity));
  }
  // Leaving comes before the node is switched off, and the end-of-battle check comes last, when
  // the troop is already unregistered and no longer alive.
  LeaveBattle();
  _isLife = false;
  _ins->node().SetActive(false);
  MainGamesCtr::CheckSetEndBattle(false);
  FScript::CallVibrate(0, 1);
}

// A recall, not a death: no sound, die effect, vibration or entry among the fallen. It also asks
// whether the next wave may start.
void ArmyTroopsCtr::LifeManagers::Origins::SetDestroy() {
  LeaveBattle();
  MainGamesCtr::CheckSetNextWave();
  _isLife = false;
  _ins->node().SetActive(false);
  MainGamesCtr::CheckSetEndBattle(false);
}

void ArmyTroopsCtr::LifeManagers::Horsemans::SetHit(double dmg) {
  // Rolled anew for each hit; the common SetHit uses the flag and clears it.
  if (RollCard(CardLabType::HorsemanAvoid)) _isAvoid = true;
  Origins::SetHit(dmg);
}

void ArmyTroopsCtr::LifeManagers::Stonemans::SetLoad() {
  Origins::SetLoad();
  // Must follow the common SetLoad, which sets the charges to 0. Without the lab they stay there.
  if (IsLabUnlock()) _invincible = CardValue(CardLabType::StonemanInvincible);
}

void ArmyTroopsCtr::LifeManagers::Stonemans::SetHit(double dmg) {
  // Takes 30 percent off: a hit of 100 costs 70 health.
  Origins::SetHit(dmg + dmg * static_cast<double>(-0.3f));
}

// --- Canvas --------------------------------------------------------------------------------

ArmyTroopsCtr::CanvasManagers::Origins::Origins(ArmyTroopsCtr& ins) : _ins(&ins), _cv(ins.canvas_) {
  Ini();
}

void ArmyTroopsCtr::CanvasManagers::Origins::SetSortingOrder(float y) {
  _cv.sortingOrder = BattleGeometry::SortingOrderAt(y);
}

// --- Skeleton ------------------------------------------------------------------------------

ArmyTroopsCtr::SKGManagers::Origins::Origins(ArmyTroopsCtr& ins)
    : UnitFigure(ins.body_.skeleton, ins.body_.skgNode), _ins(&ins) {
  Ini();
}

void ArmyTroopsCtr::SKGManagers::Origins::Ini() {
  // Done once at construction, not at each load, since the figure stays with its pooled troop.
  SubscribeEvents();
}

void ArmyTroopsCtr::SKGManagers::Origins::SetLoad() {
  SetLoadSkin();
  FxHit();
}

void ArmyTroopsCtr::SKGManagers::Origins::SetLoadSkin() {
  if (!_ins->_armyTroopsBase) return;
  const std::string_view skin = _ins->_armyTroopsBase->GetNameSkin();
  if (!FScript::ins || !FScript::SetSkin(*_skeleton, skin)) {
    _skeleton->SetSkin(skin);
    _skeleton->SetSlotsToSetupPose();
  }
}

void ArmyTroopsCtr::SKGManagers::Origins::OnAtk() {
  // The blow falls on the animation's event, not when the attack starts, so the target is checked
  // again at that point.
  _ins->_combat._root->SetHitObTarget();
}

void ArmyTroopsCtr::SKGManagers::Origins::OnAttackFinished() {
  // Replaces the entry, and with it this callback (or installs the next attack's).
  _ins->_combat._root->SetOffAttack(false);
}

// --- Movement ------------------------------------------------------------------------------

ArmyTroopsCtr::MovementManagers::Origins::Origins(ArmyTroopsCtr& ins)
    : _ins(&ins), _agent(&ins.body_.agent) {
  Ini();
}

void ArmyTroopsCtr::MovementManagers::Origins::Ini() {
  // The agent must leave the node's rotation alone; left and right come from CheckSetFaceDirect.
  _agent->updateRotation = false;
  _agent->updateUpAxis = false;
}

void ArmyTroopsCtr::MovementManagers::Origins::SetLoad() {
  SetResetTarget();
  // Home is wherever the troop stands now, so it has to be placed before SetLoad.
  _startPos = _ins->node().position();
  // Cleared before SetMoveSpeed, which would otherwise pick the faster pace for walking home.
  _isGoToStartPos = false;
  SetMoveSpeed();
  _isMove = false;
  MainGamesCtr::CheckSetNextWave();
}

// Going home outranks fighting, and a troop on its way home ignores enemies. Otherwise it deals
// with its target, or looks for one.
void ArmyTroopsCtr::MovementManagers::Origins::Run() {
  if (!_ins->_life._root->CheckIsActive()) return;
  if (_isGoToStartPos) {
    GoToStartPos();
  } else if (_obTarget) {
    SetMoveOrAttack();
  } else {
    SetFindTarget();
  }
}

void ArmyTroopsCtr::MovementManagers::Origins::CheckSetFaceDirect() {
  // With neither a home walk nor a target the troop faces x = 0: one at -3 turns right, one at 2
  // turns left.
  float x = 0;
  if (_isGoToStartPos) {
    x = _startPos.x;
  } else if (CheckIsObTargeActive()) {
    // A target that died is dropped here, on the frame after its death.
    x = _obTarget->GetPosition().x;
  }
  _ins->_skg._root->SetFaceDirect(x > _ins->node().position().x);
}

// More than a question: if the target is missing or no longer active, it is dropped and the attack
// cancelled.
bool ArmyTroopsCtr::MovementManagers::Origins::CheckIsObTargeActive() {
  if (_obTarget && _obTarget->_life._root && _obTarget->_life._root->CheckIsActive()) return true;
  SetResetTarget();
  return false;
}

void ArmyTroopsCtr::MovementManagers::Origins::SetResetTarget() {
  if (_agent->isOnNavMesh()) _agent->Stop();
  // Cancels a swing in progress together with its repeat and reloads the cooldown. A troop without
  // a target comes through here each frame, so on reaching a new enemy it waits a full cooldown
  // before its first attack.
  _ins->_combat._root->SetOffAttack(true);
  _obTarget = nullptr;
}

void ArmyTroopsCtr::MovementManagers::Origins::SetFindTarget() {
  if (!MainGamesCtr::ins) return;
  const Vector3 pos = _ins->node().position();
  _obTargetTemp = nullptr;
  // Infinity lets the first enemy that qualifies become the closest so far.
  _closestDistance = std::numeric_limits<float>::infinity();
  for (const auto& entry : MainGamesCtr::GetCharManagers().GetEnemiesLifes()) {
    EnemiesCtr* enemy = entry.second;
    const auto* life = enemy->_life._root.get();
    if (!life) continue;
    // The availability test on the position read once: this loop runs for every troop over
    // every enemy, each frame.
    const Vector3 at = enemy->GetPosition();
    // Passes over an enemy that is not engaged and still within 1 unit of its start position.
    if (!life->_isEngaged && FScript::CheckDistance(at, life->_startPos, 1.0f)) continue;
    const float d = PlanarDistance(pos, at);
    if (d < _closestDistance) {
      _obTargetTemp = enemy;
      _closestDistance = d;
    }
  }
  if (!_obTargetTemp) return;
  // A troop already walking to an enemy changes only for one strictly nearer. Staying with the
  // same enemy returns before the reset, which keeps its place and cooldown.
  if (_obTarget) {
    if (_obTargetTemp == _obTarget) return;
    if (!(_closestDistance < PlanarDistance(pos, _obTarget->GetPosition()))) return;
  }
  EnemiesCtr* candidate = _obTargetTemp;
  // The reset clears _obTarget, so it has to come before the new target is stored.
  SetResetTarget();
  _obTarget = candidate;
  SetPosTarget();
}

void ArmyTroopsCtr::MovementManagers::Origins::SetPosTarget() {
  if (!_obTarget) return;
  // The troop heads for a place around the enemy where it has any on offer, otherwise for the
  // enemy itself.
  _posTarget =
      _obTarget->_groupPos._root ? _obTarget->_groupPos._root->GetPos() : &_obTarget->node();
}

bool ArmyTroopsCtr::MovementManagers::Origins::CheckIsOutRangeAttack() const {
  if (!_obTarget) return false;
  // The squared distance is compared with the range as it stands, so a range of 4 reaches 2 units.
  return SquaredDistance(_ins->node().position(), _obTarget->GetPosition()) >=
         _ins->GetAttackRange();
}

void ArmyTroopsCtr::MovementManagers::Origins::SetMoveOrAttack() {
  if (CheckIsOutRangeAttack()) {
    // While still walking, the troop looks again each frame for a nearer enemy.
    SetFindTarget();
    if (!_obTarget) return;
    _agent->Resume();
    // If there is no place yet or the agent refuses it, another is asked for and tried in the next
    // frame.
    if (!_posTarget || !_agent->SetDestination(_posTarget->position())) SetPosTarget();
    _ins->_skg._root->SetAnim(GetStrAnimMove(), _moveSpeed * BonusAnimSpeedMove());
    _isMove = true;
  } else {
    // The agent must stop here, or it would go on to its old destination during the attack.
    if (_agent->isOnNavMesh()) _agent->Stop();
    _ins->_combat._root->RunSetAttack();
    _isMove = false;
  }
}

void ArmyTroopsCtr::MovementManagers::Origins::SetMoveSpeed() {
  const MoveSpeeds* speeds =
      _ins->_armyTroopsBase ? _ins->_armyTroopsBase->GetMoveSpeeds() : nullptr;
  if (!speeds) return;
  // A missing slow component counts as no slow.
  const float slow = _ins->_slowEffect._root ? _ins->_slowEffect._root->GetSlowMoveSpeed() : 0.0f;
  float r = 0;
  if (FScript::ins)
    r = _isGoToStartPos ? FScript::Rand().Range(2.0f, 4.0f) : FScript::Rand().Range(0.0f, 0.2f);
  // The random part spreads troops that share a speed: up to 0.2 in battle, 2 to 4 on the way
  // home, which makes the return quicker. It is drawn anew at each call, and the walking animation
  // follows the result.
  _moveSpeed = speeds->GetValue(slow) + r;
  _agent->speed = _moveSpeed;
}

std::string_view ArmyTroopsCtr::MovementManagers::Origins::GetStrAnimMove() const {
  const ArmyTroopsType type = _ins->GetArmyTroopsType();
  return type == ArmyTroopsType::Horseman || type == ArmyTroopsType::Stoneman ? "move" : "walk";
}

void ArmyTroopsCtr::MovementManagers::Origins::SetGoToStartPos() {
  if (!_ins->_life._root->CheckIsActive()) return;
  // Set before SetMoveSpeed so that the homeward bonus applies.
  _isGoToStartPos = true;
  if (_agent->isOnNavMesh()) _agent->Stop();
  SetMoveSpeed();
  // Drops the target and any running attack, so no late blow falls while the troop walks home.
  SetResetTarget();
}

void ArmyTroopsCtr::MovementManagers::Origins::GoToStartPos() {
  _agent->Resume();
  _agent->SetDestination(_startPos);
  auto& skg = *_ins->_skg._root;
  skg.SetAnim(GetStrAnimMove(), _moveSpeed * BonusAnimSpeedMove());
  _isMove = true;
  // The limit is squared, so the troop counts as home within about 0.32 units.
  if (SquaredDistance(_ins->node().position(), _startPos) < kHomeDistance) {
    // Clears what was prepared for the next attack; a Mage also recalls its raised troop and
    // restarts its timer.
    _ins->_combat._root->SetLoad();
    _isGoToStartPos = false;
    skg.SetAnim("idle", 1);
    _isMove = false;
    // Needs _isGoToStartPos already cleared, so that the troop gets its battle pace back.
    SetMoveSpeed();
    MainGamesCtr::CheckSetNextWave();
  }
}

// --- Combat --------------------------------------------------------------------------------

void ArmyTroopsCtr::CombatManagers::Origins::SetLoad() {
  // Extras prepared for an attack must not carry over into the next life or wave.
  _dmgRicochetArrow = 0;
  _dmgStun.reset();
  _isDeaHit = false;
  SetOffAttack(true);
}

bool ArmyTroopsCtr::CombatManagers::Origins::CheckIsCanToSetAttack() {
  // The target check comes first and may drop a dead target on the way. The delay must still be
  // above 0, because the attack starts at the moment RunSetAttack brings it down to 0.
  return _ins->_movement._root->CheckIsObTargeActive() && _ins->_life._root->CheckIsActive() &&
         !_isAttack && !_ins->_stunEffect._root->CheckisStunned() && _timeDelayToAtk > 0;
}

void ArmyTroopsCtr::CombatManagers::Origins::RunSetAttack() {
  if (!CheckIsCanToSetAttack()) return;
  _ins->_skg._root->SetAnim("idle", 1);
  // Counts only while the troop is in range, not stunned and not already swinging; walking does
  // not shorten the wait.
  _timeDelayToAtk -= _ins->node().GetEngine().DeltaTime();
  if (_timeDelayToAtk <= 0) SetStartAttack();
}

void ArmyTroopsCtr::CombatManagers::Origins::SetStartAttack() {
  // A kind that wants a repeat has to set the count after calling this method.
  _countAttack = 0;
  const AttackSpeeds* speeds =
      _ins->_armyTroopsBase ? _ins->_armyTroopsBase->GetAttackSpeeds() : nullptr;
  const float slow = SlowOfAttack(*_ins);
  _ins->_skg._root->SetAnim2("attack", speeds ? speeds->GetAnimAtkSpeed(slow) : 1.0f);
  // Not counted down during the swing, and loaded again by SetOffAttack when it ends, so the wait
  // runs from the end of one attack to the start of the next.
  if (speeds) _timeDelayToAtk = speeds->GetAttackCooldown(slow);
  _isAttack = true;
}

double ArmyTroopsCtr::CombatManagers::Origins::GetDamage() {
  return _ins->GetBaseDamage();
}

bool ArmyTroopsCtr::CombatManagers::Origins::CheckIsCanSetHit() {
  auto& movement = *_ins->_movement._root;
  // Asked when the blow falls: since the attack began, it may have been cancelled, or the target
  // may have died or walked out of range.
  return _isAttack && movement.CheckIsObTargeActive() && !movement.CheckIsOutRangeAttack();
}

void ArmyTroopsCtr::CombatManagers::Origins::SetHitObTarget() {
  if (!CheckIsCanSetHit()) return;
  switch (_ins->GetArmyTroopsType()) {
    case ArmyTroopsType::Archer:
    case ArmyTroopsType::Crossbowman:
      ShootArrow();
      break;
    case ArmyTroopsType::Mage:
      ShootOrb();
      break;
    default:
      SetDamage();
  }
}

void ArmyTroopsCtr::CombatManagers::Origins::SetDamage() {
  // Asked a second time because the Spearman's sweep runs first and may already have killed the
  // target.
  if (CheckIsCanSetHit()) {
    EnemiesCtr* target = _ins->_movement._root->_obTarget;
    target->_life._root->SetHit(GetDamage(), _dmgStun ? &*_dmgStun : nullptr);
  }
  // The stun belongs to this one blow and is dropped even if the blow missed its chance.
  _dmgStun.reset();
  lanehold::BattleEvents::PlaySound(SoundId::sword1, 0.5f);
}

void ArmyTroopsCtr::CombatManagers::Origins::ShootArrow() {
  EnemiesCtr* target = _ins->_movement._root->_obTarget;
  if (!target) return;
  lanehold::BattleEvents::PlaySound(SoundId::banCung, 0.5f);
  _posArrow = BattleGeometry::ShotOrigin(_ins->node().position(), target->GetPosition());
  // The pool may give no arrow; the shot is then lost but the attack goes on as usual.
  if (auto* arrow = PoolManagersCtr::CallObjAs<ArrowOrigins>(
          PoolType::Common, PoolObjName::C_ArrowCommon, _posArrow, {1, 1})) {
    // SetLoad comes first in the chain because it resets the values set by the other two. The -1
    // asks for the default arc.
    arrow->SetLoad(ArrowType::ArrowCommons, &_ins->node(), GetDamage(), target, -1)
        .SetDeadHit(_isDeaHit)
        .SetRicochetArrow(_dmgRicochetArrow);
  }
  // A dead hit is good for one shot; the ricochet damage stays until it is set anew or combat is
  // reloaded.
  _isDeaHit = false;
}

void ArmyTroopsCtr::CombatManagers::Origins::ShootOrb() {
  EnemiesCtr* target = _ins->_movement._root->_obTarget;
  if (!target) return;
  lanehold::BattleEvents::PlaySound(SoundId::mageShoot, 0.5f);
  _posArrow = BattleGeometry::ShotOrigin(_ins->node().position(), target->GetPosition());
  if (auto* orb = PoolManagersCtr::CallObjAs<Orb_CommonsCtr>(
          PoolType::Common, PoolObjName::C_OrbCommon, _posArrow, {1, 1}))
    orb->SetLoad(GetDamage(), &_ins->node(), target);
}

// True cancels everything, including a pending repeat. False comes at the end of a swing: an
// Archer with _countAttack 1 plays the attack again, leaving 0, and the second end goes to idle
// and reloads the cooldown. _isAttack stays true in between, so both arrows can fly.
void ArmyTroopsCtr::CombatManagers::Origins::SetOffAttack(bool isReset) {
  if (isReset) _countAttack = 0;
  auto& skg = *_ins->_skg._root;
  skg.SetAnim("idle", 1);
  const AttackSpeeds* speeds =
      _ins->_armyTroopsBase ? _ins->_armyTroopsBase->GetAttackSpeeds() : nullptr;
  const float slow = SlowOfAttack(*_ins);
  if (_countAttack <= 0) {
    _isAttack = false;
    if (speeds) _timeDelayToAtk = speeds->GetAttackCooldown(slow);
  } else {
    skg.SetAnim2("attack", speeds ? speeds->GetAnimAtkSpeed(slow) : 1.0f);
    _countAttack -= 1;
  }
}

// --- Kinds ---------------------------------------------------------------------------------

double ArmyTroopsCtr::CombatManagers::Swordmans::GetDamage() {
  const double base = Origins::GetDamage();
  // Rolled at each call. A crit value of 0.5 turns 20 damage into 30.
  if (RollCard(CardLabType::SwordsmanCritChance))
    return base * (1.0 + static_cast<double>(CardValue(CardLabType::SwordsmanCritDamage)));
  return base;
}

void ArmyTroopsCtr::CombatManagers::Archers::SetStartAttack() {
  Origins::SetStartAttack();
  // Has to follow the common start, which sets the count to 0.
  if (RollCard(CardLabType::ArcherDoubleShotChance)) _countAttack = 1;
}

void ArmyTroopsCtr::CombatManagers::Spearmans::SetDamage() {
  // Meant for the main target only; the sweep below deals its damage without a stun.
  if (RollCard(CardLabType::SpearmanStunChance))
    _dmgStun.emplace(CardValue(CardLabType::SpearmanStunTime));
  if (FScript::ProbabilityOf(15) && MainGamesCtr::ins) {
    const Vector3 pos = _ins->node().position();
    // The box is 1 by 4 and turned by 90 degrees, so it covers 4 units across and 1 in height,
    // centred on the troop.
    MainGamesCtr::GetPhysics().OverlapBox({pos.x, pos.y}, {1, 4}, 90, hits_,
                                          MainGamesCtr::kLayerEnemies);
    // Collected first: a sweep blow may end the wave and move the colliders around.
    sweep_.clear();
    for (const lanehold::CircleCollider* c : hits_) {
      auto* unit = static_cast<BattleUnit*>(c->owner);
      if (!unit || !unit->CompareTag(BattleTags::kEnemie)) continue;
      auto* enemy = static_cast<EnemiesCtr*>(unit);
      if (enemy->GetIsLife()) sweep_.push_back(enemy);
    }
    // Each enemy swept takes 40 percent: 20 for a damage of 50. The target itself, if inside the
    // box, takes this in addition to the full blow that follows.
    const double dmg = GetDamage() * 0.4;
    for (EnemiesCtr* enemy : sweep_) enemy->_life._root->SetHit(dmg, nullptr);
  }
  Origins::SetDamage();
}

void ArmyTroopsCtr::CombatManagers::Crossbowmans::SetStartAttack() {
  // Fixed when the attack starts: 40 damage gives a ricochet of 12.
  _dmgRicochetArrow = GetDamage() * 0.3;
  const EnemiesCtr* target = _ins->_movement._root->_obTarget;
  // A Boss cannot be killed outright, so the roll is wasted on one.
  if (RollCard(CardLabType::CrossbowmanDeadhitChance) && target &&
      target->GetEnemiesType() != EnemiesType::Boss)
    _isDeaHit = true;
  Origins::SetStartAttack();
}

// --- Mage ----------------------------------------------------------------------------------

ArmyTroopsCtr::CombatManagers::Mages::Mages(ArmyTroopsCtr& ins) : Origins(ins) {}

ArmyTroopsCtr::CombatManagers::Mages::~Mages() = default;

void ArmyTroopsCtr::CombatManagers::Mages::SetLoad() {
  // The common part runs first; then the Mage begins again with no raised troop and a fresh timer.
  Origins::SetLoad();
  SetStartRunSpawn();
}

void ArmyTroopsCtr::CombatManagers::Mages::SetStartRunSpawn() {
  _isCanSpawn = false;
  // Recalls a troop still standing from before, so that a Mage does not leave one behind.
  SetResetArmyTemp();
  _duration.Ini(
      _ins->node(), kRevivalCheckPeriod, [this] { SetCanSpawn(); }, true);
  _duration.StartCountown();
}

void ArmyTroopsCtr::CombatManagers::Mages::SetCanSpawn() {
  // Only gives permission; the raising itself waits for the Mage's next attack.
  if (CheckIsCanSpawn()) _isCanSpawn = true;
}

bool ArmyTroopsCtr::CombatManagers::Mages::CheckIsCanSpawn() {
  if (!MainGamesCtr::ins) return false;
  // Stored for SetSpawn, which uses this choice later instead of asking again.
  _idTroops = MainGamesCtr::GetCharManagers().GetIdTroops();
  // Comparing the record tells whether the pooled troop is still this Mage's or already serves
  // someone else.
  const bool revivedActive =
      _armyTemp && _armyTemp->GetIsLife() && _armyTemp->_armyTroopsBase == armyTempRecord_.get();
  return _idTroops.has_value() && !revivedActive;
}

void ArmyTroopsCtr::CombatManagers::Mages::SetStartAttack() {
  // The attack is under way before a troop is raised, so raising one does not cost the Mage its
  // swing.
  Origins::SetStartAttack();
  SetSpawn();
}

void ArmyTroopsCtr::CombatManagers::Mages::SetSpawn() {
  if (!_isCanSpawn || !_idTroops) return;
  // Made once and then overwritten. Its address stays the same and serves as the mark by which
  // this Mage knows its own troop.
  if (!armyTempRecord_) armyTempRecord_ = std::make_unique<ArmyTroops>();
  armyTempRecord_->SetCreate(_idTroops->GetType(), _idTroops->GetRarity());
  const auto name = TroopPoolName(_idTroops->GetType());
  auto* troop = PoolManagersCtr::CallObjAs<ArmyTroopsCtr>(PoolType::ArmyTroops, name,
                                                          _ins->node().position(), {1, 1});
  if (troop) {
    // The pool has placed the troop at the Mage's position, which SetLoad therefore takes as its
    // home.
    troop->SetLoad(*armyTempRecord_);
    _armyTemp = troop;
  }
  // Ends the raised troop's stay. If the pool gave none, the callback simply finds nothing to
  // recall.
  _duration1.Ini(
      _ins->node(), GetTimeResetArmyTemmp(), [this] { SetResetArmyTemp(); }, false);
  _duration1.StartCountown();
  // One permission raises one troop; the next has to wait for another successful check.
  _isCanSpawn = false;
}

void ArmyTroopsCtr::CombatManagers::Mages::SetResetArmyTemp() {
  // The copy may have died and been handed out again for one of the player's troops: only a
  // copy still carrying this Mage's record is its revived troop.
  if (_armyTemp && _armyTemp->GetIsLife() && _armyTemp->_armyTroopsBase == armyTempRecord_.get())
    _armyTemp->_life._root->SetDestroy();
  _armyTemp = nullptr;
}

float ArmyTroopsCtr::CombatManagers::Mages::GetTimeResetArmyTemmp() const {
  // A card value of 4 gives a stay of 10.
  return CardValue(CardLabType::MageRevivalTime) + kRevivalExtraTime;
}

// --- Regeneration --------------------------------------------------------------------------

void ArmyTroopsCtr::RegenerationManagers::Origins::Run() {
  auto& life = *_ins->_life._root;
  // The timer stands still for a troop that is not active.
  if (!life.CheckIsActive()) return;
  _timer += _ins->node().GetEngine().DeltaTime();
  if (_timer <= _second) return;
  auto& gd = DTCtr::GD();
  const auto* medical = gd.ArmyPage.ArmyWallManager.GetArmyWall(ArmyWallType::MedicalTower);
  const double rate = medical ? static_cast<double>(medical->GetGlobalRegenRate()) : 0.0;
  // A flat upgrade value plus a share of maximum health: 5 flat and a rate of 2 on 200 health heal
  // 9. Without a Medical Tower only the flat part remains.
  const double heal =
      static_cast<double>(gd.BattlePage.UpgradeManager.Regeneration.GetValue(false)) +
      _ins->GetMaxHealth() * rate / 100.0;
  // Takes the same path as damage, so the text above the head is refreshed too.
  life.SetHealth(heal);
  _hpTemp = 0;
  _timer = 0;
}

// --- Boxes ---------------------------------------------------------------------------------

ArmyTroopsCtr::BoxHeadManagers::Origins::Origins(ArmyTroopsCtr& ins)
    : _ins(&ins), _box(&ins.body_.boxHead), _txHealth(&ins.body_.txHealth) {
  Ini();
}

ArmyTroopsCtr::BoxFXManagers::Origins::Origins(ArmyTroopsCtr& ins)
    : _ins(&ins), _box(&ins.body_.boxFx), _fxMiss(&ins.fxMiss_), _fxBlocked(&ins.fxBlocked_) {
  Ini();
}

void ArmyTroopsCtr::BoxFXManagers::Origins::Replay(Node& fx) {
  // Switched off first so that an effect still on from an earlier hit starts anew instead of just
  // staying on.
  fx.SetActive(false);
  fx.SetActive(true);
}

ArmyTroopsCtr::GroupPosManagers::Origins::Origins(ArmyTroopsCtr& ins)
    : _ins(&ins), _box(&ins.body_.boxGroupPos) {
  Ini();
}

// Hands out the places in turn, so that successive attackers spread around the troop: with 8
// places, index 7 is followed by 0. A body without places gives the troop's own node.
Node* ArmyTroopsCtr::GroupPosManagers::Origins::GetPos() {
  const int children = _box->childCount();
  if (children == 0) return &_ins->node();
  _n += 1;
  if (_n >= children) _n = 0;
  return _box->GetChild(_n);
}

}  // namespace lanehold
