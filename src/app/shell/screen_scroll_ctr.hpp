#pragma once

#include "engine/engine.hpp"
#include "engine/vector.hpp"
#include "engine/view_camera.hpp"
#include "engine/widget.hpp"
#include "platform/input_events.hpp"

namespace lanehold {

// Vertical drag scrolling of the page area: while the pointer is held, the area follows the
// drag (scaled by the sensitivity and the frame time) within [minY, maxY]; locked while a
// popup is open. Registers itself as ScreenScrollCtr::ins.
//
// The range and the sensitivity are in world units of the battlefield (the area's offset
// from where it was created, upwards), so they hold whatever the canvas: the area moves on
// the canvas by offset × pixelsPerUnit. The pointer is read in canvas units (y down), so
// dragging up raises the area towards maxY.
class ScreenScrollCtr {
 public:
  ScreenScrollCtr(lanehold::Engine& engine, lanehold::Widget& area,
                  const lanehold::InputQueue& input,
                  float pixelsPerUnit = lanehold::ViewCamera{}.PixelsPerUnit());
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

  // How far the area is scrolled up from its place at creation, in world units.
  float Offset() const;

 private:
  void Update(float deltaTime);

  lanehold::Engine& engine_;
  lanehold::Widget& area_;
  const lanehold::InputQueue& input_;
  float pixelsPerUnit_;
  lanehold::UpdateHandle update_;
  static lanehold::Vector2 _lastMousePosition;
  static lanehold::Vector3 _originPosition;
  static bool _isLock;
};

}  // namespace lanehold
