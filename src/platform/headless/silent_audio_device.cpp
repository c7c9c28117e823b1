/*
 * Keeps clips and player state in memory and records starts instead of making sound. A clip's
 * handle is its index in clips_, which only grows, so handles stay valid for the device's life.
 * The players accept only handles that Known finds in range.
 */
#include "platform/headless/silent_audio_device.hpp"

#include <algorithm>

namespace lanehold {

AudioClipId SilentAudioDevice::RegisterClip(std::span<const int16_t> samples, int channels) {
  if (!IsValidClipData(samples, channels)) return kNoClip;
  clips_.push_back(Clip{std::vector<int16_t>(samples.begin(), samples.end()), channels});
  return static_cast<AudioClipId>(clips_.size() - 1);
}

void SilentAudioDevice::SetMusicClip(AudioClipId clip) {
  musicClip_ = Known(clip) ? clip : kNoClip;
}

void SilentAudioDevice::PlayMusic() {
  if (musicClip_ == kNoClip) return;
  // Remembered apart from musicClip_, so a later SetMusicClip does not change which clip is
  // reported as playing.
  playingMusic_ = musicClip_;
  musicPlaying_ = true;
  ++musicStarts_;
}

void SilentAudioDevice::StopMusic() {
  musicPlaying_ = false;
  playingMusic_ = kNoClip;
}

void SilentAudioDevice::PlayEffect(AudioClipId clip, float volume) {
  if (!Known(clip)) return;
  // Reserving the full record once means later pushes never reallocate. Past kRecordedEffects only
  // the per-clip counts go on.
  if (effects_.capacity() < kRecordedEffects) effects_.reserve(kRecordedEffects);
  if (effects_.size() < kRecordedEffects)
    effects_.push_back(EffectPlay{clip, std::clamp(volume, 0.0f, 1.0f)});
  if (effectCounts_.size() < clips_.size()) effectCounts_.resize(clips_.size(), 0);
  ++effectCounts_[static_cast<size_t>(clip)];
}

void SilentAudioDevice::SetWalkClip(AudioClipId clip) {
  walkClip_ = Known(clip) ? clip : kNoClip;
  // Clearing the walk clip also stops the walk, whereas clearing the music clip leaves the music
  // playing.
  if (walkClip_ == kNoClip) walkPlaying_ = false;
}

void SilentAudioDevice::PlayWalk() {
  if (walkClip_ == kNoClip) return;
  walkPlaying_ = true;
  ++walkStarts_;
}

std::span<const int16_t> SilentAudioDevice::ClipSamples(AudioClipId clip) const {
  if (!Known(clip)) return {};
  return clips_[static_cast<size_t>(clip)].samples;
}

int SilentAudioDevice::ClipChannels(AudioClipId clip) const {
  return Known(clip) ? clips_[static_cast<size_t>(clip)].channels : 0;
}

int SilentAudioDevice::EffectCount(AudioClipId clip) const {
  // The counts grow only in PlayEffect, so a registered clip may still lie past their end; it has
  // 0 starts.
  if (clip < 0 || static_cast<size_t>(clip) >= effectCounts_.size()) return 0;
  return effectCounts_[static_cast<size_t>(clip)];
}

}  // namespace lanehold
