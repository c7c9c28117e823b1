#pragma once

#include <memory>
#include <vector>

#include "battle/battle_events.hpp"
#include "battle/char_managers.hpp"
#include "battle/common_assets.hpp"
#include "battle/countdowns.hpp"
#include "engine/engine.hpp"
#include "engine/nav_surface.hpp"
#include "engine/node.hpp"
#include "engine/physics_queries.hpp"
#include "engine/sequence.hpp"
#include "engine/skeleton_data.hpp"
#include "engine/vector.hpp"
#include "progression/config/battle_page_managers.hpp"
#include "progression/game_enums.hpp"
#include "util/registered.hpp"

namespace lanehold {

struct BattlefieldLayout;
class FlyStickmanCtr;
class WallMangers;
class TowerMangers;

// The battle controller: the endless fight of waves, its registers of living units, the
// wave transition and the defeat. Units, projectiles, the wall and the towers drive
// themselves; this holds what they share (the scene, the registers, the query layer, the
// walkable area, the skeleton files) and decides when a wave ends, when the next one loads
// and when the battle is lost.
//
// Registers itself as MainGamesCtr::ins; the static operations act on it and do nothing
// while none is registered. The engine must outlive it.
class MainGamesCtr {
 public:
  // Query layers of the battle's colliders.
  static constexpr uint32_t kLayerEnemies = 1u << 0;
  static constexpr uint32_t kLayerAllies = 1u << 1;
  static constexpr uint32_t kLayerWall = 1u << 2;

  class StageManagers {
   public:
    // Spawns the current wave's enemies one after another at the spawn points in turn.
    class SpawnEnemiesManagers {
     public:
      explicit SpawnEnemiesManagers(lanehold::Node& box);

      void SetLoadLineup();
      void SetStartSpawnEnemies();
      void SetSpawnAEnemies();
      EnemiesType GetTypeOfSpawnEnemies() const;
      lanehold::Vector2 GetPosToSpawn();
      void CheckToEndSpawn();

      int GetSpawnCount() const { return _spawnCount; }
      int GetSpawnMaxCount() const { return _spawnMaxCount; }
      int GetSpawnPosCount() const { return _spawnPosCount; }
      const std::vector<EnemiesType>& GetListEnemies() const { return _listEnemiesTemp; }
      bool IsSpawning() const { return _countdown.IsRunning(); }
      // The rest of the wave's list is dropped.
      void SetStopSpawn() { _countdown.StopCountdown(); }

      // The container whose children are the spawn points.
      lanehold::Node _boxSlots;

     private:
      Countdowns _countdown;
      std::vector<ConfigDatas::BattlePageManagers::StageManagers::Lineups::Enemies> _lineupsTemp;
      std::vector<EnemiesType> _listEnemiesTemp;
      float _timeDelayToSpawn = 0.2f;
      int _spawnCount = 0;
      int _spawnMaxCount = 0;
      // Never reset: spawn points keep cycling across waves and battles.
      int _spawnPosCount = -1;
    };

    // Where the troop slots stand: the front row, then the back row.
    class SlotPosManagers {
     public:
      SlotPosManagers(lanehold::Node& box);
      void SetLoadTotalSlotPos();
      // The position object of slot idSlot; null outside the list.
      lanehold::Node* GetSlotPosWithId(int idSlot) const;
      int Count() const { return static_cast<int>(_totalSlotPos.size()); }

      lanehold::Node _boxSlosBack;
      lanehold::Node _boxSlosFront;

     private:
      std::vector<lanehold::Node*> _totalSlotPos;
    };

    StageManagers(lanehold::Engine& engine, lanehold::Node& box,
                  const lanehold::BattlefieldLayout& layout, lanehold::SkeletonLibrary& skeletons);
    ~StageManagers();

    SpawnEnemiesManagers _spawnEnemiesManager;
    SlotPosManagers _slotPosManager;
    std::unique_ptr<WallMangers> _wallManager;
    std::unique_ptr<TowerMangers> _towerManager;

   private:
    // Owned children of the scene (spawn points, slot markers).
    std::vector<std::unique_ptr<lanehold::Node>> _points;
  };

