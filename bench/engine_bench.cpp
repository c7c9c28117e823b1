#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "allocation_counter.hpp"
#include "engine/engine.hpp"

namespace lanehold {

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

// Starts state.range(0) sequences, each on a host of its own, runs a few frames to warm up,
// then measures frames; reports the sequence bodies' count per frame as `perFrame`.
template <class Start>
void MeasureSequenceFrames(benchmark::State& state, const char* perFrame, Start start) {
  Engine engine;
  std::vector<std::unique_ptr<Node>> hosts;
  int counter = 0;
  for (int64_t i = 0; i < state.range(0); ++i) {
    hosts.push_back(std::make_unique<Node>(engine));
    engine.StartSequence(*hosts.back(), start(engine, *hosts.back(), counter));
  }
  for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60);
  const int before = counter;
  const int64_t frames =
      lanehold::bench::RunFramesCountingAllocations(state, [&] { engine.Frame(1.0 / 60); });
  state.counters[perFrame] = static_cast<double>(counter - before) / static_cast<double>(frames);
}

// One frame in which every one of the looping sequences resumes once.
void BM_FrameResumingLoopingSequences(benchmark::State& state) {
  MeasureSequenceFrames(state, "resumes_per_frame",
                        [](Engine&, Node&, int& counter) { return Loop(&counter); });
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
  MeasureSequenceFrames(state, "restarts_per_frame", [](Engine& engine, Node& host, int& counter) {
    return OneFrameThenRestart(&engine, &host, &counter);
  });
}
BENCHMARK(BM_FrameRestartingSequences)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace lanehold
