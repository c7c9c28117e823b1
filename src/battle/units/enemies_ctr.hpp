#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "battle/battle_text.hpp"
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
#include "progression/config/enemies_managers.hpp"
#include "progression/game_enums.hpp"

namespace lanehold {

// One enemy on the battlefield. It looks for the nearest troop or wall segment, walks to it,
// fights it, takes damage, slows and stuns, and pays out on death. Built from one component
// per concern; each component holds its worker in `_root`, created at the first load.
//
// Node tree: child 0 the skeleton graphic, 1 the head box (child 0: the health text), 2 the
// effects box (child 0: the stun marker), 3 the attack-point box (its children are where the
// enemy's attackers stand). The unit advances itself in one engine update on its node: the
// battle step, then the walk, then the skeleton, so animation events arrive inside its frame.
class EnemiesCtr : public PooledObject, public BattleUnit, public EffectTarget {
 public:
  using Enemies = ConfigDatas::EnemiesManagers::Enemies;

  // Depth order of the unit's drawing (higher draws on top).
  struct Canvas {
    int sortingOrder = 0;
  };

  // The common base of the components.
  class Mains {
   public:
    virtual ~Mains() = default;
    // Stores the unit and creates the worker.
    virtual void Ini(EnemiesCtr& unit);
    virtual void SetCreateRoot(EnemiesCtr& unit) = 0;
    virtual void SetLoad() = 0;

   protected:
    EnemiesCtr* _insManin = nullptr;
    EnemiesType _type = EnemiesType::None;
    lanehold::Node* _box = nullptr;
  };

  class LifeManagers : public Mains {
   public:
    class Origins {
     public:
      explicit Origins(EnemiesCtr& ins);
      virtual ~Origins() = default;
      Origins(const Origins&) = delete;
      Origins& operator=(const Origins&) = delete;
      virtual void Ini() {}
      virtual void SetLoad();

      // Troops and projectiles: an optional stun first, then the damage and the hit flash.
      void SetHit(double dmg, const StunEffects* stunEff);
      // Every change goes through single precision; 0 or below is death.
      void SetHealth(double delta);
      void SetDead();
      bool CheckIsActive() const { return _isLife; }
      // At least one unit away from where it was loaded, or already fighting: an enemy whose
      // reach is long enough to strike from its spawn point would otherwise stay out of
      // every troop's sight while it shoots them, and the wave would never end.
      bool CheckIsAvailable() const;
      void ShowFxHit();

      bool _isLife = false;
      double _hp = 0;
      double _hpMax = 0;
      lanehold::Vector3 _startPos;
      // It has stood within reach of a target since it was loaded.
      bool _isEngaged = false;
      EnemiesCtr* _ins;
      Feature01_Managers _burningManager;
    };
    void SetCreateRoot(EnemiesCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<Origins> _root;
  };

  class HandleStateManagers : public Mains {
   public:
    class Origins {
     public:
      explicit Origins(EnemiesCtr& ins) : _ins(&ins) { Ini(); }
      virtual ~Origins() = default;
      virtual void Ini() {}
      virtual void SetLoad() {}
      EnemiesCtr* _ins;
    };
    void SetCreateRoot(EnemiesCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<Origins> _root;
  };

  class CanvasManagers : public Mains {
   public:
    class Origins {
     public:
      explicit Origins(EnemiesCtr& ins);
      virtual ~Origins() = default;
      virtual void Ini() {}
      virtual void SetLoad() {}
      // 500 − 100 × y, to the nearest integer with halves to even.
      void SetSortingOrder(float y);
      EnemiesCtr* _ins;
      Canvas& _cv;
    };
    void SetCreateRoot(EnemiesCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<Origins> _root;
  };

  class SKGManagers : public Mains {
   public:
    class Origins : public UnitFigure {
     public:
      explicit Origins(EnemiesCtr& ins);
      virtual void Ini();
      virtual void SetLoad();

      void SetLoadSkin();

      EnemiesCtr* _ins;

     protected:
      void OnAtk() override;
      void OnAttackFinished() override;
    };
    void SetCreateRoot(EnemiesCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<Origins> _root;
  };

  class MovementManagers : public Mains {
   public:
    class Origins {
     public:
      explicit Origins(EnemiesCtr& ins);
      virtual ~Origins() = default;
      virtual void Ini();
      virtual void SetLoad();

      void Run();
      void SetFindTarget();
      void SetPosTarget();
      void SetResetTarget();
      void SetMoveOrAttack();
      // A target exists and its squared distance is not below the reach.
      bool CheckIsOutRangeAttack() const;
      // Drops a target that died or fell.
      bool CheckIsObTargeActive();
      void CheckSetFaceDirect();
      void SetMoveSpeed();
      std::string_view GetStrAnimMove() const;

      EnemiesCtr* _ins;
      lanehold::NavAgent* _agent;
      // A troop ("Allies") or a wall segment.
      BattleUnit* _obTarget = nullptr;
      BattleUnit* _obTargetTemp = nullptr;
      float _moveSpeed = 0;
      bool _isMove = false;
      // Where the agent walks: an attack point of the troop, or the wall segment.
      lanehold::Node* _posTarget = nullptr;
      float _closestDistance = 0;
    };
    void SetCreateRoot(EnemiesCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<Origins> _root;
  };

