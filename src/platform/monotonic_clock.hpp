#pragma once

namespace lanehold {

// A steadily increasing clock of real seconds, for frame times. Injectable so that tests and
// the headless driver decide how fast real time passes.
class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  virtual double NowSeconds() const = 0;
};

}  // namespace lanehold
