#pragma once

namespace lanehold {

enum class Ease { Linear, OutBack, InBack };

// Eased progress for t in [0, 1]. The back easings overshoot by the customary 1.70158.
inline float Evaluate(Ease ease, float t) {
  constexpr float s = 1.70158f;
  switch (ease) {
    case Ease::OutBack: {
      const float u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InBack:
      return t * t * ((s + 1) * t - s);
    case Ease::Linear:
      break;
  }
  return t;
}

}  // namespace lanehold