  class CombatManagers : public Mains {
   public:
    class Origins {
     public:
      explicit Origins(EnemiesCtr& ins) : _ins(&ins) { Ini(); }
      virtual ~Origins() = default;
      virtual void Ini() {}
      virtual void SetLoad() { SetOffAttack(); }

      void RunSetAttack();
      bool CheckIsCanToSetAttack();
      void SetTimeDelayToAttack();
      // The "atk" event of the attack animation.
      void SetHitObTarget();
      bool CheckIsCanSetHit();
      void SetDamage();
      void ShootArrow();
      // Abandons the attack: idle, and the cooldown starts again.
      void SetOffAttack();

      EnemiesCtr* _ins;
      lanehold::Vector3 _posArrow;
      bool _isAttack = false;
      float _timeDelayToAtk = 0;
    };
    void SetCreateRoot(EnemiesCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<Origins> _root;
  };

  class SlowEffectManagers : public Mains {
   public:
    void SetCreateRoot(EnemiesCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<lanehold::SlowEffectManagers::EnemiesOrigins> _root;
  };

  class StunnedEffectManagers : public Mains {
   public:
    void SetCreateRoot(EnemiesCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<lanehold::StunnedEffectManagers::EnemiesOrigins> _root;
  };

  class BoxHeadManagers : public Mains {
   public:
    class Origins {
     public:
      explicit Origins(EnemiesCtr& ins);
      virtual ~Origins() = default;
      virtual void Ini() {}
      virtual void SetLoad() {}
      EnemiesCtr* _ins;
      lanehold::Node* _box;
      BattleText* _txHealth;
    };
    void SetCreateRoot(EnemiesCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<Origins> _root;
  };

  class BoxFXManagers : public Mains {
   public:
    class Origins {
     public:
      explicit Origins(EnemiesCtr& ins);
      virtual ~Origins() = default;
      virtual void Ini() {}
      virtual void SetLoad() { _fxStun->SetActive(false); }
      EnemiesCtr* _ins;
      lanehold::Node* _box;
      lanehold::Node* _fxStun;
    };
    void SetCreateRoot(EnemiesCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<Origins> _root;
  };

  class GroupPosManagers : public Mains {
   public:
    class Origins {
     public:
      explicit Origins(EnemiesCtr& ins);
      virtual ~Origins() = default;
      virtual void Ini() {}
      virtual void SetLoad() { _n = -1; }
      // The next point where an attacker stands: all points in turn with more than three
      // troops alive, else only the front ones (_id).
      lanehold::Node* GetPos();
      EnemiesCtr* _ins;
      lanehold::Node* _box;
      int _n = -1;
      std::array<int, 5> _id{3, 4, 5, 6, 7};
    };
    void SetCreateRoot(EnemiesCtr& unit) override;
    void SetLoad() override { _root->SetLoad(); }
    std::unique_ptr<Origins> _root;
  };

  EnemiesCtr(lanehold::Engine& engine, EnemiesType type, const lanehold::SkeletonData& skeleton);

  // Called by the spawner on a freshly pooled copy.
  void SetLoad(Enemies& record);
  // The battle step of one frame; nothing while the game is inactive or before the first load.
  void SetRun();
  EnemiesType GetEnemiesType() const;

  // BattleUnit
  lanehold::Node& GetNode() override { return node(); }

  // EffectTarget
  lanehold::Node& GetHost() override { return node(); }
  bool GetIsLife() const override;
  void SetColor(int idColor) override;
  void SetMoveSpeed() override;
  void SetShowStunFx(bool isShow) override;
  void SetOffAttack() override;

  // The enemy's record; null before the first load.
  Enemies* GetEnemiesBase() const { return _enemiesBase; }
  // The difficulty's stats taken at load; null when the configuration lacks them.
  const Enemies::StatsManagers* GetStats() const { return stats_; }

  // What the renderer and the tests reach directly.
  lanehold::Node& GetSkeletonNode() { return body_.skgNode; }
  lanehold::Skeleton& GetSkeleton() { return body_.skeleton; }
  lanehold::NavAgent& GetAgent() { return body_.agent; }
  Canvas& GetCanvas() { return canvas_; }
  const BattleText& GetHealthText() const { return body_.txHealth; }
  lanehold::Node& GetStunFx() { return fxStun_; }
  lanehold::Node& GetAttackPointBox() { return body_.boxGroupPos; }

  bool _oneLoad = true;
  lanehold::Node* _box = nullptr;
  Enemies* _enemiesBase = nullptr;

  LifeManagers _life;
  HandleStateManagers _handleState;
  CanvasManagers _canvas;
  SKGManagers _skg;
  MovementManagers _movement;
  CombatManagers _combat;
  SlowEffectManagers _slowEffect;
  StunnedEffectManagers _stunEffect;
  BoxHeadManagers _boxHead;
  BoxFXManagers _boxFx;
  GroupPosManagers _groupPos;

 private:
  EnemiesType type_;
  UnitBody body_;
  lanehold::Node fxStun_;
  Canvas canvas_;
  // Logged once per copy, so a broken configuration does not flood the log.
  const Enemies::StatsManagers* stats_ = nullptr;
  bool statsFaultLogged_ = false;
};

}  // namespace lanehold
