/*
 * Runs one pooled enemy: its load from a configuration record, its step in each frame, and its
 * death with the payout. The frame step first drops a target that is no longer valid, then
 * searches, walks or counts down to an attack. The blow itself comes later, from the skeleton's
 * attack event, which returns into the combat worker and checks target and reach again. The
 * component workers share the unit and call each other through its `_root` pointers, so SetLoad
 * has to run before anything else has an effect. Death unregisters the enemy and deactivates its
 * node, and the next SetLoad makes the same copy ready to fight again.
 */
#include "battle/units/enemies_ctr.hpp"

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
#include "battle/units/army_troops_ctr.hpp"
#include "battle/units/unit_health.hpp"
#include "battle/wall_towers/wall_mangers.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "progression/sound_ids.hpp"
#include "util/f_script.hpp"
#include "util/log.hpp"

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

// Where attackers stand around an enemy: the layout's points, else eight on a circle with
// 3..7 on the side facing the wall (negative x).
UnitBody::Shape BodyShape() {
  UnitBody::Shape shape;
  // Without a running battle the layout pointer is left as the Shape sets it, and the fallback
  // circle serves. Its order matters to GetPos: indices 3 to 7 are 90, 135, 180, 225 and 270
  // degrees, the wall side.
  if (MainGamesCtr::ins) shape.attackPoints = &MainGamesCtr::GetLayout().attackPoints.enemy;
  shape.fallbackDegrees = {45, 0, -45, 90, 135, 180, 225, 270};
  shape.layer = MainGamesCtr::kLayerEnemies;
  return shape;
}

// A slow of 0 stands for an unslowed attack, which is also the answer before the first load has
// created the slow worker.
float SlowOfAttack(const EnemiesCtr& unit) {
  return unit._slowEffect._root ? unit._slowEffect._root->GetSlowAttackSpeed() : 0.0f;
}

}  // namespace

// --- EnemiesCtr --------------------------------------------------------------------------

EnemiesCtr::EnemiesCtr(lanehold::Engine& engine, EnemiesType type,
                       const lanehold::SkeletonData& skeleton)
    : PooledObject(engine, std::string(lanehold::NameOf(type))),
      type_(type),
      body_(node(), skeleton, BodyShape(), static_cast<BattleUnit*>(this)),
      fxStun_(engine, "fxStun") {
  // BattleUnit::CompareTag reads this tag, and callers choose their cast to the concrete type by
  // it.
  node().tag = BattleTags::kEnemie;
  fxStun_.SetParent(&body_.boxFx, false);
  fxStun_.SetActive(false);
  // The callback is registered once, in the constructor, so it can fire on a copy that has not
  // been loaded yet; SetRun returns early for that case.
  body_.StartUpdate([this] { SetRun(); });
}

// The record is kept by pointer, not copied, so it has to outlive its use by this enemy. The node
// must already stand at its spawn point, because the life worker stores the position as the start.
void EnemiesCtr::SetLoad(Enemies& record) {
  _enemiesBase = &record;
  // The difficulty entry is fixed for the enemy's life: a lookup per blow would cost a
  // string each time.
  stats_ = record.GetStats();
  if (!stats_ && !statsFaultLogged_) {
    statsFaultLogged_ = true;
    lanehold::log::Error("Enemy configuration \"" + std::string(lanehold::NameOf(type_)) +
                         "\" has no stats for the current difficulty; it fights with 1 hp and "
                         "no attack.");
  }
  // Both loops follow this order. All workers are created before any is loaded, because loading
  // reaches across components: the life worker writes the health text of _boxHead, and the
  // movement worker calls _combat, which plays an animation through _skg.
  Mains* const components[] = {&_life,     &_handleState, &_canvas,     &_skg,
                               &_movement, &_combat,      &_slowEffect, &_stunEffect,
                               &_boxHead,  &_boxFx,       &_groupPos};
  if (_oneLoad) {
    // Set before the loop, since Mains::Ini copies _box from the unit. Later loads skip this block
    // and reuse the workers with their event subscriptions.
    _box = &node();
    for (Mains* c : components) c->Ini(*this);
    _oneLoad = false;
  }
  for (Mains* c : components) c->SetLoad();
}

