#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/audio/audio_ctr.hpp"
#include "platform/audio_device.hpp"
#include "progression/sound_ids.hpp"

namespace lanehold {

// The game's sounds, synthesized at start so that no recorded audio ships with it: the
// effects of SoundId, the two music loops of MusicId and the walking loop. Everything is
// mono 16-bit PCM at lanehold::kAudioSampleRate and the same on every run.
class SoundBank {
 public:
  struct Pcm {
    std::vector<int16_t> samples;
    int channels = 1;
  };

  // Effects peak at about -6 dBFS, the music and the walk loop lower so effects stay on top.
  static constexpr float kEffectPeak = 0.5f;
  static constexpr float kMusicPeak = 0.3f;

  static SoundBank Synthesize();

  const Pcm& Sound(SoundId id) const;
  // Empty for MusicId::none.
  const Pcm& Music(MusicId id) const;
  const Pcm& Walk() const { return walk_; }

  // Registers every clip with the device, in the layout AudioCtr expects.
  AudioCtr::Clips Register(lanehold::AudioDevice& device) const;

 private:
  std::array<Pcm, kSoundCount> sounds_;
  std::array<Pcm, kMusicCount> music_;
  Pcm walk_;
};

}  // namespace lanehold
