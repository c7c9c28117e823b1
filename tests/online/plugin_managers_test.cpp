/*
 * Checks the analytics and advert services behind PluginManagersCtr with an in-memory event log
 * and a simulated advert network. Boot() starts both; a RewardedAdverts request then goes through
 * the controller to the network, and its outcome returns to the handlers as true for a reward or
 * false for a release. Play time, adverts watched, stages and prestige become named events in the
 * log. The fixture records notices and the processing signal, and tests run the driver to let real
 * seconds pass. The last test writes events to a file on disk.
 */
#include "online/plugin_managers_ctr.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "common/headless_runtime.hpp"
#include "common/temp_dir.hpp"
#include "online/p_check_connection_ctr.hpp"
#include "platform/headless/fixed_reachability.hpp"
#include "platform/headless/simulated_advert_network.hpp"
#include "platform/system/json_lines_analytics.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/progression_events.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace {

struct PluginManagersTest : ::testing::Test {
  // The body runs once all members are built, so rules and plugins can be used here although they
  // are declared further down.
  PluginManagersTest() {
    ProgressionEvents::ins = &rules;
    listening.push_back(rules.quickNotice.Subscribe([this](int id, int colour) {
      notices.push_back({id, colour});
    }));
    listening.push_back(
        plugins.processing.Subscribe([this](bool on) { processing.push_back(on); }));
  }
  ~PluginManagersTest() override { ProgressionEvents::ins = nullptr; }

  test::HeadlessRuntime rt;
  JsonLinesAnalytics analytics;
  SimulatedAdvertNetwork adverts{rt.engine};
  // Built from the engine, analytics and adverts above, so it has to stay declared after them.
  PluginManagersCtr plugins{rt.engine, analytics, adverts,
                            AdvertSettings{"app-test", "unit-i", "unit-r", "games"}};
  ProgressionEvents rules;
  std::vector<std::pair<int, int>> notices;
  std::vector<bool> processing;
  std::vector<Subscription> listening;
  // The event names sent, without the service's login event.
  std::vector<std::string> Events() const {
    std::vector<std::string> names;
    for (const std::string& line : analytics.Lines()) {
      const std::string name = nlohmann::json::parse(line).at("event");
      if (name != "login") names.push_back(name);
    }
    return names;
  }
  // A failed ASSERT_TRUE ends only Boot(), not the test that called it, so the test still runs on.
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
  // A second round must find both services started: still one rewarded load and one login event.
  Boot();
  EXPECT_EQ(adverts.rewardedLoads, 1);
  ASSERT_EQ(analytics.Lines().size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(analytics.Lines()[0]).at("event"), "login");
}

TEST_F(PluginManagersTest, WaitWhileTheConnectivityPopupHasJustOpened) {
  FixedReachability net(false);
  PCheckConnectionCtr popup(net, true);
  // The first poll opens the popup and has to wait. The second finds it already open, so it goes
  // on although the network is still down.
  EXPECT_FALSE(PluginManagersCtr::CheckLoadFirebase());
  EXPECT_FALSE(plugins.IsLoadFirebaseDone());
  // The popup is up now: the next poll goes on.
  EXPECT_TRUE(PluginManagersCtr::CheckLoadFirebase());
}

TEST_F(PluginManagersTest, AFailedAdvertStartStillEndsTheStep) {
  adverts.failToStart = true;
  // The step reports done even though no advert can be shown; a false here would keep the boot
  // waiting.
  EXPECT_TRUE(PluginManagersCtr::CheckLoadAd());
  EXPECT_FALSE(plugins.IsLoadAd());
  EXPECT_FALSE(plugins.HasRewardedAd());
}

