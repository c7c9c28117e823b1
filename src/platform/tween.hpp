#pragma once

#include <functional>

#include "platform/easing.hpp"
#include "platform/handle.hpp"
#include "platform/sequence.hpp"
#include "platform/vector.hpp"

namespace lanehold {

struct TweenTag;
using TweenHandle = Handle<TweenTag>;

// What a tween animates on its node.
enum class TweenProperty { LocalPosition, LocalScale, Alpha };

// A tween request: the target value, the duration, an optional delay, the easing, the clock,
// and a callback when it completes. The start value is read from the node when the delay
// ends, so chained tweens start where the previous one left the node.
struct TweenSpec {
  TweenProperty property = TweenProperty::LocalPosition;
  // For Alpha only x is used; for LocalScale x and y.
  Vector3 to;
  float duration = 0;
  float delay = 0;
  Ease ease = Ease::Linear;
  TimeKind clock = TimeKind::Game;
  std::function<void()> onComplete;
};

}  // namespace lanehold
