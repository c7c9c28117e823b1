#pragma once

#include <string>

namespace lanehold {

// An analytics and crash-reporting service: named events without parameters.
class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  // Makes the service usable; false with the reason in `status` when it cannot be.
  virtual bool CheckAndFixDependencies(std::string& status) = 0;
  // From now on an uncaught exception that ends the app is reported as a fatal crash.
  virtual void EnableCrashReporting() = 0;
  virtual void LogEvent(const std::string& name) = 0;
};

}  // namespace lanehold