// A reward earned pays once, one real second after the advert closed, to the kind that asked;
// every other feature only hears the release. Closed early pays nothing and releases too.
TEST_F(PluginManagersTest, TheRewardGoesOnceToTheKindThatAskedOneSecondAfterTheClose) {
  Boot();
  struct Heard {
    bool check;
    double at;
  };
  std::vector<Heard> lab;
  std::vector<Heard> boosters;
  listening.push_back(RewardedAdverts::Handle(RewardedAdverts::kLabSpeedUp, [&](bool check) {
    lab.push_back({check, rt.engine.RealTime()});
  }));
  listening.push_back(RewardedAdverts::Handle(RewardedAdverts::kPowerBoosters, [&](bool check) {
    boosters.push_back({check, rt.engine.RealTime()});
  }));
  double closedAt = -1;
  listening.push_back(adverts.closed.Subscribe([&] { closedAt = rt.engine.RealTime(); }));

  EXPECT_TRUE(RewardedAdverts::Request(RewardedAdverts::kLabSpeedUp));
  EXPECT_TRUE(PluginManagersCtr::IsPlayVideo());
  EXPECT_EQ(processing, std::vector<bool>{true});
  EXPECT_FALSE(RewardedAdverts::Request(RewardedAdverts::kPowerBoosters)) << "one at a time";
  // The advert closes a moment after the request, so one second from the request is still less
  // than one second from the close.
  rt.driver.RunRealSeconds(1);
  ASSERT_GT(closedAt, 0) << "the instant advert is over";
  EXPECT_TRUE(lab.empty()) << "nothing before a second has passed";
  rt.driver.RunRealSeconds(1);
  ASSERT_EQ(lab.size(), 2u);
  EXPECT_TRUE(lab[0].check);
  // The tolerance is one and a half frames at 60 a second, 0.025 s.
  EXPECT_NEAR(lab[0].at - closedAt, PluginManagersCtr::_timeLoadAd, 1.5 / 60);
  EXPECT_FALSE(lab[1].check) << "the release that follows every advert";
  ASSERT_EQ(boosters.size(), 1u);
  EXPECT_FALSE(boosters[0].check);
  EXPECT_EQ(processing, (std::vector<bool>{true, false}));
  EXPECT_FALSE(PluginManagersCtr::IsPlayVideo());
  EXPECT_TRUE(plugins.HasRewardedAd()) << "the next one is loaded";

  // Closed before the reward: the features are released, nobody is paid, nothing is counted.
  adverts.rates().closedEarly = 1;
  lab.clear();
  EXPECT_TRUE(RewardedAdverts::Request(RewardedAdverts::kLabSpeedUp));
  rt.driver.RunRealSeconds(3);
  ASSERT_EQ(lab.size(), 1u);
  EXPECT_FALSE(lab[0].check);

  // Every paid reward counts: the fifth sends its event.
  adverts.rates().closedEarly = 0;
  // The first advert of this test and these four make five. The one closed early is not counted,
  // or WatchVideo_06 would be in the list too.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(RewardedAdverts::Request(RewardedAdverts::kLabSpeedUp));
    rt.driver.RunRealSeconds(2);
  }
  EXPECT_EQ(Events(), std::vector<std::string>{"WatchVideo_05"});
}

// A failed show releases the features and loads anew; a failed start or ids of the wrong
// shape leave the game without adverts.
TEST_F(PluginManagersTest, AFailedShowReleasesAndReloads) {
  Boot();
  adverts.rates().showFails = 1;
  int released = 0;
  listening.push_back(RewardedAdverts::Handle(RewardedAdverts::kFreeSummon, [&](bool check) {
    EXPECT_FALSE(check);
    ++released;
  }));
  const int loads = adverts.rewardedLoads;
  // True says that an advert was loaded and its show has begun; the failure is heard later,
  // through the handler.
  EXPECT_TRUE(RewardedAdverts::Request(RewardedAdverts::kFreeSummon));
  rt.driver.RunRealSeconds(2);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(adverts.rewardedLoads, loads + 1);
  EXPECT_EQ(processing, (std::vector<bool>{true, false}));
}

TEST_F(PluginManagersTest, IdsOfTheWrongShapeLeaveTheGameWithoutAdverts) {
  // The second id lacks the "unit-" start that the fixture's ids have. Static calls now reach this
  // controller and not plugins, so CheckLoadAd() checks these settings: it ends the step without
  // starting the network.
  PluginManagersCtr bad{rt.engine, analytics, adverts,
                        AdvertSettings{"app-test", "inter", "unit-r", "games"}};
  EXPECT_TRUE(PluginManagersCtr::CheckLoadAd());
  EXPECT_FALSE(bad.IsLoadAd());
  EXPECT_FALSE(adverts.initialized);
  EXPECT_FALSE(RewardedAdverts::Request(RewardedAdverts::kFreeSummon));
  EXPECT_TRUE(notices.empty());
}

