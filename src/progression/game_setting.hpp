#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "state/json_fields.hpp"

namespace lanehold {

// The player's backend identity.
class GS_USER_PROFILE {
 public:
  // Taken from the first successful login.
  std::string PlayerId;
  int64_t Tick_dateStartGame = 0;
  // The configuration version last downloaded.
  int VerCheckConfig = 0;

  void SetPlayerId(std::string strId) { PlayerId = std::move(strId); }
  void SetVerCheckConfig(int ver) { VerCheckConfig = ver; }

  LH_JSON_FIELDS(GS_USER_PROFILE, PlayerId, Tick_dateStartGame, VerCheckConfig)
};

// Device preferences. Every change is saved at once.
//
// The settings file is read leniently (json::Misfit::Lenient), member by member: a member of
// the wrong type keeps its default, a number its field cannot hold gets the nearest value, an
// unknown member is dropped, each with a warning naming it, and every other member is read as
// stored. So a damaged switch costs that switch only, never the player id or the other
// settings.
class GAME_SETTING {
 public:
  GS_USER_PROFILE GS_UserProfile;
  bool IsOnMusic = true;
  bool IsOnSound = true;
  bool IsOnVibrate = true;
  // Index of the current language column.
  int IdLanguage = 0;
  // The app version for which the change log was last shown.
  std::string VerUpdate;

  // Flips the music and mutes or un-mutes the audio to match.
  void SetOnOffMusic();
  void SetOnOffSound();
  void SetOnOffVibrate();
  // Steps the language without wrapping around, then applies it; both steps run even at
  // either end of the list. An index outside the list (a settings file from a build with
  // more languages) is first brought to its nearest end.
  void SetChangeLocalization(bool isArrowLeft);

  LH_JSON_FIELDS(GAME_SETTING, GS_UserProfile, IsOnMusic, IsOnSound, IsOnVibrate, IdLanguage,
                 VerUpdate)
};

}  // namespace lanehold
