/*
 * Runs the export and import commands against real save folders in temporary directories. A game
 * is booted on a folder, changed, told to quit and destroyed, and only then does a command work on
 * the files it left. The results are judged by the command's exit code and message, by the raw
 * bytes of the save files, or by booting a game on the folder again. DTCtr is reached statically,
 * so the tests read its data while the game that loaded it is still alive.
 */
#include "app/shell/save_transfer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/shell/game.hpp"
#include "common/temp_dir.hpp"
#include "common/test_game_setup.hpp"
#include "state/json_fields.hpp"
#include "state/save_file_store.hpp"

namespace lanehold {

namespace {

namespace fs = std::filesystem;

// Two devices: the player's, and a fresh one whose build has another save key.
class SaveTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The temporary stream closes at the end of the statement, so the settings are complete on
    // disk before a game or a command reads them.
    std::ofstream(other / "settings.json")
        << R"({"saveKey": "another-key-of-thirty-two-chars!", "saveIv": "another-iv-16-ch"})";
  }

  GameSetup Device(const fs::path& dataDir, bool otherKey) const {
    GameSetup setup = test::TestGameSetup();
    setup.dataDir = dataDir;
    if (otherKey) setup.settingsFile = other / "settings.json";
    return setup;
  }

  static std::unique_ptr<Game> Boot(const GameSetup& setup) { return test::BootGame(setup); }

  // The stored form of the game data, without the quit time that every save stamps.
  static std::string Stored(const ClientDatas::GameDatas& gd) {
    json::Json j = gd;
    // Erases from the JSON copy; the live game data keeps its tick.
    j["System"].erase("TimeQuitTick");
    return j.dump(1);
  }

  // An unreadable file gives a marker text, so a save that vanished compares unequal to the
  // contents it had before.
  static std::string Bytes(const fs::path& file) { return ReadSaveFile(file).value_or("(none)"); }

  test::TempDir mine{"lanehold-mine"};
  test::TempDir fresh{"lanehold-fresh"};
  test::TempDir other{"lanehold-other"};
  // Declared after `other`, because members are initialised in order and this path is built from
  // it. It lies outside both devices' data folders.
  fs::path file = other / "progress.lhexport";
};

TEST_F(SaveTransfer, AnExportTakenInOnAFreshDeviceBootsIntoTheSameProgress) {
  std::string saved;
  {
    auto game = Boot(Device(mine.path(), false));
    auto& gd = DTCtr::GD();
    gd.Gem.SetGem(5000);
    gd.Gold.SetGold(1e6);
    gd.BattlePage.StageManager.LevelCurrent = 6;
    gd.BattlePage.UpgradeManager.Attack.SetUpgrade();
    // This setting lives outside the data that `Stored` compares, so it is checked separately
    // after the import.
    DTCtr::GS().IsOnMusic = false;
    DTCtr::SaveSetting();
    // The sweep that a wave advance runs opens what the new level reaches.
    game->gctr().CheckUnlockFunctions(false);
    game->appEvents().DeliverQuit();
    // Taken after the quit, to include anything quitting changes, and before the block destroys
    // the game.
    saved = Stored(DTCtr::GD());
  }
  const SaveTransferResult exported = ExportSaveCommand(Device(mine.path(), false), file);
  ASSERT_EQ(exported.exitCode, 0) << exported.line;
  EXPECT_EQ(exported.line, "exported the save of " + mine.path().string() + " to " + file.string());

  // The export was made without the other key's settings file, so the boot below matches only if
  // the imported files can be read with the fresh device's own key.
  const SaveTransferResult imported = ImportSaveCommand(Device(fresh.path(), true), file);
  ASSERT_EQ(imported.exitCode, 0) << imported.line;
  EXPECT_EQ(imported.line,
            "imported " + file.string() + " into " + fresh.path().string() + " (it held no save)");
  EXPECT_FALSE(fs::exists(fresh / "backups")) << "nothing to keep";

  auto game = Boot(Device(fresh.path(), true));
  EXPECT_EQ(Stored(DTCtr::GD()), saved);
  EXPECT_FALSE(DTCtr::GS().IsOnMusic);
  EXPECT_TRUE(DTCtr::ins->PendingNotices().empty()) << "every file loaded as it was";
}

