#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "battle/pool_obj_name.hpp"
#include "battle/pooled_object.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/vector.hpp"

namespace lanehold {

// Hands out reusable scene objects from three pools (common objects, troops, enemies). A
// request takes the first free copy of the template in creation order and makes a new copy
// only when every earlier one is in use. Pools grow without limit and never destroy a copy;
// a copy goes back simply by being deactivated by its owner.
//
// Registers itself as PoolManagersCtr::ins; the static operations act on that instance and
// hand out nothing while none is registered. The engine must outlive it.
class PoolManagersCtr {
 public:
  // Makes a fresh copy of a template.
  using PrefabFactory = std::function<std::unique_ptr<PooledObject>(lanehold::Engine&)>;

  class Pools {
   public:
    struct PoolInfos {
      PoolObjName IdName = PoolObjName::None;
      PrefabFactory Prefab;
    };

    struct PoolPs {
      PrefabFactory _prefab;
      // Every copy made so far, in creation order.
      std::vector<std::unique_ptr<PooledObject>> _ob;
      Pools* _pOrigin = nullptr;
    };

    // `owner` is the default parent of handed-out copies.
    Pools(lanehold::Engine& engine, lanehold::Node& owner);
    Pools(const Pools&) = delete;
    Pools& operator=(const Pools&) = delete;

    // Adds a template. False (and nothing changes) for None, an empty factory or a name the
    // pool already holds: the copies made so far belong to the first template.
    bool AddPoolInfo(PoolInfos info);

    // The first inactive copy of the template, or a new one, placed under `parent` (the
    // owner when null) at (pos.x, pos.y, parent's depth) in world space with local scale
    // `scale`, and activated. Null for a template the pool does not hold or whose factory
    // made nothing.
    PooledObject* GetObj(PoolObjName idName, lanehold::Vector3 pos, lanehold::Vector2 scale,
                         lanehold::Node* parent = nullptr);
    // Deactivates every copy of the template and parks it at posHidenTemp with its own depth.
    void SetReset(PoolObjName idName);

    // The template's record; null for a name the pool does not hold.
    const PoolPs* Find(PoolObjName idName) const;

    // Where reset copies are parked; the depth is replaced by each copy's own.
    lanehold::Vector3 posHidenTemp{1000, 1000, 1000};

   private:
    lanehold::Engine& engine_;
    lanehold::Node& owner_;
    std::vector<PoolInfos> _poolLists;
    // A map keeps each PoolPs in place while others are added.
    std::map<PoolObjName, PoolPs> _poolLibs;
  };

  explicit PoolManagersCtr(lanehold::Engine& engine);
  ~PoolManagersCtr();
  PoolManagersCtr(const PoolManagersCtr&) = delete;
  PoolManagersCtr& operator=(const PoolManagersCtr&) = delete;

  static PoolManagersCtr* ins;

  // A copy from the pool of the type; null for Trap, a type without a pool, an unknown
  // template or while no controller is registered.
  static PooledObject* CallObj(PoolType poolType, PoolObjName idName, lanehold::Vector3 pos,
                               lanehold::Vector2 scale, lanehold::Node* parent = nullptr);
  // CallObj for a template whose copies are of type T; null when the copy is not a T.
  template <class T>
  static T* CallObjAs(PoolType poolType, PoolObjName idName, lanehold::Vector3 pos,
                      lanehold::Vector2 scale, lanehold::Node* parent = nullptr) {
    return dynamic_cast<T*>(CallObj(poolType, idName, pos, scale, parent));
  }
  // Parks every troop and enemy copy; common objects are left alone.
  static void ResetAllPool();

  // The pool of a type; null for a type without a pool.
  Pools* GetPools(PoolType poolType);
  // Registers a template in the pool of a type; false for a type without a pool or a
  // template the pool refuses (see Pools::AddPoolInfo).
  bool AddPoolInfo(PoolType poolType, Pools::PoolInfos info);

  // The controller's own node: the default parent of handed-out copies.
  lanehold::Node& node() { return node_; }

 private:
  // Declared before the pools so that every copy dies before its default parent.
  lanehold::Node node_;
  Pools _commons;
  Pools _armyTroops;
  Pools _enemys;
};

}  // namespace lanehold
