/*
 * Runs PlayfabCtr through whole app starts against a fake backend and checks what ends up in the
 * game data, the local files and the account. Start() builds a new client, DTCtr and PlayfabCtr on
 * a data folder, Boot() polls the load steps in order, and a test then changes progress, saves it
 * and lets frames pass until the upload has arrived. The fake outlives each Start(), so a second
 * start meets the accounts, versions and call counts left by the first. The two tests on server
 * time call Start() without Boot().
 */
#include "online/playfab_ctr.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "common/headless_runtime.hpp"
#include "common/temp_dir.hpp"
#include "common/test_save_key.hpp"
#include "online/backend/queued_backend_client.hpp"
#include "online/fake_backend_transport.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/config/game_configs_loader.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "progression/save_record.hpp"
#include "util/date_time.hpp"
#include "version.hpp"

namespace lanehold {

namespace {

namespace fs = std::filesystem;
using lanehold::test::FakeBackendTransport;
using lanehold::test::TempDir;

std::string ShippedConfigText() {
  std::ifstream in(fs::path(LANEHOLD_TEST_ASSETS_DIR) / "config" / "GameConfigs.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const ConfigDatas::GameConfigs& ShippedConfig() {
  static const ConfigDatas::GameConfigs config =
      lanehold::ParseGameConfigs(ShippedConfigText(), "GameConfigs.json");
  return config;
}

// One installation of the game against the fake backend. Start() is an app start on a data
// folder; Boot() polls the loader's steps once per frame, letting the backend answer in
// between, as the loading screen does.
class PlayfabCtrFiles : public ::testing::Test {
 protected:
  lanehold::test::HeadlessRuntime rt{lanehold::TicksFromDateTime({2026, 3, 1}, 12, 0, 0)};
  TempDir dirA{"lanehold-online"};
  TempDir dirB{"lanehold-online"};
  FakeBackendTransport fake;
  std::unique_ptr<lanehold::QueuedBackendClient> client;
  std::unique_ptr<DTCtr> dt;
  std::unique_ptr<PlayfabCtr> pf;
  std::string shownId;
  Subscription idShown;
  // As the game wires it: a full save is copied to the backend.
  ProgressionEvents events;
  Subscription copies = events.gameDataSaved.Subscribe([](bool) {
    PlayfabCtr::SaveCloudData();
    PlayfabCtr::SaveProfileLeadboard();
  });

  void SetUp() override {
    ProgressionEvents::ins = &events;
    // Version 1 differs from the 0 that a new installation holds in VerCheckConfig, so a first
    // boot takes CF.
    fake.titleData = {{"VER", "1"}, {"CF", ShippedConfigText()}};
    fake.unixMillis = UnixMillisOfDevice();
  }
  void TearDown() override {
    Stop();
    ProgressionEvents::ins = nullptr;
  }

  // A tick is 100 ns, so 10'000 ticks make a millisecond; the ticks of 1970-01-01 are taken off
  // first to count from the Unix epoch.
  int64_t UnixMillisOfDevice() const {
    return (rt.device.UtcNowTicks() - lanehold::TicksFromDate({1970, 1, 1})) / 10'000;
  }
  void Stop() {
    pf.reset();
    dt.reset();
    client.reset();
  }
  // The old objects are destroyed before new ones are built, because DTCtr and PlayfabCtr are
  // reached through static calls and those must meet one set only. Folder, key, default
  // configuration and clock are set before Boot() first polls a load step.
  void Start(const fs::path& dir, const std::string& deviceId = "device-A") {
    Stop();
    client = std::make_unique<lanehold::QueuedBackendClient>(
        std::make_unique<lanehold::test::TransportRef>(fake));
    dt = std::make_unique<DTCtr>();
    dt->SetDataDir(dir);
    dt->SetSaveKey(lanehold::test::kTestSaveKey);
    dt->SetDefaultConfig(ShippedConfig());
    dt->SetDeviceClock(&rt.device);

    PlayfabCtr::Options options;
    // With no backend the boot goes on offline after these 15 seconds, and a later login is tried
    // within the 30 seconds set below.
    options.bootWaitSeconds = 15;
    options.reloginSeconds = 30;
    pf = std::make_unique<PlayfabCtr>(rt.engine, *client, deviceId, options);
    idShown = pf->playerIdKnown.Subscribe([this](const std::string& id) { shownId = id; });
  }
  // Frames until the whole boot reported done; -1 when it did not within maxFrames.
  int Boot(int maxFrames = 60 * 60) {
    for (int i = 0; i < maxFrames; ++i) {
      client->WaitIdle();
      // The && chain stops at the first step not yet done, so login is not polled before the local
      // settings, configuration and data are in. A step that is done is asked again each frame
      // until the whole chain holds.
      if (DTCtr::CheckLoadSetting() && DTCtr::CheckLoadConfig() && DTCtr::CheckLoadData() &&
          PlayfabCtr::CheckLoadLogin() && PlayfabCtr::CheckLoadConfig() &&
          PlayfabCtr::CheckLoadData()) {
        return i;
      }
      rt.driver.Step(1);
    }
    return -1;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      client->WaitIdle();
      rt.driver.Step(1);
    }
  }
  void RunRealSeconds(double s) { Frames(static_cast<int>(s * 60)); }
  // The game data the backend holds for a device, parsed.
  ClientDatas::GameDatas Cloud(const std::string& deviceId = "device-A") {
    std::lock_guard lock(fake.mutex);
    return lanehold::ParseGameDataRecord(fake.accounts.at(deviceId).data.at("GDT"));
  }
  // Sets the two values the merge cases differ in, in memory only; a test must save afterwards for
  // a file or the backend to see them.
  void Progress(int64_t kills, int stage) {
    DTCtr::GD().Statistical.EnemyKillCount = kills;
    DTCtr::GD().BattlePage.StageManager.StageCurrent = stage;
  }
};

TEST_F(PlayfabCtrFiles, FirstBootCreatesTheAccountNamedAfterItsPlayerId) {
  Start(dirA.path());
  ASSERT_GE(Boot(), 0);
  Frames(2);

  const FakeBackendTransport::Account& account = fake.accounts.at("device-A");
  EXPECT_EQ(DTCtr::GS().GS_UserProfile.PlayerId, account.playerId);
  EXPECT_EQ(account.displayName, account.playerId);
  EXPECT_EQ(pf->PLAYERNAME, account.playerId);
  EXPECT_EQ(shownId, account.playerId);
  EXPECT_TRUE(pf->isLoadDone);
  EXPECT_EQ(pf->Status().textId, "");
  // No cloud copy yet: the local one is uploaded at once.
  ASSERT_EQ(account.data.count("GDT"), 1u);
  EXPECT_EQ(pf->DataVersion(), account.version);

  // A later start keeps the id and reads the name from the profile instead of renaming.
  Start(dirA.path());
  ASSERT_GE(Boot(), 0);
  // The fake still counts the call from the first boot, so 1 means that the second start sent
  // none.
  EXPECT_EQ(fake.CountCalls("POST /v1/player/display-name"), 1);
  EXPECT_EQ(pf->PLAYERNAME, account.playerId);
}

TEST_F(PlayfabCtrFiles, ConfigurationFollowsTheBackendVersion) {
  // First start: version 1 is new to this installation, so CF replaces the local file.
  nlohmann::json doc = nlohmann::json::parse(ShippedConfigText());
  // The auto-save time serves as a marker: 7, and later 9, shows which document is in force.
  doc["System"]["TimeAutoSaveGame"] = 7;
  fake.titleData["CF"] = doc.dump();
  Start(dirA.path());
  ASSERT_GE(Boot(), 0);
  EXPECT_FLOAT_EQ(DTCtr::GC().System.TimeAutoSaveGame, 7);
  EXPECT_EQ(DTCtr::GS().GS_UserProfile.VerCheckConfig, 1);
  EXPECT_FALSE(pf->_strFileConfigJson.empty());
  // Stores the running app version in the settings, so that the next start differs in neither app
  // version nor configuration version.
  DTCtr::GS().VerUpdate = lanehold::kVersion;
  DTCtr::SaveSetting();

  // Same version, same app version: the local file is read; CF is not asked again.
  doc["System"]["TimeAutoSaveGame"] = 9;
  fake.titleData["CF"] = doc.dump();
  const int titleReads = fake.CountCalls("GET /v1/title-data");
  Start(dirA.path());
  ASSERT_GE(Boot(), 0);
  // The one extra read is the version check; had CF been fetched, the 9 would be in force.
  EXPECT_EQ(fake.CountCalls("GET /v1/title-data"), titleReads + 1);
  EXPECT_FLOAT_EQ(DTCtr::GC().System.TimeAutoSaveGame, 7);
  EXPECT_TRUE(pf->_strFileConfigJson.empty());

  // A new version replaces it and is written locally.
  fake.titleData["VER"] = "2";
  Start(dirA.path());
  ASSERT_GE(Boot(), 0);
  EXPECT_FLOAT_EQ(DTCtr::GC().System.TimeAutoSaveGame, 9);
  EXPECT_EQ(DTCtr::GS().GS_UserProfile.VerCheckConfig, 2);
  Stop();
  // A bare DTCtr with no PlayfabCtr reads the folder, which shows that the document was written to
  // disk and not just held in memory.
  DTCtr reread;
  reread.SetDataDir(dirA.path());
  reread.SetSaveKey(lanehold::test::kTestSaveKey);
  reread.SetDefaultConfig(ShippedConfig());
  DTCtr::LoadLocalConfig();
  EXPECT_FLOAT_EQ(DTCtr::GC().System.TimeAutoSaveGame, 9);
}

TEST_F(PlayfabCtrFiles, BadConfigurationDocumentKeepsTheLocalOneAndIsAskedAgain) {
  fake.titleData["CF"] = "{not json";
  Start(dirA.path());
  ASSERT_GE(Boot(), 0);
  EXPECT_FLOAT_EQ(DTCtr::GC().System.TimeAutoSaveGame, ShippedConfig().System.TimeAutoSaveGame);
  // Staying at 0 matters: the next start then finds version 1 different and asks for CF again.
  EXPECT_EQ(DTCtr::GS().GS_UserProfile.VerCheckConfig, 0) << "a refused document counts as seen";
  EXPECT_FALSE(pf->IsOffline());
}

TEST_F(PlayfabCtrFiles, NewInstallOnAKnownDeviceTakesTheBackendCopy) {
  Start(dirA.path());
  ASSERT_GE(Boot(), 0);
  Progress(500, 3);
  // Saving fires gameDataSaved, whose subscription in the fixture uploads the copy; the frames let
  // it arrive.
  DTCtr::SaveAllGameData(false);
  Frames(3);
  ASSERT_EQ(Cloud().Statistical.EnemyKillCount, 500);
  const std::string playerId = DTCtr::GS().GS_UserProfile.PlayerId;

  // Reinstalled: empty data folder, same device id.
  Start(dirB.path());
  ASSERT_GE(Boot(), 0);
  Frames(2);
  EXPECT_EQ(DTCtr::GS().GS_UserProfile.PlayerId, playerId);
  EXPECT_EQ(fake.accounts.size(), 1u);
  // Two posts are one per installation, since the empty folder holds no player id, while the
  // device id still leads to the same single account.
  EXPECT_EQ(fake.CountCalls("POST /v1/player/display-name"), 2);
  EXPECT_EQ(DTCtr::GD().Statistical.EnemyKillCount, 500);
  EXPECT_EQ(DTCtr::GD().BattlePage.StageManager.StageCurrent, 3);
  EXPECT_TRUE(pf->TakeNotices().empty()) << "a fresh install had nothing to lose";

  // And the copy was written to the local file.
  Stop();
  DTCtr reread;
  reread.SetDataDir(dirB.path());
  reread.SetSaveKey(lanehold::test::kTestSaveKey);
  DTCtr::LoadLocalData();
  EXPECT_EQ(DTCtr::GD().Statistical.EnemyKillCount, 500);
}

TEST_F(PlayfabCtrFiles, TheCopyFurtherAlongWinsAtBoot) {
  struct Case {
    const char* name;
    int64_t cloudKills;
    int cloudStage;
    int64_t localKills;
    int localStage;
    int64_t expectKills;
    bool notice;
  };
  const Case cases[] = {
      {"cloud behind: local kept and uploaded", 100, 1, 900, 2, 900, false},
      {"cloud ahead: replaces local progress", 900, 4, 100, 1, 900, true},
      {"diverged (more kills, lower stage): local kept", 900, 1, 100, 2, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir{"lanehold-merge"};
    // Each case gets its own device id and with it a new account, as the fake is shared by the
    // loop.
    const std::string device = std::string("dev-") + c.name;
    Start(dir.path(), device);
    ASSERT_GE(Boot(), 0);
    Progress(c.cloudKills, c.cloudStage);
    DTCtr::SaveAllGameData(false);
    Frames(3);
    // Progress made while the upload did not reach the backend.
    Progress(c.localKills, c.localStage);
    // Writes the file without the upload that SaveAllGameData() causes, so the backend still holds
    // the cloud numbers at the next start.
    DTCtr::SaveLocalData();

    Start(dir.path(), device);
    ASSERT_GE(Boot(), 0);
    Frames(3);
    // 900 kills at stage 4 replace 100 at stage 1, but 900 at stage 1 do not replace 100 at stage
    // 2, because one of the two numbers is lower. Either way both sides hold the same kills
    // afterwards.
    EXPECT_EQ(DTCtr::GD().Statistical.EnemyKillCount, c.expectKills);
    EXPECT_EQ(Cloud(device).Statistical.EnemyKillCount, c.expectKills);
    const std::vector<std::string> notices = pf->TakeNotices();
    EXPECT_EQ(notices.size(), c.notice ? 1u : 0u);
    if (c.notice) {
      EXPECT_EQ(notices[0], PlayfabCtr::kTextCloudRestored);
    }
    Stop();
  }
}

TEST_F(PlayfabCtrFiles, WithoutABackendTheGameStartsOfflineAndCatchesUpLater) {
  fake.down = true;
  Start(dirA.path());
  bool sawRetrying = false;
  int frames = 0;
  for (; frames < 60 * 60; ++frames) {
    client->WaitIdle();
    sawRetrying = sawRetrying || pf->Status().textId == PlayfabCtr::kTextRetrying;
    if (DTCtr::CheckLoadSetting() && DTCtr::CheckLoadConfig() && DTCtr::CheckLoadData() &&
        PlayfabCtr::CheckLoadLogin() && PlayfabCtr::CheckLoadConfig() &&
        PlayfabCtr::CheckLoadData()) {
      break;
    }
    rt.driver.Step(1);
  }
  EXPECT_TRUE(sawRetrying);
  // 15 seconds at 60 frames are 900; the range 899 to 902 allows for the frames at both edges.
  EXPECT_GE(frames, 15 * 60 - 1);
  EXPECT_LE(frames, 15 * 60 + 2);
  EXPECT_TRUE(pf->IsOffline());
  EXPECT_FALSE(pf->isLoadDone);
  EXPECT_EQ(pf->Status().textId, PlayfabCtr::kTextOffline);
  // Retries back off (1, 2, 4, 8 s): a handful of logins in 15 s, not one a second.
  EXPECT_GE(fake.CountCalls("POST /v1/login"), 4);
  // Logins at 0, 1, 3, 7 and 15 seconds: the fifth falls right on the end of the wait, so four or
  // five are both accepted.
  EXPECT_LE(fake.CountCalls("POST /v1/login"), 5);

  Progress(42, 2);
  DTCtr::SaveAllGameData(false);
  Frames(2);
  EXPECT_EQ(fake.CountCalls("POST /v1/player/data"), 0) << "no upload while offline";

  fake.down = false;
  // Longer than the 30-second relogin interval; no save happens in this time, so the 42 reaches
  // the backend through the catch-up after login.
  RunRealSeconds(31);
  EXPECT_TRUE(pf->IsLoggedIn());
  EXPECT_TRUE(pf->isLoadDone);
  EXPECT_EQ(Cloud().Statistical.EnemyKillCount, 42);
  // Later saves upload as usual.
  Progress(43, 2);
  DTCtr::SaveAllGameData(false);
  Frames(2);
  EXPECT_EQ(Cloud().Statistical.EnemyKillCount, 43);
}

TEST_F(PlayfabCtrFiles, AnUploadThatMeetsANewerWriteReReadsFirst) {
  struct Case {
    const char* name;
    int64_t otherKills;
    int64_t expectCloud;
  };
  const Case cases[] = {
      {"the other write is behind: this one follows it", 10, 300},
      {"the other write is ahead: it stays", 5000, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir{"lanehold-conflict"};
    const std::string device = std::string("dev-") + c.name;
    Start(dir.path(), device);
    ASSERT_GE(Boot(), 0);
    Frames(3);
    {
      // Another installation of the same account writes in between.
      ClientDatas::GameDatas other;
      other.Statistical.EnemyKillCount = c.otherKills;
      std::lock_guard lock(fake.mutex);
      FakeBackendTransport::Account& a = fake.accounts.at(device);
      a.data["GDT"] = lanehold::json::ToText(other);
      // Raising the version makes the one PlayfabCtr holds out of date, so its next upload is
      // refused.
      ++a.version;
    }
    Progress(300, 0);
    DTCtr::SaveAllGameData(false);
    Frames(4);
    EXPECT_EQ(Cloud(device).Statistical.EnemyKillCount, c.expectCloud);
    EXPECT_EQ(DTCtr::GD().Statistical.EnemyKillCount, 300) << "the running game keeps its data";
    EXPECT_EQ(pf->DataVersion(), fake.accounts.at(device).version);
    Stop();
  }
}

TEST_F(PlayfabCtrFiles, ClockSyncStoresTheServerOffsetAndFreezesMeanwhile) {
  Start(dirA.path());
  fake.unixMillis = UnixMillisOfDevice() + 3'600'000;
  bool ok = false;
  PlayfabCtr::CheckLocalTimeOffset([&](bool r) { ok = r; });
  // Frozen until the answer is in: the clock reads the same twice, however time moves.
  const int64_t first = FScript::GetCurrentTime();
  rt.device.AdvanceSeconds(5);
  EXPECT_EQ(FScript::GetCurrentTime(), first);
  EXPECT_EQ(first, rt.device.LocalNowTicks() - 5 * lanehold::kTicksPerSecond)
      << "frozen at the moment of freezing";

  Frames(2);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(FScript::Clock().isFakeTime);
  // The server is an hour ahead, but the device moved on 5 seconds before the answer was used:
  // 3600 - 5 = 3595 seconds, with one second of tolerance.
  EXPECT_NEAR(static_cast<double>(FScript::Clock().localTimeOffet),
              static_cast<double>(3'600'000LL * 10'000 - 5 * lanehold::kTicksPerSecond),
              static_cast<double>(lanehold::kTicksPerSecond));

  // A failed sync keeps the clock frozen and says so.
  fake.down = true;
  // Set to true first, so that false can only come from the callback.
  ok = true;
  PlayfabCtr::CheckLocalTimeOffset([&](bool r) { ok = r; });
  Frames(2);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(FScript::Clock().isFakeTime);
}

// A second request made before the first is answered replaces it; the first callback is dropped,
// not called late.
TEST_F(PlayfabCtrFiles, OnlyTheNewestServerTimeRequestAnswers) {
  Start(dirA.path());
  int firstCalls = 0;
  int secondCalls = 0;
  PlayfabCtr::GetServerTime([&](int64_t) { ++firstCalls; }, nullptr);
  PlayfabCtr::GetServerTime([&](int64_t) { ++secondCalls; }, nullptr);
  Frames(2);
  EXPECT_EQ(firstCalls, 0);
  EXPECT_EQ(secondCalls, 1);
}

}  // namespace

}  // namespace lanehold
