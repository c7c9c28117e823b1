#pragma once

#include <cstdint>
#include <span>

namespace lanehold {

// Every clip the game hands to a device is 16-bit PCM at this rate.
inline constexpr int kAudioSampleRate = 44100;

// Handle of a clip registered with a device; kNoClip when registration was refused.
using AudioClipId = int;
inline constexpr AudioClipId kNoClip = -1;

// The sound output the game needs: clips from PCM in memory and three players.
// - music: one clip at a time, looping, with a mute that keeps it running silently;
// - effects: a clip once at a volume, overlapping the earlier ones;
// - walk: one clip looping while the squad marches.
// Operations on a clip the device does not know are ignored.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Copies interleaved samples (channels 1 or 2) and returns a handle, or kNoClip for an
  // empty buffer, a channel count other than 1 or 2, or a length that is not a whole number
  // of frames.
  virtual AudioClipId RegisterClip(std::span<const int16_t> samples, int channels) = 0;

  // The clip the music player plays; kNoClip clears it. Does not start or stop anything.
  virtual void SetMusicClip(AudioClipId clip) = 0;
  // Starts the music clip from its beginning, looping; nothing without a clip.
  virtual void PlayMusic() = 0;
  virtual void StopMusic() = 0;
  virtual bool IsMusicPlaying() const = 0;
  // A muted music player keeps playing at volume 0.
  virtual void SetMusicMute(bool isMute) = 0;
  virtual bool IsMusicMuted() const = 0;

  // Plays the clip once at volume (clamped to 0..1) alongside any that already play.
  virtual void PlayEffect(AudioClipId clip, float volume) = 0;

  // The clip the walk player loops; kNoClip clears it.
  virtual void SetWalkClip(AudioClipId clip) = 0;
  virtual void PlayWalk() = 0;
  virtual void StopWalk() = 0;
  virtual bool IsWalkPlaying() const = 0;
};

// True when a buffer may be registered as a clip.
inline bool IsValidClipData(std::span<const int16_t> samples, int channels) {
  return (channels == 1 || channels == 2) && !samples.empty() &&
         samples.size() % static_cast<size_t>(channels) == 0;
}

}  // namespace lanehold
