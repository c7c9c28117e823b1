#include "platform/sdl/sdl_audio_device.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lanehold {

namespace {

constexpr int kMusicChannel = 0;
constexpr int kWalkChannel = 1;
constexpr int kFirstEffectChannel = 2;
constexpr int kChannelCount = 16;
constexpr int kChunkFrames = 1024;

// Only one device may own the mixer.
bool deviceOpen = false;

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string* error) {
  auto fail = [error](std::string message) -> std::unique_ptr<SdlAudioDevice> {
    if (error != nullptr) *error = std::move(message);
    return nullptr;
  };
  if (deviceOpen) return fail("an audio device is already open");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return fail(std::string("cannot start SDL audio: ") + SDL_GetError());
  }
  // Mixed in mono, as every clip the game makes is: the clips are kept as they come instead
  // of as stereo copies twice their size, and SDL spreads the mix over the speakers.
  if (Mix_OpenAudio(kAudioSampleRate, AUDIO_S16SYS, 1, kChunkFrames) != 0) {
    std::string message = std::string("cannot open the audio output: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail(std::move(message));
  }
  std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
  device->opened_ = true;
  deviceOpen = true;
  // The device may have granted another rate or layout; clips are converted to it.
  Mix_QuerySpec(&device->frequency_, &device->format_, &device->channels_);
  Mix_AllocateChannels(kChannelCount);
  // Keep the music and walk channels out of automatic channel picking.
  Mix_ReserveChannels(kFirstEffectChannel);
  device->effectStartedAt_.assign(kChannelCount, 0);
  return device;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (!opened_) return;
  Mix_HaltChannel(-1);
  // Chunks go before the mixer closes; their sample buffers after, with the clips.
  for (Clip& clip : clips_) {
    Mix_FreeChunk(clip.chunk);
    clip.chunk = nullptr;
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  deviceOpen = false;
}

AudioClipId SdlAudioDevice::RegisterClip(std::span<const int16_t> samples, int channels) {
  if (!IsValidClipData(samples, channels)) return kNoClip;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(channels), kAudioSampleRate, format_,
                        static_cast<Uint8>(channels_), frequency_) < 0) {
    return kNoClip;
  }
  const size_t bytes = samples.size() * sizeof(int16_t);
  Clip clip;
  clip.data.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(clip.data.data(), samples.data(), bytes);
  cvt.buf = clip.data.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed != 0) {
    if (SDL_ConvertAudio(&cvt) != 0) return kNoClip;
    clip.data.resize(static_cast<size_t>(cvt.len_cvt));
  } else {
    clip.data.resize(bytes);
  }
  if (clip.data.empty()) return kNoClip;
  clip.chunk = Mix_QuickLoad_RAW(clip.data.data(), static_cast<Uint32>(clip.data.size()));
  if (clip.chunk == nullptr) return kNoClip;
  // The chunk points into clip.data; moving the vector keeps its buffer where it is.
  clips_.push_back(std::move(clip));
  return static_cast<AudioClipId>(clips_.size() - 1);
}

Mix_Chunk* SdlAudioDevice::Chunk(AudioClipId clip) const {
  if (clip < 0 || clip >= static_cast<AudioClipId>(clips_.size())) return nullptr;
  return clips_[static_cast<size_t>(clip)].chunk;
}

void SdlAudioDevice::SetMusicClip(AudioClipId clip) {
  musicClip_ = Chunk(clip) != nullptr ? clip : kNoClip;
}

void SdlAudioDevice::PlayMusic() {
  Mix_Chunk* chunk = Chunk(musicClip_);
  if (chunk == nullptr) return;
  Mix_HaltChannel(kMusicChannel);
  Mix_Volume(kMusicChannel, musicMuted_ ? 0 : MIX_MAX_VOLUME);
  Mix_PlayChannel(kMusicChannel, chunk, -1);
}

void SdlAudioDevice::StopMusic() {
  Mix_HaltChannel(kMusicChannel);
}

bool SdlAudioDevice::IsMusicPlaying() const {
  return Mix_Playing(kMusicChannel) != 0;
}

void SdlAudioDevice::SetMusicMute(bool isMute) {
  musicMuted_ = isMute;
  Mix_Volume(kMusicChannel, isMute ? 0 : MIX_MAX_VOLUME);
}

int SdlAudioDevice::FreeEffectChannel() {
  int oldest = kFirstEffectChannel;
  for (int ch = kFirstEffectChannel; ch < kChannelCount; ++ch) {
    if (Mix_Playing(ch) == 0) return ch;
    if (effectStartedAt_[static_cast<size_t>(ch)] < effectStartedAt_[static_cast<size_t>(oldest)]) {
      oldest = ch;
    }
  }
  Mix_HaltChannel(oldest);
  return oldest;
}

void SdlAudioDevice::PlayEffect(AudioClipId clip, float volume) {
  Mix_Chunk* chunk = Chunk(clip);
  if (chunk == nullptr) return;
  const int ch = FreeEffectChannel();
  // The volume is set before the channel starts, so no buffer mixes at a stale level.
  const float v = std::clamp(volume, 0.0f, 1.0f);
  Mix_Volume(ch, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
  if (Mix_PlayChannel(ch, chunk, 0) == ch) {
    effectStartedAt_[static_cast<size_t>(ch)] = ++effectStarts_;
  }
}

int SdlAudioDevice::PlayingEffects() const {
  int n = 0;
  for (int ch = kFirstEffectChannel; ch < kChannelCount; ++ch) n += Mix_Playing(ch) != 0 ? 1 : 0;
  return n;
}

void SdlAudioDevice::SetWalkClip(AudioClipId clip) {
  walkClip_ = Chunk(clip) != nullptr ? clip : kNoClip;
  if (walkClip_ == kNoClip) Mix_HaltChannel(kWalkChannel);
}

void SdlAudioDevice::PlayWalk() {
  Mix_Chunk* chunk = Chunk(walkClip_);
  if (chunk == nullptr) return;
  Mix_HaltChannel(kWalkChannel);
  Mix_PlayChannel(kWalkChannel, chunk, -1);
}

void SdlAudioDevice::StopWalk() {
  Mix_HaltChannel(kWalkChannel);
}

bool SdlAudioDevice::IsWalkPlaying() const {
  return Mix_Playing(kWalkChannel) != 0;
}

}  // namespace lanehold
