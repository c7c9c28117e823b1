// The consent question in a whole game: asked at the end of the first boot, kept in the
// data folder, and followed by the analytics file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/shell/game.hpp"
#include "common/temp_dir.hpp"
#include "common/test_game_setup.hpp"

namespace lanehold {

namespace {

namespace fs = std::filesystem;

struct ConsentGameFiles : ::testing::Test {
  test::TempDir tmp{"lanehold-consent-game"};
  fs::path analyticsFile = tmp / "analytics.jsonl";

  GameSetup Setup(std::optional<bool> answer) const {
    GameSetup setup = test::TestGameSetup();
    setup.dataDir = tmp.path();
    setup.consentAnswer = answer;
    setup.backendOptions.bootWaitSeconds = 1e6f;
    return setup;
  }
  static void Boot(Game& game) { ASSERT_TRUE(test::FinishBoot(game)); }
  // A couple of minutes of play, which sends the first play-time events; then the quit.
  static void PlayAndQuit(Game& game) {
    game.driver()->RunRealSeconds(130);
    game.appEvents().DeliverQuit();
  }
  std::vector<std::string> EventsInFile() const {
    std::vector<std::string> events;
    std::ifstream in(analyticsFile);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) events.push_back(nlohmann::json::parse(line).at("event"));
    }
    return events;
  }
};

TEST_F(ConsentGameFiles, ADeclineIsAskedOnceAndLeavesTheAnalyticsFileWithoutEvents) {
  {
    Game first(Setup(false));
    Boot(first);
    EXPECT_EQ(first.headlessConsent()->asked, 1);
    EXPECT_EQ(first.consent().GetConsentStatus(), ConsentStatus::Obtained);
    PlayAndQuit(first);
    EXPECT_TRUE(first.analytics().Lines().empty());
    EXPECT_EQ(first.analytics().HeldCount(), 0u);
  }
  EXPECT_TRUE(EventsInFile().empty());

  // The second launch is not asked (a set answer of yes would be given if it were), and the
  // stored decline rules from its first event on.
  {
    Game second(Setup(true));
    Boot(second);
    EXPECT_EQ(second.headlessConsent()->asked, 0);
    PlayAndQuit(second);
  }
  EXPECT_TRUE(EventsInFile().empty());

  // A damaged answer is no answer: the question comes again, and nothing is written before it.
  std::ofstream(tmp / "consent.json") << "{\"answer\": 1";
  {
    Game third(Setup(false));
    Boot(third);
    EXPECT_EQ(third.headlessConsent()->asked, 1);
    PlayAndQuit(third);
  }
  EXPECT_TRUE(EventsInFile().empty());
  EXPECT_TRUE(fs::exists(tmp / "consent.json.damaged"));
}

TEST_F(ConsentGameFiles, AnAcceptWritesTheEventsHeldUntilTheAnswer) {
  {
    Game first(Setup(true));
    // Up to the last boot step: the analytics have started and wait for the answer.
    for (int i = 0; i < 5000 && first.lctr().ProcessCheck() < static_cast<int>(LCtr::BootStep::Run);
         ++i) {
      if (first.playfab()) first.playfab()->Client().WaitIdle();
      first.driver()->Step(1);
    }
    EXPECT_GE(first.analytics().HeldCount(), 1u);
    EXPECT_FALSE(fs::exists(analyticsFile));
    Boot(first);
    EXPECT_EQ(first.headlessConsent()->asked, 1);
    EXPECT_EQ(first.analytics().HeldCount(), 0u);
    PlayAndQuit(first);
  }
  const std::vector<std::string> firstRun = EventsInFile();
  ASSERT_FALSE(firstRun.empty());
  EXPECT_EQ(firstRun.front(), "login");
  EXPECT_NE(std::find(firstRun.begin(), firstRun.end(), "PlayTime_2m"), firstRun.end());

  Game second(Setup(false));
  Boot(second);
  EXPECT_EQ(second.headlessConsent()->asked, 0);
  EXPECT_GT(EventsInFile().size(), firstRun.size()) << "the stored yes holds from the start";
}

}  // namespace

}  // namespace lanehold
