#pragma once

#include "engine/vector.hpp"

namespace lanehold {

class Engine;
class Widget;

// The button-press effect: a soft ring 1.25 times the button's size pops out under the button
// and fades, in real time so that it keeps its pace at any game speed. The ring is made in its
// box on the first press and reused.
class PressRing {
 public:
  static constexpr float kScale = 1.25f;
  static constexpr float kSeconds = 0.28f;

  // Plays the effect in `box` (the widget under the button) for a button of `buttonSize`.
  void Play(Engine& engine, Widget& box, Vector2 buttonSize);
  // The effect's widget (the ring is its first child); null before the first press.
  const Widget* Effect() const { return fx_; }

 private:
  Widget* fx_ = nullptr;
};

}  // namespace lanehold
