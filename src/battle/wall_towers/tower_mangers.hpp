#pragma once

#include <cstdint>
#include <string_view>

#include "battle/battle_text.hpp"
#include "battle/countdowns.hpp"
#include "battle/projectiles/arrow_type.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/sequence.hpp"
#include "engine/skeleton.hpp"
#include "engine/skeleton_data.hpp"
#include "engine/vector.hpp"
#include "progression/army/army_pages.hpp"
#include "progression/config/feature01_effect.hpp"

namespace lanehold {

struct BattlefieldLayout;
class ArrowOrigins;
class EnemiesCtr;

// The six towers on the wall. Each unlocked tower fires on its own clock at the nearest
// available enemy in reach, with its own projectile and extras; the crystal tower also pays
// gold every second.
class TowerMangers {
 public:
  using ArmyWalls = GroupPageDatas::ArmyPages::ArmyWallManagers::ArmyWalls;

  // A tower's firing cycle: idle, wait one fire-rate period (skipped for a pending double
  // shot), choose a target, play "attack" and shoot at its "atk" event; the end of the attack
  // starts the next cycle. The cycle runs as a sequence on the battle controller; the
  // skeleton advances in an engine update on the tower's node.
  //
  // Node tree: _box (at the layout's tower root), child 0 the skeleton graphic.
  class TowerOrigins {
   public:
    TowerOrigins(lanehold::Engine& engine, lanehold::Node& parent, lanehold::Vector2 root,
                 const lanehold::SkeletonData& skeleton, float reach);
    virtual ~TowerOrigins();
    TowerOrigins(const TowerOrigins&) = delete;
    TowerOrigins& operator=(const TowerOrigins&) = delete;

    virtual void Ini();
    // `type` is the ArmyWallType, the tower's index in the progression list.
    virtual void SetLoad(int type);
    virtual void Shot();
    virtual void SetStartShoot();
    void SetStopShot();

    void SetFindTarget();
    // A target exists and lives; a dead one is dropped.
    bool CheckIsObTargeActive();
    bool CheckIsHaveObjTarget() const { return _obTarget != nullptr; }
    // Nothing when track 0 already plays `name`.
    void SetAnim(std::string_view name, float animSpeed, bool isLoop, bool isCallBackWhenFinish);
    void ActionWhenFinishAnim(lanehold::Skeleton::TrackEntry& entry);
    void HandleEvent(lanehold::Skeleton::TrackEntry& entry, std::string_view eventName);

    // --- Read by the renderer and tests ---
    lanehold::Skeleton& Skeleton() { return _skg; }
    lanehold::Node& SkeletonNode() { return _skgNode; }
    bool IsActive() const { return _isActive; }
    bool IsFiring() const;
    EnemiesCtr* GetTarget() const { return _obTarget; }
    int GetCountAttack() const { return _countAttack; }
    lanehold::Vector2 GetPosArrow() const { return _posArrow; }
    const ArmyWalls* GetTower() const { return _tower; }

    lanehold::Node _box;

   protected:
    static lanehold::Sequence RunShot(TowerOrigins* self);
    // Starts RunShot on the battle controller and keeps its handle.
    void StartRunShot();
    // Takes an arrow from the pool at the root raised by dy and loads it at the target;
    // null when the pool hands out nothing.
    ArrowOrigins* LaunchArrow(ArrowType type, float dy, float height);
    bool IsUnlocked() const { return _tower != nullptr && _tower->IsUnlock; }

    lanehold::Node _skgNode;
    lanehold::Skeleton _skg;
    bool _isActive = false;
    lanehold::SequenceHandle _cro;
    // The fire rate, taken at the first load.
    float _timeDelayToShot = 0;
    EnemiesCtr* _obTarget = nullptr;
    float _closestDistance = 0;
    lanehold::Vector2 _posArrow;
    int _countAttack = 0;
    ArmyWalls* _tower = nullptr;
    float _reach;

   private:
    lanehold::UpdateHandle _update;
    uint64_t _runSerial = 0;
  };

  class ArrowTower final : public TowerOrigins {
   public:
    using TowerOrigins::TowerOrigins;
    // Also rolls the double shot, fired on the next cycle without the wait.
    void SetStartShoot() override;
  };

  class CannonTower final : public TowerOrigins {
   public:
    using TowerOrigins::TowerOrigins;
    void Shot() override;
  };

  class LightTower final : public TowerOrigins {
   public:
    using TowerOrigins::TowerOrigins;
    void Shot() override;
  };

  class MedicalTower final : public TowerOrigins {
   public:
    using TowerOrigins::TowerOrigins;
    void Shot() override;
  };

  class FireTower final : public TowerOrigins {
   public:
    using TowerOrigins::TowerOrigins;
    void Shot() override;

    // Rewritten at every shot: enemies already burning from this tower take the newest
    // values on their next tick.
    Feature01_Effect effTemp;
  };

  class CrystalTower final : public TowerOrigins {
   public:
    CrystalTower(lanehold::Engine& engine, lanehold::Node& parent, lanehold::Vector2 root,
                 const lanehold::SkeletonData& skeleton, float reach, lanehold::Vector2 goldPopup);

    void Ini() override;
    void SetLoad(int type) override;
    void Shot() override;

    void SetStartRunGold();
    bool CheckIsCanRunGold() const;
    void RunGold();
    void SetShowBoxGold(float vl);

    float GetGold() const { return _gold; }
    const BattleText& GetGoldText() const { return *_txGold; }
    // Counts the pop-up's replays (each hide-and-show restarts its animation).
    int GetGoldShows() const { return _goldShows; }

    lanehold::Node _boxGold;

   private:
    lanehold::Node _goldIcon;
    BattleText _goldText;
    BattleText* _txGold = nullptr;
    float _gold = 0;
    Countdowns _duration;
    int _goldShows = 0;
  };

  TowerMangers(lanehold::Engine& engine, lanehold::Node& parent,
               const lanehold::BattlefieldLayout& layout, lanehold::SkeletonLibrary& skeletons);
  ~TowerMangers();
  TowerMangers(const TowerMangers&) = delete;
  TowerMangers& operator=(const TowerMangers&) = delete;

  void Ini();
  // Loads the six towers with their types (arrow 1 ... crystal 6).
  void SetLoad();
  void SetStopShot();

  // The tower of a type; null for the wall or None.
  TowerOrigins* GetTower(ArmyWallType type);

  ArrowTower _towerArrow;
  CannonTower _towerCannon;
  LightTower _towerLight;
  MedicalTower _towerMedical;
  FireTower _towerFire;
  CrystalTower _towerCrystal;
};

}  // namespace lanehold
