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
//
// Nothing is recorded without the player's consent: while the answer is awaited the events
// (crash reports included) are held in memory, written once consent is given and dropped on
// a decline; after a decline nothing is recorded at all, and the file is never touched.
class JsonLinesAnalytics final : public AnalyticsService {
 public:
  enum class Consent { Awaited, Given, Declined };

  explicit JsonLinesAnalytics(std::filesystem::path file = {},
                              std::function<int64_t()> clock = nullptr,
                              Consent consent = Consent::Given);
  ~JsonLinesAnalytics() override;
  JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
  JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

  // Fails when the file cannot be opened for appending.
  bool CheckAndFixDependencies(std::string& status) override;
  // Installs a terminate handler that records a "fatal_crash" event (with the exception's
  // message when there is one) before the previous handler ends the app.
  void EnableCrashReporting() override;
  void LogEvent(const std::string& name) override;

  // The player's answer: given writes the held events, declined drops them.
  void SetConsent(bool given);
  Consent GetConsent() const { return consent_; }

  // The lines written in this run, oldest first.
  const std::vector<std::string>& Lines() const { return lines_; }
  // Events held until the player answers.
  size_t HeldCount() const { return held_.size(); }
  bool CrashReportingEnabled() const { return crashReporting_; }

 private:
  void Append(const std::string& name, const std::string& what);
  void Write(std::string line);
  static void OnTerminate();

  std::filesystem::path file_;
  std::function<int64_t()> clock_;
  Consent consent_;
  std::vector<std::string> held_;
  std::vector<std::string> lines_;
  int64_t seq_ = 0;
  bool crashReporting_ = false;
  std::terminate_handler previous_ = nullptr;
};

}  // namespace lanehold
