/*
 * Checks that saving to disk leaves a readable file behind. A write replaces the file and keeps
 * the previous one as a backup, a failed write leaves both as they were, and a file moved aside
 * gets a name of its own. The fixture gives each test a temporary folder. The last test goes
 * through DTCtr in a child process, kills it in the middle of its saves and decodes what is on
 * disk.
 */
#include "state/save_file_store.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/sample_game_datas.hpp"
#include "common/temp_dir.hpp"
#include "common/test_save_key.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/save_record.hpp"
#include "state/save_codec.hpp"

namespace lanehold {

namespace {

namespace fs = std::filesystem;
using lanehold::ReadSaveFile;
using lanehold::SaveFileError;
using lanehold::WriteSaveFile;

const lanehold::SaveKey& kKey = lanehold::test::kTestSaveKey;

class SaveFileStoreFiles : public ::testing::Test {
 protected:
  // Must stay declared before dir, which is initialised from its path.
  lanehold::test::TempDir tmp{"lanehold-store"};
  fs::path dir = tmp.path();
};

TEST_F(SaveFileStoreFiles, WriteReplacesAndKeepsThePreviousFileAsBackup) {
  const fs::path file = dir / "GD.jto";
  // A file that doesn't exist gives an empty optional, not an exception.
  EXPECT_FALSE(ReadSaveFile(file).has_value());
  WriteSaveFile(file, "first");
  EXPECT_EQ(ReadSaveFile(file), "first");
  EXPECT_FALSE(fs::exists(lanehold::BackupPathOf(file)));
  WriteSaveFile(file, "second");
  WriteSaveFile(file, "third");
  EXPECT_EQ(ReadSaveFile(file), "third");
  // One backup is kept, the file just before the current one: after three writes "first" is gone.
  EXPECT_EQ(ReadSaveFile(lanehold::BackupPathOf(file)), "second");
  EXPECT_FALSE(fs::exists(lanehold::TempPathOf(file)));
}

TEST_F(SaveFileStoreFiles, FailedWriteReportsThePathAndLeavesTheOldFile) {
  const fs::path file = dir / "GD.jto";
  // Two writes, so that both the file and its backup exist and can be compared after the failures.
  WriteSaveFile(file, "good");
  WriteSaveFile(file, "better");
  // A folder in the way of the temporary file refuses the write even for root.
  fs::create_directory(lanehold::TempPathOf(file));
  // A data folder whose parent is a regular file cannot hold files at all.
  { std::ofstream(dir / "plain") << "x"; }
  const fs::path cases[] = {file, dir / "plain" / "GD.jto"};
  for (const fs::path& target : cases) {
    try {
      WriteSaveFile(target, "new");
      ADD_FAILURE() << "wrote " << target;
    } catch (const SaveFileError& e) {
      EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
    }
  }
  // "better" must not have moved to the backup: a write that can't create its temporary file has
  // to fail before it touches the other two.
  EXPECT_EQ(ReadSaveFile(file), "better");
  EXPECT_EQ(ReadSaveFile(lanehold::BackupPathOf(file)), "good");
}

TEST_F(SaveFileStoreFiles, MoveAsideNeverOverwritesAnEarlierDamagedFile) {
  const fs::path file = dir / "GS.jto";
  WriteSaveFile(file, "one", false);
  const fs::path a = lanehold::MoveAside(file, "20260101-000000");
  WriteSaveFile(file, "two", false);
  // The same time stamp again, as with two damaged files within one second, so the name needs
  // something more to be unique.
  const fs::path b = lanehold::MoveAside(file, "20260101-000000");
  EXPECT_NE(a, b);
  EXPECT_EQ(ReadSaveFile(a), "one");
  EXPECT_EQ(ReadSaveFile(b), "two");
  EXPECT_FALSE(fs::exists(file));
}

// A child saves the game data in a loop and is killed at random moments: whatever moment the
// kill hits, the file left behind loads.
TEST_F(SaveFileStoreFiles, KillDuringSavesNeverLeavesAnUnreadableFile) {
  // The fixed seed repeats the delays from run to run, but scheduling still shifts the point in
  // the save at which the kill lands.
  std::mt19937 rng(20261222);
  std::uniform_int_distribution<int> delayUs(0, 20000);
  const fs::path file = dir / "GD.jto";
  for (int round = 0; round < 6; ++round) {
    // The pipe tells the parent that the first save is done. Without it, an early kill in the
    // first round could come before there is a file to read.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      DTCtr dt;
      dt.SetDataDir(dir);
      dt.SetSaveKey(kKey);
      DTCtr::SetGD(std::make_unique<ClientDatas::GameDatas>(lanehold::test::MakePlayedGameDatas()));
      // The loop has no end: the child leaves by the kill or by _exit, so it never returns into
      // the test runner it was copied from. The counter changes the record from one save to the
      // next.
      for (int64_t n = 0;; ++n) {
        DTCtr::GD().Statistical.EnemyKillCount = n;
        try {
          DTCtr::SaveLocalData();
        } catch (...) {
          ::_exit(3);
        }
        if (n == 0) {
          const char c = 1;
          if (::write(ready[1], &c, 1) != 1) ::_exit(4);
        }
      }
    }
    ::close(ready[1]);
    char c = 0;
    // The parent has closed its own write end, so if the child dies before writing, this read
    // returns 0 instead of waiting forever.
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the child saved once";
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(delayUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child whose save or pipe write failed exits by itself with 3 or 4 and is caught here.
    // Waiting for it first also means nothing is still writing when the file is read.
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

    const auto bytes = ReadSaveFile(file);
    ASSERT_TRUE(bytes.has_value()) << "round " << round;
    const ClientDatas::GameDatas gd =
        lanehold::ParseGameDataRecord(lanehold::DecodeSaveFile(*bytes, kKey));
    // The kill count depends on when the child died, so a field that stays the same is compared.
    EXPECT_EQ(gd.Statistical.TimeStart,
              lanehold::test::MakePlayedGameDatas().Statistical.TimeStart);
  }
}

}  // namespace

}  // namespace lanehold
