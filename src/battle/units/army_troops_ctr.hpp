#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "battle/battle_text.hpp"
#include "battle/char_managers.hpp"
#include "battle/countdowns.hpp"
#include "battle/effects/effect_target.hpp"
#include "battle/effects/feature01_managers.hpp"
#include "battle/effects/slow_effect_managers.hpp"
#include "battle/effects/stun_effects.hpp"
#include "battle/effects/stunned_effect_managers.hpp"
#include "battle/pooled_object.hpp"
#include "battle/units/battle_unit.hpp"
#include "battle/units/unit_body.hpp"
#include "battle/units/unit_figure.hpp"
#include "engine/engine.hpp"
#include "engine/nav_agent.hpp"
#include "engine/node.hpp"
#include "engine/physics_queries.hpp"
#include "engine/skeleton.hpp"
#include "engine/skeleton_data.hpp"
#include "engine/vector.hpp"
#include "progression/army/army_pages.hpp"
#include "progression/game_enums.hpp"

namespace lanehold {

class EnemiesCtr;

// One of the player's troops on the battlefield. It seeks the nearest available enemy, walks
// to it, fights it, regenerates, and at the end of a wave walks back to where it was loaded.
// Each kind has its own life or combat worker for its trick (critical hits, double shot,
// dodge, orbs and revival, stun and sweep, ricochet and instant kill, armour).
//
// Node tree: child 0 the skeleton graphic, 1 the head box (child 0: the health text), 2 the
// effects box (child 0: the "miss" marker, child 1: the "blocked" marker), 3 the attack-point
// box (where the enemies attacking it stand). One engine update on its node runs the battle
// step, the walk and the skeleton, in that order.
class ArmyTroopsCtr : public PooledObject, public BattleUnit, public EffectTarget {
 public:
  using ArmyTroops = GroupPageDatas::ArmyPages::ArmyTroopsManagers::ArmyTroops;

  // Depth order of the unit's drawing (higher draws on top).
  struct Canvas {
    int sortingOrder = 0;
  };

  // The common base of the components.
  class Mains {
   public:
    virtual ~Mains() = default;
    // Stores the unit and creates the worker.
    virtual void Ini(ArmyTroopsCtr& unit);
    virtual void SetCreateRoot(ArmyTroopsCtr& unit) = 0;
    virtual void SetLoad() = 0;

   protected:
    ArmyTroopsCtr* _insManin = nullptr;
    ArmyTroopsType _type = ArmyTroopsType::None;
    lanehold::Node* _box = nullptr;
  };

  class LifeManagers : public Mains {
   public:
    class Origins {
     public:
      explicit Origins(ArmyTroopsCtr& ins);
      virtual ~Origins() = default;
      Origins(const Origins&) = delete;
      Origins& operator=(const Origins&) = delete;
      virtual void Ini() {}
      virtual void SetLoad();
      // A charge of invincibility marks the hit as blocked; a dodged hit shows "miss" and
      // costs nothing; otherwise the damage and the hit flash.
      virtual void SetHit(double dmg);

      // The cap follows the record's current maximum; 0 or below is death.
      void SetHealth(double delta);
      // Adds what the maximum has gained since it was last read.
      void SetHealth();
      void SetDead();
      // Leaves the battle without dying: no sound, no effect, not counted as fallen.
      void SetDestroy();
      bool CheckIsActive() const { return _isLife; }
      void SetAvoid() { _isAvoid = true; }
      void SetInvincible(float invincible) { _invincible = invincible; }

      bool _isLife = false;
      double _hp = 0;
      double _hpMax = 0;
      bool _isAvoid = false;
      float _invincible = 0;
      ArmyTroopsCtr* _ins;
      Feature01_Managers _healerManager;

     protected:
      // Combat reset, effects stopped, out of the register.
      void LeaveBattle();
    };
    // Dodges by the lab's chance.
    class Horsemans : public Origins {
     public:
      using Origins::Origins;
      void SetHit(double dmg) override;
    };
    // Takes 70 % of every hit; starts with the lab's invincibility charges.
    class Stonemans : public Origins {
     public:
      using Origins::Origins;
      void SetLoad() override;
      void SetHit(double dmg) override;
    };
    void SetCreateRoot(ArmyTroopsCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<Origins> _root;
  };

  class HandleStateManagers : public Mains {
   public:
    class Origins {
     public:
      explicit Origins(ArmyTroopsCtr& ins) : _ins(&ins) { Ini(); }
      virtual ~Origins() = default;
      virtual void Ini() {}
      virtual void SetLoad() {}
      ArmyTroopsCtr* _ins;
    };
    void SetCreateRoot(ArmyTroopsCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<Origins> _root;
  };

  class CanvasManagers : public Mains {
   public:
    class Origins {
     public:
      explicit Origins(ArmyTroopsCtr& ins);
      virtual ~Origins() = default;
      virtual void Ini() {}
      virtual void SetLoad() {}
      // 500 − 100 × y, to the nearest integer with halves to even.
      void SetSortingOrder(float y);
      ArmyTroopsCtr* _ins;
      Canvas& _cv;
    };
    void SetCreateRoot(ArmyTroopsCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<Origins> _root;
  };

