/*
 * Turns pointer movement into a clamped scroll offset: Follow tracks a press frame by frame and
 * hands each step to ScrollBy, which places the content.
 */
#include "ui/pages/drag_scroll.hpp"

#include <algorithm>
#include <cmath>

#include "app/popups/popup.hpp"

namespace lanehold {

namespace GroupPageUis {

namespace {

// A press that moved the content further than this is a drag, not a tap.
constexpr float kDragThreshold = 14;

}  // namespace

void DragScroll::ScrollBy(lanehold::Widget& view, float dy) {
  lanehold::Widget* content = view.Child(0);
  if (content == nullptr) return;
  const float range = std::max(0.0f, content->size.y - view.size.y);
  offset_ = std::clamp(offset_ + dy, 0.0f, range);
  // With a view 600 high and content 1000 high, y runs from 200 at offset 0 (tops aligned) to -200
  // at offset 400.
  content->SetPosition({0, -view.size.y / 2 + content->size.y / 2 - offset_});
}

bool DragScroll::Follow(const lanehold::InputQueue& input, lanehold::Widget& view) {
  const float y = input.PointerY();
  if (input.PointerPressedThisFrame()) {
    dragging_ = view.CanvasRect().Contains(input.PointerX(), y) && !POPUP::AnyOpen();
    dragged_ = false;
    lastY_ = y;
    startY_ = y;
    return false;
  }
  if (!dragging_) return false;
  if (!input.PointerPressed()) {
    dragging_ = false;
    return false;
  }
  if (std::fabs(y - startY_) > kDragThreshold) dragged_ = true;
  const bool moves = dragged_ && y != lastY_;
  if (moves) ScrollBy(view, lastY_ - y);
  // Updated below the threshold too, so crossing it scrolls by one frame's step, not the whole
  // distance.
  lastY_ = y;
  return moves;
}

}  // namespace GroupPageUis

}  // namespace lanehold
