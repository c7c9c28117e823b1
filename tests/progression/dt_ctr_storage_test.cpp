/*
 * Runs the storage controller against real files in a temporary folder and checks what survives a
 * restart, damage, a lost file or a failed write. The fixture drives DTCtr's static functions,
 * which work on the controller set up last, and Reboot replaces that controller so that later
 * reads must come from disk. GD.jto holds the game data, GS.jto the settings and GC.jto the
 * configuration. A save turns the previous file into the .bak copy, which loading falls back on
 * before it resorts to defaults. Tests decode the files themselves, so they do not rely on the
 * state in memory.
 */
#include "progression/dt_ctr.hpp"
#include "progression/progression_events.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/sample_game_datas.hpp"
#include "common/temp_dir.hpp"
#include "common/test_save_key.hpp"
#include "platform/headless/manual_device_clock.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/config/game_configs_loader.hpp"
#include "progression/save_record.hpp"
#include "state/save_codec.hpp"
#include "state/save_file_store.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace {

namespace fs = std::filesystem;
using lanehold::ReadSaveFile;
using lanehold::SaveKey;

const lanehold::SaveKey& kKey = lanehold::test::kTestSaveKey;

const ConfigDatas::GameConfigs& ShippedConfig() {
  // Loaded on the first call and then shared, so the tests parse the file once and the returned
  // reference stays valid.
  static const ConfigDatas::GameConfigs config = lanehold::LoadGameConfigsFile(
      fs::path(LANEHOLD_TEST_ASSETS_DIR) / "config" / "GameConfigs.json");
  return config;
}

// One boot of the storage on a temporary data folder; Reboot starts a fresh controller on the
// same folder, as the next app start would.
class DTCtrStorageFiles : public ::testing::Test {
 protected:
  void SetUp() override { Reboot(); }
  void TearDown() override { dt.reset(); }
  void Reboot() {
    // The old controller goes first. Assigning the new one directly would construct it while the
    // old one is still alive, and both would overlap behind the static functions.
    dt.reset();
    dt = std::make_unique<DTCtr>();
    dt->SetDataDir(dir);
    dt->SetSaveKey(kKey);
    dt->SetDefaultConfig(ShippedConfig());
    dt->SetDeviceClock(&clock);
  }
  void SaveKills(int64_t kills) {
    DTCtr::GD().Statistical.EnemyKillCount = kills;
    DTCtr::SaveLocalData();
  }
  // The placeholder text makes a missing file fail a comparison instead of reading an empty
  // optional.
  std::string Bytes(const fs::path& p) { return ReadSaveFile(p).value_or("<missing>"); }
  // Files of the folder whose names start with `prefix`.
  std::vector<fs::path> Files(const std::string& prefix) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      // rfind from position 0 can match only at the start, which makes this a prefix test. The
      // directory order is unspecified, so callers check the count before they use an entry.
      if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    }
    return out;
  }

  // Declaration order matters: dir is initialized from tmp, and dt holds pointers to clock, so dt
  // comes last and is destroyed first.
  lanehold::test::TempDir tmp{"lanehold-dtctr"};
  fs::path dir = tmp.path();
  // This time reappears as the suffix 20261222-215105 in the names of files moved aside.
  lanehold::ManualDeviceClock clock{lanehold::TicksFromDateTime({2026, 12, 22}, 21, 51, 5)};
  std::unique_ptr<DTCtr> dt;
};

