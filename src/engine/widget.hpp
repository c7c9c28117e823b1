#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/color.hpp"
#include "engine/draw_list.hpp"
#include "engine/node.hpp"
#include "engine/signal.hpp"
#include "engine/vector.hpp"
#include "platform/input_events.hpp"

namespace lanehold {

class UiCanvas;

// A piece of the interface: a rectangle of the canvas with an optional look (a filled box,
// a text, a custom painting) and optional pointer handlers. Widgets form a tree; a widget
// owns the children it made with Add() and destroys them with itself.
//
// The transform is the widget's Node, in canvas units with y downwards: localPosition is the
// widget's centre relative to its parent's centre, localScale scales it and everything in
// it about that centre, alpha fades it and its children. So the engine's tweens (move,
// scale, fade) animate widgets as they do scene objects.
//
// Drawing order: a widget draws at its parent's sorting order unless it sets its own
// (SetOrder), which then holds for its whole subtree. Within one order, widgets draw in
// tree order (a parent before its children, earlier siblings first).
class Widget {
 public:
  Widget(Engine& engine, std::string name, Widget* parent = nullptr);
  virtual ~Widget();
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  // A child owned by this widget, centred at `position`, of size `sz`.
  Widget& Add(std::string name, Vector2 position = {}, Vector2 sz = {});

  Node& node() { return node_; }
  const Node& node() const { return node_; }
  const std::string& name() const { return node_.name; }
  Widget* parent() const { return parent_; }
  void SetParent(Widget* parent);
  const std::vector<Widget*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  // Null when there is no child at that place.
  Widget* Child(int index) const;
  // Moves the widget to the end of its parent's children (drawn above its siblings).
  void SetAsLastSibling();

  void SetActive(bool active);
  bool activeSelf() const { return node_.activeSelf(); }
  bool activeInHierarchy() const { return node_.activeInHierarchy(); }
  // Deactivates and activates again, so that what listens to `enabled` (an appear animation, say)
  // runs anew.
  void Restart();

  void SetPosition(Vector2 p) { node_.localPosition = {p.x, p.y, node_.localPosition.z}; }
  Vector2 Position() const { return {node_.localPosition.x, node_.localPosition.y}; }
  void SetScale(float s) { node_.localScale = {s, s}; }

  // Size before scaling, in canvas units.
  Vector2 size;
  // The rectangle on the canvas, scales of the whole chain applied.
  DrawRect CanvasRect() const;
  // Centre on the canvas.
  Vector2 CanvasCentre() const;

  // --- Sorting ---
  void SetOrder(int order) {
    ownOrder_ = true;
    order_ = order;
  }
  // Back to the parent's order.
  void ClearOrder() { ownOrder_ = false; }
  bool HasOwnOrder() const { return ownOrder_; }
  int EffectiveOrder() const;

  // --- Look ---
  // A filled box when fill.a > 0; corner radius in canvas units; an outline when
  // outlineWidth > 0.
  Color fill{0, 0, 0, 0};
  float cornerRadius = 0;
  Color outlineColor{0, 0, 0, 1};
  float outlineWidth = 0;
  // A text in the widget's rectangle when not empty.
  std::string text;
  float fontSize = 40;
  Color textColor{1, 1, 1, 1};
  TextAlign textAlign = TextAlign::Center;
  bool bold = false;
  Color textOutline{0, 0, 0, 0};
  // Custom painting (icons): called with the list, the widget's canvas rectangle and its
  // world alpha, after the box and before the text.
  std::function<void(DrawList& list, const DrawRect& rect, float alpha)> paint;
  // Children are drawn clipped to this widget's rectangle.
  bool clipChildren = false;

  // --- Pointer ---
  // Receives pointer events and blocks what lies below it.
  bool raycastTarget = false;
  // Gates onClick only: a press and a release still reach a non-interactable widget, as
  // they reach an event trigger.
  bool interactable = true;
  // What happens to the widget, for whoever listens (several may: a button and the hold that
  // repeats it).
  Signal<> pointerDown;
  Signal<> pointerUp;
  // The pointer left the widget while pressed on it.
  Signal<> pointerExit;
  // The widget became active (SetActive(true) from inactive, or Restart).
  Signal<> enabled;
  // The widget was deactivated (SetActive(false) from active, or Restart).
  Signal<> disabled;
  // Keeps a subscription for the widget's lifetime: how its owner makes the widget's own
  // behaviour (a press that opens something, an appear animation).
  void Keep(Subscription subscription) { kept_.push_back(std::move(subscription)); }
  // Press and release on the same widget while it is interactable.
  std::function<void()> onClick;
  // Keys and typed text while the widget has the canvas's keyboard focus (a text field).
  std::function<void(const InputEvent& event)> onKey;

  // Appends this widget and its active subtree to the list (the parent's order given).
  void Draw(DrawList& list, int parentOrder) const;

 private:
  friend class UiCanvas;
  void Detach();

  Node node_;
  Widget* parent_ = nullptr;
  std::vector<Widget*> children_;
  std::vector<std::unique_ptr<Widget>> owned_;
  std::vector<Subscription> kept_;
  bool ownOrder_ = false;
  int order_ = 0;
  // The canvas holding this widget as its pressed or focused one, told when it dies.
  UiCanvas* canvas_ = nullptr;
};

}  // namespace lanehold
