#include "util/f_script.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <numeric>

#include "platform/headless/manual_device_clock.hpp"
#include "util/date_time.hpp"
#include "version.hpp"

#include <unistd.h>

namespace {

using lanehold::Color;
using lanehold::ManualDeviceClock;

class FScriptTest : public testing::Test {
 protected:
  ManualDeviceClock clock{lanehold::TicksFromDate({2026, 12, 22}), 2 * lanehold::kTicksPerHour};
  std::filesystem::path assets = std::filesystem::path(testing::TempDir()) /
                                 ("lanehold_fscript_" + std::to_string(::getpid()));
  FScript script{clock, 1234, assets};
};

TEST_F(FScriptTest, FormatNumberMatchesTheDisplayRules) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {3, "3"},
      {12.5, "12.5"},
      {12.3456, "12.35"},
      {999.99, "999.99"},
      {999.999, "1000"},  // rounds to 1000 before the suffix form is chosen
      {1000, "1K"},
      {1234, "1.23K"},
      {15678, "15.67K"},
      {999999, "999.9K"},
      {123456789, "123.4M"},  // truncated, not rounded up
      {2e6, "2M"},
      {4.5e9, "4.5B"},
      {7.25e12, "7.25T"},
      {1e15, "1aa"},
      {2.5e15, "2.5aa"},
      {1e18, "1ab"},
      {1e90, "1az"},
      {1e93, "1ba"},
      {-1234, "1.23K"},
      {-12.5, "12.5"},
      {0.015, "0.02"},
      {-0.015, "0.01"},  // a negative value passes through single precision first
  };
  for (const Case& c : cases) EXPECT_EQ(FScript::FormatNumber(c.value, 3, -1), c.text) << c.value;
}

