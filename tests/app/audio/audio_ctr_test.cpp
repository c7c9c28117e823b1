/*
 * Checks the audio controller against a silent device that records effects, music and the walk
 * loop instead of sounding them. The fixture registers tiny clips, builds the controller on them
 * and then drives it mostly through its static calls, which act on the registered instance. Time
 * moves only when a test calls Frames, so the decay of the sound counters can be probed frame by
 * frame. Settings are changed directly for sound, while the music switch travels through an event
 * that a test must first subscribe to.
 */
#include "app/audio/audio_ctr.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/engine.hpp"
#include "platform/haptics.hpp"
#include "platform/headless/fixed_reachability.hpp"
#include "platform/headless/manual_device_clock.hpp"
#include "platform/headless/recording_haptics.hpp"
#include "platform/headless/silent_audio_device.hpp"
#include "platform/reachability.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/progression_events.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

using lanehold::AudioClipId;
using lanehold::SilentAudioDevice;

constexpr float kFrame = 1.0f / 60.0f;

class AudioCtrTest : public ::testing::Test {
 protected:
  // The clips have to be registered before the controller is built, since it is constructed from
  // their ids. A copy stays in the fixture so that the tests can translate a sound or music id
  // into the clip the device reports.
  void SetUp() override {
    // One tiny distinct clip per track and sound; the device only needs to tell them apart.
    AudioCtr::Clips clips;
    // Raised by one per clip, so no two clips hold the same samples: the first is 0, 1, 0 and the
    // second 0, 2, 0.
    int16_t tag = 1;
    auto reg = [&] {
      const std::vector<int16_t> pcm{0, tag++, 0};
      return device.RegisterClip(pcm, 1);
    };
    for (int m = 0; m < kMusicCount; ++m) clips.bgrm.push_back(reg());
    for (int s = 0; s < kSoundCount; ++s) clips.SD.push_back(reg());
    clips.walk = reg();
    this->clips = clips;
    audio = std::make_unique<AudioCtr>(device, clips);
  }

  AudioClipId Clip(SoundId s) const { return clips.SD[static_cast<size_t>(s)]; }
  // Music ids are one ahead of their place in the vector, so the track with id 1 sits at index 0.
  // Sounds have no such shift.
  AudioClipId Clip(MusicId m) const { return clips.bgrm[static_cast<size_t>(m) - 1]; }
  int Played(SoundId s) const { return device.EffectCount(Clip(s)); }
  // The settings' music switch reaches the audio as the Game wires it; the subscription ends
  // with the test.
  Subscription WireTheMusicSwitch() {
    // The event hub has to be the registered one before the settings are switched. The caller must
    // keep the returned Subscription in a named variable, or the link ends at once.
    ProgressionEvents::ins = &events;
    return events.muteChanged.Subscribe([](bool isMute) { AudioCtr::SetMute(isMute); });
  }
  void TearDown() override {
    // Clears the pointer only if it is this fixture's own hub, which is about to be destroyed;
    // otherwise the next test could find a dangling instance.
    if (ProgressionEvents::ins == &events) ProgressionEvents::ins = nullptr;
  }
  // A dt of zero stands for paused frames: updates still run, but no game time passes.
  void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) audio->Update(dt);
  }

  DTCtr dt;
  ProgressionEvents events;
  // Members are destroyed in reverse order, so the controller goes before the device it was built
  // on. Keep the device declared above it.
  SilentAudioDevice device;
  AudioCtr::Clips clips;
  std::unique_ptr<AudioCtr> audio;
};

// Resetting the pointer destroys the controller, which must also withdraw itself from
// AudioCtr::ins. The calls that follow then have to do nothing, and the query has to answer false.
TEST_F(AudioCtrTest, RegistersAsInstanceAndStaticCallsAreSafeWithoutOne) {
  EXPECT_EQ(AudioCtr::ins, audio.get());
  audio.reset();
  EXPECT_EQ(AudioCtr::ins, nullptr);
  AudioCtr::Plays(SoundId::click, 1.0f);
  AudioCtr::PlayBgrMusic(MusicId::BgrHome);
  AudioCtr::SetMute(false);
  AudioCtr::PlayWalk(true);
  EXPECT_FALSE(AudioCtr::CheckIsCanPlaySound(SoundId::click));
  EXPECT_TRUE(device.Effects().empty());
  EXPECT_FALSE(device.IsMusicPlaying());
  EXPECT_FALSE(device.IsWalkPlaying());
}

