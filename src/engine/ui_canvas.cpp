#include "engine/ui_canvas.hpp"

namespace lanehold {

namespace {

// Depth-first over the active tree, remembering the topmost raycast target containing the
// point: a later widget of the same or a higher order wins.
void Search(Widget& w, int parentOrder, float x, float y, Widget*& best, int& bestOrder) {
  if (!w.activeInHierarchy() || w.node().worldAlpha() <= 0.001f) return;
  const int order = w.HasOwnOrder() ? w.EffectiveOrder() : parentOrder;
  if (w.raycastTarget && w.CanvasRect().Contains(x, y) && (best == nullptr || order >= bestOrder)) {
    best = &w;
    bestOrder = order;
  }
  for (Widget* child : w.children()) Search(*child, order, x, y, best, bestOrder);
}

}  // namespace

UiCanvas::~UiCanvas() {
  if (pressed_ != nullptr) pressed_->canvas_ = nullptr;
  if (focus_ != nullptr) focus_->canvas_ = nullptr;
}

Widget* UiCanvas::HitTest(float x, float y) const {
  Widget* best = nullptr;
  int bestOrder = 0;
  Search(root_, 0, x, y, best, bestOrder);
  return best;
}

void UiCanvas::Unlink(Widget* w) {
  if (w != nullptr && w != pressed_ && w != focus_) w->canvas_ = nullptr;
}

void UiCanvas::Release() {
  Widget* w = pressed_;
  pressed_ = nullptr;
  pressedLeft_ = false;
  Unlink(w);
}

void UiCanvas::SetFocus(Widget* widget) {
  Widget* old = focus_;
  focus_ = widget;
  if (widget != nullptr) widget->canvas_ = this;
  if (old != widget) Unlink(old);
}

bool UiCanvas::Dispatch(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::PointerDown: {
      Release();
      Widget* hit = HitTest(e.x, e.y);
      if (hit == nullptr) return false;
      pressed_ = hit;
      hit->canvas_ = this;
      hit->pointerDown.Emit();
      return true;
    }
    case InputEvent::Type::PointerMove:
      if (pressed_ != nullptr && !pressedLeft_ && !pressed_->CanvasRect().Contains(e.x, e.y)) {
        pressedLeft_ = true;
        pressed_->pointerExit.Emit();
      }
      return pressed_ != nullptr;
    case InputEvent::Type::PointerUp: {
      Widget* w = pressed_;
      if (w == nullptr) return false;
      const bool inside = !pressedLeft_ && w->CanvasRect().Contains(e.x, e.y);
      // The release comes first and may turn the click off (a hold button does); a widget
      // destroyed or hidden by it is forgotten (pressed_ cleared) and gets no click.
      w->pointerUp.Emit();
      const bool click = pressed_ == w && inside && w->interactable && w->activeInHierarchy();
      if (pressed_ == w) Release();
      if (click && w->onClick) {
        auto onClick = w->onClick;  // the handler may destroy the widget
        onClick();
      }
      return true;
    }
    case InputEvent::Type::Key:
    case InputEvent::Type::Text:
      if (focus_ == nullptr || !focus_->activeInHierarchy() || !focus_->onKey) return false;
      focus_->onKey(e);
      return true;
    case InputEvent::Type::Quit:
      break;
  }
  return false;
}

}  // namespace lanehold
