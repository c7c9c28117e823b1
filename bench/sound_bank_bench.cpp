#include <benchmark/benchmark.h>

#include "app/audio/sound_bank.hpp"

namespace lanehold {

namespace {

// Everything the game synthesizes at start: twenty effects, two music loops, the walk loop.
void BM_SoundBankSynthesize(benchmark::State& state) {
  for (auto _ : state) {
    SoundBank bank = SoundBank::Synthesize();
    benchmark::DoNotOptimize(bank.Music(MusicId::BgrPlaybattle).samples.data());
  }
  state.SetLabel("all clips");
}
BENCHMARK(BM_SoundBankSynthesize)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace lanehold