void EnemiesCtr::SetRun() {
  if (_oneLoad || !MainGamesCtr::IsGameActive()) return;
  // Refreshed in every step because the depth depends on y, which changes as the enemy walks.
  _canvas._root->SetSortingOrder(node().position().y);
  // Must come before Run: it discards a dead or fallen target, while Run only tests the pointer.
  // With the target gone, Run starts a new search in the same frame.
  _movement._root->CheckSetFaceDirect();
  _movement._root->Run();
}

EnemiesType EnemiesCtr::GetEnemiesType() const {
  // The record's type wins over the one given at construction, unless there is no record yet or it
  // says None.
  if (_enemiesBase && _enemiesBase->GetEnemiesType() != EnemiesType::None)
    return _enemiesBase->GetEnemiesType();
  return type_;
}

bool EnemiesCtr::GetIsLife() const {
  return _life._root && _life._root->_isLife;
}

// Like SetMoveSpeed and SetOffAttack below, this does nothing until the first load has created the
// worker. SetShowStunFx needs no such check, as the marker belongs to the unit itself.
void EnemiesCtr::SetColor(int idColor) {
  if (_skg._root) _skg._root->SetColor(idColor);
}

void EnemiesCtr::SetMoveSpeed() {
  if (_movement._root) _movement._root->SetMoveSpeed();
}

void EnemiesCtr::SetShowStunFx(bool isShow) {
  fxStun_.SetActive(isShow);
}

void EnemiesCtr::SetOffAttack() {
  // The combat worker uses _skg without a check. That holds because _skg stands before _combat in
  // the component list, so a combat worker implies a skeleton worker.
  if (_combat._root) _combat._root->SetOffAttack();
}

// --- Components ----------------------------------------------------------------------------

void EnemiesCtr::Mains::Ini(EnemiesCtr& unit) {
  _insManin = &unit;
  // Taken at the first load only; a later load with another record leaves this copy of the type as
  // it was.
  _type = unit.GetEnemiesType();
  _box = unit._box;
  SetCreateRoot(unit);
}

void EnemiesCtr::LifeManagers::SetCreateRoot(EnemiesCtr& unit) {
  _root = std::make_unique<Origins>(unit);
}
void EnemiesCtr::HandleStateManagers::SetCreateRoot(EnemiesCtr& unit) {
  _root = std::make_unique<Origins>(unit);
}
void EnemiesCtr::CanvasManagers::SetCreateRoot(EnemiesCtr& unit) {
  _root = std::make_unique<Origins>(unit);
}
void EnemiesCtr::SKGManagers::SetCreateRoot(EnemiesCtr& unit) {
  _root = std::make_unique<Origins>(unit);
}
void EnemiesCtr::MovementManagers::SetCreateRoot(EnemiesCtr& unit) {
  _root = std::make_unique<Origins>(unit);
}
void EnemiesCtr::CombatManagers::SetCreateRoot(EnemiesCtr& unit) {
  _root = std::make_unique<Origins>(unit);
}
void EnemiesCtr::SlowEffectManagers::SetCreateRoot(EnemiesCtr& unit) {
  // The namespace has to be spelled out: inside EnemiesCtr the plain name means the nested
  // component of the same name. The same goes for the stun worker below.
  _root = std::make_unique<lanehold::SlowEffectManagers::EnemiesOrigins>(unit);
}
void EnemiesCtr::StunnedEffectManagers::SetCreateRoot(EnemiesCtr& unit) {
  _root = std::make_unique<lanehold::StunnedEffectManagers::EnemiesOrigins>(unit);
}
void EnemiesCtr::BoxHeadManagers::SetCreateRoot(EnemiesCtr& unit) {
  _root = std::make_unique<Origins>(unit);
}
void EnemiesCtr::BoxFXManagers::SetCreateRoot(EnemiesCtr& unit) {
  _root = std::make_unique<Origins>(unit);
}
void EnemiesCtr::GroupPosManagers::SetCreateRoot(EnemiesCtr& unit) {
  _root = std::make_unique<Origins>(unit);
}

// --- Life ----------------------------------------------------------------------------------

