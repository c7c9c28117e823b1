#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio_device.hpp"

struct Mix_Chunk;

namespace lanehold {

// The audio device over SDL_mixer. Clips become chunks converted once to the device's
// format; the music loops on mixer channel 0, the walk sound on channel 1, and effects take
// any other free channel (the oldest effect gives way when all are busy). The mixer is a
// process-wide resource, so only one device may be open at a time.
class SdlAudioDevice final : public AudioDevice {
 public:
  // Opens the default output (SDL_AUDIODRIVER picks the driver). On failure returns null and
  // puts the reason into *error; the caller then plays through a silent device.
  static std::unique_ptr<SdlAudioDevice> Open(std::string* error);
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  AudioClipId RegisterClip(std::span<const int16_t> samples, int channels) override;

  void SetMusicClip(AudioClipId clip) override;
  void PlayMusic() override;
  void StopMusic() override;
  bool IsMusicPlaying() const override;
  void SetMusicMute(bool isMute) override;
  bool IsMusicMuted() const override { return musicMuted_; }

  void PlayEffect(AudioClipId clip, float volume) override;

  void SetWalkClip(AudioClipId clip) override;
  void PlayWalk() override;
  void StopWalk() override;
  bool IsWalkPlaying() const override;

  // Effects sounding right now (at most the number of effect channels).
  int PlayingEffects() const;
  // The format the device opened with, for diagnostics.
  int DeviceFrequency() const { return frequency_; }
  int DeviceChannels() const { return channels_; }

 private:
  SdlAudioDevice() = default;
  Mix_Chunk* Chunk(AudioClipId clip) const;
  // An effect channel that is not playing, else the one whose effect started first.
  int FreeEffectChannel();

  struct Clip {
    // Converted samples; the chunk points into them.
    std::vector<uint8_t> data;
    Mix_Chunk* chunk = nullptr;
  };
  std::vector<Clip> clips_;
  AudioClipId musicClip_ = kNoClip;
  AudioClipId walkClip_ = kNoClip;
  bool musicMuted_ = false;
  int frequency_ = 0;
  uint16_t format_ = 0;
  int channels_ = 0;
  // Start order of the effect channels, to pick the oldest when all are busy.
  std::vector<uint64_t> effectStartedAt_;
  uint64_t effectStarts_ = 0;
  bool opened_ = false;
};

}  // namespace lanehold
