// The backend's side of the game: full saves are copied to the backend, the kill count goes
// to the leaderboard, passed stages to the analytics and the review prompt; the no-connection popup
// pauses and mutes the game while it is up; the login's player id shows on the loading screen.
#include "app/audio/audio_ctr.hpp"
#include "app/shell/game.hpp"
#include "app/shell/l_ctr.hpp"
#include "app/shell/m_ctr.hpp"
#include "online/p_check_connection_ctr.hpp"
#include "online/playfab_ctr.hpp"
#include "online/plugin_managers_ctr.hpp"
#include "progression/progression_events.hpp"

namespace lanehold {

void Game::WireOnline() {
  ProgressionEvents& events = progressionEvents_;
  wiring_.push_back(events.stagePassed.Subscribe(
      [](int stage) { PluginManagersCtr::SetTrackingPassStage(stage); }));
  // Every prestige is counted, with the level it started from.
  wiring_.push_back(events.prestiged.Subscribe(
      [](int levelBefore) { PluginManagersCtr::SetTrackinCounterPrestige(levelBefore); }));
  // A passed stage is the moment to ask for a review (the controller's rule decides).
  wiring_.push_back(events.stagePassed.Subscribe(
      [r = appReview_.get()](int stage) { r->CheckAskAfterStage(stage); }));
  wiring_.push_back(connection_->shown.Subscribe([this](bool isShow) {
    if (isShow) {
      pausedByConnection_ = MCtr::CheckGameIsActive();
      if (pausedByConnection_) MCtr::SetGamePause(true);
    } else if (pausedByConnection_) {
      pausedByConnection_ = false;
      MCtr::SetGamePause(false);
    }
    AudioCtr::SetMute(isShow);
  }));
  if (!playfab_) return;
  // The backend copies follow the file, unless the connection is missing.
  wiring_.push_back(events.gameDataSaved.Subscribe([](bool) {
    if (PCheckConnectionCtr::Show()) return;
    PlayfabCtr::SaveCloudData();
    PlayfabCtr::SaveProfileLeadboard();
  }));
  wiring_.push_back(events.leaderboardValue.Subscribe([p = playfab_.get()](int value) {
    if (p->MainLeaderboard_) p->MainLeaderboard_->SendValueToLeaderboard(value);
  }));
  wiring_.push_back(playfab_->playerIdKnown.Subscribe([](const std::string&) {
    if (LCtr::ins) LCtr::ins->SetTxPlayerId();
  }));
}

}  // namespace lanehold
