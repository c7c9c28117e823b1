#pragma once

namespace lanehold {

// Whether the internet can be reached, as the device reports it.
class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual bool IsReachable() const = 0;
};

}  // namespace lanehold