// The interstitial plays only when the configuration allows it, under the overlay, and the
// next one is loaded after it.
TEST_F(PluginManagersTest, TheInterstitialFollowsTheConfiguration) {
  // The fixture has no DTCtr, and the configuration is read through it.
  DTCtr dt;
  Boot();
  DTCtr::GC().System.IsShowInterstitialAd = false;
  PluginManagersCtr::ShowInterstitialAd();
  rt.driver.RunRealSeconds(1);
  EXPECT_TRUE(processing.empty());
  EXPECT_EQ(adverts.shows, 0);

  DTCtr::GC().System.IsShowInterstitialAd = true;
  const int loads = adverts.interstitialLoads;
  PluginManagersCtr::ShowInterstitialAd();
  // The overlay is up as soon as the call returns, before the advert has had a frame to play.
  EXPECT_EQ(processing, std::vector<bool>{true});
  rt.driver.RunRealSeconds(1);
  EXPECT_EQ(adverts.shows, 1);
  EXPECT_EQ(processing, (std::vector<bool>{true, false}));
  EXPECT_EQ(adverts.interstitialLoads, loads + 1);
  EXPECT_TRUE(plugins.HasInterstitialAd());
}

// An advert that cannot be shown now pays nothing and tells the player why: no advert loaded
// gives notice 5 in colour 0 and a new load; no network opens the connectivity popup, or the
// notice when it is up already.
TEST_F(PluginManagersTest, AnAdvertThatCannotBeShownTellsWhyAndStartsNothing) {
  // Set before Boot(), so the load made at start already comes back empty.
  adverts.rates().noFill = 1;
  Boot();
  ASSERT_FALSE(plugins.HasRewardedAd());
  const int loads = adverts.rewardedLoads;
  EXPECT_FALSE(RewardedAdverts::Request(RewardedAdverts::kFreeGems));
  EXPECT_EQ(notices, (std::vector<std::pair<int, int>>{{5, 0}}));
  EXPECT_EQ(adverts.rewardedLoads, loads + 1) << "asking loads anew";
  EXPECT_TRUE(processing.empty());
  PluginManagersCtr::ShowRewardBasedVideo(RewardedAdverts::kFreeGems, false);
  EXPECT_EQ(notices.size(), 1u) << "no warning asked for";

  notices.clear();
  rt.reachability.reachable = false;
  PCheckConnectionCtr connection(rt.reachability, true);
  int popups = 0;
  const Subscription shown = connection.shown.Subscribe([&](bool on) { popups += on ? 1 : 0; });
  EXPECT_FALSE(RewardedAdverts::Request(RewardedAdverts::kFreeGems));
  EXPECT_EQ(popups, 1);
  EXPECT_TRUE(notices.empty());
  EXPECT_FALSE(RewardedAdverts::Request(RewardedAdverts::kFreeGems));
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(notices, (std::vector<std::pair<int, int>>{{5, 0}}));
  EXPECT_TRUE(processing.empty());
}

TEST_F(PluginManagersTest, EventsAreDroppedWithoutAUsableAnalyticsService) {
  // Without Boot() the analytics service has not been started, so the event must leave no line.
  PluginManagersCtr::SetTrackingPassStage(1);
  EXPECT_TRUE(analytics.Lines().empty());
}

TEST_F(PluginManagersTest, NinetyMinutesSendEveryPlayTimeEventOnce) {
  Boot();
  // One call for each second from 0 to 5400. Each mark sends once although the calls go on past
  // it: 30s is sent at 30 and not again at 31.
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
  // Events go out for the 5th to the 12th advert, so the 13th adds none. Of the stages below, 1,
  // 5, 10, 15 and 20 send one, while 2, 7 and 21 are passed over.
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
    // The fixed clock gives 42, which the check on the first line below looks for. The block ends
    // before b opens the same file, so b has to append to what a left.
    JsonLinesAnalytics a(file, [] { return int64_t{42}; });
    std::string status;
    ASSERT_TRUE(a.CheckAndFixDependencies(status));
    a.LogEvent("one");
    a.LogEvent("two");
  }
  JsonLinesAnalytics b(file);
  b.LogEvent("three");
  // b is still open here, so each event has to be in the file by the time LogEvent() returns.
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

  // The missing folder is not created; the check fails, and status names the path so that the
  // cause can be found.
  JsonLinesAnalytics broken(tmp.path() / "missing-folder" / "a.jsonl");
  std::string status;
  EXPECT_FALSE(broken.CheckAndFixDependencies(status));
  EXPECT_NE(status.find("missing-folder"), std::string::npos);
}

}  // namespace

}  // namespace lanehold
