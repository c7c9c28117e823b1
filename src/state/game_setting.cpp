/*
 * Player settings that change their own field first, then notify through DTCtr, so the hooks see
 * the new value.
 */
#include "state/game_setting.hpp"

#include "state/dt_ctr.hpp"

void GAME_SETTING::SetOnOffMusic() {
  const bool wasOn = IsOnMusic;
  IsOnMusic = !IsOnMusic;
  // The old "on" state equals the new "mute" state: switching music off passes true.
  DTCtr::NotifySetMute(wasOn);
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

// Stops at both ends without wrapping: with 3 languages, a right step from 2 stays at 2. Both
// hooks run even then.
void GAME_SETTING::SetChangeLocalization(bool isArrowLeft) {
  if (isArrowLeft) {
    if (IdLanguage > 0) --IdLanguage;
  } else if (IdLanguage < DTCtr::LanguageCount() - 1) {
    ++IdLanguage;
  }
  DTCtr::NotifyApplyLanguage();
  DTCtr::NotifySaveSetting();
}
