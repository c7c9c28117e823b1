/*
 * Lends out scene objects by template name and takes them back without any return call. A template
 * has to be registered before it can be requested; a request then looks for a copy whose node is
 * switched off, builds one through the factory if there is none, and places and activates it. The
 * node's own active flag is the sole record of use, so switching a node off elsewhere is enough to
 * make its copy available. The static calls go through the registered controller to the pool of
 * the requested type.
 */
#include "battle/pool_managers_ctr.hpp"

#include <utility>

namespace lanehold {

PoolManagersCtr* PoolManagersCtr::ins = nullptr;

PoolManagersCtr::Pools::Pools(lanehold::Engine& engine, lanehold::Node& owner)
    : engine_(engine), owner_(owner) {}

bool PoolManagersCtr::Pools::AddPoolInfo(PoolInfos info) {
  if (info.IdName == PoolObjName::None || !info.Prefab) return false;
  if (_poolLibs.contains(info.IdName)) return false;
  // Indexing the map creates the record, so both refusals come first; otherwise a refused name
  // would leave a record with an empty factory for GetObj to find.
  PoolPs& ps = _poolLibs[info.IdName];
  ps._prefab = info.Prefab;
  ps._pOrigin = this;
  _poolLists.push_back(std::move(info));
  return true;
}

PooledObject* PoolManagersCtr::Pools::GetObj(PoolObjName idName, lanehold::Vector3 pos,
                                             lanehold::Vector2 scale, lanehold::Node* parent) {
  auto it = _poolLibs.find(idName);
  if (it == _poolLibs.end()) return nullptr;
  PoolPs& ps = it->second;
  if (!parent) parent = &owner_;

  // A copy is in use while its own flag is on: a copy under an inactive parent is still
  // held by whoever placed it there.
  PooledObject* obTemp = nullptr;
  for (const auto& ob : ps._ob) {
    if (!ob->node().activeSelf()) {
      obTemp = ob.get();
      break;
    }
  }
  if (!obTemp) {
    std::unique_ptr<PooledObject> made = ps._prefab(engine_);
    // Leaving before the push keeps null out of the list, which the scan above dereferences
    // unchecked.
    if (!made) return nullptr;
    // A fresh copy waits inactive until it is placed, like a reused one.
    made->node().SetActive(false);
    obTemp = made.get();
    ps._ob.push_back(std::move(made));
  }

  lanehold::Node& n = obTemp->node();
  n.SetParent(parent, false);
  // The depth in pos is ignored: (3, 4, 9) under a parent at depth 2 lands at (3, 4, 2).
  n.SetPosition({pos.x, pos.y, parent->position().z});
  n.localScale = scale;
  n.SetActive(true);
  return obTemp;
}

void PoolManagersCtr::Pools::SetReset(PoolObjName idName) {
  auto it = _poolLibs.find(idName);
  if (it == _poolLibs.end()) return;
  for (const auto& ob : it->second._ob) {
    lanehold::Node& n = ob->node();
    n.SetActive(false);
    n.SetPosition({posHidenTemp.x, posHidenTemp.y, n.position().z});
  }
}

const PoolManagersCtr::Pools::PoolPs* PoolManagersCtr::Pools::Find(PoolObjName idName) const {
  auto it = _poolLibs.find(idName);
  return it == _poolLibs.end() ? nullptr : &it->second;
}

PoolManagersCtr::PoolManagersCtr(lanehold::Engine& engine)
    : node_(engine, "PoolManagersCtr"),
      _commons(engine, node_),
      _armyTroops(engine, node_),
      _enemys(engine, node_) {
  node_.SetParent(&engine.Root(), false);
  ins = this;
}

PoolManagersCtr::~PoolManagersCtr() {
  // A controller built later has already taken over ins, and destroying the earlier one must not
  // unregister it.
  if (ins == this) ins = nullptr;
}

PoolManagersCtr::Pools* PoolManagersCtr::GetPools(PoolType poolType) {
  switch (poolType) {
    case PoolType::Common:
      return &_commons;
    case PoolType::ArmyTroops:
      return &_armyTroops;
    case PoolType::Enemies:
      return &_enemys;
    case PoolType::Trap:
      break;
  }
  return nullptr;
}

bool PoolManagersCtr::AddPoolInfo(PoolType poolType, Pools::PoolInfos info) {
  Pools* pools = GetPools(poolType);
  return pools && pools->AddPoolInfo(std::move(info));
}

PooledObject* PoolManagersCtr::CallObj(PoolType poolType, PoolObjName idName, lanehold::Vector3 pos,
                                       lanehold::Vector2 scale, lanehold::Node* parent) {
  if (!ins) return nullptr;
  Pools* pools = ins->GetPools(poolType);
  return pools ? pools->GetObj(idName, pos, scale, parent) : nullptr;
}

void PoolManagersCtr::ResetAllPool() {
  if (!ins) return;
  // Walks the numeric ids 1001 to 1007, so a troop name added outside that range is not reset; an
  // id with no template is skipped by SetReset.
  for (int id = static_cast<int>(PoolObjName::A_Swordmam);
       id <= static_cast<int>(PoolObjName::A_Stoneman); ++id) {
    ins->_armyTroops.SetReset(static_cast<PoolObjName>(id));
  }
  for (int id = static_cast<int>(PoolObjName::E_Swordman);
       id <= static_cast<int>(PoolObjName::E_Boss); ++id) {
    ins->_enemys.SetReset(static_cast<PoolObjName>(id));
  }
}

}  // namespace lanehold