EnemiesCtr::LifeManagers::Origins::Origins(EnemiesCtr& ins)
    : _ins(&ins), _burningManager(ins.node(), [this](const Feature01_Effect& effect) {
        // Burn damage goes straight to SetHealth, so it can kill but brings neither the hit flash
        // nor a stun. The effect's value is negated because SetHealth takes a change, not a damage
        // amount.
        SetHealth(-static_cast<double>(effect.GetValue2()));
      }) {
  Ini();
}

void EnemiesCtr::LifeManagers::Origins::SetLoad() {
  // Has to be set before SetHealth(0) below, which returns at once for an enemy that is not alive.
  _isLife = true;
  _isEngaged = false;
  // A pooled copy may come back from an earlier life, so leftover burning is ended before the new
  // health is set.
  _burningManager.SetStop();
  _startPos = _ins->node().position();
  if (MainGamesCtr::ins) MainGamesCtr::GetCharManagers().SetAddEenemiesToDic(_ins);
  const auto* stats = _ins->GetStats();
  // Current and maximum health start equal. Without stats for the difficulty the enemy gets 1 hp.
  _hp = _hpMax = stats ? static_cast<double>(stats->Health.GetValueWithX()) : 1.0;
  // A change of zero leaves the amount to the common path and serves to write the health text.
  SetHealth(0);
}

void EnemiesCtr::LifeManagers::Origins::SetHit(double dmg, const StunEffects* stunEff) {
  if (!_isLife) return;
  // The stun comes before the damage, since the damage may kill the enemy and deactivate its node.
  if (stunEff) _ins->_stunEffect._root->SetStartStun(stunEff);
  SetHealth(-dmg);
  ShowFxHit();
}

void EnemiesCtr::LifeManagers::Origins::ShowFxHit() {
  _ins->_skg._root->FxHit();
}

void EnemiesCtr::LifeManagers::Origins::SetHealth(double delta) {
  // This check keeps a dead enemy from dying again, and so from being counted and paid out twice.
  if (!_isLife) return;
  // SetDead sets _hp to 0, so the text written next shows zero and not a negative rest after an
  // overkill.
  if (ApplyHealthChange(_hp, _hpMax, delta)) SetDead();
  _ins->_boxHead._root->_txHealth->text = FScript::FormatNumber(_hp, 3, -1);
}

void EnemiesCtr::LifeManagers::Origins::SetDead() {
  auto& gd = DTCtr::GD();
  // The kill and the drops are booked before the enemy leaves the register, so a wave that ends
  // inside that call already has them.
  gd.Statistical.EnemyKillCount += 1;
  _hp = 0;
  _burningManager.SetStop();
  _ins->_slowEffect._root->SetStop();

  const Vector3 pos = _ins->node().position();
  lanehold::BattleEvents::PlaySound(SoundId::dropCoinGold, 1);
  PoolManagersCtr::CallObj(PoolType::Common, PoolObjName::C_FxDie, pos, {1, 1});

  const auto* stats = _ins->GetStats();
  const double gold = stats ? stats->GoldDrops.GetValue() : 0.0;
  const double gem = stats ? stats->GemDrops.GetValue() : 0.0;
  gd.Gold.SetGoldTemp(gold);
  gd.Gem.SetGemTemp(gem);
  // An amount of zero, which is also what missing stats give, produces no drop on the field.
  if (gold > 0) lanehold::BattleEvents::Drop(lanehold::Currency::Gold, gold, pos);
  if (gem > 0) lanehold::BattleEvents::Drop(lanehold::Currency::Gem, gem, pos);

  // Unregistered before it is marked dead: the end of the wave may run inside this call.
  if (MainGamesCtr::ins)
    MainGamesCtr::GetCharManagers().SetDestroyEnemiesOnDic(_ins->GetInstanceID());
  _isLife = false;
  _ins->node().SetActive(false);
  lanehold::ProgressionEvents::QuestProgress(QuestType::DestroyEnemies);
}

bool EnemiesCtr::LifeManagers::Origins::CheckIsAvailable() const {
  return _isEngaged || !FScript::CheckDistance(_ins->node().position(), _startPos, 1.0f);
}

