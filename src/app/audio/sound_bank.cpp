/*
 * Synthesizes the effects, the walk loop and the two music tracks in memory, then registers them
 * with an audio device. Each sound function allocates a silent float buffer, mixes tones, noise
 * bursts or plucked strings into it by addition, and passes it to Finalize, which sets the level
 * and converts to 16 bits. Part amplitudes therefore matter relative to each other within a sound.
 * Synthesize files the results by id, and Register hands them over in that same order, which is
 * how AudioCtr finds a clip by index. Noise uses fixed seeds, so repeated runs draw the same
 * sequence.
 */
#include "app/audio/sound_bank.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace lanehold {

namespace {

constexpr float kRate = static_cast<float>(lanehold::kAudioSampleRate);
constexpr float kTwoPi = 6.28318530718f;

// Rounds to the nearest frame. The time must not be negative, since the result is converted to an
// unsigned type.
size_t Frames(float seconds) {
  return static_cast<size_t>(std::lround(seconds * kRate));
}

// Note 69 is 440 Hz and twelve semitones double the frequency, so 81 gives 880 Hz and 57 gives 220
// Hz.
float MidiHz(int midi) {
  return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// Phases are 32-bit fractions of a cycle: they wrap by themselves, and harmonics are plain
// multiples of the phase.
constexpr float kPhasePerHz = 4294967296.0f / kRate;

// One cycle of a waveform, looked up with linear interpolation: far cheaper than summing
// std::sin harmonics per sample, and the error is below what 16-bit output resolves.
class WaveTable {
 public:
  // The top 12 bits of a phase select one of 4096 entries, and the remaining 20 bits say how far
  // to interpolate towards the next.
  static constexpr int kBits = 12;
  static constexpr int kSize = 1 << kBits;
  // Harmonic n + 1 has amplitude harmonics[n].
  explicit WaveTable(std::initializer_list<float> harmonics) {
    // The loop includes kSize: the extra entry closes the cycle, so that index 4095 still has a
    // right-hand neighbour to interpolate with.
    for (int i = 0; i <= kSize; ++i) {
      const float x = kTwoPi * static_cast<float>(i) / static_cast<float>(kSize);
      float v = 0;
      int h = 1;
      // The harmonic number advances even for a zero amplitude, so zeros in the list hold the
      // places of skipped harmonics.
      for (float amp : harmonics) v += amp * std::sin(static_cast<float>(h++) * x);
      table_[static_cast<size_t>(i)] = v;
    }
  }
  // Phase 0x40000000, a quarter cycle, gives index 1024 and fraction 0, which is the peak of the
  // sine table.
  float operator()(uint32_t phase) const {
    const uint32_t i = phase >> (32 - kBits);
    const float f = static_cast<float>(phase & ((1u << (32 - kBits)) - 1)) *
                    (1.0f / static_cast<float>(1u << (32 - kBits)));
    const float a = table_[i];
    return a + (table_[i + 1] - a) * f;
  }

 private:
  std::array<float, kSize + 1> table_{};
};

enum class Wave {
  Sine,
  // Odd harmonics 1, 3, 5: a rounded square, the lead voice.
  SoftSquare,
  // Odd harmonics with alternating 1/n^2: a triangle, the bass.
  Triangle,
  // Six harmonics falling off: a horn.
  Brass,
};

// The tables are built on the first call and then shared by every tone. They are not normalized,
// so equal amplitudes in different waveforms do not mean equal peaks.
const WaveTable& Table(Wave wave) {
  static const WaveTable sine{1.0f};
  static const WaveTable softSquare{1.0f, 0, 0.3f, 0, 0.12f};
  static const WaveTable triangle{1.0f, 0, -1.0f / 9.0f, 0, 1.0f / 25.0f};
  static const WaveTable brass{1.0f, 0.6f, 0.45f, 0.3f, 0.2f, 0.12f};
  switch (wave) {
    case Wave::SoftSquare:
      return softSquare;
    case Wave::Triangle:
      return triangle;
    case Wave::Brass:
      return brass;
    case Wave::Sine:
      break;
  }
  return sine;
}

// Deterministic white noise (xorshift32).
class Noise {
 public:
  // A zero state would stay zero under the shifts and xors, giving a constant instead of noise, so
  // a zero seed is replaced.
  explicit Noise(uint32_t seed) : s_(seed == 0 ? 0x9E3779B9u : seed) {}
  float Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    // The top 24 bits fit a float exactly. A value of 0 maps to -1 and 16777215 maps to just under
    // 1.
    return static_cast<float>(s_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
  }

 private:
  uint32_t s_;
};

// Step size for a filter of the form state += coef * (input - state). It is near 0 for a low
// cutoff, which smooths heavily, and approaches 1 for a high one.
float OnePoleCoef(float cutoffHz) {
  return 1.0f - std::exp(-kTwoPi * cutoffHz / kRate);
}

// Gain that runs from 0 to 1 over the attack, then decays exponentially with time constant
// tau (none when tau <= 0), and ramps to 0 over the last few milliseconds so every part ends
// silent.
class Envelope {
 public:
  Envelope(size_t length, float attack, float tau) {
    // At least one attack frame, so the step below does not divide by zero.
    const size_t attackFrames = std::max<size_t>(Frames(attack), 1);
    // The release lasts 5 ms but at most a quarter of the part, so a short part is not all fade.
    // With 100 frames and a 5 ms span longer than 25 frames, it covers frames 75 to 99.
    const size_t release = std::clamp<size_t>(Frames(0.005f), 1, std::max<size_t>(length / 4, 1));
    attack_ = attackFrames;
    attackStep_ = 1.0f / static_cast<float>(attackFrames);
    releaseStart_ = length - std::min(release, length);
    releaseStep_ = 1.0f / static_cast<float>(release);
    // Multiplying by this once per frame brings the level to 1/e after tau seconds.
    decay_ = tau > 0 ? std::exp(-1.0f / (tau * kRate)) : 1.0f;
  }

  // Must be called once per frame in order, because the gain is carried from call to call. The
  // decay starts after the attack, and the release multiplies whichever of the two is running, so
  // a part cut during its attack still closes.
  float Next() {
    float g;
    if (i_ < attack_) {
      g = ramp_;
      ramp_ += attackStep_;
    } else {
      g = level_;
      level_ *= decay_;
    }
    if (i_ >= releaseStart_) {
      g *= fade_;
      fade_ -= releaseStep_;
    }
    ++i_;
    return g;
  }

 private:
  size_t attack_;
  float attackStep_;
  size_t releaseStart_;
  float releaseStep_;
  float decay_;
  float ramp_ = 0;
  float level_ = 1.0f;
  float fade_ = 1.0f;
  size_t i_ = 0;
};

// One pitched part of a sound. Times are in seconds, start counts from the beginning of the
// buffer, and f0 must be above 0 because the glide divides by it.
struct Tone {
  float start = 0;
  float dur = 0.1f;
  // Frequency glides exponentially from f0 to f1 over the tone.
  float f0 = 440;
  float f1 = 0;  // 0: same as f0
  float amp = 1;
  float attack = 0.002f;
  float tau = 0.1f;
  Wave wave = Wave::Sine;
  float vibratoHz = 0;
  // Fraction of the frequency.
  float vibratoDepth = 0;
};

// Range of a part inside the buffer: first frame and length.
std::pair<size_t, size_t> PartRange(const std::vector<float>& b, float start, float dur) {
  // Both ends are limited to the buffer, so a part that starts past the end gets length 0 and one
  // that overruns is shortened. In BtBuy the second coin starts at 0.07 s and lasts 0.35 s, but
  // the 0.4 s buffer leaves it 0.33 s.
  const size_t first = std::min(Frames(start), b.size());
  const size_t n = std::min(Frames(dur), b.size() - first);
  return {first, n};
}

// A decaying part is cut where it has fallen 80 dB: the rest would round to nothing.
size_t AudibleFrames(size_t n, float attack, float tau) {
  if (tau <= 0) return n;
  // After 9.2 time constants the level is about 0.0001, which is 80 dB down. The last partial of a
  // coin, with tau 0.035, stops after about 0.32 s of its 0.35 s.
  return std::min(n, Frames(attack) + Frames(9.2f * tau));
}

void AddTone(std::vector<float>& b, const Tone& t) {
  auto [first, n] = PartRange(b, t.start, t.dur);
  if (n == 0) return;
  const float f1 = t.f1 > 0 ? t.f1 : t.f0;
  // The per-frame factor reaches f1 after n frames, so equal times cover equal musical intervals.
  // The drum's glide from 110 to 45 Hz passes about 70 Hz halfway. It is computed before n is
  // shortened, so cutting the inaudible tail does not steepen the glide.
  const float glide = std::pow(f1 / t.f0, 1.0f / static_cast<float>(n));
  n = AudibleFrames(n, t.attack, t.tau);
  // Built from the shortened length, so that the release ends where the loop stops.
  Envelope env(n, t.attack, t.tau);
  const WaveTable& wave = Table(t.wave);
  const WaveTable& sine = Table(Wave::Sine);
  const uint32_t vibInc = static_cast<uint32_t>(t.vibratoHz * kPhasePerHz);
  float f = t.f0;
  uint32_t phase = 0;
  uint32_t vib = 0;
  float* out = b.data() + first;
  for (size_t i = 0; i < n; ++i) {
    // Adds to what is there, which lets parts overlap in any number.
    out[i] += t.amp * env.Next() * wave(phase);
    float fi = f;
    if (t.vibratoDepth > 0) {
      // Vibrato bends a copy of the frequency, leaving the glide itself unaffected. A depth of
      // 0.01 on 329.63 Hz swings it by about 3.3 Hz each way.
      fi *= 1.0f + t.vibratoDepth * sine(vib);
      vib += vibInc;
    }
    // Accumulating the phase keeps the wave continuous while the frequency changes. The frequency
    // must stay below the sample rate, or the increment would not fit in 32 bits.
    phase += static_cast<uint32_t>(fi * kPhasePerHz);
    f *= glide;
  }
}

// One filtered noise part, with times as in Tone. The low-pass is applied first and the high-pass
// to its result, so using both leaves a band.
struct NoiseBurst {
  float start = 0;
  float dur = 0.1f;
  float amp = 1;
  float attack = 0.001f;
  float tau = 0.05f;
  // Low-pass cutoff gliding from lp0 to lp1 (0: no low-pass); fixed high-pass (0: none).
  float lp0 = 0;
  float lp1 = 0;
  float hp = 0;
};

// The generator is taken by reference, so successive bursts continue one sequence and differ from
// each other. Reordering the calls changes the samples.
void AddNoise(std::vector<float>& b, const NoiseBurst& nb, Noise& noise) {
  auto [first, n] = PartRange(b, nb.start, nb.dur);
  if (n == 0) return;
  const float lp1 = nb.lp1 > 0 ? nb.lp1 : nb.lp0;
  // Without a low-pass the glide is 1, which also avoids dividing by a zero cutoff. As in AddTone,
  // the full length is used before the tail is cut.
  const float lpGlide = nb.lp0 > 0 ? std::pow(lp1 / nb.lp0, 1.0f / static_cast<float>(n)) : 1;
  n = AudibleFrames(n, nb.attack, nb.tau);
  Envelope env(n, nb.attack, nb.tau);
  const float hpA = nb.hp > 0 ? OnePoleCoef(nb.hp) : 0;
  float lp = nb.lp0;
  float lpState = 0, hpState = 0;
  float lpA = 0;
  for (size_t i = 0; i < n; ++i) {
    float x = noise.Next();
    if (nb.lp0 > 0) {
      // The coefficient follows the gliding cutoff; refreshed every 32 frames to save exp().
      if (i % 32 == 0) lpA = OnePoleCoef(lp);
      lpState += lpA * (x - lpState);
      x = lpState;
      lp *= lpGlide;
    }
    if (nb.hp > 0) {
      // This state follows the slow part of the signal, and subtracting it leaves the content
      // above the cutoff.
      hpState += hpA * (x - hpState);
      x -= hpState;
    }
    b[first + i] += nb.amp * env.Next() * x;
  }
}

// A struck metal or coin: inharmonic partials, each with its own decay.
void AddPartials(std::vector<float>& b, float start, float dur, float f0,
                 std::initializer_list<float> ratios, std::initializer_list<float> amps,
                 std::initializer_list<float> taus, float amp = 1.0f) {
  auto r = ratios.begin();
  auto a = amps.begin();
  auto t = taus.begin();
  // Stops at the shortest list, so a missing ratio, amplitude or decay time drops that partial
  // instead of reading past the end.
  for (; r != ratios.end() && a != amps.end() && t != taus.end(); ++r, ++a, ++t) {
    AddTone(b, Tone{.start = start,
                    .dur = dur,
                    .f0 = f0 * *r,
                    .amp = amp * *a,
                    .attack = 0.0005f,
                    .tau = *t});
  }
}

// The higher the partial, the shorter its decay, from 0.14 down to 0.035 s, so the ring starts
// bright and grows purer.
void AddCoin(std::vector<float>& b, float start, float f, float amp) {
  AddPartials(b, start, 0.35f, f, {1.0f, 1.48f, 2.27f, 2.98f, 4.1f},
              {1.0f, 0.8f, 0.55f, 0.4f, 0.25f}, {0.14f, 0.1f, 0.07f, 0.05f, 0.035f}, amp);
}

// A plucked string (Karplus-Strong) seeded with low-passed noise.
void AddPluck(std::vector<float>& b, float start, float dur, float freq, float amp, float damp,
              Noise& noise) {
  const auto [first, n] = PartRange(b, start, dur);
  if (n == 0) return;
  // The delay line holds one cycle, so the pitch is rounded to a whole number of frames. At least
  // 2 entries keep the current and next positions distinct.
  const size_t period = std::max<size_t>(static_cast<size_t>(kRate / freq), 2);
  std::vector<float> line(period);
  float lp = 0;
  for (float& v : line) {
    lp += 0.5f * (noise.Next() - lp);
    v = lp;
  }
  // The seed's mean would sit as a constant offset in the output.
  float mean = 0;
  for (float v : line) mean += v;
  mean /= static_cast<float>(period);
  for (float& v : line) v -= mean;
  // No decay time is given because the string loses its energy in the loop below; the envelope
  // serves for the attack and the release.
  Envelope env(n, 0.0008f, 0);
  size_t k = 0;
  for (size_t i = 0; i < n; ++i) {
    const size_t next = (k + 1) % period;
    const float out = line[k];
    // Averaging neighbours removes high harmonics faster than low ones, and damp adds an even loss
    // on each pass round the line. At 180 Hz for 0.45 s there are about 81 passes, so a damp of
    // 0.996 alone leaves about 72 percent.
    line[k] = 0.5f * (line[k] + line[next]) * damp;
    k = next;
    b[first + i] += amp * env.Next() * out;
  }
}

// Scales to the peak, fades the first and last milliseconds and converts to 16 bits.
SoundBank::Pcm Finalize(const std::vector<float>& b, float peak) {
  float maxAbs = 0;
  for (float v : b) maxAbs = std::max(maxAbs, std::fabs(v));
  // An all-silent buffer gets gain 0 instead of a division by zero. With a loudest sample of 2 and
  // a peak of 0.35 the gain is 0.175.
  const float gain = maxAbs > 0 ? peak / maxAbs : 0;
  // Each fade takes at most half the buffer, so the two do not overlap in a very short sound.
  const size_t fadeIn = std::min(Frames(0.001f), b.size() / 2);
  const size_t fadeOut = std::min(Frames(0.003f), b.size() / 2);
  SoundBank::Pcm pcm;
  pcm.samples.resize(b.size());
  for (size_t i = 0; i < b.size(); ++i) {
    float g = gain;
    if (i < fadeIn) g *= static_cast<float>(i) / static_cast<float>(fadeIn);
    const size_t left = b.size() - 1 - i;
    // The last frame has left equal to 0 and becomes exactly 0, as the first frame does through
    // the fade-in, so neither end clicks.
    if (left < fadeOut) g *= static_cast<float>(left) / static_cast<float>(fadeOut);
    const float v = std::clamp(b[i] * g, -1.0f, 1.0f) * 32767.0f;
    // Round half away from zero; lround per sample costs more than the synthesis.
    pcm.samples[i] = static_cast<int16_t>(v + (v >= 0 ? 0.5f : -0.5f));
  }
  return pcm;
}

// The samples have to start at zero, because the parts are added to them.
std::vector<float> Buffer(float seconds) {
  return std::vector<float>(Frames(seconds), 0.0f);
}

// --- Effects ---

SoundBank::Pcm Click() {
  auto b = Buffer(0.05f);
  Noise noise(1);
  AddTone(b, {.dur = 0.05f, .f0 = 2000, .f1 = 1400, .attack = 0.0005f, .tau = 0.008f});
  AddTone(b, {.dur = 0.03f, .f0 = 4100, .amp = 0.3f, .attack = 0.0005f, .tau = 0.004f});
  AddNoise(b, {.dur = 0.01f, .amp = 0.3f, .attack = 0.0003f, .tau = 0.003f, .hp = 2000}, noise);
  return Finalize(b, 0.35f);
}

// A falling tone and a burst of noise share one start, and the noise scales with amp, so a quieter
// hit keeps the same character.
void AddDrum(std::vector<float>& b, float start, float amp, Noise& noise) {
  AddTone(b, {.start = start, .dur = 0.4f, .f0 = 110, .f1 = 45, .amp = amp, .tau = 0.15f});
  AddNoise(b, {.start = start, .dur = 0.2f, .amp = 0.5f * amp, .tau = 0.05f, .lp0 = 1500}, noise);
}

SoundBank::Pcm StartBattle() {
  auto b = Buffer(1.35f);
  Noise noise(2);
  AddDrum(b, 0.0f, 1.0f, noise);
  AddDrum(b, 0.25f, 0.8f, noise);
  // With tau 0 this horn note holds its level until the short release. It ends at 0.41 s, just
  // before the two higher notes enter together at 0.42 s.
  AddTone(b, {.start = 0.05f,
              .dur = 0.36f,
              .f0 = 196.0f,
              .amp = 0.55f,
              .attack = 0.04f,
              .tau = 0,
              .wave = Wave::Brass});
  AddTone(b, {.start = 0.42f,
              .dur = 0.9f,
              .f0 = 261.63f,
              .amp = 0.6f,
              .attack = 0.05f,
              .tau = 0.9f,
              .wave = Wave::Brass,
              .vibratoHz = 5,
              .vibratoDepth = 0.006f});
  AddTone(b, {.start = 0.42f,
              .dur = 0.9f,
              .f0 = 392.0f,
              .amp = 0.25f,
              .attack = 0.07f,
              .tau = 0.8f,
              .wave = Wave::Brass});
  return Finalize(b, SoundBank::kEffectPeak);
}

SoundBank::Pcm Counting() {
  auto b = Buffer(0.07f);
  Noise noise(3);
  AddTone(b, {.dur = 0.07f, .f0 = 1250, .attack = 0.0005f, .tau = 0.012f});
  AddTone(b, {.dur = 0.04f, .f0 = 2500, .amp = 0.4f, .attack = 0.0005f, .tau = 0.006f});
  AddNoise(b, {.dur = 0.008f, .amp = 0.2f, .attack = 0.0003f, .tau = 0.002f, .hp = 3000}, noise);
  return Finalize(b, 0.35f);
}

SoundBank::Pcm SkillKnight() {
  auto b = Buffer(0.7f);
  Noise noise(4);
  // The low-pass opens from 400 to 6000 Hz while the level swells for 0.25 s, so the noise
  // brightens as it grows.
  AddNoise(b, {.dur = 0.6f, .amp = 0.6f, .attack = 0.25f, .tau = 0.2f, .lp0 = 400, .lp1 = 6000},
           noise);
  AddTone(b, {.dur = 0.65f,
              .f0 = 220,
              .f1 = 440,
              .amp = 0.6f,
              .attack = 0.05f,
              .tau = 0.35f,
              .wave = Wave::Brass});
  // Stays an octave above the brass tone throughout, since both double their frequency over the
  // same 0.65 s.
  AddTone(b, {.dur = 0.65f, .f0 = 440, .f1 = 880, .amp = 0.4f, .attack = 0.05f, .tau = 0.3f});
  AddPartials(b, 0.3f, 0.38f, 1800, {1.0f, 2.41f, 3.87f}, {1.0f, 0.6f, 0.4f}, {0.12f, 0.08f, 0.05f},
              0.5f);
  return Finalize(b, SoundBank::kEffectPeak);
}

SoundBank::Pcm HeroAtk() {
  auto b = Buffer(0.28f);
  Noise noise(5);
  AddNoise(b,
           {.dur = 0.28f,
            .amp = 1.0f,
            .attack = 0.08f,
            .tau = 0.06f,
            .lp0 = 1500,
            .lp1 = 5000,
            .hp = 800},
           noise);
  AddTone(b, {.start = 0.06f, .dur = 0.2f, .f0 = 180, .f1 = 90, .amp = 0.3f, .tau = 0.05f});
  return Finalize(b, SoundBank::kEffectPeak);
}

// The ratios pair up with five amplitudes and five decay times, so a shorter list would lose
// partials. tauScale stretches the partials' decays but not that of the detuned copy, which beats
// at 7.5 Hz against a 1250 Hz fundamental.
SoundBank::Pcm Sword(float f0, std::initializer_list<float> ratios, float tauScale, uint32_t seed) {
  auto b = Buffer(0.45f);
  Noise noise(seed);
  AddPartials(
      b, 0, 0.45f, f0, ratios, {1.0f, 0.7f, 0.5f, 0.35f, 0.2f},
      {0.18f * tauScale, 0.12f * tauScale, 0.08f * tauScale, 0.06f * tauScale, 0.04f * tauScale});
  // A slightly detuned copy of the fundamental makes the ring beat like real steel.
  AddTone(b, {.dur = 0.45f, .f0 = f0 * 1.006f, .amp = 0.5f, .attack = 0.0005f, .tau = 0.2f});
  AddNoise(b, {.dur = 0.03f, .amp = 0.8f, .attack = 0.0003f, .tau = 0.006f, .hp = 2500}, noise);
  return Finalize(b, SoundBank::kEffectPeak);
}

SoundBank::Pcm GiaoChoc() {
  auto b = Buffer(0.32f);
  Noise noise(7);
  AddNoise(b,
           {.dur = 0.1f,
            .amp = 0.7f,
            .attack = 0.07f,
            .tau = 0.04f,
            .lp0 = 1200,
            .lp1 = 3500,
            .hp = 500},
           noise);
  // The impact begins at 0.09 s, in the last hundredth of a second of the noise sweep. The three
  // parts that share this start form one hit and must be moved together.
  AddTone(b, {.start = 0.09f, .dur = 0.2f, .f0 = 190, .f1 = 80, .tau = 0.06f});
  AddNoise(b, {.start = 0.09f, .dur = 0.1f, .amp = 0.6f, .tau = 0.02f, .lp0 = 900}, noise);
  AddTone(b, {.start = 0.09f, .dur = 0.08f, .f0 = 620, .amp = 0.3f, .tau = 0.02f});
  return Finalize(b, SoundBank::kEffectPeak);
}

SoundBank::Pcm TrungTen() {
  auto b = Buffer(0.2f);
  Noise noise(8);
  AddTone(b, {.dur = 0.18f, .f0 = 120, .f1 = 55, .attack = 0.001f, .tau = 0.05f});
  AddNoise(b, {.dur = 0.08f, .amp = 0.7f, .tau = 0.015f, .lp0 = 700}, noise);
  AddTone(b, {.dur = 0.02f, .f0 = 900, .amp = 0.2f, .attack = 0.0005f, .tau = 0.004f});
  return Finalize(b, SoundBank::kEffectPeak);
}

SoundBank::Pcm BanCung() {
  auto b = Buffer(0.45f);
  Noise noise(9);
  // The string supplies the pitch, and the noise that follows 0.02 s later is held between a 1500
  // Hz high-pass and a 5000 Hz low-pass.
  AddPluck(b, 0, 0.45f, 180, 1.0f, 0.996f, noise);
  AddNoise(b,
           {.start = 0.02f,
            .dur = 0.15f,
            .amp = 0.25f,
            .attack = 0.02f,
            .tau = 0.05f,
            .lp0 = 5000,
            .hp = 1500},
           noise);
  return Finalize(b, SoundBank::kEffectPeak);
}

Tone Lead(float start, float dur, float hz, float amp = 1.0f, float tau = 0.5f) {
  return Tone{.start = start,
              .dur = dur,
              .f0 = hz,
              .amp = amp,
              .attack = 0.006f,
              .tau = tau,
              .wave = Wave::SoftSquare};
}

SoundBank::Pcm Lose() {
  auto b = Buffer(1.75f);
  // The four lead notes fall by a semitone each, with 0.02 s of silence between them.
  AddTone(b, Lead(0.0f, 0.3f, 392.0f));
  AddTone(b, Lead(0.32f, 0.3f, 369.99f));
  AddTone(b, Lead(0.64f, 0.3f, 349.23f));
  Tone last = Lead(0.96f, 0.76f, 329.63f, 1.0f, 0.6f);
  last.vibratoHz = 5;
  last.vibratoDepth = 0.01f;
  AddTone(b, last);
  // The bass starts and ends with the last lead note, at 1.72 s, inside the 1.75 s buffer.
  AddTone(b, {.start = 0.96f,
              .dur = 0.76f,
              .f0 = 130.81f,
              .amp = 0.6f,
              .attack = 0.01f,
              .tau = 0.6f,
              .wave = Wave::Triangle});
  return Finalize(b, SoundBank::kEffectPeak);
}

SoundBank::Pcm Win() {
  auto b = Buffer(1.25f);
  // The first three notes climb a C major chord, each entering 0.01 s before the previous one ends
  // so that the run sounds joined. The chord is then held from 0.39 s.
  AddTone(b, Lead(0.0f, 0.14f, 523.25f, 0.8f));
  AddTone(b, Lead(0.13f, 0.14f, 659.26f, 0.8f));
  AddTone(b, Lead(0.26f, 0.14f, 783.99f, 0.8f));
  Tone top = Lead(0.39f, 0.84f, 1046.5f, 0.8f, 0.45f);
  top.vibratoHz = 6;
  top.vibratoDepth = 0.006f;
  AddTone(b, top);
  AddTone(b, Lead(0.39f, 0.84f, 659.26f, 0.35f, 0.45f));
  AddTone(b, Lead(0.39f, 0.84f, 783.99f, 0.35f, 0.45f));
  AddTone(b, {.start = 0.39f,
              .dur = 0.84f,
              .f0 = 261.63f,
              .amp = 0.6f,
              .attack = 0.01f,
              .tau = 0.5f,
              .wave = Wave::Triangle});
  return Finalize(b, SoundBank::kEffectPeak);
}

SoundBank::Pcm MageShoot() {
  auto b = Buffer(0.45f);
  Noise noise(12);
  AddTone(b, {.dur = 0.45f,
              .f0 = 300,
              .f1 = 1200,
              .amp = 0.7f,
              .attack = 0.03f,
              .tau = 0.2f,
              .vibratoHz = 30,
              .vibratoDepth = 0.03f});
  // Keeps an octave above the first tone's glide, as both rise by a factor of four over the same
  // time. The vibrato belongs to the first tone alone.
  AddTone(b, {.dur = 0.45f, .f0 = 600, .f1 = 2400, .amp = 0.25f, .attack = 0.03f, .tau = 0.15f});
  AddNoise(b, {.dur = 0.4f, .amp = 0.35f, .attack = 0.1f, .tau = 0.12f, .lp0 = 8000, .hp = 2000},
           noise);
  return Finalize(b, SoundBank::kEffectPeak);
}

SoundBank::Pcm HitTheSpell() {
  auto b = Buffer(0.45f);
  Noise noise(13);
  AddNoise(b, {.dur = 0.35f, .amp = 0.9f, .attack = 0.002f, .tau = 0.08f, .lp0 = 3000, .lp1 = 500},
           noise);
  AddTone(b, {.dur = 0.4f, .f0 = 700, .f1 = 110, .amp = 0.8f, .attack = 0.001f, .tau = 0.12f});
  AddPartials(b, 0.01f, 0.43f, 2100, {1.0f, 1.348f, 1.676f}, {1.0f, 1.0f, 1.0f},
              {0.1f, 0.09f, 0.08f}, 0.25f);
  return Finalize(b, SoundBank::kEffectPeak);
}

SoundBank::Pcm BtUpgrade() {
  auto b = Buffer(0.22f);
  AddTone(b, Lead(0.0f, 0.08f, 659.26f, 1.0f, 0.06f));
  AddTone(b, Lead(0.07f, 0.15f, 987.77f, 1.0f, 0.08f));
  // An octave above the second note and entering with it, which adds brightness without a third
  // melody note.
  AddTone(b, {.start = 0.07f, .dur = 0.15f, .f0 = 1975.5f, .amp = 0.2f, .tau = 0.06f});
  return Finalize(b, 0.45f);
}

SoundBank::Pcm BtBuy() {
  auto b = Buffer(0.4f);
  AddTone(b, {.dur = 0.06f, .f0 = 300, .amp = 0.3f, .attack = 0.001f, .tau = 0.02f});
  AddCoin(b, 0.0f, 1900, 1.0f);
  AddCoin(b, 0.07f, 2500, 0.9f);
  return Finalize(b, 0.45f);
}

SoundBank::Pcm HeroLevelUp() {
  auto b = Buffer(1.0f);
  Noise noise(16);
  const float notes[] = {523.25f, 659.26f, 783.99f, 1046.5f, 1318.5f};
  // The notes start 0.07 s apart but last 0.12 s, so neighbours overlap. The fifth starts at 0.28
  // s, before the held pair enters at 0.35 s.
  for (int i = 0; i < 5; ++i) {
    AddTone(b, Lead(0.07f * static_cast<float>(i), 0.12f, notes[i], 0.7f, 0.08f));
  }
  for (float hz : {1046.5f, 1568.0f}) {
    Tone t = Lead(0.35f, 0.62f, hz, 0.6f, 0.35f);
    t.vibratoHz = 6;
    t.vibratoDepth = 0.005f;
    AddTone(b, t);
  }
  AddNoise(b, {.start = 0.3f, .dur = 0.6f, .amp = 0.1f, .attack = 0.02f, .tau = 0.3f, .hp = 6000},
           noise);
  return Finalize(b, SoundBank::kEffectPeak);
}

SoundBank::Pcm RecoverHealth() {
  auto b = Buffer(0.85f);
  const float notes[] = {880.0f, 1108.73f, 1318.51f};
  for (int i = 0; i < 3; ++i) {
    const float start = 0.08f * static_cast<float>(i);
    // Subtracting the start makes the three staggered notes end together at 0.84 s, within the
    // 0.85 s buffer.
    AddTone(b, {.start = start,
                .dur = 0.84f - start,
                .f0 = notes[i],
                .amp = 0.5f,
                .attack = 0.1f,
                .tau = 0.4f,
                .vibratoHz = 6,
                .vibratoDepth = 0.004f});
  }
  AddTone(b, {.dur = 0.6f, .f0 = 440, .f1 = 880, .amp = 0.3f, .attack = 0.15f, .tau = 0.3f});
  return Finalize(b, 0.45f);
}

SoundBank::Pcm GoldReward() {
  auto b = Buffer(0.75f);
  const float at[] = {0.0f, 0.09f, 0.17f, 0.26f, 0.36f};
  const float hz[] = {2400, 2900, 2600, 3200, 3000};
  // The loop count must match both arrays. The coins fade from amplitude 1.0 to 0.6, and the last
  // ends at 0.71 s of 0.75 s.
  for (int i = 0; i < 5; ++i) AddCoin(b, at[i], hz[i], 1.0f - 0.1f * static_cast<float>(i));
  return Finalize(b, SoundBank::kEffectPeak);
}

SoundBank::Pcm DropCoinGold() {
  auto b = Buffer(0.4f);
  // One pitch repeated at shrinking gaps of 0.11 and 0.08 s, and ever more softly, sounds like a
  // coin bouncing.
  AddCoin(b, 0.0f, 2700, 1.0f);
  AddCoin(b, 0.11f, 2700, 0.55f);
  AddCoin(b, 0.19f, 2700, 0.3f);
  return Finalize(b, 0.45f);
}

SoundBank::Pcm WalkLoop() {
  auto b = Buffer(0.6f);
  Noise noise(99);
  // Two footfalls 0.3 s apart in a 0.6 s buffer keep an even pace across the loop point. The
  // shared generator gives each a slightly different noise.
  for (float start : {0.0f, 0.3f}) {
    AddNoise(
        b, {.start = start, .dur = 0.15f, .amp = 0.8f, .attack = 0.004f, .tau = 0.03f, .lp0 = 600},
        noise);
    AddTone(b, {.start = start,
                .dur = 0.15f,
                .f0 = 95,
                .f1 = 60,
                .amp = 0.6f,
                .attack = 0.003f,
                .tau = 0.03f});
    AddNoise(b,
             {.start = start,
              .dur = 0.08f,
              .amp = 0.15f,
              .attack = 0.002f,
              .tau = 0.02f,
              .lp0 = 4000,
              .hp = 1500},
             noise);
  }
  return Finalize(b, SoundBank::kMusicPeak);
}

// --- Music ---

// A note of a voice: a MIDI pitch (0 rests) held for a number of steps.
struct Note {
  int midi;
  int steps;
};

struct Voice {
  Wave wave;
  float amp;
  float attack;
  // Decay towards silence while the note is held.
  float tau;
};

// Renders notes one after another from the loop's start; each note's envelope closes before
// the next begins, so the loop point joins silence to silence.
void AddVoice(std::vector<float>& b, size_t stepFrames, const Voice& v,
              std::initializer_list<Note> notes) {
  float at = 0;
  const float step = static_cast<float>(stepFrames) / kRate;
  for (const Note& n : notes) {
    const float dur = step * static_cast<float>(n.steps);
    // A rest adds no tone but still advances the time below, so later notes keep their place.
    if (n.midi > 0) {
      AddTone(b, {.start = at,
                  .dur = dur,
                  .f0 = MidiHz(n.midi),
                  .amp = v.amp,
                  .attack = v.attack,
                  .tau = v.tau,
                  .wave = v.wave});
    }
    at += dur;
  }
}

SoundBank::Pcm HomeTheme() {
  // 84 beats a minute in eighth-note steps: 32 steps, four bars, 11.4 s.
  const size_t step = static_cast<size_t>(lanehold::kAudioSampleRate) * 60 / 84 / 2;
  // The length is a whole number of steps. The notes of each voice must add up to 32 steps: fewer
  // leave silence at the end, and any excess is cut off by PartRange.
  std::vector<float> b(step * 32, 0.0f);
  const Voice lead{Wave::SoftSquare, 0.5f, 0.015f, 0.6f};
  AddVoice(b, step, lead,
           {{76, 2},
            {79, 2},
            {76, 1},
            {74, 1},
            {72, 2},  // C
            {69, 2},
            {72, 2},
            {76, 3},
            {0, 1},  // Am
            {77, 2},
            {76, 1},
            {74, 1},
            {72, 2},
            {69, 2},  // F
            {71, 2},
            {74, 2},
            {67, 3},
            {0, 1}});  // G
  const Voice bass{Wave::Triangle, 0.5f, 0.01f, 0.9f};
  AddVoice(b, step, bass, {{48, 4}, {55, 4}, {45, 4}, {52, 4}, {41, 4}, {48, 4}, {43, 4}, {50, 4}});
  const Voice arp{Wave::Sine, 0.15f, 0.01f, 0.25f};
  AddVoice(b, step, arp, {{60, 1}, {64, 1}, {67, 1}, {64, 1}, {60, 1}, {64, 1}, {67, 1}, {64, 1},
                          {57, 1}, {60, 1}, {64, 1}, {60, 1}, {57, 1}, {60, 1}, {64, 1}, {60, 1},
                          {53, 1}, {57, 1}, {60, 1}, {57, 1}, {53, 1}, {57, 1}, {60, 1}, {57, 1},
                          {55, 1}, {59, 1}, {62, 1}, {59, 1}, {55, 1}, {59, 1}, {62, 1}, {59, 1}});
  return Finalize(b, SoundBank::kMusicPeak);
}

SoundBank::Pcm BattleTheme() {
  // 140 beats a minute in sixteenth-note steps: 128 steps, eight bars, 13.7 s.
  const size_t step = static_cast<size_t>(lanehold::kAudioSampleRate) * 60 / 140 / 4;
  const size_t steps = 128;
  std::vector<float> b(step * steps, 0.0f);
  const Voice lead{Wave::SoftSquare, 0.45f, 0.005f, 0.35f};
  AddVoice(b, step, lead,
           {{69, 2}, {72, 2}, {76, 2}, {72, 2}, {69, 2}, {76, 2}, {74, 2}, {72, 2},  // Am
            {72, 2}, {69, 2}, {65, 2}, {69, 2}, {72, 4}, {74, 2}, {76, 2},           // F
            {79, 2}, {76, 2}, {72, 2}, {76, 2}, {79, 4}, {77, 2}, {76, 2},           // C
            {74, 4}, {71, 2}, {74, 2}, {79, 6}, {0, 2},                              // G
            {81, 2}, {79, 2}, {76, 2}, {79, 2}, {81, 4}, {76, 2}, {72, 2},           // Am
            {77, 2}, {76, 2}, {72, 2}, {69, 2}, {72, 4}, {69, 2}, {72, 2},           // F
            {74, 2}, {71, 2}, {67, 2}, {71, 2}, {74, 4}, {76, 2}, {74, 2},           // G
            {71, 4}, {68, 2}, {71, 2}, {76, 6}, {0, 2}});                            // E
  // Driving bass: root and octave on eighths.
  const Voice bass{Wave::Triangle, 0.5f, 0.004f, 0.15f};
  // One bass root per bar, following the chords noted beside the lead: 45 is the A of the first
  // bar and 40 the E of the last.
  const int roots[] = {45, 41, 48, 43, 45, 41, 43, 40};
  {
    const float stepSec = static_cast<float>(step) / kRate;
    for (int bar = 0; bar < 8; ++bar) {
      for (int e = 0; e < 8; ++e) {
        // Odd eighths sound an octave higher, so the first bar alternates between notes 45 and 57,
        // or 110 and 220 Hz.
        const int midi = roots[bar] + (e % 2 == 1 ? 12 : 0);
        // A bar has 16 steps and an eighth has 2, so bar 2, eighth 3 begins at step 38. The last
        // one begins at step 126 and fills the loop exactly.
        AddTone(b, {.start = stepSec * static_cast<float>(bar * 16 + e * 2),
                    .dur = stepSec * 2,
                    .f0 = MidiHz(midi),
                    .amp = bass.amp,
                    .attack = bass.attack,
                    .tau = bass.tau,
                    .wave = bass.wave});
      }
    }
    // Drums: kick on the beats, snare on two and four, hat on the off-beats.
    Noise noise(0xBA771E);
    // Visits every second step. Positions 0, 4, 8 and 12 of a bar get the kick, with the snare
    // added at 4 and 12, while 2, 6, 10 and 14 get the hat. Step 20, for instance, is position 4
    // of the second bar and gets both kick and snare.
    for (size_t s = 0; s < steps; s += 2) {
      const float at = stepSec * static_cast<float>(s);
      const size_t inBar = s % 16;
      if (inBar % 4 == 0) {
        AddTone(b, {.start = at,
                    .dur = 0.2f,
                    .f0 = 120,
                    .f1 = 45,
                    .amp = 0.7f,
                    .attack = 0.001f,
                    .tau = 0.08f});
        if (inBar == 4 || inBar == 12) {
          AddNoise(b,
                   {.start = at, .dur = 0.15f, .amp = 0.35f, .tau = 0.06f, .lp0 = 5000, .hp = 300},
                   noise);
        }
      } else {
        AddNoise(b, {.start = at, .dur = 0.05f, .amp = 0.15f, .tau = 0.015f, .hp = 6000}, noise);
      }
    }
  }
  return Finalize(b, SoundBank::kMusicPeak);
}

}  // namespace

SoundBank SoundBank::Synthesize() {
  SoundBank bank;
  auto set = [&bank](SoundId id, Pcm pcm) {
    // Indexes without a range test, so an id passed here must lie within the array. A slot that is
    // not set keeps its default Pcm.
    bank.sounds_[static_cast<size_t>(id)] = std::move(pcm);
  };
  set(SoundId::click, Click());
  set(SoundId::startBattle, StartBattle());
  set(SoundId::counting, Counting());
  set(SoundId::skillKnight, SkillKnight());
  set(SoundId::heroAtk, HeroAtk());
  set(SoundId::sword1, Sword(1250, {1.0f, 2.41f, 3.87f, 5.33f, 7.1f}, 1.0f, 5));
  set(SoundId::sword2, Sword(1580, {1.0f, 2.19f, 3.6f, 4.95f, 6.6f}, 1.2f, 6));
  set(SoundId::giaoChoc, GiaoChoc());
  set(SoundId::trungTen, TrungTen());
  set(SoundId::banCung, BanCung());
  set(SoundId::lose, Lose());
  set(SoundId::win, Win());
  set(SoundId::mageShoot, MageShoot());
  set(SoundId::hitTheSpell, HitTheSpell());
  set(SoundId::btUpgrade, BtUpgrade());
  set(SoundId::btBuy, BtBuy());
  set(SoundId::heroLevelUp, HeroLevelUp());
  set(SoundId::recoverHealth, RecoverHealth());
  set(SoundId::goldReward, GoldReward());
  set(SoundId::dropCoinGold, DropCoinGold());
  // Track ids count from 1, so each is stored one place lower, matching the lookup in Music.
  bank.music_[static_cast<size_t>(MusicId::BgrHome) - 1] = HomeTheme();
  bank.music_[static_cast<size_t>(MusicId::BgrPlaybattle) - 1] = BattleTheme();
  bank.walk_ = WalkLoop();
  return bank;
}

const SoundBank::Pcm& SoundBank::Sound(SoundId id) const {
  static const Pcm empty;
  const int i = static_cast<int>(id);
  // An id out of range yields a shared empty clip, so the returned reference is valid in that case
  // too.
  if (i < 0 || i >= kSoundCount) return empty;
  return sounds_[static_cast<size_t>(i)];
}

const SoundBank::Pcm& SoundBank::Music(MusicId id) const {
  static const Pcm empty;
  // An id of 0 becomes -1 and falls to the empty clip.
  const int i = static_cast<int>(id) - 1;
  if (i < 0 || i >= kMusicCount) return empty;
  return music_[static_cast<size_t>(i)];
}

AudioCtr::Clips SoundBank::Register(lanehold::AudioDevice& device) const {
  AudioCtr::Clips clips;
  // Every slot is registered in index order, even one without samples, because leaving one out
  // would shift the later clips away from their ids.
  for (const Pcm& pcm : music_)
    clips.bgrm.push_back(device.RegisterClip(pcm.samples, pcm.channels));
  for (const Pcm& pcm : sounds_) clips.SD.push_back(device.RegisterClip(pcm.samples, pcm.channels));
  clips.walk = device.RegisterClip(walk_.samples, walk_.channels);
  return clips;
}

}  // namespace lanehold
