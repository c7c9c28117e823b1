/*
 * Carries one pooled ballistic shot from launch to hit, fade or disappearance. SetLoad wipes what
 * the previous shot left, fixes the start and aim points and picks look, speed and arc, so the
 * effect setters must be chained after it. From then on Run moves the node each frame until it
 * comes near the aim point, and FinishTarget compares the arrow with where the target stands at
 * that moment. A target still close and active goes to SetHitTarget for damage and effects;
 * otherwise the landed arrow fades out or is dropped. The enemy lists are static, so
 * CollectEnemiesAround refills them before each use.
 */
#include "battle/projectiles/arrow_origins.hpp"

#include <cmath>
#include <numbers>

#include "battle/battle_events.hpp"
#include "battle/battle_geometry.hpp"
#include "battle/common_assets.hpp"
#include "battle/main_games_ctr.hpp"
#include "battle/units/army_troops_ctr.hpp"
#include "battle/units/enemies_ctr.hpp"
#include "battle/wall_towers/wall_mangers.hpp"

namespace lanehold {

namespace {

constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// A missing life root counts as inactive, so a true result also means that _life._root may be
// dereferenced.
bool IsEnemyActive(EnemiesCtr* e) {
  return e->_life._root && e->_life._root->CheckIsActive();
}

// Whether the unit still takes hits: a living enemy or troop, a segment of a standing wall.
bool IsUnitActive(BattleUnit* unit) {
  if (unit == nullptr || !unit->GetNode().activeInHierarchy()) return false;
  // The tag stands in for a runtime type check: each static_cast is valid only because the tag
  // matches the class. A new unit kind needs its own tag and branch.
  if (unit->CompareTag(BattleTags::kEnemie)) return IsEnemyActive(static_cast<EnemiesCtr*>(unit));
  if (unit->CompareTag(BattleTags::kAllies)) {
    auto* troop = static_cast<ArmyTroopsCtr*>(unit);
    return troop->_life._root && troop->_life._root->CheckIsActive();
  }
  if (unit->CompareTag(BattleTags::kWall))
    return static_cast<WallMangers::WallSegment*>(unit)->IsActive();
  // A tag not handled above counts as inactive, so arrows at such a unit deal no damage.
  return false;
}

}  // namespace

ArrowOrigins::ArrowOrigins(lanehold::Engine& engine)
    : PooledObject(engine, "ArrowCommon"),
      _iconNode(engine, "Icon"),
      _trailNodes{lanehold::Node(engine, "Trail0"), lanehold::Node(engine, "Trail1")} {
  _iconNode.SetParent(&node(), false);
  for (auto& trail : _trailNodes) trail.SetParent(&node(), false);
  // The lists are static, so the first arrow allocates them and later reserves find the capacity
  // already there.
  _hitColliders.reserve(64);
  _hitUnits.reserve(64);
  Ini();
  // The callback captures this, so the arrow must not outlive its registration's removal in the
  // destructor.
  _update = engine.AddUpdate(node(), [this](float) { Run(); });
}

ArrowOrigins::~ArrowOrigins() {
  node().GetEngine().RemoveUpdate(_update);
}

void ArrowOrigins::Ini() {
  // Keeps the icon's order from before any landing, so that SetLoad can undo kLandedOrder. Called
  // on a landed arrow it would store 101 as the flying order.
  _order = _icon.sortingOrder;
}

ArrowOrigins& ArrowOrigins::SetLoad(ArrowType type, lanehold::Node* shooter, double dmg,
                                    BattleUnit* target, float hight) {
  // A reused arrow still holds the last shot's effects. Clearing them here means that a setter
  // called before SetLoad has no effect on this flight.
  _burningEffectData = nullptr;
  _slowMoveSpeedEffectData = nullptr;
  _slowAttackSpeedEffectData = nullptr;
  _stundEffectData = nullptr;
  _isCanChase = false;
  _isDeadHit = false;
  _dmgRicochetArrow = 0;

  _type = type;
  _shooter = shooter;
  _obTarget = target;
  _dmg = dmg;
  // A count of 1 selects the single-target path in SetHitTarget until SetCountTarget raises it.
  _countTarget = 1;

  _delayHit = kDelayHit;
  _isFly = true;
  _clAlpha.a = 1;
  _icon.color = {_clAlpha.r, _clAlpha.g, _clAlpha.b, 1};
  _icon.sortingOrder = _order;

  _icon.enabled = false;
  // Only a starting heading: SetRunLookatTarget replaces it in the first frame that moves the
  // arrow.
  node().localRotationZ = -90;
  _icon.enabled = true;

  // The launch point is read from the node, so the arrow must be put in place before SetLoad is
  // called.
  const lanehold::Vector3 start = node().position();
  _posStart = {start.x, start.y};
  // Look, speed and height stay unset on this path, but the arrow is still returned so that
  // chained setters work on it.
  if (target == nullptr) {
    // Nothing to fly at: the shot is void.
    Deactivate();
    return *this;
  }
  // A copy of the position, not a link to the unit: the flight does not bend when the target walks
  // on.
  _posTarget = target->GetPosition();

  // These steps depend on the fields set above: the sprite on _type, speed and height on _posStart
  // and _posTarget.
  SetSprIconArrow();
  SetTrial();
  SetSpeed();
  SetHight(hight);
  return *this;
}

ArrowOrigins& ArrowOrigins::SetBurnigEffectData(const Feature01_Effect* e) {
  _burningEffectData = e;
  return *this;
}

ArrowOrigins& ArrowOrigins::SetSlowMoveSpeedEffectData(const Feature01_Effect* e) {
  _slowMoveSpeedEffectData = e;
  return *this;
}

ArrowOrigins& ArrowOrigins::SetSlowAttackSpeedEffectData(const Feature01_Effect* e) {
  _slowAttackSpeedEffectData = e;
  return *this;
}

ArrowOrigins& ArrowOrigins::SetStunEffectData(const StunEffects* s) {
  if (s == nullptr) {
    _stundEffectData = nullptr;
  } else {
    _stunSlot = *s;
    _stundEffectData = &_stunSlot;
  }
  return *this;
}

// At 1 or less the shot strikes its own target and may kill outright or ricochet. From 2 on it
// becomes an area hit, which ignores both the dead hit and the ricochet.
ArrowOrigins& ArrowOrigins::SetCountTarget(int n) {
  _countTarget = n;
  return *this;
}

ArrowOrigins& ArrowOrigins::SetDeadHit(bool b) {
  _isDeadHit = b;
  return *this;
}

ArrowOrigins& ArrowOrigins::SetRicochetArrow(double dmg) {
  _dmgRicochetArrow = dmg;
  return *this;
}

void ArrowOrigins::SetSprIconArrow() {
  // The arrow may have flown as another kind before. Without the reset, SetChangeArrow would put a
  // plain arrow's sprite on a cannon ball, for example.
  _sprArrow = nullptr;
  if (MainGamesCtr::ins == nullptr) return;
  const CommonAssets& assets = MainGamesCtr::GetCommonAssets();
  switch (_type) {
    case ArrowType::ArrowCommons:
      _sprArrow = &assets.sprArrow;
      break;
    case ArrowType::ArrowTowerArrow:
      _sprArrow = &assets.sprArrowTowerArrow;
      break;
    case ArrowType::BulletTowerCannon:
      _icon.sprite = assets.sprBulletTowerCannon;
      break;
    case ArrowType::ArrowTowerLight:
      _icon.sprite = assets.sprArrowTowerLight;
      break;
    case ArrowType::ArrowTowerMedical:
      _icon.sprite = assets.sprArrowTowerMedical;
      break;
    case ArrowType::ArrowTowerFire:
      _icon.sprite = assets.sprArrowTowerFire;
      break;
    case ArrowType::ArrowTowerCrystal:
      _icon.sprite = assets.sprArrowTowerCrystal;
      break;
  }
  // Only the two plain kinds have a pair of sprites, 0 in flight and 1 stuck; the others set their
  // single sprite directly and leave the pointer null.
  if (_sprArrow != nullptr) SetChangeArrow(0);
}

void ArrowOrigins::SetChangeArrow(int idArrow) {
  if (_sprArrow == nullptr || idArrow < 0 || idArrow > 1) return;
  _icon.sprite = (*_sprArrow)[static_cast<size_t>(idArrow)];
}

void ArrowOrigins::SetTrial() {
  // Each launch draws with the trail that was off during the previous flight, so a reused
  // arrow never drags its old streak across the field.
  const size_t on = _onOffTrailFx ? 0 : 1;
  // With the flag false, trail 1 is on and trail 0 off; the flip below gives the next launch trail
  // 0.
  const size_t off = 1 - on;
  _trail[on] = {true, 0.1f};
  _trail[off] = {false, 0};
  _onOffTrailFx = !_onOffTrailFx;
}

void ArrowOrigins::SetSpeed() {
  // A nearly vertical shot has little horizontal way to cover and would arrive at once at full
  // speed: 0.35 units take 0.05 s at speed 7 but 0.35 s at speed 1.
  _speed = std::fabs(_posStart.x - _posTarget.x) >= 0.5f ? 7.0f : 1.0f;
}

void ArrowOrigins::SetHight(float hight) {
  // -1 is a marker, not a height. The default arc is 3 when shooting downwards and 2 when shooting
  // level or upwards.
  if (hight == -1) hight = _posStart.y > _posTarget.y ? 3.0f : 2.0f;
  _heightBase = hight;
}

// An arrow that lands out of the target's reach clears _isFly in this frame and begins to fade in
// the next one.
void ArrowOrigins::Run() {
  if (_isFly) {
    SetRunFlyUp();
    CheckFinishFly();
  } else {
    CallWhenFinishFlyUp();
  }
}

void ArrowOrigins::SetRunFlyUp() {
  _startX = _posStart.x;
  _targetX = _posTarget.x;
  _dist = _targetX - _startX;
  const lanehold::Vector3 current = node().position();
  // Also keeps _dist out of the divisions below when it is zero.
  if (_dist == 0) {
    // Straight above or below the target: no arc to follow, so it is placed on the target
    // at once and the landing test decides.
    _nextX = _targetX;
    _baseY = _posTarget.y;
    _height = 0;
  } else {
    const float step = _speed * node().GetEngine().DeltaTime();
    const float x = current.x;
    // The last step is cut to end exactly on the target's x, so the arrow cannot overshoot and
    // swing back and forth.
    if (step >= std::fabs(_targetX - x)) {
      _nextX = _targetX;
    } else {
      _nextX = x + (_targetX > x ? step : -step);
    }
    float t = (_nextX - _startX) / _dist;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    _baseY = _posStart.y + (_posTarget.y - _posStart.y) * t;
    // With p as the share of the way covered, this equals _heightBase * p * (1 - p) / 0.35: zero
    // at both ends and highest halfway. A base of 2 peaks at about 1.43 above the straight line, a
    // base of 3 at about 2.14. Squaring _dist makes it work for shots to either side.
    _height = (_nextX - _startX) * _heightBase * (_nextX - _targetX) / (_dist * _dist * -0.35f);
  }
  _movePosition = {_nextX, _baseY + _height, current.z};
  // Needs the position from before the move, so both points are passed in.
  SetRunLookatTarget(current, _movePosition);
  node().SetPosition(_movePosition);
}

void ArrowOrigins::SetRunLookatTarget(lanehold::Vector3 from, lanehold::Vector3 to) {
  // Standing still (paused) keeps the heading instead of snapping to atan2(0, 0).
  if (to.x == from.x && to.y == from.y) return;
  // Half a turn is added to the flight direction: an arrow moving straight right gets 180 degrees.
  node().localRotationZ = std::atan2(to.y - from.y, to.x - from.x) * kRadToDeg + 180.0f;
}

void ArrowOrigins::CheckFinishFly() {
  // Without the delay, a shot launched within kLandDistance of its target would land in its first
  // frame. The frame that uses up the delay still returns, so the test starts one frame later.
  if (_delayHit > 0) {
    _delayHit -= node().GetEngine().DeltaTime();
    return;
  }
  SetCheckTenCamXuong();
}

void ArrowOrigins::SetCheckTenCamXuong() {
  if (BattleGeometry::SquaredDistance(node().position(), _posTarget) >=
      kLandDistance * kLandDistance)
    return;
  // Cleared before FinishTarget, which may leave the node active; Run must then take the fading
  // branch instead of flying on.
  _isFly = false;
  _icon.sortingOrder = kLandedOrder;
  FinishTarget();
}

void ArrowOrigins::FinishTarget() {
  if (_obTarget == nullptr) return;
  // The limit is already squared, so the hit reaches about 0.55 units, wider than the landing
  // distance of 0.3. A target that has moved further is missed.
  if (BattleGeometry::SquaredDistance(node().position(), _obTarget->GetPosition()) >=
      kHitSqrDistance)
    return;
  // The target may have died or been switched off during the flight; the first fading step then
  // happens in this same frame.
  if (!IsUnitActive(_obTarget)) {
    SetRunHidenArrow();
    return;
  }
  // Must come before Deactivate and with the node still at the impact, since the area query is
  // centred on it. The activity test above is what lets SetHitTarget dereference the life roots.
  SetHitTarget();
  _clAlpha.a = 0;
  _icon.color.a = 0;
  lanehold::BattleEvents::PlaySound(SoundId::trungTen, 0.5f);
  Deactivate();
}

void ArrowOrigins::CallWhenFinishFlyUp() {
  // Chasing is never enabled, so a landed arrow that has not hit only fades.
  SetRunHidenArrow();
}

void ArrowOrigins::SetRunHidenArrow() {
  if (!node().activeSelf()) return;
  if (_type != ArrowType::ArrowCommons && _type != ArrowType::ArrowTowerArrow) {
    Deactivate();
    return;
  }
  // An alpha of exactly 1, as SetLoad leaves it, marks the first call: the arrow switches to its
  // stuck look once, then loses alpha by frame time and is gone after one second.
  if (_clAlpha.a == 1) {
    SetChangeArrow(1);
    _icon.sortingOrder = kLandedOrder;
    node().localRotationZ = 90;
  }
  _clAlpha.a -= node().GetEngine().DeltaTime();
  _icon.color.a = _clAlpha.a;
  if (_clAlpha.a <= 0) Deactivate();
}

void ArrowOrigins::SetHitTarget() {
  BattleUnit* target = _obTarget;
  // Troops and walls take the plain damage only; stun, burning, slows, ricochet and dead hit apply
  // to enemies.
  if (target->CompareTag(BattleTags::kAllies)) {
    static_cast<ArmyTroopsCtr*>(target)->_life._root->SetHit(_dmg);
    return;
  }
  if (target->CompareTag(BattleTags::kWall)) {
    static_cast<WallMangers::WallSegment*>(target)->GetWall().SetHit(_dmg);
    return;
  }
  if (!target->CompareTag(BattleTags::kEnemie)) return;

  auto* enemy = static_cast<EnemiesCtr*>(target);
  if (_countTarget <= 1) {
    // Bypasses damage altogether, so neither effects nor a ricochet follow.
    if (_isDeadHit) {
      enemy->_life._root->SetDead();
      return;
    }
    enemy->_life._root->SetHit(_dmg, _stundEffectData);
    StartEffects(enemy);
    if (_dmgRicochetArrow > 0) {
      CollectEnemiesAround();
      const lanehold::Vector3 hitPos = enemy->GetPosition();
      EnemiesCtr* chosen = nullptr;
      float best = 0;
      // Looks for the nearest other active enemy. If there is none, the hit enemy takes the
      // ricochet too: 10 damage with a ricochet of 3 then lands as two blows, 13 in all.
      for (EnemiesCtr* other : _hitUnits) {
        if (other == enemy || !IsEnemyActive(other)) continue;
        const float d = BattleGeometry::SquaredDistance(other->GetPosition(), hitPos);
        if (chosen == nullptr || d < best) {
          chosen = other;
          best = d;
        }
      }
      if (chosen == nullptr) chosen = enemy;
      chosen->_life._root->SetHit(_dmgRicochetArrow, _stundEffectData);
    }
    return;
  }

  // The area hit: every enemy collider around the impact uses up one of the count, whether
  // or not it still fights.
  CollectEnemiesAround();
  // With a count of 3 and five enemies listed, the second of them dead, the first and third are
  // hit and the last two go free. The aimed-at enemy gets no preference over the rest.
  int left = _countTarget;
  for (EnemiesCtr* other : _hitUnits) {
    if (left <= 0) break;
    // Asked just before each blow, since an earlier one in this loop may have changed who is still
    // fighting.
    if (IsEnemyActive(other)) {
      other->_life._root->SetHit(_dmg, _stundEffectData);
      StartEffects(other);
    }
    --left;
  }
}

void ArrowOrigins::StartEffects(EnemiesCtr* enemy) {
  if (_burningEffectData != nullptr)
    enemy->_life._root->_burningManager.SetStart(*_burningEffectData);
  if (enemy->_slowEffect._root) {
    if (_slowMoveSpeedEffectData != nullptr)
      enemy->_slowEffect._root->SetStartSlowMoveSpeed(*_slowMoveSpeedEffectData);
    if (_slowAttackSpeedEffectData != nullptr)
      enemy->_slowEffect._root->SetStartSlowAttackSpeed(*_slowAttackSpeedEffectData);
  }
}

void ArrowOrigins::CollectEnemiesAround() {
  // The colliders are copied out as units before any hit is dealt: a hit may end the wave
  // and change the query layer under the list.
  _hitUnits.clear();
  // Without a running game the list stays empty, not left over from another arrow's query.
  if (MainGamesCtr::ins == nullptr) return;
  const lanehold::Vector3 p = node().position();
  MainGamesCtr::GetPhysics().OverlapCircle({p.x, p.y}, kAreaRadius, _hitColliders);
  for (lanehold::CircleCollider* c : _hitColliders) {
    // The query has no layer filter here, so the tag sorts out other units before the downcast to
    // EnemiesCtr.
    if (c->owner == nullptr || c->node == nullptr || !c->node->CompareTag(BattleTags::kEnemie))
      continue;
    _hitUnits.push_back(static_cast<EnemiesCtr*>(static_cast<BattleUnit*>(c->owner)));
  }
}

void ArrowOrigins::Deactivate() {
  _isFly = false;
  node().SetActive(false);
}

}  // namespace lanehold
