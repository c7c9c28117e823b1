#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/engine.hpp"
#include "engine/skeleton.hpp"
#include "engine/skeleton_data.hpp"
#include "engine/widget.hpp"
#include "ui/style/figure_painter.hpp"

namespace lanehold {

// A troop's figure painted inside a widget: the troop's own battle skeleton at rest (its idle
// animation looping) in its rarity skin, feet at the bottom centre of the widget's rectangle
// and scaled to its height. The animation advances by the engine's real frame time while the
// widget is active in the hierarchy, so a hidden row costs nothing and the figures keep their
// pace at any game speed.
//
// The figure owns the widget's `paint` while it lives; the widget must outlive it.
class TroopFigure {
 public:
  static constexpr std::string_view kIdle = "idle";
  // Skeleton units that the widget's height stands for (a troop stands about 1.1 tall).
  static constexpr float kFigureHeight = 1.3f;

  TroopFigure(Engine& engine, Widget& host);
  ~TroopFigure();
  TroopFigure(const TroopFigure&) = delete;
  TroopFigure& operator=(const TroopFigure&) = delete;

  // Shows this skeleton in this skin (an unknown skin keeps the data's default). The same data
  // and skin keep the animation running; null data shows nothing.
  void Set(const SkeletonData* data, std::string_view skin);
  void Clear() { Set(nullptr, {}); }

  // Null while nothing is shown.
  const Skeleton* skeleton() const { return shown_ ? skeleton_.get() : nullptr; }
  const std::string& skin() const { return skin_; }
  Widget& host() { return *host_; }

 private:
  void Paint(DrawList& list, const DrawRect& rect, float alpha);

  Engine* engine_;
  Widget* host_;
  std::unique_ptr<Skeleton> skeleton_;
  std::string skin_;
  bool shown_ = false;
  UpdateHandle update_;
  FigurePainter painter_;
};

}  // namespace lanehold
