/*
 * Scrolls the page area by adding each frame's pointer movement to its current offset. Update
 * works in world units, clamps there and writes the result back as a canvas position. The origin,
 * last pointer position and lock are static, so a new controller resets them for all.
 */
#include "app/shell/screen_scroll_ctr.hpp"

#include <algorithm>

namespace lanehold {

ScreenScrollCtr* ScreenScrollCtr::ins = nullptr;
lanehold::Vector2 ScreenScrollCtr::_lastMousePosition{};
lanehold::Vector3 ScreenScrollCtr::_originPosition{};
bool ScreenScrollCtr::_isLock = false;

ScreenScrollCtr::ScreenScrollCtr(lanehold::Engine& engine, lanehold::Widget& area,
                                 const lanehold::InputQueue& input, float pixelsPerUnit)
    : engine_(engine),
      area_(area),
      input_(input),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : lanehold::ViewCamera{}.PixelsPerUnit()) {
  ins = this;
  _originPosition = area_.node().localPosition;
  _lastMousePosition = {input_.PointerX(), input_.PointerY()};
  _isLock = false;
  update_ = engine_.AddUpdate(area_.node(), [this](float deltaTime) { Update(deltaTime); });
}

ScreenScrollCtr::~ScreenScrollCtr() {
  engine_.RemoveUpdate(update_);
  if (ins == this) {
    ins = nullptr;
    _isLock = false;
  }
}

void ScreenScrollCtr::SetResetPos() {
  if (ins == nullptr) return;
  ins->area_.node().localPosition = _originPosition;
}

void ScreenScrollCtr::SetLockScroll(bool isLock) {
  _isLock = isLock;
}

float ScreenScrollCtr::Offset() const {
  // Canvas y grows downwards: an area raised from y 300 to 100 at 100 pixels per unit has an
  // offset of 2.
  return (_originPosition.y - area_.node().localPosition.y) / pixelsPerUnit_;
}

void ScreenScrollCtr::Update(float deltaTime) {
  if (_isLock) return;
  const lanehold::Vector2 pointer{input_.PointerX(), input_.PointerY()};
  // The press only records the starting point; otherwise the distance from an earlier drag would
  // scroll the area.
  if (input_.PointerPressedThisFrame()) {
    _lastMousePosition = pointer;
    return;
  }
  if (!input_.PointerPressed()) return;
  const float moved = -(pointer.y - _lastMousePosition.y) * sensitivity * deltaTime;
  const float offset = std::clamp(Offset() + moved, minY, maxY);
  area_.node().localPosition.y = _originPosition.y - offset * pixelsPerUnit_;
  // Updated even when the offset was clamped, so reversing the drag at a limit moves the area at
  // once.
  _lastMousePosition = pointer;
}

}  // namespace lanehold
