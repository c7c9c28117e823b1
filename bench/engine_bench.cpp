#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "allocation_counter.hpp"
#include "platform/engine.hpp"

namespace {

using lanehold::Engine;
using lanehold::Node;
using lanehold::Sequence;

Sequence Loop(int* counter) {
  for (;;) {
    co_await lanehold::WaitSeconds{0};
    ++*counter;
  }
}

// One frame in which every one of state.range(0) looping sequences resumes once.
void BM_FrameResumingLoopingSequences(benchmark::State& state) {
  Engine engine;
  std::vector<std::unique_ptr<Node>> hosts;
  int counter = 0;
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    hosts.push_back(std::make_unique<Node>(engine));
    engine.StartSequence(*hosts.back(), Loop(&counter));
  }
  engine.Frame(1.0 / 60);
  const uint64_t before = lanehold::bench::AllocationCount();
  uint64_t frames = 0;
  for (auto _ : state) {
    engine.Frame(1.0 / 60);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(lanehold::bench::AllocationCount() - before) /
      static_cast<double>(frames);
  state.counters["resumes_per_frame"] =
      static_cast<double>(counter) / static_cast<double>(frames + 1);
}
BENCHMARK(BM_FrameResumingLoopingSequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

Sequence OneFrameThenRestart(Engine* engine, Node* host, int* counter) {
  co_await lanehold::WaitSeconds{0};
  ++*counter;
  engine->StartSequence(*host, OneFrameThenRestart(engine, host, counter));
}

// Sequences that end and start again every frame, as attack cycles restart their timers:
// the coroutine frames are recycled, so a frame allocates nothing.
void BM_FrameRestartingSequences(benchmark::State& state) {
  Engine engine;
  std::vector<std::unique_ptr<Node>> hosts;
  int counter = 0;
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    hosts.push_back(std::make_unique<Node>(engine));
    engine.StartSequence(*hosts.back(), OneFrameThenRestart(&engine, hosts.back().get(), &counter));
  }
  for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60);
  const uint64_t before = lanehold::bench::AllocationCount();
  uint64_t frames = 0;
  for (auto _ : state) {
    engine.Frame(1.0 / 60);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(lanehold::bench::AllocationCount() - before) /
      static_cast<double>(frames);
  state.counters["restarts_per_frame"] =
      static_cast<double>(counter) / static_cast<double>(frames + 3);
}
BENCHMARK(BM_FrameRestartingSequences)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
