/*
 * Turns requests for music, effects and the walk loop into calls on one audio device, filtered by
 * the player's settings. The static operations reach the device through the registered instance,
 * so one has to be constructed first. An effect passes the sound switch, then its stacking
 * counter, then the clip lookup. Starts raise the counters and Update lowers them, so without
 * Update a limited sound stops after three starts. The remembered track lets SetMute start music
 * that was requested while the switch was off.
 */
#include "app/audio/audio_ctr.hpp"

#include <utility>

#include "progression/dt_ctr.hpp"
#include "util/f_script.hpp"

namespace lanehold {

AudioCtr* AudioCtr::ins = nullptr;

namespace {

// Without a data controller the settings' defaults (both switches on) apply.
bool IsOnMusic() {
  return DTCtr::ins == nullptr || DTCtr::GS().IsOnMusic;
}
bool IsOnSound() {
  return DTCtr::ins == nullptr || DTCtr::GS().IsOnSound;
}

}  // namespace

AudioCtr::AudioCtr(lanehold::AudioDevice& device, Clips clips)
    : AS_(device), clips_(std::move(clips)), _listTemp{SoundId::sword1,    SoundId::sword2,
                                                       SoundId::giaoChoc,  SoundId::hitTheSpell,
                                                       SoundId::mageShoot, SoundId::trungTen} {
  // Creating the entries here is what marks these sounds as limited: CheckIsCanPlaySound lets
  // through whatever has no entry.
  for (SoundId s : _listTemp) _nCount[s] = 0;
  AS_.SetWalkClip(clips_.walk);
  ins = this;
}

AudioCtr::~AudioCtr() {
  // If a later instance has registered itself, destroying this one leaves that registration in
  // place.
  if (ins == this) ins = nullptr;
}

lanehold::AudioClipId AudioCtr::SoundClip(SoundId nameSound) const {
  const int i = static_cast<int>(nameSound);
  if (i < 0 || i >= static_cast<int>(clips_.SD.size())) return lanehold::kNoClip;
  return clips_.SD[static_cast<size_t>(i)];
}

lanehold::AudioClipId AudioCtr::MusicClip(MusicId nameMusic) const {
  // Track numbers start at 1, so track 1 reads index 0, and a value of 0 gives -1 and yields
  // kNoClip.
  const int i = static_cast<int>(nameMusic) - 1;
  if (i < 0 || i >= static_cast<int>(clips_.bgrm.size())) return lanehold::kNoClip;
  return clips_.bgrm[static_cast<size_t>(i)];
}

void AudioCtr::PlayBgrMusic(MusicId nameMusic) {
  if (ins == nullptr) return;
  // Stored before the switch is tested, so a track requested with music off can be started later
  // by SetMute(false).
  ins->_nameMusic = nameMusic;
  if (!IsOnMusic()) return;
  lanehold::AudioDevice& music = ins->AS_;
  if (nameMusic == MusicId::none) {
    music.StopMusic();
    return;
  }
  const lanehold::AudioClipId clip = ins->MusicClip(nameMusic);
  // A track without a clip leaves the player as it is.
  if (clip == lanehold::kNoClip) return;
  music.SetMusicClip(clip);
  music.StopMusic();
  music.PlayMusic();
  music.SetMusicMute(false);
}

void AudioCtr::SetMute(bool isMute) {
  if (ins == nullptr) return;
  lanehold::AudioDevice& music = ins->AS_;
  if (isMute) {
    music.SetMusicMute(true);
    return;
  }
  // Un-muting respects the music switch, whereas muting above works whatever its state.
  if (!IsOnMusic()) return;
  if (!music.IsMusicPlaying()) {
    PlayBgrMusic(ins->_nameMusic);
  } else {
    music.SetMusicMute(false);
  }
}

bool AudioCtr::CheckIsCanPlaySound(SoundId nameSound) {
  if (ins == nullptr) return false;
  auto it = ins->_nCount.find(nameSound);
  if (it == ins->_nCount.end()) {
    // A sound without an entry is allowed and gets none, so it stays unlimited.
    ins->_checkTemp = true;
  } else if (it->second < kMaxStack) {
    // With a limit of 3, a fourth start before any decay is refused. One decay step brings the
    // counter to 2 and frees one start.
    ++it->second;
    ins->_checkTemp = true;
  } else {
    ins->_checkTemp = false;
  }
  return ins->_checkTemp;
}

void AudioCtr::Plays(SoundId nameSound, float vl) {
  if (ins == nullptr) return;
  // Sound off is checked first, so a silenced sound does not use up a start.
  if (!IsOnSound() || !CheckIsCanPlaySound(nameSound)) return;
  ins->AS_.PlayEffect(ins->SoundClip(nameSound), vl);
}

void AudioCtr::PlayWalk(bool isPlay) {
  if (ins == nullptr) return;
  lanehold::AudioDevice& walk = ins->AS_;
  if (isPlay) {
    if (IsOnSound() && !walk.IsWalkPlaying()) walk.PlayWalk();
  } else if (walk.IsWalkPlaying()) {
    // Stopping is allowed with sound off too: a loop started before the switch must not run
    // on until sound comes back.
    walk.StopWalk();
  }
}

void AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE tp) {
  switch (tp) {
    case SOUND_BUTTON_TYPE::Buy:
      Plays(SoundId::btBuy, 1.0f);
      break;
    case SOUND_BUTTON_TYPE::Upgrade:
      Plays(SoundId::btUpgrade, 1.0f);
      break;
    case SOUND_BUTTON_TYPE::Normal:
    default:
      Plays(SoundId::click, 1.0f);
      break;
  }
  FScript::CallVibrate(0, 1);
}

void AudioCtr::Update(float gameDeltaTime) {
  _timeDelay -= gameDeltaTime;
  // A delta of 0 leaves the positive delay as it is, so the counters hold still during a pause.
  if (_timeDelay > 0) return;
  for (SoundId s : _listTemp) {
    int& n = _nCount[s];
    if (n > 0) --n;
  }
  // The delay is set anew, not added to, so a long frame lowers each counter by one step at most
  // and its surplus time is dropped.
  _timeDelay = kDecayPeriod;
}

int AudioCtr::GetCount(SoundId nameSound) const {
  auto it = _nCount.find(nameSound);
  return it == _nCount.end() ? 0 : it->second;
}

}  // namespace lanehold