// --- Canvas --------------------------------------------------------------------------------

EnemiesCtr::CanvasManagers::Origins::Origins(EnemiesCtr& ins) : _ins(&ins), _cv(ins.canvas_) {
  Ini();
}

void EnemiesCtr::CanvasManagers::Origins::SetSortingOrder(float y) {
  // A lower y is drawn in front: y = 1.5 gives 350, y = -1 gives 600.
  _cv.sortingOrder = BattleGeometry::SortingOrderAt(y);
}

// --- Skeleton ------------------------------------------------------------------------------

EnemiesCtr::SKGManagers::Origins::Origins(EnemiesCtr& ins)
    : UnitFigure(ins.body_.skeleton, ins.body_.skgNode), _ins(&ins) {
  Ini();
}

void EnemiesCtr::SKGManagers::Origins::Ini() {
  // Called from the constructor, so the events are subscribed once per worker and not again at
  // each load.
  SubscribeEvents();
}

void EnemiesCtr::SKGManagers::Origins::SetLoad() {
  SetLoadSkin();
  FxHit();
}

void EnemiesCtr::SKGManagers::Origins::SetLoadSkin() {
  // The last digit of the stage number picks the body and the tens pick the colour. StageCurrent
  // 14 gives s = 15 and b = 5, so body 2 in orange. Stages 10 and 20 give b = 0 and therefore body
  // 0, while 9 and 19 fall through to body 4.
  const int s = DTCtr::GD().BattlePage.StageManager.StageCurrent + 1;
  const int b = s > 9 ? s % 10 : s;
  int body = 4;
  if (b <= 2) {
    body = 0;
  } else if (b <= 4) {
    body = 1;
  } else if (b <= 6) {
    body = 2;
  } else if (b <= 8) {
    body = 3;
  }
  const std::string_view color = s < 10 ? "red" : (s < 20 ? "orange" : "violet");

  if (_ins->GetEnemiesType() == EnemiesType::Boss) {
    // The built name counts from one, so body 2 becomes "Boss/Boss_3". It stands only where the
    // common assets list has no entry for that body.
    std::string bodySkin = "Boss/Boss_" + std::to_string(body + 1);
    if (MainGamesCtr::ins) {
      const auto& names = MainGamesCtr::GetCommonAssets().strNameSkinBoss;
      if (body < static_cast<int>(names.size())) bodySkin = names[static_cast<size_t>(body)];
    }
    const std::string headSkin = "head/" + std::string(color);
    _skeleton->SetCombinedSkin({bodySkin, headSkin});
  } else if (!FScript::ins || !FScript::SetSkin(*_skeleton, color)) {
    _skeleton->SetSkin(color);
  }
  _skeleton->SetSlotsToSetupPose();
}

void EnemiesCtr::SKGManagers::Origins::OnAtk() {
  // The blow lands at this moment of the animation and not when the attack starts, so
  // SetHitObTarget has to test the conditions again.
  _ins->_combat._root->SetHitObTarget();
}

void EnemiesCtr::SKGManagers::Origins::OnAttackFinished() {
  // Replaces the entry, and with it this callback (or installs the next attack's).
  _ins->_combat._root->SetOffAttack();
}

// --- Movement ------------------------------------------------------------------------------

EnemiesCtr::MovementManagers::Origins::Origins(EnemiesCtr& ins)
    : _ins(&ins), _agent(&ins.body_.agent) {
  Ini();
}

void EnemiesCtr::MovementManagers::Origins::Ini() {
  // The agent only moves the node; which way the figure looks is decided in CheckSetFaceDirect.
  _agent->updateRotation = false;
  _agent->updateUpAxis = false;
}

void EnemiesCtr::MovementManagers::Origins::SetLoad() {
  // Clears a target kept from the copy's earlier life, so the first step begins with a search.
  SetResetTarget();
  SetMoveSpeed();
  _isMove = false;
}

void EnemiesCtr::MovementManagers::Origins::Run() {
  if (_obTarget) {
    SetMoveOrAttack();
  } else {
    SetFindTarget();
  }
}

