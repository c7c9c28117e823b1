/*
 * Binds one skeleton to a widget's painting and per-frame update, swapping its data and skin in
 * place.
 */
#include "ui/style/troop_figure.hpp"

namespace lanehold {

TroopFigure::TroopFigure(Engine& engine, Widget& host) : engine_(&engine), host_(&host) {
  host_->paint = [this](DrawList& list, const DrawRect& rect, float alpha) {
    Paint(list, rect, alpha);
  };
  update_ = engine_->AddUpdate(host_->node(), [this](float) {
    // shown_ turns true only after Set has made the skeleton, so this test guards the pointer too.
    if (shown_) skeleton_->Update(engine_->UnscaledDeltaTime());
  });
}

TroopFigure::~TroopFigure() {
  engine_->RemoveUpdate(update_);
  host_->paint = nullptr;
}

void TroopFigure::Set(const SkeletonData* data, std::string_view skin) {
  if (data == nullptr) {
    shown_ = false;
    return;
  }
  if (shown_ && &skeleton_->Data() == data && skin_ == skin) return;
  if (!skeleton_) {
    skeleton_ = std::make_unique<Skeleton>(*data);
  } else if (&skeleton_->Data() != data) {
    skeleton_->SetSkeletonData(*data);
  }
  skin_ = skin;
  if (skeleton_->SetSkin(skin)) skeleton_->SetSlotsToSetupPose();
  // A track still playing is left alone, so only an empty one starts idle.
  if (skeleton_->GetCurrent(0) == nullptr) skeleton_->SetAnimation(0, kIdle, true);
  shown_ = true;
}

void TroopFigure::Paint(DrawList& list, const DrawRect& rect, float alpha) {
  if (!shown_ || rect.h <= 0) return;
  const float pixelsPerUnit = rect.h / kFigureHeight;
  // In a rectangle 130 high a skeleton unit is 100 pixels and the feet stand 7.8 above the bottom.
  const Vector2 feet{rect.x + rect.w / 2, rect.y + rect.h - rect.h * 0.06f};
  painter_.PaintAt(list, *skeleton_, feet, pixelsPerUnit, alpha);
}

}  // namespace lanehold
