#pragma once

#include <functional>
#include <utility>

#include "engine/easing.hpp"
#include "engine/handle.hpp"
#include "engine/sequence.hpp"
#include "engine/vector.hpp"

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

  static TweenSpec Move(Vector3 to, float duration) {
    return Of(TweenProperty::LocalPosition, to, duration);
  }
  static TweenSpec Scale(Vector2 to, float duration) {
    return Of(TweenProperty::LocalScale, {to.x, to.y, 0}, duration);
  }
  static TweenSpec Fade(float to, float duration) {
    return Of(TweenProperty::Alpha, {to, 0, 0}, duration);
  }
  TweenSpec& Delay(float seconds) {
    delay = seconds;
    return *this;
  }
  TweenSpec& SetEase(Ease e) {
    ease = e;
    return *this;
  }
  TweenSpec& InRealTime() {
    clock = TimeKind::Real;
    return *this;
  }
  TweenSpec& OnComplete(std::function<void()> callback) {
    onComplete = std::move(callback);
    return *this;
  }

 private:
  static TweenSpec Of(TweenProperty p, Vector3 v, float d) {
    TweenSpec spec;
    spec.property = p;
    spec.to = v;
    spec.duration = d;
    return spec;
  }
};

}  // namespace lanehold
