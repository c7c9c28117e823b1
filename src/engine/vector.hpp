#pragma once

namespace lanehold {

// A point or direction on the battle plane.
struct Vector2 {
  float x = 0;
  float y = 0;
};

// A scene position: x to the right, y up, z is the depth of the drawing.
struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;
};

}  // namespace lanehold
