/*
 * Flips the music, sound and vibration switches and steps the language index. Each setter changes
 * its field first and asks for the save last, so the saved state holds the new value.
 */
#include "progression/game_setting.hpp"

#include <algorithm>

#include "progression/dt_ctr.hpp"
#include "progression/progression_events.hpp"

namespace lanehold {

void GAME_SETTING::SetOnOffMusic() {
  // The event takes the mute state, which equals the old switch: music that was on is now muted.
  const bool wasOn = IsOnMusic;
  IsOnMusic = !IsOnMusic;
  lanehold::ProgressionEvents::MuteChanged(wasOn);
  DTCtr::NotifySaveSetting();
}

void GAME_SETTING::SetOnOffSound() {
  IsOnSound = !IsOnSound;
  DTCtr::NotifySaveSetting();
}

void GAME_SETTING::SetOnOffVibrate() {
  IsOnVibrate = !IsOnVibrate;
  DTCtr::NotifySaveSetting();
}

void GAME_SETTING::SetChangeLocalization(bool isArrowLeft) {
  IdLanguage = std::clamp(IdLanguage, 0, DTCtr::LanguageCount() - 1);
  if (isArrowLeft) {
    if (IdLanguage > 0) --IdLanguage;
  } else if (IdLanguage < DTCtr::LanguageCount() - 1) {
    ++IdLanguage;
  }
  lanehold::ProgressionEvents::LanguageChanged();
  DTCtr::NotifySaveSetting();
}

}  // namespace lanehold