  // The battle listens to the rules' events for its lifetime: the wall and towers rebuilt,
  // troops placed, removed and healed, the battle ended.
  MainGamesCtr(lanehold::Engine& engine, lanehold::SkeletonLibrary& skeletons,
               const lanehold::BattlefieldLayout& layout, lanehold::ProgressionEvents& events);
  ~MainGamesCtr();
  MainGamesCtr(const MainGamesCtr&) = delete;
  MainGamesCtr& operator=(const MainGamesCtr&) = delete;

  static MainGamesCtr* ins;

  // Once at game start: slot positions, then the wall and towers.
  static void Ini();
  // Starts the first battle after loading.
  static void PlayBattle();
  // The current level again from its first wave.
  static void RestartBattle();
  static void CheckSetEndWave();
  static void CheckSetNextWave();
  static void CheckSetEndBattle(bool forceEndBattle);

  static StageManagers& GetStageManagers() { return *Self()._stage; }
  static CharManagers& GetCharManagers() { return Self()._charManager; }
  static CommonAssets& GetCommonAssets() { return Self()._commonAsset; }
  static WallMangers& GetWall() { return *Self()._stage->_wallManager; }
  static TowerMangers& GetTowers() { return *Self()._stage->_towerManager; }
  static FlyStickmanCtr& GetFlyStickman() { return *Self()._flyStickman; }

  // Units fight only while the game is started and not paused; the clock controller says
  // when that changes. A battle on its own (tests, tools) is always active.
  static bool IsGameActive() { return !ins || ins->gameActive_; }
  static void SetGameActive(bool isActive) {
    if (ins) ins->gameActive_ = isActive;
  }

  // What the units share.
  static lanehold::Engine& GetEngine() { return *Self().engine_; }
  static lanehold::PhysicsQueries& GetPhysics() { return Self().physics_; }
  // The battle's query layer, or null while no battle is registered.
  static lanehold::PhysicsQueries* FindPhysics() {
    return ins != nullptr ? &ins->physics_ : nullptr;
  }
  static const lanehold::NavSurface& GetNavSurface() { return Self().navSurface_; }
  static lanehold::SkeletonLibrary& GetSkeletons() { return *Self().skeletons_; }
  static const lanehold::BattlefieldLayout& GetLayout() { return *Self().layout_; }
  // The controller's own node: sequences "on the battle controller" run here.
  static lanehold::Node& GetHost() { return Self().node_; }

  // From the moment the current wave's last enemy is gone until the next wave is loaded.
  bool _isEndWave = false;
  float _timeDelayToEndBattle = 1;
  bool IsStarted() const { return started_; }
  // Defeats taken since the start (for reports).
  int DefeatsSeen() const { return defeats_; }

  // The battle root: hidden until the first battle starts.
  lanehold::Node _box;

 private:
  // The registered controller, for the accessors above (none registered throws).
  static MainGamesCtr& Self() { return Registered(ins, "MainGamesCtr"); }
  static lanehold::Sequence DelayToEndBattel(MainGamesCtr* self);
  void ListenToTheRules(lanehold::ProgressionEvents& events);
  void OnLineupEmpty();
  // A prestige trades the run: its units, projectiles and death effects go back to their
  // pools at once and the wave stops spawning, so nothing of it reaches the new run.
  void ClearRun();

  lanehold::Engine* engine_;
  lanehold::SkeletonLibrary* skeletons_;
  const lanehold::BattlefieldLayout* layout_;
  lanehold::Node node_;
  lanehold::PhysicsQueries physics_;
  lanehold::NavSurface navSurface_;
  CommonAssets _commonAsset;
  CharManagers _charManager;
  // Built once the controller is registered: the wall and towers reach it as they are made.
  std::unique_ptr<StageManagers> _stage;
  // The flying bonus over the battlefield; its first flight is scheduled by the first battle.
  std::unique_ptr<FlyStickmanCtr> _flyStickman;
  lanehold::BattleEvents events_;
  std::vector<lanehold::Subscription> rules_;
  bool gameActive_ = true;
  bool started_ = false;
  bool endingBattle_ = false;
  int defeats_ = 0;

  friend class StageManagers::SpawnEnemiesManagers;
};

}  // namespace lanehold
