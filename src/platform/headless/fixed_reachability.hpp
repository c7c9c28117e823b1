#pragma once

#include "platform/reachability.hpp"

namespace lanehold {

// A switchable answer, for desktops without a network monitor, tests and headless runs.
class FixedReachability final : public Reachability {
 public:
  explicit FixedReachability(bool reachable = true) : reachable(reachable) {}
  bool IsReachable() const override { return reachable; }
  bool reachable;
};

}  // namespace lanehold
