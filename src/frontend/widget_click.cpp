/*
 * Turns a widget's name into a pointer press and release in two steps that the caller joins: look
 * the widget up, then queue the tap.
 */
#include "frontend/widget_click.hpp"

namespace lanehold {

Widget* FindActiveWidget(Widget& root, std::string_view name) {
  // An inactive widget ends the search of its whole subtree.
  if (!root.activeInHierarchy()) return nullptr;
  if (root.name() == name) return &root;
  for (Widget* child : root.children()) {
    if (Widget* found = FindActiveWidget(*child, name)) return found;
  }
  return nullptr;
}

void QueueTap(InputQueue& input, const Widget& widget) {
  const Vector2 at = widget.CanvasCentre();
  input.Push(InputEvent::Pointer(InputEvent::Type::PointerDown, at.x, at.y));
  input.Push(InputEvent::Pointer(InputEvent::Type::PointerUp, at.x, at.y));
}

}  // namespace lanehold
