#pragma once

#include <array>
#include <string>
#include <vector>

#include "battle/effects/stun_effects.hpp"
#include "battle/pooled_object.hpp"
#include "battle/projectiles/arrow_type.hpp"
#include "battle/units/battle_unit.hpp"
#include "engine/color.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/physics_queries.hpp"
#include "engine/vector.hpp"
#include "progression/config/feature01_effect.hpp"

namespace lanehold {

class EnemiesCtr;

// The ballistic shot of archers, crossbowmen and towers. It flies an arc at constant
// horizontal speed to where its target stood at launch and hits only if the target is still
// there; otherwise it lies stuck (plain arrows) and fades, or vanishes. It can carry a stun,
// burning and slows, kill outright, ricochet to a neighbour, or hit an area.
//
// Node tree: child 0 the icon, children 1 and 2 one trail each. It runs itself every frame
// (paused or not: the frame time is then 0) through an engine update on its node, and goes
// back to its pool by deactivating that node.
//
// Effect records are borrowed: they must outlive the flight (towers and configuration own
// them). The stun is copied into the arrow's own slot at SetStunEffectData, because the
// receivers read it only while the hit is dealt; so a shooter may pass a temporary, and a
// launch allocates nothing.
class ArrowOrigins : public PooledObject {
 public:
  struct SpriteRenderer {
    bool enabled = true;
    std::string sprite;
    int sortingOrder = 0;
    lanehold::Color color{1, 1, 1, 1};
  };
  // A streak behind the arrow; `time` is how long a point of it lasts.
  struct TrailRenderer {
    bool enabled = false;
    float time = 0;
  };

  // Sorting order of a landed arrow (drawn over the units it lies between).
  static constexpr int kLandedOrder = 101;
  // Seconds after launch before arrival is tested.
  static constexpr float kDelayHit = 0.2f;
  // Planar distance to the launch-time target position at which the arrow lands.
  static constexpr float kLandDistance = 0.3f;
  // Squared distance to the target's current position within which it is hit.
  static constexpr float kHitSqrDistance = 0.3f;
  // Reach of the ricochet and the area hit around the impact.
  static constexpr float kAreaRadius = 1.2f;

  explicit ArrowOrigins(lanehold::Engine& engine);
  ~ArrowOrigins() override;

  // A launch from where the arrow stands; `hight` -1 asks for the default height.
  ArrowOrigins& SetLoad(ArrowType type, lanehold::Node* shooter, double dmg, BattleUnit* target,
                        float hight);
  ArrowOrigins& SetBurnigEffectData(const Feature01_Effect* e);
  ArrowOrigins& SetSlowMoveSpeedEffectData(const Feature01_Effect* e);
  ArrowOrigins& SetSlowAttackSpeedEffectData(const Feature01_Effect* e);
  // Copies the stun; null carries none.
  ArrowOrigins& SetStunEffectData(const StunEffects* s);
  ArrowOrigins& SetCountTarget(int n);
  ArrowOrigins& SetDeadHit(bool b);
  ArrowOrigins& SetRicochetArrow(double dmg);

  void Ini();
  // One frame.
  void Run();

  // --- Read by the renderer and tests ---
  const SpriteRenderer& Icon() const { return _icon; }
  const std::array<TrailRenderer, 2>& Trails() const { return _trail; }
  lanehold::Node& IconNode() { return _iconNode; }
  bool IsFlying() const { return _isFly; }
  float GetSpeed() const { return _speed; }
  float GetHeightBase() const { return _heightBase; }
  float GetAlpha() const { return _clAlpha.a; }
  ArrowType GetType() const { return _type; }
  double GetDamage() const { return _dmg; }
  BattleUnit* GetTarget() const { return _obTarget; }
  const StunEffects* GetStun() const { return _stundEffectData; }
  const Feature01_Effect* GetBurning() const { return _burningEffectData; }
  const Feature01_Effect* GetSlowMoveSpeed() const { return _slowMoveSpeedEffectData; }
  const Feature01_Effect* GetSlowAttackSpeed() const { return _slowAttackSpeedEffectData; }
  int GetCountTarget() const { return _countTarget; }
  bool GetDeadHit() const { return _isDeadHit; }
  double GetRicochet() const { return _dmgRicochetArrow; }

 private:
  void SetSprIconArrow();
  void SetChangeArrow(int idArrow);
  void SetTrial();
  void SetSpeed();
  void SetHight(float hight);
  void SetRunFlyUp();
  void SetRunLookatTarget(lanehold::Vector3 from, lanehold::Vector3 to);
  void CheckFinishFly();
  void SetCheckTenCamXuong();
  void FinishTarget();
  void SetRunHidenArrow();
  void SetHitTarget();
  void CallWhenFinishFlyUp();
  // Burning and slows attached to this shot, started on an enemy it hit.
  void StartEffects(EnemiesCtr* enemy);
  // The enemies whose colliders lie within kAreaRadius of the arrow, in query order.
  void CollectEnemiesAround();
  // Ends the flight: back to the pool.
  void Deactivate();

  lanehold::Vector2 _posStart;
  lanehold::Vector3 _posTarget;
  lanehold::Vector3 _movePosition;
  float _speed = 0;
  float _startX = 0;
  float _targetX = 0;
  float _dist = 0;
  float _nextX = 0;
  float _baseY = 0;
  float _height = 0;
  float _heightBase = 0;
  float _delayHit = 0;
  bool _isFly = false;
  // The flying and stuck sprites of plain arrows; null for the other kinds.
  const std::array<std::string, 2>* _sprArrow = nullptr;
  int _order = 0;
  SpriteRenderer _icon;
  lanehold::Color _clAlpha{1, 1, 1, 1};
  bool _onOffTrailFx = false;
  std::array<TrailRenderer, 2> _trail;

  ArrowType _type = ArrowType::ArrowCommons;
  lanehold::Node* _shooter = nullptr;
  double _dmg = 0;
  BattleUnit* _obTarget = nullptr;

  const Feature01_Effect* _burningEffectData = nullptr;
  const Feature01_Effect* _slowMoveSpeedEffectData = nullptr;
  const Feature01_Effect* _slowAttackSpeedEffectData = nullptr;
  // Points at _stunSlot or is null.
  const StunEffects* _stundEffectData = nullptr;
  StunEffects _stunSlot{0};
  bool _isCanChase = false;

  int _countTarget = 1;
  bool _isDeadHit = false;
  double _dmgRicochetArrow = 0;
  // Shared by every arrow and reused by every query, so hits allocate nothing once the
  // busiest crowd has been met. Sharing is safe: the hits of one landing are dealt before
  // any other arrow lands, and nothing a hit sets off lands another arrow.
  static inline std::vector<lanehold::CircleCollider*> _hitColliders;
  static inline std::vector<EnemiesCtr*> _hitUnits;

  lanehold::Node _iconNode;
  std::array<lanehold::Node, 2> _trailNodes;
  lanehold::UpdateHandle _update;
};

}  // namespace lanehold