// Probes just before and just after each decay. The first is due at 0.2 s, which is 12 frames, and
// the second 0.5 s later at 0.7 s, which is 42 frames; the checks fall at 11 and 13 frames, then
// at 41 and 43.
TEST_F(AudioCtrTest, LimitedSoundStacksThreeTimesAndRegainsOneStartPerDecay) {
  for (int i = 0; i < 4; ++i) AudioCtr::Plays(SoundId::sword1, 0.5f);
  EXPECT_EQ(Played(SoundId::sword1), 3);
  EXPECT_EQ(audio->GetCount(SoundId::sword1), 3);

  // The first decay comes 0.2 s after start.
  Frames(11);  // 0.183 s
  AudioCtr::Plays(SoundId::sword1, 0.5f);
  EXPECT_EQ(Played(SoundId::sword1), 3);
  Frames(2);  // 0.217 s
  // The decay frees one place, so the count drops from 3 to 2: the first of these two calls fills
  // it again and the second is refused, giving 4 plays in total.
  AudioCtr::Plays(SoundId::sword1, 0.5f);
  AudioCtr::Plays(SoundId::sword1, 0.5f);
  EXPECT_EQ(Played(SoundId::sword1), 4);

  // Then one more start every 0.5 s of game time.
  Frames(28);  // 0.467 s after the first decay
  AudioCtr::Plays(SoundId::sword1, 0.5f);
  EXPECT_EQ(Played(SoundId::sword1), 4);
  Frames(2);  // 0.5 s
  AudioCtr::Plays(SoundId::sword1, 0.5f);
  EXPECT_EQ(Played(SoundId::sword1), 5);
}

// Each limited sound reaches its own three plays although the ones before it are already full,
// which a shared counter would prevent.
TEST_F(AudioCtrTest, EachLimitedSoundHasItsOwnCounterAndOthersAreUnlimited) {
  for (SoundId s : audio->GetLimitedSounds()) {
    for (int i = 0; i < 5; ++i) AudioCtr::Plays(s, 0.5f);
    EXPECT_EQ(Played(s), 3) << static_cast<int>(s);
  }
  EXPECT_EQ(audio->GetLimitedSounds().size(), 6u);
  for (int i = 0; i < 10; ++i) AudioCtr::Plays(SoundId::banCung, 0.5f);
  EXPECT_EQ(Played(SoundId::banCung), 10);
  // Sounds outside the limited list are not counted at all, so their counter stays at zero after
  // ten plays.
  EXPECT_EQ(audio->GetCount(SoundId::banCung), 0);
}

// At the normal frame length 600 frames would be 10 s, enough for many decays. With a dt of zero
// the counter stays full and the first delay is still untouched.
TEST_F(AudioCtrTest, NothingDecaysWhilePaused) {
  for (int i = 0; i < 3; ++i) AudioCtr::Plays(SoundId::mageShoot, 0.5f);
  Frames(600, 0.0f);
  AudioCtr::Plays(SoundId::mageShoot, 0.5f);
  EXPECT_EQ(Played(SoundId::mageShoot), 3);
  EXPECT_FLOAT_EQ(audio->GetTimeDelay(), AudioCtr::kFirstDecayDelay);
}

// A muted request must not use up a place. Had the five silent calls been counted, the three plays
// after switching the sound on would be refused.
TEST_F(AudioCtrTest, SoundOffIsSilentAndLeavesTheCountersAlone) {
  DTCtr::GS().IsOnSound = false;
  for (int i = 0; i < 5; ++i) AudioCtr::Plays(SoundId::sword2, 0.5f);
  AudioCtr::Plays(SoundId::click, 1.0f);
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Buy);
  EXPECT_TRUE(device.Effects().empty());
  EXPECT_EQ(audio->GetCount(SoundId::sword2), 0);

  DTCtr::GS().IsOnSound = true;
  for (int i = 0; i < 3; ++i) AudioCtr::Plays(SoundId::sword2, 0.5f);
  EXPECT_EQ(Played(SoundId::sword2), 3);
}

TEST_F(AudioCtrTest, EffectsPlayTheirOwnClipAtTheGivenVolume) {
  struct Case {
    SOUND_BUTTON_TYPE button;
    SoundId sound;
  };
  for (const Case& c : {Case{SOUND_BUTTON_TYPE::Normal, SoundId::click},
                        Case{SOUND_BUTTON_TYPE::Upgrade, SoundId::btUpgrade},
                        Case{SOUND_BUTTON_TYPE::Buy, SoundId::btBuy}}) {
    // Cleared per case, so that index 0 is the effect of this button and not of the previous one.
    device.ClearEffects();
    AudioCtr::PlaySoundButton(c.button);
    ASSERT_EQ(device.Effects().size(), 1u);
    EXPECT_EQ(device.Effects()[0].clip, Clip(c.sound));
    EXPECT_FLOAT_EQ(device.Effects()[0].volume, 1.0f);
  }
  device.ClearEffects();
  AudioCtr::Plays(SoundId::trungTen, 0.5f);
  AudioCtr::Plays(SoundId::dropCoinGold, 1.0f);
  ASSERT_EQ(device.Effects().size(), 2u);
  EXPECT_EQ(device.Effects()[0].clip, Clip(SoundId::trungTen));
  EXPECT_FLOAT_EQ(device.Effects()[0].volume, 0.5f);
  EXPECT_EQ(device.Effects()[1].clip, Clip(SoundId::dropCoinGold));
}

