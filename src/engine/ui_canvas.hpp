#pragma once

#include <vector>

#include "engine/draw_list.hpp"
#include "engine/widget.hpp"
#include "platform/input_events.hpp"

namespace lanehold {

// The interface's root: draws a widget tree into a draw list and routes pointer events to
// the topmost widget under the pointer that takes them (highest sorting order, then the
// one drawn last). A widget that takes the press gets the release and, when the release
// is inside it and it is interactable, the click.
class UiCanvas {
 public:
  explicit UiCanvas(Widget& root) : root_(root) {}
  ~UiCanvas();
  UiCanvas(const UiCanvas&) = delete;
  UiCanvas& operator=(const UiCanvas&) = delete;

  Widget& root() { return root_; }

  void Draw(DrawList& list) const { root_.Draw(list, 0); }

  // One event: pointer events go to the widgets under the pointer; keys and typed text to
  // the focused widget's onKey. True when a widget took it (a pointer event that hit a
  // raycast target, a key or text the focused widget received).
  bool Dispatch(const InputEvent& event);
  // The widget that receives keys and text (a text field); null for none. A focused widget
  // that is destroyed or hidden loses the focus.
  void SetFocus(Widget* widget);
  Widget* Focus() const { return focus_; }
  // The topmost active raycast target at (x, y); null when none.
  Widget* HitTest(float x, float y) const;
  // The widget the pointer went down on and still holds; null when none.
  Widget* Pressed() const { return pressed_; }

 private:
  friend class Widget;
  void Forget(Widget* widget) {
    if (pressed_ == widget) pressed_ = nullptr;
    if (focus_ == widget) focus_ = nullptr;
    widget->canvas_ = nullptr;
  }
  void Release();
  // Clears the widget's link to this canvas unless it is still pressed or focused.
  void Unlink(Widget* widget);

  Widget& root_;
  Widget* pressed_ = nullptr;
  Widget* focus_ = nullptr;
  bool pressedLeft_ = false;
  // Scratch of the hit test, kept between events.
  mutable std::vector<Widget*> stack_;
};

}  // namespace lanehold