TEST_F(DTCtrStorageFiles, FirstRunWritesEachRecordAndTheNextBootReadsThemBack) {
  EXPECT_FALSE(DTCtr::CheckFileDataLocal());
  EXPECT_TRUE(DTCtr::CheckLoadSetting());
  EXPECT_TRUE(DTCtr::CheckLoadConfig());
  EXPECT_TRUE(DTCtr::CheckLoadData());
  EXPECT_TRUE(DTCtr::CheckFileDataLocal());
  EXPECT_EQ(DTCtr::PATH_GAME_CONFIG(), (dir / "GC.jto").string());
  // No configuration file yet: the shipped configuration fills the slot and its file.
  EXPECT_EQ(lanehold::json::ToText(DTCtr::GC()), lanehold::json::ToText(ShippedConfig()));
  // Missing files on a first run are not damage, so no notice is raised.
  EXPECT_TRUE(dt->PendingNotices().empty());

  DTCtr::GS().IsOnMusic = false;
  DTCtr::GS().IdLanguage = 2;
  DTCtr::SaveSetting();
  SaveKills(321);
  // Drops the values in memory, so the checks below can pass only if the files were written and
  // read back.
  Reboot();
  // The Check functions may be called repeatedly during a boot. Later calls must still return true
  // and must not reset what the first one loaded.
  for (int poll = 0; poll < 3; ++poll) {
    EXPECT_TRUE(DTCtr::CheckLoadSetting());
    EXPECT_TRUE(DTCtr::CheckLoadConfig());
    EXPECT_TRUE(DTCtr::CheckLoadData());
  }
  EXPECT_FALSE(DTCtr::GS().IsOnMusic);
  EXPECT_TRUE(DTCtr::GS().IsOnSound);
  EXPECT_EQ(DTCtr::GS().IdLanguage, 2);
  EXPECT_EQ(DTCtr::GD().Statistical.EnemyKillCount, 321);
  EXPECT_EQ(lanehold::json::ToText(DTCtr::GC()), lanehold::json::ToText(ShippedConfig()));
  EXPECT_TRUE(dt->PendingNotices().empty());
}

TEST_F(DTCtrStorageFiles, OlderFileWithTrailingBytesLoadsAndIsRewrittenInTheCurrentForm) {
  // An older build without the lab page, and bytes after the framed text.
  const std::string older =
      lanehold::EncodeSaveFile("{\"Gold\":{\"GoldValue\":55.5},\"Unknown\":1}", kKey) + "tail";
  { std::ofstream(dir / "GD.jto", std::ios::binary) << older; }
  DTCtr::CheckLoadData();
  EXPECT_EQ(DTCtr::GD().Gold.GoldValue, 55.5);
  // A page absent from the stored text takes its default values, and the unknown member is ignored
  // without rejecting the file.
  EXPECT_EQ(lanehold::json::ToText(DTCtr::GD().LabPage),
            lanehold::json::ToText(ClientDatas::GameDatas().LabPage));
  EXPECT_TRUE(dt->PendingNotices().empty());
  // No save was called here: loading alone has rewritten the file, without the tail and with the
  // full set of members.
  EXPECT_EQ(lanehold::DecodeSaveFile(Bytes(dir / "GD.jto"), kKey),
            lanehold::json::ToText(DTCtr::GD()));
}

// Every kind of damage is moved aside untouched, the backup or the defaults take over, the
// player gets a notice and the next save writes a good file.
TEST_F(DTCtrStorageFiles, UnreadableGameDataIsMovedAsideAndRecovered) {
  const std::string good = [] {
    return lanehold::EncodeSaveFile(lanehold::json::ToText(ClientDatas::GameDatas()), kKey);
  }();
  std::string flipped = good;
  // Changes a single bit in the middle and keeps the length, so the size alone cannot reveal the
  // damage.
  flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x04);
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The first three cases damage the bytes or the key, the next two decode properly but fail as
  // JSON or as a record, and the last has no bytes at all.
  const Case damages[] = {
      {"truncated", good.substr(0, good.size() - 7)},
      {"one bit flipped", flipped},
      {"wrong key",
       lanehold::EncodeSaveFile("{}", SaveKey{"vutsrqponmlkjihgfedcba9876543210", kKey.iv})},
      {"invalid JSON", lanehold::EncodeSaveFile("{\"Gold\":{", kKey)},
      {"wrong member type", lanehold::EncodeSaveFile("{\"Gold\":{\"GoldValue\":[]}}", kKey)},
      {"empty file", ""},
  };
  for (const bool withBackup : {true, false}) {
    for (const Case& c : damages) {
      SCOPED_TRACE(std::string(c.name) + (withBackup ? ", with backup" : ", no backup"));
      // Each of the 12 combinations starts from an empty folder and a fresh controller, so that no
      // backup, moved file or notice carries over from the previous one.
      fs::remove_all(dir);
      fs::create_directory(dir);
      Reboot();
      SaveKills(111);
      SaveKills(222);  // the file of 111 is the backup now
      if (!withBackup) fs::remove(dir / "GD.jto.bak");
      { std::ofstream(dir / "GD.jto", std::ios::binary | std::ios::trunc) << c.bytes; }
      Reboot();

      EXPECT_TRUE(DTCtr::CheckLoadData());
      // The backup is one save behind, so recovery yields 111 and not 222. Without a backup the
      // default of 0 remains.
      EXPECT_EQ(DTCtr::GD().Statistical.EnemyKillCount, withBackup ? 111 : 0);
      const auto aside = Files("GD.jto.corrupt-20261222-215105");
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(Bytes(aside[0]), c.bytes) << "the damaged file is kept as it was";
      ASSERT_EQ(dt->PendingNotices().size(), 1u);
      // Taking the notices also empties the pending list, as the check below confirms, so the
      // entry is copied out here for the comparisons.
      const lanehold::SaveNotice notice = dt->TakeNotices()[0];
      EXPECT_EQ(notice.textId, withBackup ? "SAVE_RESTORED_BACKUP" : "SAVE_RESET_DEFAULTS");
      EXPECT_EQ(notice.fileName, "GD.jto");
      EXPECT_EQ(notice.movedTo, aside[0]);
      EXPECT_TRUE(dt->PendingNotices().empty());
      // Recovery has already put a readable GD.jto back in place, before any further save.
      EXPECT_EQ(lanehold::ParseGameDataRecord(lanehold::DecodeSaveFile(Bytes(dir / "GD.jto"), kKey))
                    .Statistical.EnemyKillCount,
                withBackup ? 111 : 0);
    }
  }
}

