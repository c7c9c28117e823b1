/*
 * Turns events into JSON lines and routes them by the state of consent. Append builds a line and
 * either parks it in held_ or passes it to Write, which adds it to the file and to lines_;
 * SetConsent later sends the parked lines the same way, in order. A crash also goes through
 * Append, from a terminate handler that finds its object through one process-wide pointer.
 */
#include "platform/system/json_lines_analytics.hpp"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

namespace lanehold {

namespace {
// The service whose terminate handler is installed; one per process at most.
JsonLinesAnalytics* gCrashReporter = nullptr;
}  // namespace

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file, std::function<int64_t()> clock,
                                       Consent consent)
    : file_(std::move(file)), clock_(std::move(clock)), consent_(consent) {}

JsonLinesAnalytics::~JsonLinesAnalytics() {
  // Only the object that installed the handler restores the old one; a pointer left behind would
  // dangle in OnTerminate.
  if (gCrashReporter == this) {
    std::set_terminate(previous_);
    gCrashReporter = nullptr;
  }
}

bool JsonLinesAnalytics::CheckAndFixDependencies(std::string& status) {
  // Without consent the file is not created; a file that cannot be written shows when the
  // held events are.
  if (file_.empty() || consent_ != Consent::Given) return true;
  std::ofstream out(file_, std::ios::app | std::ios::binary);
  if (!out) {
    status = "cannot append to " + file_.string();
    return false;
  }
  return true;
}

void JsonLinesAnalytics::EnableCrashReporting() {
  if (crashReporting_) return;
  crashReporting_ = true;
  // Installing twice would save OnTerminate as its own previous_, and a crash would then call it
  // without end.
  if (gCrashReporter != nullptr) return;
  gCrashReporter = this;
  previous_ = std::set_terminate(&JsonLinesAnalytics::OnTerminate);
}

void JsonLinesAnalytics::LogEvent(const std::string& name) {
  Append(name, {});
}

void JsonLinesAnalytics::SetConsent(bool given) {
  consent_ = given ? Consent::Given : Consent::Declined;
  std::vector<std::string> held = std::exchange(held_, {});
  if (!given) return;
  for (std::string& line : held) Write(std::move(line));
}

void JsonLinesAnalytics::Append(const std::string& name, const std::string& what) {
  if (consent_ == Consent::Declined) return;
  nlohmann::ordered_json j;
  // Numbered when logged: events held as 1 to 3 keep those numbers when written later.
  j["seq"] = ++seq_;
  j["time"] = clock_ ? clock_() : 0;
  j["event"] = name;
  if (!what.empty()) j["what"] = what;
  // Invalid UTF-8 is replaced, where the default handler would throw; newlines are escaped, so the
  // event stays on one line.
  std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (consent_ == Consent::Awaited) {
    held_.push_back(std::move(line));
    return;
  }
  Write(std::move(line));
}

void JsonLinesAnalytics::Write(std::string line) {
  if (!file_.empty()) {
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    if (out) out << line << '\n';
  }
  lines_.push_back(std::move(line));
}

void JsonLinesAnalytics::OnTerminate() {
  JsonLinesAnalytics* self = gCrashReporter;
  std::terminate_handler previous = self ? self->previous_ : nullptr;
  if (self) {
    std::string what;
    if (const std::exception_ptr ep = std::current_exception()) {
      try {
        std::rethrow_exception(ep);
      } catch (const std::exception& e) {
        what = e.what();
      } catch (...) {
        what = "unknown exception";
      }
    }
    try {
      self->Append("fatal_crash", what);
    } catch (...) {
      // Nothing more can be done on the way out.
    }
  }
  if (previous) previous();
  // Reached when there is no previous handler or it returns, since a terminate handler must not
  // return.
  std::abort();
}

}  // namespace lanehold
