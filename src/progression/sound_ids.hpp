#pragma once

namespace lanehold {

// Background music tracks; the clip of track m sits at index m - 1.
enum class MusicId : int { none = 0, BgrHome = 1, BgrPlaybattle = 2 };

// Sound effects; the clip of sound s sits at index s.
enum class SoundId : int {
  click = 0,
  startBattle = 1,
  counting = 2,
  skillKnight = 3,
  heroAtk = 4,
  sword1 = 5,
  sword2 = 6,
  giaoChoc = 7,
  trungTen = 8,
  banCung = 9,
  lose = 10,
  win = 11,
  mageShoot = 12,
  hitTheSpell = 13,
  btUpgrade = 14,
  btBuy = 15,
  heroLevelUp = 16,
  recoverHealth = 17,
  goldReward = 18,
  dropCoinGold = 19,
};

inline constexpr int kSoundCount = 20;
inline constexpr int kMusicCount = 2;

// Which sound a button press makes.
enum class SOUND_BUTTON_TYPE : int { Normal = 0, Upgrade = 1, Buy = 2 };

}  // namespace lanehold