// More than a query: an invalid target is dropped through SetResetTarget, which also breaks off a
// running attack. A troop is asked for its own life, whereas a wall segment counts as valid as
// long as the wall as a whole is active.
bool EnemiesCtr::MovementManagers::Origins::CheckIsObTargeActive() {
  if (!_obTarget) return false;
  bool valid;
  if (_obTarget->CompareTag(BattleTags::kAllies)) {
    const auto* troop = static_cast<ArmyTroopsCtr*>(_obTarget);
    valid = troop->_life._root && troop->_life._root->CheckIsActive();
  } else {
    valid = MainGamesCtr::ins && MainGamesCtr::GetWall().GetIsActive();
  }
  if (!valid) {
    SetResetTarget();
    return false;
  }
  return true;
}

void EnemiesCtr::MovementManagers::Origins::CheckSetFaceDirect() {
  if (!CheckIsObTargeActive()) return;
  _ins->_skg._root->SetFaceDirect(_obTarget->GetPosition().x > _ins->node().position().x);
}

void EnemiesCtr::MovementManagers::Origins::SetResetTarget() {
  if (_agent->isOnNavMesh()) _agent->Stop();
  // Giving up a target also restarts the attack cooldown, so an enemy that switches targets waits
  // the full delay again.
  _ins->_combat._root->SetOffAttack();
  _obTarget = nullptr;
}

void EnemiesCtr::MovementManagers::Origins::SetFindTarget() {
  if (!MainGamesCtr::ins) return;
  const Vector3 pos = _ins->node().position();
  // Starting at infinity lets the first entry win; if the register is empty, no candidate is found
  // and the current target stays.
  _closestDistance = std::numeric_limits<float>::infinity();
  _obTargetTemp = nullptr;
  for (const auto& entry : MainGamesCtr::GetCharManagers().GetArmyTroopsLifes()) {
    const float d = PlanarDistance(pos, entry.second->GetPosition());
    // Strictly below: on a tie the earlier entry stays.
    if (d < _closestDistance) {
      _obTargetTemp = entry.second;
      _closestDistance = d;
    }
  }
  if (!_obTargetTemp) return;
  if (_obTarget) {
    if (_obTargetTemp == _obTarget) return;
    // The current target is given up only for one that is strictly nearer, so two equally distant
    // targets don't make the enemy swing between them and restart its cooldown.
    if (!(_closestDistance < PlanarDistance(pos, _obTarget->GetPosition()))) return;
  }
  // SetResetTarget clears _obTarget, so the new target is assigned after it, and the walking point
  // is chosen last because it depends on the target.
  BattleUnit* candidate = _obTargetTemp;
  SetResetTarget();
  _obTarget = candidate;
  SetPosTarget();
}

void EnemiesCtr::MovementManagers::Origins::SetPosTarget() {
  if (!_obTarget) return;
  if (_obTarget->CompareTag(BattleTags::kAllies)) {
    auto* troop = static_cast<ArmyTroopsCtr*>(_obTarget);
    // A troop offers attack points around itself, so several enemies need not walk to the same
    // spot. Before its worker exists, the troop's own node is the goal.
    _posTarget = troop->_groupPos._root ? troop->_groupPos._root->GetPos() : &troop->node();
  } else {
    _posTarget = &_obTarget->GetNode();
  }
}

bool EnemiesCtr::MovementManagers::Origins::CheckIsOutRangeAttack() const {
  if (!_obTarget || !_ins->_enemiesBase) return false;
  // AttackRangedBase is compared with a squared distance: a value of 4 reaches targets less than 2
  // units away, and exactly 2 units is still out of reach. Without a target the answer is false,
  // so callers have to check the target first.
  return SquaredDistance(_ins->node().position(), _obTarget->GetPosition()) >=
         _ins->_enemiesBase->AttackRanged.AttackRangedBase;
}

