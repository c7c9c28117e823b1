#include "app/shell/l_ctr.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/audio/audio_ctr.hpp"
#include "app/audio/sound_bank.hpp"
#include "app/shell/g_ctr.hpp"
#include "app/shell/localization_ctr.hpp"
#include "common/headless_runtime.hpp"
#include "engine/signal.hpp"
#include "engine/view_camera.hpp"
#include "online/backend/queued_backend_client.hpp"
#include "online/fake_backend_transport.hpp"
#include "online/p_check_connection_ctr.hpp"
#include "online/playfab_ctr.hpp"
#include "platform/headless/fixed_reachability.hpp"
#include "platform/headless/silent_audio_device.hpp"
#include "platform/reachability.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/config/game_configs_loader.hpp"
#include "progression/dt_ctr.hpp"

namespace lanehold {

namespace {

// The loading controller with the audio and the game controller its end reaches: the game's
// start is seen through the game controller's first signal, with the music as it is then.
struct LCtrTest : ::testing::Test {
  test::HeadlessRuntime rt;
  DTCtr dt;
  SilentAudioDevice device;
  AudioCtr audio{device, SoundBank::Synthesize().Register(device)};
  ViewCamera camera;
  GCtr g{rt.engine, camera};
  LCtr l{rt.engine, 540, 960};
  std::vector<std::string> events;
  Subscription started = g.uiStarting.Subscribe([this] {
    events.push_back(audio.GetNameMusic() == MusicId::BgrPlaybattle && device.IsMusicPlaying()
                         ? "start with the battle music on"
                         : "start");
  });

