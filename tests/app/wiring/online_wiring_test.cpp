#include <gtest/gtest.h>

#include "app/audio/audio_ctr.hpp"
#include "app/shell/game.hpp"
#include "app/shell/m_ctr.hpp"
#include "common/test_game_setup.hpp"
#include "online/p_check_connection_ctr.hpp"

namespace lanehold {

namespace {

// A game on a remote backend (so the connection matters), never booted, its network cut: the
// no-connection popup opens on the next online action.
GameSetup RemoteSetup() {
  GameSetup setup = test::TestGameSetup();
  setup.boot = false;
  setup.backendUrl = "http://127.0.0.1:9";
  return setup;
}

TEST(OnlineWiring, TheNoConnectionPopupPausesAndMutesAndResumesOnlyWhatItPaused) {
  struct Case {
    const char* name;
    bool pausedByThePlayer;
  };
  for (const Case c : {Case{"a running game", false}, Case{"a game the player paused", true}}) {
    SCOPED_TRACE(c.name);
    Game game(RemoteSetup());
    AudioCtr::PlayBgrMusic(MusicId::BgrPlaybattle);
    MCtr::SetPlayGame(true);
    if (c.pausedByThePlayer) MCtr::SetGamePause(true);
    game.reachability().reachable = false;

    ASSERT_TRUE(PCheckConnectionCtr::Show());
    EXPECT_TRUE(game.mctr().isPauseGame);
    EXPECT_TRUE(game.audioDevice().IsMusicMuted());

    game.reachability().reachable = true;
    game.connection().BtBack();
    EXPECT_FALSE(PCheckConnectionCtr::_isShow);
    EXPECT_FALSE(game.audioDevice().IsMusicMuted());
    // Only the pause the popup made is undone; the player's own stays.
    EXPECT_EQ(game.mctr().isPauseGame, c.pausedByThePlayer);
  }
}

}  // namespace

}  // namespace lanehold
