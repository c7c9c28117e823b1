/*
 * Builds the nodes, skeleton, agent and collider of one battlefield unit and ties them to a single
 * lifetime. The constructor does the wiring once, StartUpdate hooks the result to the engine's
 * frame, and the destructor undoes both registrations. The root node must outlive the body, since
 * it is kept as a raw pointer and used again on destruction.
 */
#include "battle/units/unit_body.hpp"

#include <string>

#include "battle/main_games_ctr.hpp"

namespace lanehold {

namespace {

constexpr float kFallbackPointRadius = 0.7f;
constexpr lanehold::Vector3 kHeadBoxOffset{0, 1.1f, 0};
constexpr lanehold::Vector3 kFxBoxOffset{0, 0.6f, 0};

}  // namespace

UnitBody::UnitBody(lanehold::Node& root, const lanehold::SkeletonData& skeletonData,
                   const Shape& shape, BattleUnit* owner)
    : skgNode(root.GetEngine(), "skg"),
      boxHead(root.GetEngine(), "boxHead"),
      txHealth(root.GetEngine(), "txHealth"),
      boxFx(root.GetEngine(), "boxFx"),
      boxGroupPos(root.GetEngine(), "boxGroupPos"),
      skeleton(skeletonData),
      root_(&root) {
  // The order of the SetParent calls gives the children their indexes, so moving one shifts the
  // others.
  skgNode.SetParent(&root, false);
  boxHead.SetParent(&root, false);
  boxHead.localPosition = kHeadBoxOffset;
  txHealth.node.SetParent(&boxHead, false);
  boxFx.SetParent(&root, false);
  boxFx.localPosition = kFxBoxOffset;
  boxGroupPos.SetParent(&root, false);
  points.reserve(kAttackPointCount);
  for (int i = 0; i < kAttackPointCount; ++i) {
    auto point = std::make_unique<lanehold::Node>(root.GetEngine(), "pos" + std::to_string(i));
    point->SetParent(&boxGroupPos, false);
    lanehold::Vector2 offset;
    // Each missing point is filled on its own: with three offsets given, points 0 to 2 take them
    // and points 3 to 7 use fallbackDegrees[3] to [7]. An angle of 90 lands at about (0, 0.7).
    if (shape.attackPoints != nullptr && i < static_cast<int>(shape.attackPoints->size())) {
      offset = (*shape.attackPoints)[static_cast<size_t>(i)];
    } else {
      const float rad = shape.fallbackDegrees[static_cast<size_t>(i)] * 3.14159265f / 180.0f;
      offset = {kFallbackPointRadius * std::cos(rad), kFallbackPointRadius * std::sin(rad)};
    }
    point->localPosition = {offset.x, offset.y, 0};
    points.push_back(std::move(point));
  }
  if (MainGamesCtr::ins) {
    physics_ = &MainGamesCtr::GetPhysics();
    collider_ = physics_->Add(root, kColliderRadius, owner, shape.layer);
    agent.Bind(root, &MainGamesCtr::GetNavSurface());
  } else {
    agent.Bind(root, nullptr);
  }
}

UnitBody::~UnitBody() {
  // The update's lambda captures this, so it has to be gone before the members it touches are
  // destroyed.
  if (!update_.IsNone()) root_->GetEngine().RemoveUpdate(update_);
  // The battle may have gone (and its query layer with it) before the pools.
  if (physics_ != nullptr && MainGamesCtr::FindPhysics() == physics_) physics_->Remove(collider_);
}

void UnitBody::StartUpdate(std::function<void()> step) {
  step_ = std::move(step);
  // Call this once per body: update_ holds a single handle, and that is the one the destructor
  // removes. The step must not be empty, because it is called unchecked.
  update_ = root_->GetEngine().AddUpdate(*root_, [this](float deltaTime) {
    step_();
    agent.Advance(deltaTime);
    skeleton.Update(deltaTime);
  });
}

}  // namespace lanehold
