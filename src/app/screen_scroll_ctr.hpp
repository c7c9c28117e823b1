#pragma once

#include "platform/engine.hpp"
#include "platform/input_events.hpp"
#include "platform/widget.hpp"

// Vertical drag scrolling of the page area: while the pointer is held, the area follows the
// drag (scaled by the sensitivity and the frame time) within [minY, maxY]; locked while a
// popup is open. Registers itself as ScreenScrollCtr::ins.
class ScreenScrollCtr {
 public:
  ScreenScrollCtr(lanehold::Engine& engine, lanehold::Widget& area,
                  const lanehold::InputQueue& input);
  ~ScreenScrollCtr();
  ScreenScrollCtr(const ScreenScrollCtr&) = delete;
  ScreenScrollCtr& operator=(const ScreenScrollCtr&) = delete;

  static ScreenScrollCtr* ins;

  float minY = -0.5f;
  float maxY = 4;
  float sensitivity = 0.5f;

  // Back to where the area was when this was created.
  static void SetResetPos();
  static void SetLockScroll(bool isLock);
  // Nothing to recompute: the range is fixed.
  static void AutoSetMaxY() {}
  static bool IsLocked() { return _isLock; }

 private:
  void Update(float deltaTime);

  lanehold::Engine& engine_;
  lanehold::Widget& area_;
  const lanehold::InputQueue& input_;
  lanehold::UpdateHandle update_;
  static lanehold::Vector2 _lastMousePosition;
  static lanehold::Vector3 _originPosition;
  static bool _isLock;
};
