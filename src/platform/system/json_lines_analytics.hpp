#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/analytics_service.hpp"

namespace lanehold {

// Our own analytics: every event is one JSON object on its own line of a file,
// {"seq":N,"time":T,"event":"name"}, appended as it happens so that a crash loses nothing.
// Without a file the events stay in memory. `time` comes from the clock handed in (game-clock
// ticks); without one it is 0.
class JsonLinesAnalytics final : public AnalyticsService {
 public:
  explicit JsonLinesAnalytics(std::filesystem::path file = {},
                              std::function<int64_t()> clock = nullptr);
  ~JsonLinesAnalytics() override;
  JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
  JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

  // Fails when the file cannot be opened for appending.
  bool CheckAndFixDependencies(std::string& status) override;
  // Installs a terminate handler that records a "fatal_crash" event (with the exception's
  // message when there is one) before the previous handler ends the app.
  void EnableCrashReporting() override;
  void LogEvent(const std::string& name) override;

  // The lines written in this run, oldest first.
  const std::vector<std::string>& Lines() const { return lines_; }
  bool CrashReportingEnabled() const { return crashReporting_; }

 private:
  void Append(const std::string& name, const std::string& what);
  static void OnTerminate();

  std::filesystem::path file_;
  std::function<int64_t()> clock_;
  std::vector<std::string> lines_;
  int64_t seq_ = 0;
  bool crashReporting_ = false;
  std::terminate_handler previous_ = nullptr;
};

}  // namespace lanehold
