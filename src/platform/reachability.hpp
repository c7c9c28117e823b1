#pragma once

namespace lanehold {

// Whether the internet can be reached, as the device reports it.
class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual bool IsReachable() const = 0;
};

// A switchable answer, for desktops without a network monitor, tests and headless runs.
class FixedReachability final : public Reachability {
 public:
  explicit FixedReachability(bool reachable = true) : reachable(reachable) {}
  bool IsReachable() const override { return reachable; }
  bool reachable;
};

}  // namespace lanehold