// The tap does not depend on the sound switch: two presses give two taps, but only the first
// press, made with sound on, leaves an effect on the device.
TEST_F(AudioCtrTest, ButtonSoundEndsWithOneLightTapAlsoWithSoundOff) {
  // The engine outlives the toolbox, whose host node lives in it.
  lanehold::Engine engine;
  lanehold::RecordingHaptics haptics;
  lanehold::FixedReachability reachability;
  lanehold::ManualDeviceClock clock;
  FScript script(clock, 1, LANEHOLD_TEST_ASSETS_DIR);
  script.AttachRuntime(engine, haptics, reachability);

  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Upgrade);
  EXPECT_EQ(haptics.count, 1);
  EXPECT_EQ(haptics.last, lanehold::HapticKind::LightImpact);
  DTCtr::GS().IsOnSound = false;
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
  EXPECT_EQ(haptics.count, 2);
  EXPECT_EQ(device.Effects().size(), 1u);
}

TEST_F(AudioCtrTest, PlayBgrMusicRestartsTheTrackAndNoneStopsIt) {
  AudioCtr::PlayBgrMusic(MusicId::BgrHome);
  EXPECT_EQ(device.PlayingMusicClip(), Clip(MusicId::BgrHome));
  AudioCtr::PlayBgrMusic(MusicId::BgrPlaybattle);
  EXPECT_EQ(device.PlayingMusicClip(), Clip(MusicId::BgrPlaybattle));
  // Two starts for two tracks; the request for none that follows stops the player and is
  // remembered as the current choice.
  EXPECT_EQ(device.MusicStarts(), 2);
  AudioCtr::PlayBgrMusic(MusicId::none);
  EXPECT_FALSE(device.IsMusicPlaying());
  EXPECT_EQ(audio->GetNameMusic(), MusicId::none);
}

// A track asked for while music is off is remembered without being started. Switching music on
// raises muteChanged, the subscription calls SetMute(false), and that starts the remembered track.
TEST_F(AudioCtrTest, MusicOffAtBootStartsTheBattleMusicWhenSwitchedOn) {
  const Subscription musicSwitch = WireTheMusicSwitch();
  DTCtr::GS().IsOnMusic = false;
  AudioCtr::PlayBgrMusic(MusicId::BgrPlaybattle);
  EXPECT_FALSE(device.IsMusicPlaying());
  EXPECT_EQ(audio->GetNameMusic(), MusicId::BgrPlaybattle);

  DTCtr::GS().SetOnOffMusic();
  EXPECT_TRUE(DTCtr::GS().IsOnMusic);
  EXPECT_EQ(device.PlayingMusicClip(), Clip(MusicId::BgrPlaybattle));
  EXPECT_FALSE(device.IsMusicMuted());
}

// Muting silences a running track, whereas stopping ends it. MusicStarts tells the two apart: it
// stays at 1 through all the muting and rises to 2 only after the device was really stopped.
TEST_F(AudioCtrTest, MuteKeepsTheMusicRunningAndUnmuteHonoursTheMusicSwitch) {
  const Subscription musicSwitch = WireTheMusicSwitch();
  AudioCtr::PlayBgrMusic(MusicId::BgrHome);

  // A popup mutes and un-mutes around itself; the track is not restarted.
  AudioCtr::SetMute(true);
  EXPECT_TRUE(device.IsMusicMuted());
  EXPECT_TRUE(device.IsMusicPlaying());
  AudioCtr::SetMute(false);
  EXPECT_FALSE(device.IsMusicMuted());
  EXPECT_EQ(device.MusicStarts(), 1);

  // Music switched off mutes; a popup closing must not bring it back.
  DTCtr::GS().SetOnOffMusic();
  EXPECT_TRUE(device.IsMusicMuted());
  // The un-mute request is overruled here because the music switch is off; only switching it on
  // again lifts the mute.
  AudioCtr::SetMute(false);
  EXPECT_TRUE(device.IsMusicMuted());
  DTCtr::GS().SetOnOffMusic();
  EXPECT_FALSE(device.IsMusicMuted());
  EXPECT_EQ(device.MusicStarts(), 1);

  // Un-muting a stopped player restarts the remembered track.
  device.StopMusic();
  AudioCtr::SetMute(false);
  EXPECT_EQ(device.PlayingMusicClip(), Clip(MusicId::BgrHome));
  EXPECT_EQ(device.MusicStarts(), 2);
}

// Walking may be reported repeatedly, so a second start must not restart the loop. The sound
// switch blocks starting but not stopping; otherwise a loop begun before the sound was switched
// off could not be ended.
TEST_F(AudioCtrTest, WalkLoopStartsOnceAndStopsEvenWithSoundOff) {
  AudioCtr::PlayWalk(true);
  AudioCtr::PlayWalk(true);
  EXPECT_TRUE(device.IsWalkPlaying());
  EXPECT_EQ(device.WalkStarts(), 1);
  AudioCtr::PlayWalk(false);
  EXPECT_FALSE(device.IsWalkPlaying());

  DTCtr::GS().IsOnSound = false;
  AudioCtr::PlayWalk(true);
  EXPECT_FALSE(device.IsWalkPlaying());

  DTCtr::GS().IsOnSound = true;
  AudioCtr::PlayWalk(true);
  DTCtr::GS().IsOnSound = false;
  AudioCtr::PlayWalk(false);
  EXPECT_FALSE(device.IsWalkPlaying());
}

}  // namespace

}  // namespace lanehold