TEST_F(DTCtrStorageFiles, DamagedConfigurationFallsBackToTheShippedOne) {
  { std::ofstream(dir / "GC.jto", std::ios::binary) << lanehold::EncodeSaveFile("{}", kKey); }
  EXPECT_TRUE(DTCtr::CheckLoadConfig());  // "{}" lacks every table the game looks up
  EXPECT_EQ(lanehold::json::ToText(DTCtr::GC()), lanehold::json::ToText(ShippedConfig()));
  // The configuration is the game's own data: the player is not troubled with it.
  EXPECT_TRUE(dt->PendingNotices().empty());
  EXPECT_EQ(Files("GC.jto.corrupt-").size(), 1u);
}

TEST_F(DTCtrStorageFiles, LostFileIsRefilledFromItsBackup) {
  DTCtr::GS().IdLanguage = 1;
  DTCtr::SaveSetting();
  // The second save is what creates the backup, since the first had no earlier file to keep.
  DTCtr::SaveSetting();
  fs::remove(dir / "GS.jto");
  Reboot();
  DTCtr::CheckLoadSetting();
  EXPECT_EQ(DTCtr::GS().IdLanguage, 1);
  ASSERT_EQ(dt->PendingNotices().size(), 1u);
  EXPECT_EQ(dt->PendingNotices()[0].textId, "SETTINGS_RESTORED_BACKUP");
  // The file was gone rather than damaged, so nothing was moved aside and the notice carries no
  // path.
  EXPECT_TRUE(dt->PendingNotices()[0].movedTo.empty());
}

