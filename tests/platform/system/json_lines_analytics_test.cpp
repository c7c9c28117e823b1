/*
 * Checks what JsonLinesAnalytics does with events at each state of consent: while the answer is
 * awaited they are held in memory, a yes lets them into the file as one JSON object per line, and
 * a no drops them and ends recording. The tests compare the file with what Lines and HeldCount
 * report.
 */
#include "platform/system/json_lines_analytics.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/temp_dir.hpp"

namespace lanehold {

namespace {

namespace fs = std::filesystem;

// A malformed line or one without "event" throws and so fails the test, while a missing file gives
// an empty list.
std::vector<std::string> EventsIn(const fs::path& file) {
  std::vector<std::string> events;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    events.push_back(nlohmann::json::parse(line).at("event"));
  }
  return events;
}

TEST(JsonLinesAnalyticsFiles, EventsWaitForConsentAndAreWrittenInOrderOnceGiven) {
  test::TempDir dir{"lanehold-analytics"};
  const fs::path file = dir / "analytics.jsonl";
  JsonLinesAnalytics analytics(file, nullptr, JsonLinesAnalytics::Consent::Awaited);
  std::string status;
  EXPECT_TRUE(analytics.CheckAndFixDependencies(status));
  analytics.LogEvent("login");
  analytics.LogEvent("PlayTime_30s");
  EXPECT_FALSE(fs::exists(file)) << "nothing touches the disk before the answer";
  EXPECT_TRUE(analytics.Lines().empty());
  EXPECT_EQ(analytics.HeldCount(), 2u);

  analytics.SetConsent(true);
  analytics.LogEvent("PassStage_1");
  EXPECT_EQ(EventsIn(file), (std::vector<std::string>{"login", "PlayTime_30s", "PassStage_1"}));
  EXPECT_EQ(analytics.Lines().size(), 3u);
  EXPECT_EQ(analytics.HeldCount(), 0u);
  // The numbering includes held events: this is the first one logged after consent, yet it carries
  // 3.
  EXPECT_EQ(nlohmann::json::parse(analytics.Lines()[2]).at("seq"), 3);
}

TEST(JsonLinesAnalyticsFiles, ADeclineDropsTheHeldEventsAndRecordsNothingMore) {
  // From Awaited, "login" is still held when the no arrives and is lost; from Given it is already
  // written and stays. "PassStage_5" is recorded in neither case.
  for (const auto start :
       {JsonLinesAnalytics::Consent::Awaited, JsonLinesAnalytics::Consent::Given}) {
    SCOPED_TRACE(static_cast<int>(start));
    test::TempDir dir{"lanehold-analytics"};
    const fs::path file = dir / "analytics.jsonl";
    JsonLinesAnalytics analytics(file, nullptr, start);
    analytics.LogEvent("login");
    analytics.SetConsent(false);
    analytics.LogEvent("PassStage_5");
    std::string status;
    EXPECT_TRUE(analytics.CheckAndFixDependencies(status));
    EXPECT_EQ(analytics.HeldCount(), 0u);
    if (start == JsonLinesAnalytics::Consent::Awaited) {
      EXPECT_FALSE(fs::exists(file));
      EXPECT_TRUE(analytics.Lines().empty());
    } else {
      EXPECT_EQ(EventsIn(file), std::vector<std::string>{"login"}) << "only what came before";
    }
  }
}

}  // namespace

}  // namespace lanehold
