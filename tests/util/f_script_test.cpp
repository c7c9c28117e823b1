#include "util/f_script.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <numeric>

#include "engine/skeleton.hpp"
#include "engine/skeleton_data.hpp"
#include "platform/headless/manual_device_clock.hpp"
#include "util/date_time.hpp"
#include "version.hpp"

#include <unistd.h>

namespace lanehold {

namespace {

using lanehold::Color;
using lanehold::ManualDeviceClock;

constexpr uint64_t kSeed = 1234;

class FScriptTest : public testing::Test {
 protected:
  ManualDeviceClock clock{lanehold::TicksFromDate({2026, 12, 22}), 2 * lanehold::kTicksPerHour};
  FScript script{clock, kSeed, LANEHOLD_TEST_ASSETS_DIR};
};

// Reads text resources from a folder of its own.
class FScriptFiles : public testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(assets / "text"); }
  void TearDown() override { std::filesystem::remove_all(assets); }

  ManualDeviceClock clock;
  std::filesystem::path assets = std::filesystem::path(testing::TempDir()) /
                                 ("lanehold_fscript_" + std::to_string(::getpid()));
  FScript script{clock, kSeed, assets};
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
      {1e33, "1ag"},  // beyond where multiplied-up powers of 1000 drift from the literal
      {std::nextafter(1e6, 0.0), "999.9K"},
      {9999, "10K"},  // truncated to 9.999, then rounded to two decimals
      {std::numeric_limits<double>::max(), "179.7dt"},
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
  EXPECT_EQ(FScript::FormatNumber(-1e300), "inf");  // its single-precision magnitude overflows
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
  // The pick draws from rand with the fixture's seed: a generator with the same seed gives the
  // targets, so every pick can be checked against the 60 / 30 / 10 boundaries.
  lanehold::Random reference(kSeed);
  const std::vector<std::pair<int, float>> weights = {{1, 60}, {2, 30}, {3, 10}};
  int counts[4] = {};
  for (int i = 0; i < 2000; ++i) {
    const float target = static_cast<float>(reference.NextDouble() * 100.0);
    const int expected = target <= 60 ? 1 : target <= 90 ? 2 : 3;
    const int picked = FScript::CalculateRatio(weights, 0);
    ASSERT_EQ(picked, expected) << "target " << target;
    ++counts[picked];
  }
  EXPECT_GT(counts[3], 0);  // the seed reaches every band

  // A leading zero weight is only reached by a target of exactly 0; a trailing one never.
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(FScript::CalculateRatio(std::vector<std::pair<int, float>>{{1, 0}, {2, 5}}, 0), 2);
    EXPECT_EQ(FScript::CalculateRatio(std::vector<std::pair<int, float>>{{1, 1}, {2, 0}}, 0), 1);
  }
  // All weights 0 give the first key; an empty list the caller's default.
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
  EXPECT_EQ(FScript::SplitLine("id,\""), (Fields{"id"}));
  EXPECT_EQ(FScript::SplitLine("\"a,b"), (Fields{"\"a", "b"}));  // a quote at the start is text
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

TEST_F(FScriptFiles, TextResourcesSplitAtLineFeeds) {
  {
    std::ofstream out(assets / "text" / "Sample.csv", std::ios::binary);
    out << "first\r\nsecond\n"
        << lanehold::kAppIdentifier << ",dropped\nx " << lanehold::kAppIdentifier << "\nlast";
  }
  EXPECT_EQ(FScript::LoadFile("Sample"), (std::vector<std::string>{"first\r", "second", "last"}));
  // A missing resource, or a folder in its place, gives no lines rather than an error.
  std::filesystem::create_directories(assets / "text" / "Folder.csv");
  EXPECT_TRUE(FScript::LoadFile("Missing").empty());
  EXPECT_TRUE(FScript::LoadFile("Folder").empty());
  EXPECT_EQ(FScript::LoadFileOnl(std::string("a\nb\n") + lanehold::kAppIdentifier + "\n"),
            (std::vector<std::string>{"a", "b", ""}));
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

namespace {

TEST(FScriptSkeletonTest, SkinsByKeyAndAnimationsStartedOnlyWhenNotPlaying) {
  lanehold::SkeletonLibrary library(LANEHOLD_TEST_ASSETS_DIR "/skeletons");
  lanehold::Skeleton skeleton(library.Get("troop_swordman"));
  EXPECT_TRUE(FScript::SetSkin(skeleton, "blue_3"));
  EXPECT_EQ(skeleton.SkinName(), "blue_3");
  // A key outside the table, or one the figure lacks, changes nothing.
  EXPECT_FALSE(FScript::SetSkin(skeleton, "Boss/Boss_1"));
  EXPECT_FALSE(FScript::SetSkin(skeleton, "black"));
  EXPECT_EQ(skeleton.SkinName(), "blue_3");

  FScript::SetSpineStartus(skeleton, 1, "walk", true);
  skeleton.Update(0.3f);
  const float walked = skeleton.GetCurrent(0)->trackTime;
  // The same animation again only changes the speed; another one starts afresh.
  FScript::SetSpineStartus(skeleton, 2, "walk", true);
  EXPECT_FLOAT_EQ(skeleton.GetCurrent(0)->trackTime, walked);
  EXPECT_FLOAT_EQ(skeleton.timeScale, 2);
  FScript::SetSpineStartus(skeleton, 1, "idle", true);
  EXPECT_EQ(skeleton.GetCurrent(0)->Name(), "idle");
  EXPECT_FLOAT_EQ(skeleton.GetCurrent(0)->trackTime, 0);
}

}  // namespace

}  // namespace lanehold