TEST_F(SaveTransfer, AFileThatIsNoGoodExportChangesNothing) {
  // The game is a temporary: it quits and is destroyed within this statement, leaving a save to
  // export.
  Boot(Device(mine.path(), false))->appEvents().DeliverQuit();
  ASSERT_EQ(ExportSaveCommand(Device(mine.path(), false), file).exitCode, 0);
  std::string good;
  {
    std::ifstream in(file, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::string newer = good;
  // Replaces the first line only; its newline and everything after it stay.
  newer.replace(0, newer.find('\n'), "lanehold-save-export 7");
  // Each case pairs a file's content with a fragment of the expected message. The first drops the
  // last 100 bytes, so the export has to be longer than that.
  const struct {
    const char* damage;
    std::string text;
    const char* says;
  } cases[] = {
      {"cut short", good.substr(0, good.size() - 100), "is damaged: its checksum does not match"},
      {"a save file instead", Bytes(mine / "GD.jto"), "is not a Lanehold save export"},
      {"newer", newer, "comes from a newer build (export version 7"},
  };
  // One snapshot serves all the cases, since none of them may alter the save.
  const std::string gd = Bytes(mine / "GD.jto");
  const std::string gs = Bytes(mine / "GS.jto");
  const std::string gc = Bytes(mine / "GC.jto");
  for (const auto& c : cases) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    const SaveTransferResult result = ImportSaveCommand(Device(mine.path(), false), file);
    EXPECT_EQ(result.exitCode, 1) << c.damage;
    EXPECT_NE(result.line.find(file.string() + " "), std::string::npos) << result.line;
    EXPECT_NE(result.line.find(c.says), std::string::npos) << c.damage << ": " << result.line;
    EXPECT_EQ(Bytes(mine / "GD.jto"), gd) << c.damage;
    EXPECT_EQ(Bytes(mine / "GS.jto"), gs) << c.damage;
    EXPECT_EQ(Bytes(mine / "GC.jto"), gc) << c.damage;
    // A refused import must not get as far as making a backup.
    EXPECT_FALSE(fs::exists(mine / "backups")) << c.damage;
  }
  const SaveTransferResult missing = ImportSaveCommand(Device(mine.path(), false), other / "none");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.line, (other / "none").string() + " does not exist");
}

TEST_F(SaveTransfer, ImportingOverASaveKeepsThatSaveInABackupFolder) {
  Boot(Device(mine.path(), false))->appEvents().DeliverQuit();
  ASSERT_EQ(ExportSaveCommand(Device(mine.path(), false), file).exitCode, 0);
  {
    auto game = Boot(Device(mine.path(), false));
    // Makes the current save differ from the export, so the last check can tell that the import
    // replaced it.
    DTCtr::GD().Gem.SetGem(999);
    game->appEvents().DeliverQuit();
  }
  const std::string before = Bytes(mine / "GD.jto");
  ASSERT_EQ(ImportSaveCommand(Device(mine.path(), false), file).exitCode, 0);
  ASSERT_TRUE(fs::is_directory(mine / "backups"));
  const fs::directory_iterator backup(mine / "backups");
  // An iterator equal to the default one means an empty folder, and reading an entry through it
  // below would be invalid.
  ASSERT_NE(backup, fs::directory_iterator());
  EXPECT_TRUE(backup->path().filename().string().starts_with("backup-"));
  EXPECT_EQ(Bytes(backup->path() / "GD.jto"), before);
  EXPECT_NE(Bytes(mine / "GD.jto"), before);
}

TEST_F(SaveTransfer, AnExportNeedsASaveToExport) {
  // No game has run on this folder, so it holds no save files.
  const SaveTransferResult result = ExportSaveCommand(Device(fresh.path(), false), file);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.line,
            (fresh / "GC.jto").string() + " does not exist: there is no save to export");
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace

}  // namespace lanehold