  class SKGManagers : public Mains {
   public:
    class Origins : public UnitFigure {
     public:
      explicit Origins(ArmyTroopsCtr& ins);
      virtual void Ini();
      virtual void SetLoad();

      void SetLoadSkin();

      ArmyTroopsCtr* _ins;

     protected:
      void OnAtk() override;
      void OnAttackFinished() override;
    };
    void SetCreateRoot(ArmyTroopsCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<Origins> _root;
  };

  class MovementManagers : public Mains {
   public:
    class Origins {
     public:
      explicit Origins(ArmyTroopsCtr& ins);
      virtual ~Origins() = default;
      virtual void Ini();
      virtual void SetLoad();

      void Run();
      void SetFindTarget();
      void SetPosTarget();
      void SetResetTarget();
      void SetMoveOrAttack();
      bool CheckIsOutRangeAttack() const;
      // Drops a target that died.
      bool CheckIsObTargeActive();
      void CheckSetFaceDirect();
      void SetMoveSpeed();
      std::string_view GetStrAnimMove() const;
      // End of a wave: walk back to the start position, faster.
      void SetGoToStartPos();
      void GoToStartPos();
      bool CheckIsGoToStartPos() const { return _isGoToStartPos; }
      EnemiesCtr* GetObTarget() const { return _obTarget; }

      ArmyTroopsCtr* _ins;
      lanehold::NavAgent* _agent;
      EnemiesCtr* _obTarget = nullptr;
      EnemiesCtr* _obTargetTemp = nullptr;
      lanehold::Vector3 _startPos;
      bool _isGoToStartPos = false;
      float _moveSpeed = 0;
      bool _isMove = false;
      // An attack point of the target enemy.
      lanehold::Node* _posTarget = nullptr;
      float _closestDistance = 0;
    };
    void SetCreateRoot(ArmyTroopsCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<Origins> _root;
  };

  class CombatManagers : public Mains {
   public:
    class Origins {
     public:
      explicit Origins(ArmyTroopsCtr& ins) : _ins(&ins) { Ini(); }
      virtual ~Origins() = default;
      Origins(const Origins&) = delete;
      Origins& operator=(const Origins&) = delete;
      virtual void Ini() {}
      virtual void SetLoad();
      virtual void SetStartAttack();
      virtual double GetDamage();
      virtual void SetDamage();

      void RunSetAttack();
      bool CheckIsCanToSetAttack();
      // The "atk" event of the attack animation.
      void SetHitObTarget();
      bool CheckIsCanSetHit();
      void ShootArrow();
      void ShootOrb();
      // With isReset the pending extra attacks are dropped. Plays the next extra attack at
      // once, else idles and starts the cooldown.
      void SetOffAttack(bool isReset);

      void SetDmgStun(std::optional<StunEffects> stun) { _dmgStun = stun; }
      void SetDeadHit() { _isDeaHit = true; }
      void SetRicochetArrow(double dmg) { _dmgRicochetArrow = dmg; }
      void SetCountAttack(int n) { _countAttack = n; }

      ArmyTroopsCtr* _ins;
      lanehold::Vector3 _posArrow;
      double _dmgRicochetArrow = 0;
      bool _isAttack = false;
      float _timeDelayToAtk = 0;
      int _countAttack = 0;
      std::optional<StunEffects> _dmgStun;
      bool _isDeaHit = false;
    };
    // Critical hits.
    class Swordmans : public Origins {
     public:
      using Origins::Origins;
      double GetDamage() override;
    };
    // A second shot without a cooldown.
    class Archers : public Origins {
     public:
      using Origins::Origins;
      void SetStartAttack() override;
    };
    // Stuns, and now and then sweeps every enemy beside it.
    class Spearmans : public Origins {
     public:
      using Origins::Origins;
      void SetDamage() override;

     private:
      // Kept between sweeps so that a sweep allocates nothing once grown.
      std::vector<lanehold::CircleCollider*> hits_;
      std::vector<EnemiesCtr*> sweep_;
    };
    // Ricocheting arrows that may kill outright.
    class Crossbowmans : public Origins {
     public:
      using Origins::Origins;
      void SetStartAttack() override;
    };
    // Orbs; brings a fallen kind back for a while.
    class Mages : public Origins {
     public:
      explicit Mages(ArmyTroopsCtr& ins);
      ~Mages() override;
      void SetLoad() override;
      void SetStartAttack() override;

      void SetStartRunSpawn();
      void SetCanSpawn();
      bool CheckIsCanSpawn();
      void SetSpawn();
      void SetResetArmyTemp();
      float GetTimeResetArmyTemmp() const;

      // Every 10 s: may a fallen kind come back?
      Countdowns _duration;
      // The revived troop's life.
      Countdowns _duration1;
      bool _isCanSpawn = false;
      ArmyTroopsCtr* _armyTemp = nullptr;
      std::optional<CharManagers::ArmyTroopsInfors> _idTroops;