TEST_F(FScriptTest, FormatNumberSurvivesValuesOutsideTheNumbers) {
  EXPECT_EQ(FScript::FormatNumber(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(FScript::FormatNumber(-std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(FScript::FormatNumber(std::nan("")), "0");
  EXPECT_FALSE(FScript::FormatNumber(std::numeric_limits<double>::max()).empty());
}

TEST_F(FScriptTest, PercentageRollBounds) {
  int half = 0, hundred = 0, fifty = 0;
  for (int i = 0; i < 2000; ++i) {
    half += FScript::ProbabilityOf(0.5f);
    hundred += FScript::ProbabilityOf(100);
    fifty += FScript::ProbabilityOf(50);
  }
  EXPECT_EQ(half, 0);
  EXPECT_EQ(hundred, 2000);
  EXPECT_GT(fifty, 800);
  EXPECT_LT(fifty, 1200);
}

TEST_F(FScriptTest, WeightedPickFollowsTheWeights) {
  const std::vector<std::pair<int, float>> weights = {{1, 60}, {2, 30}, {3, 10}};
  int counts[4] = {};
  for (int i = 0; i < 10000; ++i) ++counts[FScript::CalculateRatio(weights, 0)];
  EXPECT_EQ(counts[0], 0);
  EXPECT_NEAR(counts[1], 6000, 300);
  EXPECT_NEAR(counts[2], 3000, 300);
  EXPECT_NEAR(counts[3], 1000, 200);
  // A zero weight is never picked after a positive one; all zeros give the first key.
  const std::vector<std::pair<int, float>> zeroLast = {{1, 1}, {2, 0}};
  for (int i = 0; i < 200; ++i) EXPECT_EQ(FScript::CalculateRatio(zeroLast, 0), 1);
  EXPECT_EQ(FScript::CalculateRatio(std::vector<std::pair<int, float>>{{7, 0}, {8, 0}}, 0), 7);
  EXPECT_EQ(FScript::CalculateRatio(std::vector<std::pair<int, float>>{}, 42), 42);
}

TEST_F(FScriptTest, ShuffleIsAPermutation) {
  for (size_t size : {0u, 1u, 2u, 21u, 255u, 300u}) {
    std::vector<int> list(size);
    std::iota(list.begin(), list.end(), 0);
    bool moved = size < 2;
    for (int attempt = 0; attempt < 40 && !moved; ++attempt) {
      std::vector<int> shuffled = list;
      FScript::Shuffle(shuffled);
      moved = shuffled != list;
      std::sort(shuffled.begin(), shuffled.end());
      EXPECT_EQ(shuffled, list) << size;
    }
    EXPECT_TRUE(moved) << size;
  }
}

TEST_F(FScriptTest, SplitLineFields) {
  using Fields = std::vector<std::string>;
  EXPECT_EQ(FScript::SplitLine("tx1,Hello"), (Fields{"tx1", "Hello"}));
  EXPECT_EQ(FScript::SplitLine("a,b,\"c, with comma\",d"),
            (Fields{"a", "b", "c, with comma", "d"}));
  EXPECT_EQ(FScript::SplitLine("a,,b"), (Fields{"a", ",b"}));  // an empty field is not returned
  EXPECT_EQ(FScript::SplitLine("a,b,"), (Fields{"a", "b"}));   // nor is a trailing one
  EXPECT_EQ(FScript::SplitLine("id,\"last\""), (Fields{"id", "last"}));
  EXPECT_EQ(FScript::SplitLine("id,x\"quoted\",next"), (Fields{"id", "quoted", "next"}));
  EXPECT_EQ(FScript::SplitLine("id,say \\\"hi\\\""), (Fields{"id", "say \\\"hi\\\""}));
  EXPECT_EQ(FScript::SplitLine("id,\"open"), (Fields{"id", "open"}));  // missing end quote
  EXPECT_EQ(FScript::SplitLine(""), Fields{});
}

TEST_F(FScriptTest, DistanceIsComparedSquared) {
  EXPECT_TRUE(FScript::CheckDistance(lanehold::Vector2{0, 0}, lanehold::Vector2{0.9f, 0}, 1));
  EXPECT_FALSE(FScript::CheckDistance(lanehold::Vector2{0, 0}, lanehold::Vector2{1, 0}, 1));
  EXPECT_TRUE(
      FScript::CheckDistance(lanehold::Vector3{0, 0, 5}, lanehold::Vector3{1, 1, -5}, 2.1f));
}

TEST_F(FScriptTest, HexColours) {
  EXPECT_EQ(FScript::GetHexColor("#FFFFFF"), (Color{1, 1, 1, 1}));
  EXPECT_EQ(FScript::GetHexColor("#FF1400"), (Color{1, 20 / 255.f, 0, 1}));
  EXPECT_EQ(FScript::GetHexColor("#00FDFF80"), (Color{0, 253 / 255.f, 1, 128 / 255.f}));
  EXPECT_EQ(FScript::GetHexColor("#f0a"), (Color{1, 0, 170 / 255.f, 1}));
  EXPECT_EQ(FScript::GetHexColor("Red"), (Color{1, 0, 0, 1}));
  for (const char* bad : {"", "#", "#12345", "#GGGGGG", "FFFFFF", "nocolour", "#FFFFFFFFF"}) {
    EXPECT_EQ(FScript::GetHexColor(bad), (Color{0, 0, 0, 1})) << bad;
  }
}

TEST_F(FScriptTest, TextResourcesSplitAtLineFeeds) {
  std::filesystem::create_directories(assets / "text");
  {
    std::ofstream out(assets / "text" / "Sample.csv", std::ios::binary);
    out << "first\r\nsecond\n" << lanehold::kAppIdentifier << ",dropped\nlast";
  }
  EXPECT_EQ(FScript::LoadFile("Sample"), (std::vector<std::string>{"first\r", "second", "last"}));
  EXPECT_TRUE(FScript::LoadFile("Missing").empty());
  EXPECT_EQ(FScript::LoadFileOnl("a\nb\n"), (std::vector<std::string>{"a", "b", ""}));
  std::filesystem::remove_all(assets);
}

TEST_F(FScriptTest, GameClockAddsTheBackendOffsetAndFreezes) {
  const int64_t local = clock.LocalNowTicks();
  EXPECT_EQ(FScript::GetCurrentTime(), local);
  FScript::Clock().localTimeOffet = 90 * lanehold::kTicksPerSecond;
  EXPECT_EQ(FScript::GetCurrentTime(), local + 90 * lanehold::kTicksPerSecond);

  FScript::Clock().timeFake = FScript::GetCurrentTime();
  FScript::Clock().isFakeTime = true;
  clock.AdvanceSeconds(3600);
  EXPECT_EQ(FScript::GetCurrentTime(), local + 90 * lanehold::kTicksPerSecond);
  EXPECT_EQ(FScript::GetCurrentTime(), FScript::GetCurrentTime());

  FScript::Clock().isFakeTime = false;
  EXPECT_EQ(FScript::GetCurrentTime(), local + (3600 + 90) * lanehold::kTicksPerSecond);
}

}  // namespace
