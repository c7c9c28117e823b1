#include "online/plugin_managers_ctr.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/temp_dir.hpp"
#include "online/p_check_connection_ctr.hpp"
#include "platform/headless/fixed_reachability.hpp"
#include "platform/headless/simulated_advert_network.hpp"
#include "platform/system/json_lines_analytics.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace {

struct PluginManagersTest : ::testing::Test {
  JsonLinesAnalytics analytics;
  SimulatedAdvertNetwork adverts;
  PluginManagersCtr plugins{analytics, adverts, AdvertSettings{"app", "inter", "rew", "games"}};
  // The event names sent, without the service's login event.
  std::vector<std::string> Events() const {
    std::vector<std::string> names;
    for (const std::string& line : analytics.Lines()) {
      const std::string name = nlohmann::json::parse(line).at("event");
      if (name != "login") names.push_back(name);
    }
    return names;
  }
  void Boot() {
    ASSERT_TRUE(PluginManagersCtr::CheckLoadFirebase());
    ASSERT_TRUE(PluginManagersCtr::CheckLoadAd());
  }
};

TEST_F(PluginManagersTest, BootStepsStartBothServicesOnce) {
  Boot();
  EXPECT_TRUE(plugins.IsLoadFirebase());
  EXPECT_TRUE(analytics.CrashReportingEnabled());
  EXPECT_TRUE(plugins.IsLoadAd());
  EXPECT_TRUE(plugins.HasRewardedAd());
  EXPECT_TRUE(plugins.HasInterstitialAd());
  EXPECT_EQ(adverts.lastKeyword, "games");
  Boot();
  EXPECT_EQ(adverts.rewardedLoads, 1);
  ASSERT_EQ(analytics.Lines().size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(analytics.Lines()[0]).at("event"), "login");
}

TEST_F(PluginManagersTest, WaitWhileTheConnectivityPopupHasJustOpened) {
  FixedReachability net(false);
  PCheckConnectionCtr popup(net, true);
  EXPECT_FALSE(PluginManagersCtr::CheckLoadFirebase());
  EXPECT_FALSE(plugins.IsLoadFirebaseDone());
  // The popup is up now: the next poll goes on.
  EXPECT_TRUE(PluginManagersCtr::CheckLoadFirebase());
}

TEST_F(PluginManagersTest, AFailedAdvertStartStillEndsTheStep) {
  adverts.failToStart = true;
  EXPECT_TRUE(PluginManagersCtr::CheckLoadAd());
  EXPECT_FALSE(plugins.IsLoadAd());
  EXPECT_FALSE(plugins.HasRewardedAd());
}

TEST_F(PluginManagersTest, EventsAreDroppedWithoutAUsableAnalyticsService) {
  PluginManagersCtr::SetTrackingPassStage(1);
  EXPECT_TRUE(analytics.Lines().empty());
}

TEST_F(PluginManagersTest, NinetyMinutesSendEveryPlayTimeEventOnce) {
  Boot();
  for (int64_t s = 0; s <= 90 * 60; ++s) {
    PluginManagersCtr::SetTrackingPlayTime(s * kTicksPerSecond);
  }
  EXPECT_EQ(Events(),
            (std::vector<std::string>{"PlayTime_30s", "PlayTime_45s", "PlayTime_1m", "PlayTime_2m",
                                      "PlayTime_3m", "PlayTime_4m", "PlayTime_5m", "PlayTime_10m",
                                      "PlayTime_15m", "PlayTime_20m", "PlayTime_25m",
                                      "PlayTime_30m", "PlayTime_60m", "PlayTime_90m"}));
  EXPECT_EQ(plugins.SentPlayTimeKeys().front(), "30s");
  // Later ticks send nothing more in this run.
  PluginManagersCtr::SetTrackingPlayTime(91 * 60 * kTicksPerSecond);
  EXPECT_EQ(Events().size(), 14u);
}

TEST_F(PluginManagersTest, AdvertCountStagesAndPrestige) {
  Boot();
  for (int i = 0; i < 13; ++i) PluginManagersCtr::SetTrackingVideoCount();
  for (int stage : {1, 2, 5, 7, 10, 15, 20, 21}) PluginManagersCtr::SetTrackingPassStage(stage);
  PluginManagersCtr::SetTrackinCounterPrestige(3);
  EXPECT_EQ(Events(),
            (std::vector<std::string>{
                "WatchVideo_05", "WatchVideo_06", "WatchVideo_07", "WatchVideo_08", "WatchVideo_09",
                "WatchVideo_10", "WatchVideo_11", "WatchVideo_12", "PassStage_1", "PassStage_5",
                "PassStage_10", "PassStage_15", "PassStage_20", "CounterPrestige_3"}));
}

TEST(AnalyticsFiles, EventsAreAppendedAsJsonLines) {
  test::TempDir tmp{"lanehold-analytics"};
  const auto file = tmp.path() / "analytics.jsonl";
  {
    JsonLinesAnalytics a(file, [] { return int64_t{42}; });
    std::string status;
    ASSERT_TRUE(a.CheckAndFixDependencies(status));
    a.LogEvent("one");
    a.LogEvent("two");
  }
  JsonLinesAnalytics b(file);
  b.LogEvent("three");
  std::ifstream in(file);
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line);
    names.push_back(j.at("event"));
    if (names.size() == 1) {
      EXPECT_EQ(j.at("time"), 42);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "three"}));

  JsonLinesAnalytics broken(tmp.path() / "missing-folder" / "a.jsonl");
  std::string status;
  EXPECT_FALSE(broken.CheckAndFixDependencies(status));
  EXPECT_NE(status.find("missing-folder"), std::string::npos);
}

}  // namespace

}  // namespace lanehold
