#pragma once

namespace lanehold {

// The notifications' worker on iOS: it has no behaviour.
class NotiManager_Ios {
 public:
  static inline bool _checkGoTab = true;
};

}  // namespace lanehold
