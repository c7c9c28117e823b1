/*
 * Walks the system's interface list until one entry qualifies; a failed query counts as
 * unreachable.
 */
#include "platform/system/system_reachability.hpp"

#include <ifaddrs.h>
#include <net/if.h>

namespace lanehold {

bool SystemReachability::IsReachable() const {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (const ifaddrs* it = list; it != nullptr && !up; it = it->ifa_next) {
    if (it->ifa_addr == nullptr) continue;
    const unsigned flags = it->ifa_flags;
    up = (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0;
  }
  // The loop ends through its condition, not a return, so the list is always freed here.
  freeifaddrs(list);
  return up;
}

}  // namespace lanehold
