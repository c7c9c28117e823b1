#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio_device.hpp"

namespace lanehold {

// An audio device that plays nothing and remembers what it was asked to play: the fallback
// when no sound card opens, and the device of tests and headless runs.
class SilentAudioDevice final : public AudioDevice {
 public:
  struct EffectPlay {
    AudioClipId clip;
    float volume;
  };

  AudioClipId RegisterClip(std::span<const int16_t> samples, int channels) override;

  void SetMusicClip(AudioClipId clip) override;
  void PlayMusic() override;
  void StopMusic() override;
  bool IsMusicPlaying() const override { return musicPlaying_; }
  void SetMusicMute(bool isMute) override { musicMuted_ = isMute; }
  bool IsMusicMuted() const override { return musicMuted_; }

  void PlayEffect(AudioClipId clip, float volume) override;

  void SetWalkClip(AudioClipId clip) override;
  void PlayWalk() override;
  void StopWalk() override { walkPlaying_ = false; }
  bool IsWalkPlaying() const override { return walkPlaying_; }

  // --- What was played ---
  int ClipCount() const { return static_cast<int>(clips_.size()); }
  // Samples and channel count of a registered clip (empty for an unknown one).
  std::span<const int16_t> ClipSamples(AudioClipId clip) const;
  int ClipChannels(AudioClipId clip) const;

  // The first effects started since the last clear, in order (at most kRecordedEffects, so
  // that hours of headless play neither grow memory nor allocate per frame), and how many
  // times one clip was started in all.
  static constexpr size_t kRecordedEffects = 4096;
  const std::vector<EffectPlay>& Effects() const { return effects_; }
  int EffectCount(AudioClipId clip) const;
  void ClearEffects() {
    effects_.clear();
    effectCounts_.assign(effectCounts_.size(), 0);
  }

  AudioClipId MusicClip() const { return musicClip_; }
  // The clip the music player is actually playing (kNoClip when stopped).
  AudioClipId PlayingMusicClip() const { return musicPlaying_ ? playingMusic_ : kNoClip; }
  // Times the music was started from its beginning.
  int MusicStarts() const { return musicStarts_; }
  int WalkStarts() const { return walkStarts_; }

 private:
  bool Known(AudioClipId clip) const {
    return clip >= 0 && clip < static_cast<AudioClipId>(clips_.size());
  }

  struct Clip {
    std::vector<int16_t> samples;
    int channels;
  };
  std::vector<Clip> clips_;
  std::vector<EffectPlay> effects_;
  // By clip.
  std::vector<int> effectCounts_;
  AudioClipId musicClip_ = kNoClip;
  AudioClipId playingMusic_ = kNoClip;
  bool musicPlaying_ = false;
  bool musicMuted_ = false;
  int musicStarts_ = 0;
  AudioClipId walkClip_ = kNoClip;
  bool walkPlaying_ = false;
  int walkStarts_ = 0;
};

}  // namespace lanehold
