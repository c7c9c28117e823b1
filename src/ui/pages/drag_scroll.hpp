#pragma once

#include "engine/widget.hpp"
#include "platform/input_events.hpp"

namespace lanehold {

namespace GroupPageUis {

// A page's vertical scroll view, dragged by the pointer: the view's first child is its
// content, moved within the view. A press inside the view (while no popup is open) starts a
// drag; once the pointer has moved past a small threshold the press is a drag, it scrolls,
// and the buttons under it ignore its release (WasDragged).
class DragScroll {
 public:
  // How far the content is scrolled from its top.
  float Offset() const { return offset_; }
  // Back to the top at the next ScrollBy.
  void Reset() { offset_ = 0; }
  // Moves the content by dy, kept within its range (0 while it fits the view).
  void ScrollBy(lanehold::Widget& view, float dy);
  // Follows the pointer for this frame; true when the content moved.
  bool Follow(const lanehold::InputQueue& input, lanehold::Widget& view);
  // The press being released was a drag, not a tap.
  bool WasDragged() const { return dragged_; }

 private:
  float offset_ = 0;
  float lastY_ = 0;
  float startY_ = 0;
  bool dragging_ = false;
  bool dragged_ = false;
};

}  // namespace GroupPageUis

}  // namespace lanehold