void EnemiesCtr::MovementManagers::Origins::SetMoveOrAttack() {
  if (CheckIsOutRangeAttack()) {
    // Looks for a nearer target in every step spent walking; once within reach, the enemy stays
    // with the one it has. A switch stops the agent, which is why Resume follows.
    SetFindTarget();
    if (!_obTarget) return;
    _agent->Resume();
    // If the agent refuses the destination, another point is chosen here and tried in the next
    // frame.
    if (!_posTarget || !_agent->SetDestination(_posTarget->position())) SetPosTarget();
    const float bonus =
        MainGamesCtr::ins ? MainGamesCtr::GetCommonAssets()._bonusAnimSpeedMove : 1.5f;
    // The animation speed follows the walking speed: 1.2 with the default factor 1.5 plays at 1.8.
    _ins->_skg._root->SetAnim(GetStrAnimMove(), _moveSpeed * bonus);
    _isMove = true;
  } else {
    if (_agent->isOnNavMesh()) _agent->Stop();
    // Set as soon as a target is within reach, before any blow lands, so that CheckIsAvailable
    // also reports enemies that never left their spawn point.
    _ins->_life._root->_isEngaged = true;
    _ins->_combat._root->RunSetAttack();
    _isMove = false;
  }
}

void EnemiesCtr::MovementManagers::Origins::SetMoveSpeed() {
  if (!_ins->_enemiesBase) return;
  const float slow = _ins->_slowEffect._root ? _ins->_slowEffect._root->GetSlowMoveSpeed() : 0.0f;
  // A random extra of up to 0.2 makes enemies of one type differ in speed. It is rolled again at
  // each call, so a change of slow also changes this part.
  const float r = FScript::ins ? FScript::Rand().Range(0.0f, 0.2f) : 0.0f;
  _moveSpeed = _ins->_enemiesBase->MoveSpeed.GetValue(slow) + r;
  _agent->speed = _moveSpeed;
}

std::string_view EnemiesCtr::MovementManagers::Origins::GetStrAnimMove() const {
  switch (_ins->GetEnemiesType()) {
    case EnemiesType::Horseman:
    case EnemiesType::BoarRider:
    case EnemiesType::Boss:
      return "move";
    default:
      return "walk";
  }
}

// --- Combat --------------------------------------------------------------------------------

bool EnemiesCtr::CombatManagers::Origins::CheckIsCanToSetAttack() {
  // The target check comes first because it may drop the target and reset the attack state that
  // the later conditions read.
  return _ins->_movement._root->CheckIsObTargeActive() && _ins->_life._root->CheckIsActive() &&
         !_isAttack && !_ins->_stunEffect._root->CheckisStunned() && _timeDelayToAtk > 0;
}

void EnemiesCtr::CombatManagers::Origins::RunSetAttack() {
  if (!CheckIsCanToSetAttack()) return;
  auto& skg = *_ins->_skg._root;
  skg.SetAnim("idle", 1);
  // The countdown runs only while the enemy stands within reach and is neither attacking nor
  // stunned. With a cooldown of 1 s and frames of 0.25 s, the fourth step reaches 0 and starts the
  // attack.
  _timeDelayToAtk -= _ins->node().GetEngine().DeltaTime();
  if (_timeDelayToAtk <= 0) {
    skg.SetAnim2("attack", _ins->_enemiesBase->AttackSpeed.GetAnimAtkSpeed(SlowOfAttack(*_ins)));
    // Refilled at once, because CheckIsCanToSetAttack demands a delay above zero. While _isAttack
    // holds, the delay stands still, and SetOffAttack sets it anew at the end of the animation, so
    // the pause counts from there.
    SetTimeDelayToAttack();
    _isAttack = true;
  }
}

void EnemiesCtr::CombatManagers::Origins::SetTimeDelayToAttack() {
  if (!_ins->_enemiesBase) return;
  _timeDelayToAtk = _ins->_enemiesBase->AttackSpeed.GetAttackCooldown(SlowOfAttack(*_ins));
}

bool EnemiesCtr::CombatManagers::Origins::CheckIsCanSetHit() {
  auto& movement = *_ins->_movement._root;
  // The target must be confirmed before the reach is tested, since CheckIsOutRangeAttack answers
  // false without a target and would let the hit through.
  return _isAttack && movement.CheckIsObTargeActive() && !movement.CheckIsOutRangeAttack();
}