     private:
      // The revived troop's record: the Mage's own, never one of the player's troops. Kept
      // while the troop may still read it, reused for the next revival.
      std::unique_ptr<ArmyTroops> armyTempRecord_;
    };
    void SetCreateRoot(ArmyTroopsCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<Origins> _root;
  };

  class RegenerationManagers : public Mains {
   public:
    class Origins {
     public:
      explicit Origins(ArmyTroopsCtr& ins) : _ins(&ins) { Ini(); }
      virtual ~Origins() = default;
      virtual void Ini() {}
      virtual void SetLoad() {
        _hpTemp = 0;
        _timer = 0;
      }
      // Heals once per second of game time while alive.
      void Run();
      ArmyTroopsCtr* _ins;
      float _hpTemp = 0;
      float _timer = 0;
      float _second = 1;
    };
    void SetCreateRoot(ArmyTroopsCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<Origins> _root;
  };

  class SlowEffectManagers : public Mains {
   public:
    void SetCreateRoot(ArmyTroopsCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<lanehold::SlowEffectManagers::Origins> _root;
  };

  class StunnedEffectManagers : public Mains {
   public:
    void SetCreateRoot(ArmyTroopsCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<lanehold::StunnedEffectManagers::Origins> _root;
  };

  class BoxHeadManagers : public Mains {
   public:
    class Origins {
     public:
      explicit Origins(ArmyTroopsCtr& ins);
      virtual ~Origins() = default;
      virtual void Ini() {}
      virtual void SetLoad() {}
      ArmyTroopsCtr* _ins;
      lanehold::Node* _box;
      BattleText* _txHealth;
    };
    void SetCreateRoot(ArmyTroopsCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<Origins> _root;
  };

  class BoxFXManagers : public Mains {
   public:
    class Origins {
     public:
      explicit Origins(ArmyTroopsCtr& ins);
      virtual ~Origins() = default;
      virtual void Ini() {}
      virtual void SetLoad() {
        _fxMiss->SetActive(false);
        _fxBlocked->SetActive(false);
      }
      // Hidden and shown again, so that its animation replays.
      static void Replay(lanehold::Node& fx);
      ArmyTroopsCtr* _ins;
      lanehold::Node* _box;
      lanehold::Node* _fxMiss;
      lanehold::Node* _fxBlocked;
    };
    void SetCreateRoot(ArmyTroopsCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<Origins> _root;
  };

  class GroupPosManagers : public Mains {
   public:
    class Origins {
     public:
      explicit Origins(ArmyTroopsCtr& ins);
      virtual ~Origins() = default;
      virtual void Ini() {}
      virtual void SetLoad() { _n = -1; }
      // The next point where an attacking enemy stands, every child in turn.
      lanehold::Node* GetPos();
      ArmyTroopsCtr* _ins;
      lanehold::Node* _box;
      int _n = -1;
    };
    void SetCreateRoot(ArmyTroopsCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<Origins> _root;
  };

  ArmyTroopsCtr(lanehold::Engine& engine, ArmyTroopsType type,
                const lanehold::SkeletonData& skeleton);

  // Places the troop in the battle with its record (which must outlive its stay).
  void SetLoad(ArmyTroops& record);
  // The battle step of one frame; nothing while the game is inactive or before the first load.
  void SetRun();
  ArmyTroopsType GetArmyTroopsType() const;

  // BattleUnit
  lanehold::Node& GetNode() override { return node(); }

  // EffectTarget
  lanehold::Node& GetHost() override { return node(); }
  bool GetIsLife() const override;
  void SetColor(int idColor) override;
  void SetMoveSpeed() override;
  // Troops show no stun marker.
  void SetShowStunFx(bool) override {}
  void SetOffAttack() override;

  // The record's current values; safe on a record whose configuration is missing.
  ArmyTroops* GetArmyTroopsBase() const { return _armyTroopsBase; }
  double GetMaxHealth() const;
  double GetBaseDamage() const;
  float GetAttackRange() const;

  // What the renderer and the tests reach directly.
  lanehold::Node& GetSkeletonNode() { return body_.skgNode; }
  lanehold::Skeleton& GetSkeleton() { return body_.skeleton; }
  lanehold::NavAgent& GetAgent() { return body_.agent; }
  Canvas& GetCanvas() { return canvas_; }
  const BattleText& GetHealthText() const { return body_.txHealth; }
  lanehold::Node& GetAttackPointBox() { return body_.boxGroupPos; }

  bool _oneLoad = true;
  lanehold::Node* _box = nullptr;
  ArmyTroops* _armyTroopsBase = nullptr;

  LifeManagers _life;
  HandleStateManagers _handleState;
  CanvasManagers _canvas;
  SKGManagers _skg;
  MovementManagers _movement;
  CombatManagers _combat;
  RegenerationManagers _regeneration;
  SlowEffectManagers _slowEffect;
  StunnedEffectManagers _stunEffect;
  BoxHeadManagers _boxHead;
  BoxFXManagers _boxFx;
  GroupPosManagers _groupPos;

 private:
  ArmyTroopsType type_;
  UnitBody body_;
  lanehold::Node fxMiss_;
  lanehold::Node fxBlocked_;
  Canvas canvas_;
};

}  // namespace lanehold
