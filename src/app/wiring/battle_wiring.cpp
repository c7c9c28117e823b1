// What the battle tells the app: its sounds go to the audio, the rewards its fallen enemies
// drop fly to the top bar as pickups and reach the purse when they land; the flying bonus's
// tap opens its offer and its claimed reward flies to the top bar the same way.
#include "app/audio/audio_ctr.hpp"
#include "app/feedback/ob_flys_ctr.hpp"
#include "app/popups/p_fly_stickman_ctr.hpp"
#include "app/shell/g_ctr.hpp"
#include "app/shell/game.hpp"
#include "battle/battle_events.hpp"
#include "battle/main_games_ctr.hpp"
#include "progression/progression_events.hpp"

namespace lanehold {

void Game::WireBattle() {
  BattleEvents& events = *BattleEvents::ins;
  wiring_.push_back(
      events.sound.Subscribe([](SoundId sound, float volume) { AudioCtr::Plays(sound, volume); }));
  wiring_.push_back(events.drop.Subscribe([](Currency currency, double quantity, Vector3 from) {
    if (currency == Currency::Gem) {
      GCtr::SetCreateGemsOnScreen(false, quantity, from, {}, false, OrderLayerType::CreateFromChar);
    } else {
      GCtr::SetCreateGoldsOnScreen(false, quantity, from, {}, false,
                                   OrderLayerType::CreateFromChar);
    }
  }));
  // The flying bonus.
  wiring_.push_back(events.flyerTapped.Subscribe([](Currency currency, double value) {
    AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
    PFlyStickmanCtr::Show(true, currency == Currency::Gem ? IconId::Gem : IconId::Gold, value);
  }));
  wiring_.push_back(events.flyerClaimed.Subscribe([](Currency currency, double value,
                                                     Vector3 from) {
    if (currency == Currency::Gem) {
      GCtr::SetCreateGemsOnScreen(true, value, from, {}, true, OrderLayerType::CreateFromPopup);
    } else {
      GCtr::SetCreateGoldsOnScreen(true, value, from, {}, true, OrderLayerType::CreateFromPopup);
    }
  }));
  // A prestige: the pickups of the old run go with it.
  wiring_.push_back(progressionEvents_.runReset.Subscribe([] { obFlysCtr::ClearRun(); }));
}

}  // namespace lanehold
