// Stored documents holding numbers their fields cannot hold, read through the same calls the
// boot makes: a save keeps the player's progress with the value repaired, a configuration is
// refused naming the file.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "common/temp_dir.hpp"
#include "common/test_save_key.hpp"
#include "platform/headless/manual_device_clock.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/config/game_configs_loader.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/save_record.hpp"
#include "state/config_error.hpp"
#include "state/save_codec.hpp"
#include "state/save_file_store.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace {

namespace fs = std::filesystem;

const SaveKey& kKey = test::kTestSaveKey;
const fs::path kFixtures = fs::path(LANEHOLD_SOURCE_DIR) / "tests" / "fixtures" / "out_of_range";

std::string Fixture(const std::string& name) {
  std::ifstream in(kFixtures / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (text.str().empty()) throw std::runtime_error("missing fixture " + name);
  return text.str();
}

const ConfigDatas::GameConfigs& ShippedConfig() {
  static const ConfigDatas::GameConfigs config =
      LoadGameConfigsFile(fs::path(LANEHOLD_TEST_ASSETS_DIR) / "config" / "GameConfigs.json");
  return config;
}

class OutOfRangeFiles : public ::testing::Test {
 protected:
  void TearDown() override { dt.reset(); }
  // One app start on the data folder: a fresh controller and the boot's three load steps.
  void Launch() {
    dt.reset();
    dt = std::make_unique<DTCtr>();
    dt->SetDataDir(tmp.path());
    dt->SetSaveKey(kKey);
    dt->SetDefaultConfig(ShippedConfig());
    dt->SetDeviceClock(&clock);
    DTCtr::CheckLoadSetting();
    DTCtr::CheckLoadConfig();
    DTCtr::CheckLoadData();
  }
  void Store(const std::string& name, const std::string& json) {
    std::ofstream(tmp / name, std::ios::binary) << EncodeSaveFile(json, kKey);
  }
  // The game data a stored file holds, read as the boot reads it.
  ClientDatas::GameDatas StoredGameData(const fs::path& file) {
    const auto bytes = ReadSaveFile(file);
    if (!bytes) throw std::runtime_error(file.string() + " is missing");
    return ParseGameDataRecord(DecodeSaveFile(*bytes, kKey));
  }

  test::TempDir tmp{"lanehold-range"};
  ManualDeviceClock clock{TicksFromDateTime({2026, 12, 22}, 21, 51, 5)};
  std::unique_ptr<DTCtr> dt;
};

void ExpectProgress(const ClientDatas::GameDatas& gd) {
  EXPECT_EQ(gd.Statistical.EnemyKillCount, 4321);
  EXPECT_EQ(gd.Gold.GoldValue, 98765.5);
  EXPECT_EQ(gd.Gem.GemValue, 250);
  EXPECT_EQ(gd.BattlePage.StageManager.StageCurrent, 7);
  EXPECT_EQ(gd.PrestigePage.Level, 4);
  EXPECT_TRUE(gd.StorePage.MasterPack.IsUnlock);
  // The values beyond a float's range are repaired to the largest a float holds.
  EXPECT_EQ(gd.StorePage.MasterPack.GoldIncome, std::numeric_limits<float>::max());
  EXPECT_EQ(gd.PrestigePage.Income, std::numeric_limits<float>::max());
}

TEST_F(OutOfRangeFiles, EditedSaveKeepsItsProgressOverThreeLaunches) {
  Store("GD.jto", Fixture("gd_float_overflow.json"));
  for (int launch = 1; launch <= 3; ++launch) {
    SCOPED_TRACE("launch " + std::to_string(launch));
    Launch();
    ExpectProgress(DTCtr::GD());
    EXPECT_TRUE(dt->PendingNotices().empty()) << "nothing had to be moved aside";
    // The periodic save of a running game rotates the backup once more.
    DTCtr::SaveAllGameData(false);
    ExpectProgress(StoredGameData(tmp / "GD.jto"));
    ExpectProgress(StoredGameData(tmp / "GD.jto.bak"));
  }
}

TEST_F(OutOfRangeFiles, HugeIntegerInTheSettingsIsRepaired) {
  Store("GS.jto", Fixture("gs_integer_overflow.json"));
  Launch();
  EXPECT_EQ(DTCtr::GS().GS_UserProfile.Tick_dateStartGame, std::numeric_limits<int64_t>::max());
  EXPECT_TRUE(dt->PendingNotices().empty());
  const auto bytes = ReadSaveFile(tmp / "GS.jto");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(ParseGameSettingRecord(DecodeSaveFile(*bytes, kKey)).GS_UserProfile.Tick_dateStartGame,
            std::numeric_limits<int64_t>::max());
}

TEST_F(OutOfRangeFiles, NumberBeyondAnyDoubleInASaveTakesTheDamagedFilePath) {
  Store("GD.jto.bak", Fixture("gd_float_overflow.json"));
  Store("GD.jto", R"({"Statistical":{"EnemyKillCount":8e400}})");
  Launch();
  ExpectProgress(DTCtr::GD());
  ASSERT_EQ(dt->PendingNotices().size(), 1u);
  EXPECT_EQ(dt->PendingNotices()[0].textId, kSaveRestoredBackup);
  EXPECT_TRUE(fs::exists(dt->PendingNotices()[0].movedTo));
}

// The configuration's reader refuses what its checks refuse, so a configuration broken in
// memory shows what the read-back before every write protects: the files stay as they were.
TEST_F(OutOfRangeFiles, SaveThatWouldNotReadBackLeavesTheFileAndItsBackup) {
  Launch();
  DTCtr::SaveLocalConfig();
  const auto file = ReadSaveFile(tmp / "GC.jto");
  const auto backup = ReadSaveFile(tmp / "GC.jto.bak");
  ASSERT_TRUE(file && backup);
  DTCtr::GC().EnemiesManger.ValueX = 0;
  try {
    DTCtr::SaveLocalConfig();
    FAIL() << "saved a configuration its reader refuses";
  } catch (const SaveFileError& e) {
    EXPECT_NE(std::string(e.what()).find("EnemiesManger.ValueX"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadSaveFile(tmp / "GC.jto"), file);
  EXPECT_EQ(ReadSaveFile(tmp / "GC.jto.bak"), backup);
}

TEST(OutOfRangeConfigFiles, NumberBeyondAnyDoubleIsAConfigErrorNamingTheFileAndMember) {
  const fs::path file = kFixtures / "config_number_overflow.json";
  try {
    LoadGameConfigsFile(file);
    FAIL() << "accepted";
  } catch (const ConfigError& e) {
    EXPECT_EQ(e.source(), file.string());
    EXPECT_EQ(e.member(), "EnemiesManger.ValueX");
    EXPECT_EQ(std::string(e.what()).rfind(file.string() + ": ", 0), 0u) << e.what();
  }
}

}  // namespace

}  // namespace lanehold
