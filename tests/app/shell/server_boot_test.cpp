#include <gtest/gtest.h>

#include <string>

#include "app/shell/game.hpp"
#include "common/temp_dir.hpp"
#include "server/server_process.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace {

// The same boot as on the embedded backend, against a real lanehold-server.
TEST(GameServerFiles, BootsAgainstTheServerAndFindsItsAccountAgain) {
  test::TempDir dir;
  // The operator publishes the configuration once, on the server's database.
  ASSERT_EQ(test::RunServerCommand({"title", "import-config",
                                    LANEHOLD_TEST_ASSETS_DIR "/config/GameConfigs.json",
                                    "--version", "1", "--db", (dir / "server.sqlite").string()}),
            0);
  test::ServerProcess server({"--listen", "127.0.0.1:0", "--db", (dir / "server.sqlite").string()});
  GameSetup setup;
  setup.assetsDir = LANEHOLD_TEST_ASSETS_DIR;
  setup.headlessStartTicks = TicksFromDateTime({2026, 12, 22}, 9, 0, 0);
  setup.dataDir = dir / "game";
  std::filesystem::create_directories(setup.dataDir);
  setup.backendUrl = "http://127.0.0.1:" + std::to_string(server.port());

  std::string firstId;
  for (int run = 0; run < 2; ++run) {
    Game game(setup);
    for (int i = 0; i < 1000 && !game.lctr().IsDone(); ++i) {
      game.playfab()->Client().WaitIdle();
      game.driver()->Step(1);
    }
    ASSERT_TRUE(game.lctr().IsDone());
    EXPECT_FALSE(game.playfab()->IsOffline());
    EXPECT_TRUE(game.playfab()->isLoadDone);
    const std::string id = DTCtr::GS().GS_UserProfile.PlayerId;
    EXPECT_EQ(game.lctr().IdText(), "ID: " + id);
    if (run == 0) {
      firstId = id;
      // A new player's display name is its player id.
      EXPECT_EQ(PlayfabCtr::ins->PLAYERNAME, id);
    } else {
      EXPECT_EQ(id, firstId);
    }
  }
  EXPECT_FALSE(firstId.empty());
}

// A full save reaches the server after the file, unless the connection is missing: then the
// no-connection popup opens and only the file is written.
TEST(GameServerFiles, FullSavesAreCopiedToTheServerOnlyWithAConnection) {
  test::TempDir dir;
  ASSERT_EQ(test::RunServerCommand({"title", "import-config",
                                    LANEHOLD_TEST_ASSETS_DIR "/config/GameConfigs.json",
                                    "--version", "1", "--db", (dir / "server.sqlite").string()}),
            0);
  test::ServerProcess server({"--listen", "127.0.0.1:0", "--db", (dir / "server.sqlite").string()});
  GameSetup setup;
  setup.assetsDir = LANEHOLD_TEST_ASSETS_DIR;
  setup.headlessStartTicks = TicksFromDateTime({2026, 12, 22}, 9, 0, 0);
  setup.dataDir = dir / "game";
  std::filesystem::create_directories(setup.dataDir);
  setup.backendUrl = "http://127.0.0.1:" + std::to_string(server.port());
  Game game(setup);
  for (int i = 0; i < 1000 && !game.lctr().IsDone(); ++i) {
    game.playfab()->Client().WaitIdle();
    game.driver()->Step(1);
  }
  ASSERT_TRUE(game.playfab()->isLoadDone);
  const auto settle = [&] {
    game.playfab()->FlushUploads();
    game.driver()->Step(1);
  };
  settle();
  const int64_t version = game.playfab()->DataVersion();

  game.reachability().reachable = false;
  DTCtr::SaveAllGameData(false);
  settle();
  EXPECT_TRUE(PCheckConnectionCtr::_isShow);
  EXPECT_EQ(game.playfab()->DataVersion(), version) << "held back without a connection";

  game.reachability().reachable = true;
  game.connection().BtBack();
  DTCtr::SaveAllGameData(false);
  settle();
  EXPECT_GT(game.playfab()->DataVersion(), version);
}

}  // namespace

}  // namespace lanehold
