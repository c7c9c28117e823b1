/*
 * Keeps a tree of interface rectangles linked both ways, parent_ up and children_ down, while
 * SetParent() parents the nodes to match, since position, scale and alpha are read from them.
 * Ownership is separate from the tree: owned_ holds what Add() made, while children_ can also list
 * widgets owned elsewhere. Draw() walks from parent to child and hands the sorting order down. The
 * canvas_ link, set by UiCanvas, lets a widget drop its press or focus when it is hidden or
 * destroyed.
 */
#include "engine/widget.hpp"

#include <algorithm>

#include "engine/ui_canvas.hpp"

namespace lanehold {

Widget::Widget(Engine& engine, std::string name, Widget* parent) : node_(engine, std::move(name)) {
  if (parent != nullptr) SetParent(parent);
}

Widget::~Widget() {
  if (canvas_ != nullptr) canvas_->Forget(this);
  // Owned children go first; children owned elsewhere become roots.
  owned_.clear();
  // The destructors of owned children have already detached them, so what is left belongs to
  // others and must not keep a pointer to this widget.
  for (Widget* child : children_) child->parent_ = nullptr;
  children_.clear();
  Detach();
}

Widget& Widget::Add(std::string name, Vector2 position, Vector2 sz) {
  auto child = std::make_unique<Widget>(node_.GetEngine(), std::move(name), this);
  child->SetPosition(position);
  child->size = sz;
  Widget& ref = *child;
  owned_.push_back(std::move(child));
  return ref;
}

void Widget::Detach() {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

// Ownership does not move: a child made by Add() still dies with its maker after being reparented.
void Widget::SetParent(Widget* parent) {
  if (parent == parent_) return;
  Detach();
  parent_ = parent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
  node_.SetParent(parent_ != nullptr ? &parent_->node_ : nullptr, false);
}

Widget* Widget::Child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

void Widget::SetAsLastSibling() {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  siblings.push_back(this);
}

void Widget::SetActive(bool active) {
  if (node_.activeSelf() == active) return;
  node_.SetActive(active);
  if (active) {
    enabled.Emit();
  } else {
    // Forgetting comes before the signal, so listeners to disabled find the widget neither pressed
    // nor focused.
    if (canvas_ != nullptr) canvas_->Forget(this);
    disabled.Emit();
  }
}

void Widget::Restart() {
  SetActive(false);
  SetActive(true);
}

DrawRect Widget::CanvasRect() const {
  const Vector2 c = CanvasCentre();
  const Vector2 s = node_.lossyScale();
  const float w = size.x * s.x;
  const float h = size.y * s.y;
  // A 100 by 40 widget centred at (200, 300) with scale 2 gives x 100, y 260, width 200, height
  // 80.
  return {c.x - w / 2, c.y - h / 2, w, h};
}

Vector2 Widget::CanvasCentre() const {
  const Vector3 p = node_.position();
  return {p.x, p.y};
}

int Widget::EffectiveOrder() const {
  for (const Widget* w = this; w != nullptr; w = w->parent_) {
    if (w->ownOrder_) return w->order_;
  }
  return 0;
}

void Widget::Draw(DrawList& list, int parentOrder) const {
  if (!node_.activeInHierarchy()) return;
  const int order = ownOrder_ ? order_ : parentOrder;
  const float alpha = node_.worldAlpha();
  if (alpha <= 0.001f) return;
  const bool drawsSelf = fill.a > 0 || outlineWidth > 0 || paint || !text.empty();
  if (drawsSelf) {
    const DrawRect r = CanvasRect();
    list.SetOrder(order);
    const float scale = node_.lossyScale().y;
    if (fill.a > 0) {
      Color c = fill;
      c.a *= alpha;
      list.Rect(r, c, cornerRadius * scale);
    }
    if (outlineWidth > 0) {
      Color c = outlineColor;
      c.a *= alpha;
      list.RectOutline(r, outlineWidth * scale, c);
    }
    if (paint) paint(list, r, alpha);
    if (!text.empty()) {
      Color c = textColor;
      c.a *= alpha;
      Color o = textOutline;
      o.a *= alpha;
      list.Text(text, r, fontSize * scale, c, textAlign, bold, o);
    }
  }
  // Pushed after the widget's own look, so the clip holds for the children and not for its outline
  // or text.
  if (clipChildren) list.PushClip(CanvasRect());
  for (const Widget* child : children_) child->Draw(list, order);
  if (clipChildren) list.PopClip();
}

}  // namespace lanehold