void EnemiesCtr::CombatManagers::Origins::SetHitObTarget() {
  if (!CheckIsCanSetHit()) return;
  const EnemiesType type = _ins->GetEnemiesType();
  // These two types send a projectile; the others strike directly, whatever their reach.
  if (type == EnemiesType::Archer || type == EnemiesType::Crossbowman) {
    ShootArrow();
  } else {
    SetDamage();
  }
}

void EnemiesCtr::CombatManagers::Origins::SetDamage() {
  BattleUnit* target = _ins->_movement._root->_obTarget;
  if (!target) return;
  const auto* stats = _ins->GetStats();
  // An enemy without stats still goes through the attack, with 0 damage.
  const double dmg = stats ? static_cast<double>(stats->Attack.GetValueWithY()) : 0.0;
  if (target->CompareTag(BattleTags::kAllies)) {
    static_cast<ArmyTroopsCtr*>(target)->_life._root->SetHit(dmg);
  } else if (MainGamesCtr::ins) {
    // Damage goes to the wall as a whole, whichever segment is the target.
    MainGamesCtr::GetWall().SetHit(dmg);
  }
  lanehold::BattleEvents::PlaySound(SoundId::sword1, 0.5f);
}

void EnemiesCtr::CombatManagers::Origins::ShootArrow() {
  BattleUnit* target = _ins->_movement._root->_obTarget;
  if (!target) return;
  lanehold::BattleEvents::PlaySound(SoundId::banCung, 0.5f);
  _posArrow = BattleGeometry::ShotOrigin(_ins->node().position(), target->GetPosition());
  const auto* stats = _ins->GetStats();
  const double dmg = stats ? static_cast<double>(stats->Attack.GetValueWithY()) : 0.0;
  // The damage is read now and handed to the arrow, so it does not depend on the shooter's later
  // state. If the pool returns no arrow, the shot is dropped.
  if (auto* arrow = PoolManagersCtr::CallObjAs<ArrowOrigins>(
          PoolType::Common, PoolObjName::C_ArrowCommon, _posArrow, {1, 1}))
    arrow->SetLoad(ArrowType::ArrowCommons, &_ins->node(), dmg, target, -1);
}

void EnemiesCtr::CombatManagers::Origins::SetOffAttack() {
  _ins->_skg._root->SetAnim("idle", 1);
  // Once this is cleared, an attack event that still arrives does no damage, because
  // CheckIsCanSetHit requires it.
  _isAttack = false;
  SetTimeDelayToAttack();
}

// --- Boxes ---------------------------------------------------------------------------------

EnemiesCtr::BoxHeadManagers::Origins::Origins(EnemiesCtr& ins)
    : _ins(&ins), _box(&ins.body_.boxHead), _txHealth(&ins.body_.txHealth) {
  Ini();
}

EnemiesCtr::BoxFXManagers::Origins::Origins(EnemiesCtr& ins)
    : _ins(&ins), _box(&ins.body_.boxFx), _fxStun(&ins.fxStun_) {
  Ini();
}

EnemiesCtr::GroupPosManagers::Origins::Origins(EnemiesCtr& ins)
    : _ins(&ins), _box(&ins.body_.boxGroupPos) {
  Ini();
}

Node* EnemiesCtr::GroupPosManagers::Origins::GetPos() {
  const int children = _box->childCount();
  if (children == 0) return &_ins->node();
  // _n starts at -1, so the first call after a load yields entry 0: child 0 with more than three
  // troops, else child 3. Both modes share the counter. With eight points, if _n is 6 when the
  // fourth troop falls, the next call makes it 7, past the five entries of _id, and it starts over
  // at child 3.
  _n += 1;
  const int troops = MainGamesCtr::ins ? MainGamesCtr::GetCharManagers().GetCountArmyTroops() : 0;
  int index;
  if (troops > 3) {
    if (_n >= children) _n = 0;
    index = _n;
  } else {
    if (_n >= static_cast<int>(_id.size())) _n = 0;
    index = _id[static_cast<size_t>(_n)];
  }
  // A box with fewer points than _id expects falls back to its last one: with five children, index
  // 6 gives child 4.
  return index < children ? _box->GetChild(index) : _box->GetChild(children - 1);
}

}  // namespace lanehold
