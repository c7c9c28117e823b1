#include <gtest/gtest.h>

#include <string>

#include "app/shell/game.hpp"
#include "common/temp_dir.hpp"
#include "server/server_process.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace {

// A lanehold-server on a database where the operator has published the configuration once,
// and the setup of a game that plays against it from its own data folder.
struct PublishedServer {
  test::TempDir dir;
  test::ServerProcess server = Start(dir);
  GameSetup setup = SetupFor(dir, server);

  static test::ServerProcess Start(const test::TempDir& dir) {
    const std::string db = (dir / "server.sqlite").string();
    const int published = test::RunServerCommand(
        {"title", "import-config", LANEHOLD_TEST_ASSETS_DIR "/config/GameConfigs.json", "--version",
         "1", "--db", db});
    EXPECT_EQ(published, 0) << "the configuration could not be published";
    return test::ServerProcess({"--listen", "127.0.0.1:0", "--db", db});
  }
  static GameSetup SetupFor(const test::TempDir& dir, const test::ServerProcess& server) {
    GameSetup setup;
    setup.assetsDir = LANEHOLD_TEST_ASSETS_DIR;
    setup.headlessStartTicks = TicksFromDateTime({2026, 12, 22}, 9, 0, 0);
    setup.dataDir = dir / "game";
    std::filesystem::create_directories(setup.dataDir);
    setup.backendUrl = "http://127.0.0.1:" + std::to_string(server.port());
    return setup;
  }
};

// The same boot as on the embedded backend, against a real lanehold-server.
TEST(GameServerFiles, BootsAgainstTheServerAndFindsItsAccountAgain) {
  const PublishedServer published;
  const GameSetup& setup = published.setup;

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
  const PublishedServer published;
  const GameSetup& setup = published.setup;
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

// With the network gone at boot the game starts offline at once from its local files; the
// network coming back logs in and takes the cloud copy's place in the schedule of uploads.
TEST(GameServerFiles, StartsOfflineWithoutANetworkAndLogsInWhenItComesBack) {
  const PublishedServer published;
  GameSetup setup = published.setup;
  setup.offline = true;
  Game game(setup);
  int frames = 0;
  for (; frames < 1000 && !game.lctr().IsDone(); ++frames) game.driver()->Step(1);
  ASSERT_TRUE(game.lctr().IsDone());
  EXPECT_LT(frames, 200) << "no wait for the backend's deadline";
  EXPECT_TRUE(game.playfab()->IsOffline());
  EXPECT_FALSE(game.playfab()->IsLoggedIn());
  EXPECT_TRUE(game.gctr().IsStarted());

  // Still no network: nothing is tried, however long it lasts.
  game.driver()->RunRealSeconds(40);
  EXPECT_FALSE(game.playfab()->IsLoggedIn());

  game.reachability().reachable = true;
  for (int i = 0; i < 600 && !game.playfab()->isLoadDone; ++i) {
    game.playfab()->Client().WaitIdle();
    game.driver()->Step(1);
  }
  EXPECT_TRUE(game.playfab()->IsLoggedIn());
  EXPECT_TRUE(game.playfab()->isLoadDone) << "uploads resume";
  EXPECT_FALSE(DTCtr::GS().GS_UserProfile.PlayerId.empty());
}

}  // namespace

}  // namespace lanehold
