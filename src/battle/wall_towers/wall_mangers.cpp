/*
 * Keeps the wall's single pool of health and presents its segments to the enemies as targets. Ini
 * gives the segments their colliders, SetLoad fills the health and registers the segments with the
 * character managers, and SetHit drains the health until SetDestroy takes them out again. Segments
 * hold no health of their own and ask the wall whether it still stands.
 */
#include "battle/wall_towers/wall_mangers.hpp"

#include <algorithm>
#include <string>

#include "battle/battle_geometry.hpp"
#include "battle/battlefield_layout.hpp"
#include "battle/main_games_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "util/f_script.hpp"

namespace lanehold {

using BattleGeometry::At;

// --- WallSegment ---

WallMangers::WallSegment::WallSegment(lanehold::Engine& engine, WallMangers& wall, int index)
    : _node(engine, "WallSegment" + std::to_string(index)), _wall(&wall) {
  _node.tag = BattleTags::kWall;
}

WallMangers::WallSegment::~WallSegment() {
  // The query layer is used through the stored pointer, so it must still exist when a segment that
  // has a collider is destroyed.
  if (_physics != nullptr) _physics->Remove(_collider);
}

void WallMangers::WallSegment::AddCollider(lanehold::PhysicsQueries& physics, float radius,
                                           uint32_t layers) {
  if (_physics != nullptr) return;
  _physics = &physics;
  _collider = physics.Add(_node, radius, static_cast<BattleUnit*>(this), layers);
}

bool WallMangers::WallSegment::IsActive() const {
  return _node.activeInHierarchy() && _wall->GetIsActive();
}

// --- WallMangers ---

WallMangers::WallMangers(lanehold::Engine& engine, lanehold::Node& parent,
                         const lanehold::BattlefieldLayout& layout)
    : _box(engine, "Wall"), _label(engine, "WallLabel"), _txHp(engine, "WallHp") {
  _box.SetParent(&parent, false);
  _box.SetPosition(At(layout.wall.root));
  // The label has to be parented before the segments, because Ini skips child 0 and takes all
  // later children as segments.
  _label.SetParent(&_box, false);
  _label.SetPosition(At(layout.wall.label));
  _txHp.node.SetParent(&_label, false);
  _segments.reserve(layout.wall.segments.size());
  for (size_t i = 0; i < layout.wall.segments.size(); ++i) {
    auto segment = std::make_unique<WallSegment>(engine, *this, static_cast<int>(i));
    segment->GetNode().SetParent(&_box, false);
    segment->GetNode().SetPosition(At(layout.wall.segments[i]));
    _segments.push_back(std::move(segment));
  }
}

WallMangers::~WallMangers() = default;

void WallMangers::Ini() {
  _obWall.clear();
  // Children 1..n of the root are the segments (child 0 is the label).
  for (int i = 1; i < _box.childCount(); ++i) _obWall.push_back(_box.GetChild(i));
  if (MainGamesCtr::ins == nullptr) return;
  for (auto& segment : _segments)
    segment->AddCollider(MainGamesCtr::GetPhysics(), kSegmentRadius, MainGamesCtr::kLayerWall);
}

void WallMangers::SetLoad() {
  auto& walls = DTCtr::GD().ArmyPage.ArmyWallManager;
  // Entry 0 of the list is the wall; once found, the pointer is kept for later loads.
  if (_wall == nullptr && !walls.TotalArmyWall.empty()) _wall = walls.TotalArmyWall[0].get();
  if (!walls.IsUnlock || _wall == nullptr) {
    // A hidden wall must not stay among the targets of enemies.
    if (MainGamesCtr::ins != nullptr)
      for (auto& segment : _segments)
        MainGamesCtr::GetCharManagers().SetDestroyArmyTroopsOnDic(segment->GetInstanceID());
    _box.SetActive(false);
    return;
  }
  _box.SetActive(true);
  _hp = _hpMax = _wall->GetValue(0);
  _txHp.text = FScript::FormatNumber(_hp, 3, -1);
  if (MainGamesCtr::ins == nullptr) return;
  for (auto& segment : _segments)
    MainGamesCtr::GetCharManagers().SetAddArmyTroopsToDic(segment.get());
}

bool WallMangers::GetIsActive() const {
  return _hp > 0 && DTCtr::GD().ArmyPage.IsUnlock;
}

void WallMangers::SetHit(double dmg) {
  // This check also makes the fall happen once: after the health reaches 0, further hits stop here
  // and cannot reach SetDestroy again.
  if (!GetIsActive()) return;
  // With 30 health left, a blow of 50 gives 0 rather than -20, and the wall falls.
  const float hp = std::clamp(static_cast<float>(_hp) - static_cast<float>(dmg), 0.0f,
                              static_cast<float>(_hpMax));
  _hp = hp;
  _txHp.text = FScript::FormatNumber(_hp, 3, -1);
  // Every segment reacts, whichever was struck, since they share the damage.
  for (auto& segment : _segments) segment->SetTriggerIdle();
  if (_hp <= 0) SetDestroy();
}

void WallMangers::SetDestroy() {
  // The segments leave the target list before the box is hidden, and the battle is asked last,
  // when the wall is already out of play.
  if (MainGamesCtr::ins != nullptr)
    for (auto& segment : _segments)
      MainGamesCtr::GetCharManagers().SetDestroyArmyTroopsOnDic(segment->GetInstanceID());
  _box.SetActive(false);
  MainGamesCtr::CheckSetEndBattle(false);
}

}  // namespace lanehold