TEST_F(DTCtrStorageFiles, CombinedSaveWritesTheFileThenTellsWhoCopiesItToTheBackend) {
  // The backend copies follow the file (their connectivity gate belongs to the game's online
  // wiring): the listeners hear of a save only once the file holds it.
  ProgressionEvents events;
  // The controller reaches its listeners through this static pointer. It refers to a local object
  // and is therefore cleared at the end of the test.
  ProgressionEvents::ins = &events;
  std::vector<std::string> calls;
  const Subscription saved = events.gameDataSaved.Subscribe([&](bool isSaveTimeQuit) {
    // Reads the kill count from disk, not from memory. A notification sent before the write would
    // record an old count or fail to decode.
    const auto onDisk =
        lanehold::ParseGameDataRecord(lanehold::DecodeSaveFile(Bytes(dir / "GD.jto"), kKey));
    calls.push_back(std::string(isSaveTimeQuit ? "quit " : "") + "saved " +
                    std::to_string(onDisk.Statistical.EnemyKillCount));
  });

  DTCtr::GD().Statistical.EnemyKillCount = 9;
  DTCtr::SaveAllGameData(true);
  const auto stored =
      lanehold::ParseGameDataRecord(lanehold::DecodeSaveFile(Bytes(dir / "GD.jto"), kKey));
  EXPECT_EQ(stored.Statistical.EnemyKillCount, 9);
  // A quit save stamps the time before writing, so the stamp is already in the stored record.
  EXPECT_EQ(stored.System.TimeQuitTick, clock.LocalNowTicks());

  // Moves the clock so that a stamp wrongly taken by the next save would differ from the stored
  // one.
  clock.AdvanceSeconds(5);
  DTCtr::GD().Statistical.EnemyKillCount = 10;
  DTCtr::SaveAllGameData(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"quit saved 9", "saved 10"}));
  EXPECT_EQ(DTCtr::GD().System.TimeQuitTick, stored.System.TimeQuitTick) << "not a quit save";
  ProgressionEvents::ins = nullptr;
}

TEST_F(DTCtrStorageFiles, FailedSaveThrowsWithThePathAndKeepsTheOldFile) {
  SaveKills(5);
  const std::string before = Bytes(dir / "GD.jto");
  // A directory occupies the name of the temporary file that a save writes first, so the save
  // fails before GD.jto is touched.
  fs::create_directory(dir / "GD.jto.tmp");  // refuses the write even for root
  DTCtr::GD().Statistical.EnemyKillCount = 6;
  try {
    DTCtr::SaveAllGameData(false);
    // Reached only if nothing was thrown. An exception of another type passes the handler and
    // fails the test too.
    ADD_FAILURE() << "the save reported success";
  } catch (const lanehold::SaveFileError& e) {
    EXPECT_NE(std::string(e.what()).find("GD.jto"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Bytes(dir / "GD.jto"), before);
}

TEST_F(DTCtrStorageFiles, UnusableFolderEndsTheBootStepAndProtectsTheFile) {
  // A data folder that is a regular file: nothing can be read, moved or written there.
  { std::ofstream(dir / "plain") << "x"; }
  // Paths below a regular file cannot be opened. Loading still returns true so that the boot can
  // continue, while an explicit save has to report the failure by throwing.
  dt->SetDataDir(dir / "plain");
  EXPECT_TRUE(DTCtr::CheckLoadData()) << "the boot goes on";
  EXPECT_THROW(DTCtr::SaveLocalData(), lanehold::SaveFileError);
}

TEST_F(DTCtrStorageFiles, ResetSavesFreshGameDataAndLeavesTheOtherFiles) {
  // Loading first writes the settings and configuration files, which gives the byte comparisons
  // below something to compare.
  DTCtr::CheckLoadSetting();
  DTCtr::CheckLoadConfig();
  SaveKills(50);
  const std::string settings = Bytes(dir / "GS.jto");
  const std::string config = Bytes(dir / "GC.jto");
  DTCtr::ResetData();
  EXPECT_EQ(DTCtr::GD().Statistical.EnemyKillCount, 0);
  EXPECT_EQ(lanehold::DecodeSaveFile(Bytes(dir / "GD.jto"), kKey),
            lanehold::json::ToText(ClientDatas::GameDatas()));
  EXPECT_EQ(Bytes(dir / "GS.jto"), settings);
  EXPECT_EQ(Bytes(dir / "GC.jto"), config);
}

TEST_F(DTCtrStorageFiles, SettingsChangesReachTheFileWithoutAHook) {
  DTCtr::CheckLoadSetting();
  // The setter flips the flag and saves by itself. No SaveSetting call follows, yet the decoded
  // file must already hold the new value.
  DTCtr::GS().SetOnOffVibrate();
  const GAME_SETTING stored =
      lanehold::ParseGameSettingRecord(lanehold::DecodeSaveFile(Bytes(dir / "GS.jto"), kKey));
  EXPECT_FALSE(stored.IsOnVibrate);
  EXPECT_EQ(DTCtr::AESDecryption(DTCtr::AESEncryption("{\"a\":1}")), "{\"a\":1}");
}

}  // namespace

}  // namespace lanehold
