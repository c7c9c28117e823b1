#pragma once

#include "platform/reachability.hpp"

namespace lanehold {

// Asks the operating system: the internet counts as reachable while any network interface
// other than the loopback is up and running. It cannot tell a captive or firewalled network
// from a working one; the backend's own errors cover that.
class SystemReachability final : public Reachability {
 public:
  bool IsReachable() const override;
};

}  // namespace lanehold
