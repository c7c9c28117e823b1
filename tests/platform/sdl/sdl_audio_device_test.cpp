/*
 * Drives SdlAudioDevice on SDL's dummy driver: clips are registered first, and the ids that come
 * back feed the music, walk and effect players. The fixture opens a device for each test and owns
 * it, so it is gone before the next test opens another. That order matters, since Open returns
 * null while another device is alive.
 */
#include "platform/sdl/sdl_audio_device.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/audio/sound_bank.hpp"

namespace lanehold {

namespace {

using lanehold::SdlAudioDevice;

class SdlAudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Never a real sound card in tests.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL picks its driver when audio starts, so the variable has to be set before this call.
    device = SdlAudioDevice::Open(&error);
    ASSERT_NE(device, nullptr) << error;
  }

  std::string error;
  std::unique_ptr<SdlAudioDevice> device;
};

TEST_F(SdlAudioDeviceTest, PlaysSynthesizedClipsOnEveryPlayer) {
  const SoundBank bank = SoundBank::Synthesize();
  const AudioCtr::Clips clips = bank.Register(*device);
  for (lanehold::AudioClipId id : clips.SD) ASSERT_NE(id, lanehold::kNoClip);
  ASSERT_NE(clips.walk, lanehold::kNoClip);

  device->SetMusicClip(clips.bgrm[1]);
  device->PlayMusic();
  EXPECT_TRUE(device->IsMusicPlaying());
  // Muting silences the music without stopping it, so playing and muted hold together.
  device->SetMusicMute(true);
  EXPECT_TRUE(device->IsMusicPlaying());
  EXPECT_TRUE(device->IsMusicMuted());
  device->StopMusic();
  EXPECT_FALSE(device->IsMusicPlaying());

  device->SetWalkClip(clips.walk);
  device->PlayWalk();
  EXPECT_TRUE(device->IsWalkPlaying());
  device->StopWalk();
  EXPECT_FALSE(device->IsWalkPlaying());

  device->PlayEffect(clips.SD[static_cast<size_t>(SoundId::startBattle)], 1.0f);
  EXPECT_EQ(device->PlayingEffects(), 1);
  // More effects than channels: the oldest give way, nothing fails.
  for (int i = 0; i < 40; ++i)
    device->PlayEffect(clips.SD[static_cast<size_t>(SoundId::lose)], 0.5f);
  // Only a lower bound, because how many of the 41 effects still sound depends on the channel
  // count.
  EXPECT_GT(device->PlayingEffects(), 1);
  EXPECT_FALSE(device->IsMusicPlaying());
  EXPECT_FALSE(device->IsWalkPlaying());
}

TEST_F(SdlAudioDeviceTest, RefusesBadClipsAndUnknownHandles) {
  // At two channels three samples leave half a pair. At three they would make one whole frame, so
  // there the channel count itself is refused.
  const std::vector<int16_t> odd{1, 2, 3};
  EXPECT_EQ(device->RegisterClip(odd, 2), lanehold::kNoClip);
  EXPECT_EQ(device->RegisterClip({}, 1), lanehold::kNoClip);
  EXPECT_EQ(device->RegisterClip(odd, 3), lanehold::kNoClip);
  const std::vector<int16_t> stereo{0, 0, 100, -100, 0, 0};
  EXPECT_NE(device->RegisterClip(stereo, 2), lanehold::kNoClip);

  device->PlayEffect(42, 1.0f);
  device->SetMusicClip(42);
  device->PlayMusic();
  EXPECT_FALSE(device->IsMusicPlaying());
  EXPECT_EQ(device->PlayingEffects(), 0);
}

TEST_F(SdlAudioDeviceTest, OnlyOneDeviceOwnsTheMixerAndItReopensAfterClosing) {
  std::string second;
  EXPECT_EQ(SdlAudioDevice::Open(&second), nullptr);
  EXPECT_FALSE(second.empty());
  // The old device must go first: in the assignment alone, Open would run while it still lives and
  // return null.
  device.reset();
  device = SdlAudioDevice::Open(&error);
  EXPECT_NE(device, nullptr) << error;
}

}  // namespace

}  // namespace lanehold
