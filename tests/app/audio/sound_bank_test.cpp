/*
 * Checks the synthesized clips as raw samples: length, loudness, quiet edges, seamless loops, and
 * that they are repeatable and distinct. One bank is built for the whole suite and shared by the
 * tests, which only read it. The last test registers the bank with a silent device and reads the
 * clips back by id.
 */
#include "app/audio/sound_bank.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless/silent_audio_device.hpp"

namespace lanehold {

namespace {

// One clip with the limits it is held to. The pcm pointer refers into the shared bank, so it is
// valid only until the suite is torn down.
struct Named {
  std::string name;
  const SoundBank::Pcm* pcm;
  float peak;
  float minSeconds;
  float maxSeconds;
  bool loops;
};

class SoundBankTest : public ::testing::Test {
 protected:
  // Built once per suite, not per test, so the synthesis is not repeated for each of them.
  static void SetUpTestSuite() { bank = new SoundBank(SoundBank::Synthesize()); }
  static void TearDownTestSuite() {
    delete bank;
    bank = nullptr;
  }

  static std::vector<Named> AllClips() {
    std::vector<Named> all;
    for (int s = 0; s < kSoundCount; ++s) {
      all.push_back({"sound " + std::to_string(s), &bank->Sound(static_cast<SoundId>(s)),
                     SoundBank::kEffectPeak, 0.03f, 2.0f, false});
    }
    for (MusicId m : {MusicId::BgrHome, MusicId::BgrPlaybattle}) {
      all.push_back({"music " + std::to_string(static_cast<int>(m)), &bank->Music(m),
                     SoundBank::kMusicPeak, 8.0f, 16.0f, true});
    }
    all.push_back({"walk", &bank->Walk(), SoundBank::kMusicPeak, 0.2f, 2.0f, true});
    return all;
  }

  // Largest distance from zero in either direction; 0 for an empty clip.
  static int Peak(const SoundBank::Pcm& pcm) {
    int peak = 0;
    for (int16_t v : pcm.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
  }

  static SoundBank* bank;
};

SoundBank* SoundBankTest::bank = nullptr;

// 1 % of full scale: a step this small at a clip's edge or loop point does not click.
constexpr int kQuiet = 328;

TEST_F(SoundBankTest, EveryClipIsAudibleUnclippedAndStartsAndEndsSilent) {
  const auto all = AllClips();
  // The sounds plus two music tracks and the walk loop, so a new sound changes this number.
  ASSERT_EQ(all.size(), 23u);
  for (const Named& c : all) {
    SCOPED_TRACE(c.name);
    const auto& s = c.pcm->samples;
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(c.pcm->channels, 1);
    const float seconds = static_cast<float>(s.size()) / lanehold::kAudioSampleRate;
    EXPECT_GE(seconds, c.minSeconds);
    EXPECT_LE(seconds, c.maxSeconds);
    const int peak = Peak(*c.pcm);
    // The one extra step allows for rounding. For a peak of 0.5 the highest sample may be 16383 +
    // 1 = 16384, and the lower bound below is 0.6 of the peak, 9830.
    EXPECT_LE(peak, static_cast<int>(c.peak * 32767.0f) + 1);
    // Quiet effects sit a few dB below the common peak, never near silence.
    EXPECT_GE(peak, static_cast<int>(0.6f * c.peak * 32767.0f));
    EXPECT_LE(std::abs(s.front()), kQuiet);
    EXPECT_LE(std::abs(s.back()), kQuiet);
  }
}

// Playback of a loop goes from the last sample straight to the first, so that pair is checked like
// any neighbours.
TEST_F(SoundBankTest, LoopsJoinWithoutAJump) {
  for (const Named& c : AllClips()) {
    if (!c.loops) continue;
    SCOPED_TRACE(c.name);
    const auto& s = c.pcm->samples;
    // The steps into, across and out of the loop point are all small: no click at the seam.
    const size_t n = s.size();
    auto step = [&s](size_t a, size_t b) {
      return std::abs(static_cast<int>(s[a]) - static_cast<int>(s[b]));
    };
    EXPECT_LE(step(n - 2, n - 1), kQuiet);
    EXPECT_LE(step(n - 1, 0), kQuiet);
    EXPECT_LE(step(0, 1), kQuiet);
  }
}

// Compares a second synthesis with the shared bank sample by sample, which fails if any unseeded
// randomness enters it.
TEST_F(SoundBankTest, SynthesisIsDeterministicAndEverySoundIsItsOwn) {
  const SoundBank again = SoundBank::Synthesize();
  const auto all = AllClips();
  for (int s = 0; s < kSoundCount; ++s) {
    EXPECT_EQ(again.Sound(static_cast<SoundId>(s)).samples,
              bank->Sound(static_cast<SoundId>(s)).samples)
        << s;
  }
  EXPECT_EQ(again.Music(MusicId::BgrPlaybattle).samples,
            bank->Music(MusicId::BgrPlaybattle).samples);
  for (size_t i = 0; i < all.size(); ++i) {
    // Starts at i + 1 so that each pair is compared once and no clip with itself: 23 clips make
    // 253 pairs.
    for (size_t j = i + 1; j < all.size(); ++j) {
      EXPECT_NE(all[i].pcm->samples, all[j].pcm->samples) << all[i].name << " vs " << all[j].name;
    }
  }
  EXPECT_TRUE(bank->Music(MusicId::none).samples.empty());
}

TEST_F(SoundBankTest, RegisterLaysClipsOutByTheirIds) {
  lanehold::SilentAudioDevice device;
  const AudioCtr::Clips clips = bank->Register(device);
  ASSERT_EQ(clips.SD.size(), static_cast<size_t>(kSoundCount));
  ASSERT_EQ(clips.bgrm.size(), static_cast<size_t>(kMusicCount));
  for (int s = 0; s < kSoundCount; ++s) {
    const auto got = device.ClipSamples(clips.SD[static_cast<size_t>(s)]);
    const auto& want = bank->Sound(static_cast<SoundId>(s)).samples;
    // With both ends given, a difference in length fails too, not only a differing sample.
    EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end())) << s;
  }
  // The track is looked up at its id minus one. For music and walk only the lengths are compared.
  const auto battle =
      device.ClipSamples(clips.bgrm[static_cast<size_t>(MusicId::BgrPlaybattle) - 1]);
  EXPECT_EQ(battle.size(), bank->Music(MusicId::BgrPlaybattle).samples.size());
  EXPECT_EQ(device.ClipSamples(clips.walk).size(), bank->Walk().samples.size());
}

}  // namespace

}  // namespace lanehold
