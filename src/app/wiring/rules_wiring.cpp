// What the records' rules tell the app's controllers: payouts fly as pickups, sounds and
// notices play, the unlock sweep and the game speed reach the game and clock controllers,
// the settings reach the audio and the language table. The interface subscribes to the
// rest itself (UiCtr).
#include "app/audio/audio_ctr.hpp"
#include "app/feedback/quick_noti_on_screen.hpp"
#include "app/shell/g_ctr.hpp"
#include "app/shell/game.hpp"
#include "app/shell/localization_ctr.hpp"
#include "app/shell/m_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"

namespace lanehold {

void Game::WireRules() {
  ProgressionEvents& events = progressionEvents_;
  // A payout is earned at no place of the battle: it rises from the camera's centre.
  wiring_.push_back(events.goldPaidOut.Subscribe([this](double quantity) {
    GCtr::SetCreateGoldsOnScreen(true, quantity, {camera_.worldX, camera_.worldY, 0}, {}, true,
                                 OrderLayerType::CreateFromPopup);
  }));
  wiring_.push_back(events.gemPaidOut.Subscribe([this](double quantity) {
    GCtr::SetCreateGemsOnScreen(true, quantity, {camera_.worldX, camera_.worldY, 0}, {}, true,
                                OrderLayerType::CreateFromPopup);
  }));
  wiring_.push_back(events.sound.Subscribe([](SoundId sound) { AudioCtr::Plays(sound, 1); }));
  wiring_.push_back(events.quickNotice.Subscribe([](int noticeId, int color) {
    QuickNotiOnScreen::Show(noticeId, static_cast<uint8_t>(color));
  }));
  wiring_.push_back(events.unlockSweepRequested.Subscribe([](bool forceUlock) {
    if (GCtr::ins) GCtr::ins->CheckUnlockFunctions(forceUlock);
  }));
  wiring_.push_back(
      events.gameSpeedChosen.Subscribe([](float speed) { MCtr::SetGameSpeed(speed); }));
  wiring_.push_back(events.muteChanged.Subscribe([](bool isMute) { AudioCtr::SetMute(isMute); }));
  wiring_.push_back(
      events.languageChanged.Subscribe([l = localization_.get()] { l->AddOrChangeLibrary(); }));
  // Every event source reports one unit of quest progress.
  wiring_.push_back(events.questProgress.Subscribe([](QuestType type) {
    if (DTCtr::ins) DTCtr::GD().BattlePage.QuestManager.BoxQuest.SetDoTack(type, 1);
  }));
}

}  // namespace lanehold