  void SetUp() override {
    DTCtr::SetGC(std::make_unique<ConfigDatas::GameConfigs>(
        LoadGameConfigsFile(LANEHOLD_TEST_ASSETS_DIR "/config/GameConfigs.json")));
  }
  // Frames until the boot ends, at most `limit`.
  int RunToEnd(int limit = 1000) {
    int frames = 0;
    while (!l.IsDone() && frames < limit) {
      rt.driver.Step(1);
      ++frames;
    }
    return frames;
  }
};

TEST_F(LCtrTest, InstantWorkTakesAnnounceAndPollPerStepPlusTheWaitsAndTheFinalClimb) {
  // Nine work steps of two frames, the 11-poll and 3-poll waits with their announcements,
  // then 98 % -> 99 % -> 100 %.
  constexpr int kExpected = 9 * 2 + (1 + 11) + (1 + 3) + 2;
  EXPECT_EQ(RunToEnd(), kExpected);
  EXPECT_EQ(l.Process(), 100);
  EXPECT_EQ(l.PercentText(), "100%");
  EXPECT_FALSE(l.IsBoxShown());
  EXPECT_EQ(events, (std::vector<std::string>{"start with the battle music on"}));
  EXPECT_EQ(device.MusicStarts(), 1);
  // Once done, further frames change nothing and start nothing again.
  rt.driver.Step(10);
  EXPECT_EQ(events.size(), 1u);
  EXPECT_EQ(device.MusicStarts(), 1);
  EXPECT_EQ(l.StepMessage(), "RunGold game...");
}

TEST_F(LCtrTest, EachStepIsAnnouncedWithItsMessageAndOnePointOfProgress) {
  EXPECT_EQ(l.PercentText(), "0%");
  EXPECT_EQ(l.VersionText().rfind("Ver: ", 0), 0u);
  std::vector<int> announced;
  const Subscription announcing =
      l.announced.Subscribe([&](LCtr::BootStep boot, std::string_view message) {
        const int step = static_cast<int>(boot);
        announced.push_back(step);
        EXPECT_EQ(message, LCtr::kStepMessages[static_cast<size_t>(step)]);
        EXPECT_EQ(l.Process(), step + 1);
      });
  for (int step = 0; step < LCtr::kWorkStepCount; ++step) {
    rt.driver.Step(1);
    EXPECT_EQ(l.StepMessage(), LCtr::kStepMessages[static_cast<size_t>(step)]);
    EXPECT_FLOAT_EQ(l.BarWidth(), static_cast<float>(step + 1) / 100.0f * 932.65f);
    rt.driver.Step(1);
  }
  RunToEnd();
  EXPECT_EQ(announced.size(), static_cast<size_t>(LCtr::kStepCount));
}

TEST_F(LCtrTest, LastStepHoldsNinetyEightPercent) {
  while (l.ProcessCheck() < 10) rt.driver.Step(1);
  rt.driver.Step(1);  // announced
  EXPECT_EQ(l.Process(), 11);
  rt.driver.Step(1);
  EXPECT_EQ(l.Process(), 98);
  EXPECT_EQ(l.PercentText(), "98%");
  EXPECT_EQ(l.StepMessage(), "RunGold game...");
}

TEST_F(LCtrTest, UnfinishedWorkHoldsTheBootAtItsStepWithItsMessage) {
  bool loginDone = false;
  int polls = 0;
  l.SetStepWork(LCtr::BootStep::Login, [&] {
    ++polls;
    return loginDone;
  });
  rt.driver.Step(200);
  EXPECT_EQ(l.ProcessCheck(), 6);
  EXPECT_EQ(l.StepMessage(), "Login server...");
  EXPECT_EQ(polls, 199 - 12);
  // The id line appears as soon as the login reports it, while the boot goes on.
  DTCtr::GS().GS_UserProfile.PlayerId = "ABC123";
  EXPECT_FALSE(l.IsIdShown());
  l.SetTxPlayerId();
  EXPECT_EQ(l.IdText(), "ID: ABC123");
  EXPECT_TRUE(l.IsIdShown());
  loginDone = true;
  EXPECT_GT(RunToEnd(), 0);
  EXPECT_TRUE(l.IsDone());
}

TEST_F(LCtrTest, ConnectionGateHoldsOnlyThePollThatRaisesThePopup) {
  // A game that needs the network: without one the first step that checks raises the
  // no-connection popup and loses that poll; the boot then goes on with the popup up, since
  // nothing may be there to answer it.
  FixedReachability network;
  PCheckConnectionCtr connection(network, true);
  int localizationPolls = 0;
  bool localizationDone = false;
  l.SetStepWork(LCtr::BootStep::LoadLocalization, [&] {
    ++localizationPolls;
    return localizationDone;
  });
  int configPolls = 0;
  l.SetStepWork(LCtr::BootStep::LoadConfig, [&] {
    ++configPolls;
    return true;
  });
  while (l.ProcessCheck() < 3) rt.driver.Step(1);
  rt.driver.Step(2);  // announce, first poll: started
  EXPECT_EQ(localizationPolls, 1);
  network.reachable = false;
  rt.driver.Step(3);
  EXPECT_EQ(localizationPolls, 4);  // started: the gate no longer applies
  EXPECT_FALSE(PCheckConnectionCtr::_isShow);
  localizationDone = true;
  rt.driver.Step(1);
  EXPECT_EQ(l.ProcessCheck(), 4);
  rt.driver.Step(2);  // announce; the poll that raises the popup
  EXPECT_TRUE(PCheckConnectionCtr::_isShow);
  EXPECT_EQ(configPolls, 0);
  EXPECT_EQ(l.ProcessCheck(), 4);
  rt.driver.Step(1);
  EXPECT_EQ(configPolls, 1) << "the next poll goes on with the popup up";
  EXPECT_EQ(l.ProcessCheck(), 5);
  EXPECT_GT(RunToEnd(), 0);
  EXPECT_TRUE(l.IsDone());
  EXPECT_TRUE(PCheckConnectionCtr::_isShow) << "the popup stays for the player to close";
}

TEST_F(LCtrTest, BackendStatusReplacesTheStepMessageWhileSet) {
  LocalizationCtr localization;
  ASSERT_TRUE(localization.CheckLoadLocalization());
  test::FakeBackendTransport fake;
  fake.down = true;
  QueuedBackendClient client(std::make_unique<test::TransportRef>(fake));
  PlayfabCtr playfab(rt.engine, client, "device-A");
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      client.WaitIdle();
      rt.driver.Step(1);
    }
  };
  // The boot stays at its first step while the login is tried.
  l.SetStepWork(LCtr::BootStep::LoadFirebase, [] { return false; });
  rt.driver.Step(1);
  EXPECT_EQ(l.MessageText(), "loading plugin Firebase...");

  PlayfabCtr::CheckLoadLogin();
  frames(2);
  ASSERT_EQ(playfab.Status().textId, PlayfabCtr::kTextRetrying);
  EXPECT_EQ(l.MessageText(), "Server not answering, retrying in 1 s...");

  // The retry a second later gets its answer: the step message is back.
  {
    std::lock_guard lock(fake.mutex);
    fake.down = false;
  }
  for (int i = 0; i < 180 && !playfab.IsLoggedIn(); ++i) frames(1);
  ASSERT_TRUE(playfab.IsLoggedIn());
  EXPECT_EQ(playfab.Status().textId, "");
  EXPECT_EQ(l.MessageText(), "loading plugin Firebase...");
}

TEST(LCtrAspect, TallScreensGetTheTallLayout) {
  struct Case {
    int w, h;
    float cm;
  };
  for (const Case c : {Case{1080, 2400, 0}, Case{1080, 1920, 1}, Case{540, 960, 1},
                       Case{1080, 2028, 1}, Case{1080, 2029, 0}}) {
    EXPECT_EQ(LCtr::AspectFlag(c.w, c.h), c.cm) << c.w << "x" << c.h;
  }
}

}  // namespace

}  // namespace lanehold
