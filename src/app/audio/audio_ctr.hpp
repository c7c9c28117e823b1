#pragma once

#include <map>
#include <vector>

#include "platform/audio_device.hpp"
#include "progression/sound_ids.hpp"

namespace lanehold {

// Plays the background music and the sound effects through an audio device, honours the
// settings' music and sound switches, and limits how often the busiest battle sounds stack.
// Registers itself as AudioCtr::ins; the static operations act on that instance and do
// nothing while none is registered.
class AudioCtr {
 public:
  // Clips registered with the device.
  struct Clips {
    // Music track m at index m - 1.
    std::vector<lanehold::AudioClipId> bgrm;
    // Sound s at index s.
    std::vector<lanehold::AudioClipId> SD;
    // Looped by the walk player.
    lanehold::AudioClipId walk = lanehold::kNoClip;
  };

  // Counters of the limited sounds and the first decay step.
  static constexpr int kMaxStack = 3;
  static constexpr float kFirstDecayDelay = 0.2f;
  static constexpr float kDecayPeriod = 0.5f;

  AudioCtr(lanehold::AudioDevice& device, Clips clips);
  ~AudioCtr();
  AudioCtr(const AudioCtr&) = delete;
  AudioCtr& operator=(const AudioCtr&) = delete;

  static AudioCtr* ins;

  // Remembers the track and, with music on, restarts the music player on it (none stops it).
  static void PlayBgrMusic(MusicId nameMusic);
  // Plays a sound once at volume vl when sound is on and the stacking limit allows it.
  static void Plays(SoundId nameSound, float vl);
  // Starts or stops the looping walk sound.
  static void PlayWalk(bool isPlay);
  // Mutes the music, or un-mutes it (restarting the remembered track if nothing plays).
  static void SetMute(bool isMute);
  // The button's sound, then a light vibration (with sound off too).
  static void PlaySoundButton(SOUND_BUTTON_TYPE tp);
  // True for a sound outside the limited set; a limited one is allowed below kMaxStack
  // starts and counts the start.
  static bool CheckIsCanPlaySound(SoundId nameSound);

  // Per-frame decay of the stacking counters, in game time (0 while paused).
  void Update(float gameDeltaTime);

  MusicId GetNameMusic() const { return _nameMusic; }
  float GetTimeDelay() const { return _timeDelay; }
  // The stacking counter of a limited sound; 0 for any other.
  int GetCount(SoundId nameSound) const;
  const std::vector<SoundId>& GetLimitedSounds() const { return _listTemp; }

 private:
  lanehold::AudioClipId SoundClip(SoundId nameSound) const;
  lanehold::AudioClipId MusicClip(MusicId nameMusic) const;

  // The three players of the device: music, effects and walk.
  lanehold::AudioDevice& AS_;
  Clips clips_;
  // The music last requested.
  MusicId _nameMusic = MusicId::none;
  // Time to the next decay step.
  float _timeDelay = kFirstDecayDelay;
  std::map<SoundId, int> _nCount;
  // The keys of _nCount, in a fixed order.
  std::vector<SoundId> _listTemp;
  bool _checkTemp = false;
};

}  // namespace lanehold
