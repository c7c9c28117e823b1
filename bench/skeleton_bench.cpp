/*
 * Measures the per-frame cost of skeletal animation in two separate benchmarks: advancing many
 * walking figures, and turning one figure into drawable shapes. Both parse the same JSON stickman,
 * build skeletons from it, start tracks and settle the state before the measured part begins. That
 * part is a lambda handed to RunFramesCountingAllocations, so setup work stays out of the measured
 * frames. The walking benchmark also reports how often its listeners ran, which shows that the
 * updates really do cross events and loop ends.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "allocation_counter.hpp"
#include "engine/skeleton.hpp"

namespace lanehold {

namespace {

using lanehold::Skeleton;
using lanehold::SkeletonData;

// A stickman of a battle's size: a dozen bones and slots, a walk loop with a footstep and an
// attack event, and a hit flash.
constexpr const char* kStickman = R"({
  "name": "stickman",
  "bones": [
    {"name": "root"},
    {"name": "hip", "parent": "root", "y": 0.45},
    {"name": "spine", "parent": "hip", "rotation": 90, "length": 0.35},
    {"name": "neck", "parent": "spine", "x": 0.35},
    {"name": "arm_l", "parent": "spine", "x": 0.3, "rotation": 150, "length": 0.25},
    {"name": "hand_l", "parent": "arm_l", "x": 0.25, "rotation": 20, "length": 0.2},
    {"name": "arm_r", "parent": "spine", "x": 0.3, "rotation": -150, "length": 0.25},
    {"name": "hand_r", "parent": "arm_r", "x": 0.25, "rotation": -20, "length": 0.2},
    {"name": "thigh_l", "parent": "hip", "rotation": -100, "length": 0.22},
    {"name": "shin_l", "parent": "thigh_l", "x": 0.22, "length": 0.22},
    {"name": "thigh_r", "parent": "hip", "rotation": -80, "length": 0.22},
    {"name": "shin_r", "parent": "thigh_r", "x": 0.22, "length": 0.22}
  ],
  "slots": [
    {"name": "body", "bone": "spine", "attachment": "line"},
    {"name": "head", "bone": "neck", "attachment": "head"},
    {"name": "arm_l", "bone": "arm_l", "attachment": "line"},
    {"name": "hand_l", "bone": "hand_l", "attachment": "line"},
    {"name": "arm_r", "bone": "arm_r", "attachment": "line"},
    {"name": "hand_r", "bone": "hand_r", "attachment": "sword"},
    {"name": "thigh_l", "bone": "thigh_l", "attachment": "line"},
    {"name": "shin_l", "bone": "shin_l", "attachment": "line"},
    {"name": "thigh_r", "bone": "thigh_r", "attachment": "line"},
    {"name": "shin_r", "bone": "shin_r", "attachment": "line"}
  ],
  "skins": { "default": {
    "body": {"line": {"to": [0.35, 0]}},
    "head": {"head": {"type": "circle", "center": [0.1, 0], "radius": 0.1, "fill": false}},
    "arm_l": {"line": {"to": [0.25, 0]}}, "hand_l": {"line": {"to": [0.2, 0]}},
    "arm_r": {"line": {"to": [0.25, 0]}},
    "hand_r": {"sword": {"type": "polygon", "points": [[0, -0.02], [0.4, 0], [0, 0.02]]}},
    "thigh_l": {"line": {"to": [0.22, 0]}}, "shin_l": {"line": {"to": [0.22, 0]}},
    "thigh_r": {"line": {"to": [0.22, 0]}}, "shin_r": {"line": {"to": [0.22, 0]}}
  } },
  "animations": {
    "walk": {
      "duration": 0.8,
      "bones": {
        "thigh_l": {"rotate": [{"time": 0, "angle": 25}, {"time": 0.4, "angle": -25},
                               {"time": 0.8, "angle": 25}]},
        "thigh_r": {"rotate": [{"time": 0, "angle": -25}, {"time": 0.4, "angle": 25},
                               {"time": 0.8, "angle": -25}]},
        "arm_r": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 60},
                             {"time": 0.8, "angle": 0}]},
        "hip": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.2, "x": 0, "y": 0.03},
                              {"time": 0.4, "x": 0, "y": 0}]}
      },
      "events": [{"time": 0.2, "name": "step"}, {"time": 0.5, "name": "atk"}]
    },
    "hit": {"duration": 0.15, "slots": {"body": {"color": [{"time": 0, "color": "#ff4040"},
                                                           {"time": 0.15, "color": "#ffffff"}]}}}
  }
})";

// Shared tally for all 500 skeletons. The listeners hold its address, so it is declared before the
// skeletons and outlives them.
struct Counters {
  // Counts "step" and "atk" alike, so one full walk loop adds two.
  int64_t events = 0;
  int64_t loops = 0;
};

// Advances 500 walking stickmen by one 60 Hz frame each; listeners capture one pointer.
void BM_SkeletonUpdate500Walking(benchmark::State& state) {
  const auto data = SkeletonData::Parse(kStickman, "stickman");
  Counters counters;
  std::vector<std::unique_ptr<Skeleton>> skeletons;
  // Figure i starts i/500 of the way into the 0.8 s loop: figure 250 starts at 0.4 s, past the
  // step at 0.2 but before the attack at 0.5, and figure 499 at 0.7984 s, just short of the end.
  for (int i = 0; i < 500; ++i) {
    auto& s = skeletons.emplace_back(std::make_unique<Skeleton>(*data));
    s->onEvent = [c = &counters](Skeleton::TrackEntry&, std::string_view) { ++c->events; };
    Skeleton::TrackEntry* entry = s->SetAnimation(0, "walk", true);
    // Complete is set on the track entry, not on the skeleton, so it can only be attached once
    // SetAnimation has returned that entry.
    entry->Complete = [c = &counters](Skeleton::TrackEntry&) { ++c->loops; };
    // Spread the figures over the loop so that events fall on every frame.
    s->Update(0.8f * static_cast<float>(i) / 500);
  }
  // Sixty frames make one second, longer than the 0.8 s walk, so each figure passes both events
  // and a loop end before measuring starts.
  for (int i = 0; i < 60; ++i) {
    for (auto& s : skeletons) s->Update(1.0f / 60);
  }
  // Drops what the staggering and the warm-up counted. Assigning in place keeps the address the
  // listeners captured.
  counters = {};
  const int64_t frames = lanehold::bench::RunFramesCountingAllocations(state, [&] {
    for (auto& s : skeletons) s->Update(1.0f / 60);
  });
  // A loop lasts 48 frames (0.8 s at 60 Hz), so expect about 500 * 2 / 48 = 20.8 events and 10.4
  // loops per frame. Converting before dividing keeps the fraction.
  state.counters["events_per_frame"] =
      static_cast<double>(counters.events) / static_cast<double>(frames);
  state.counters["loops_per_frame"] =
      static_cast<double>(counters.loops) / static_cast<double>(frames);
}
BENCHMARK(BM_SkeletonUpdate500Walking)->Unit(benchmark::kMicrosecond);

// Poses one stickman mid-walk with the hit flash over it, into a reused shape list.
void BM_SkeletonBuildPose(benchmark::State& state) {
  const auto data = SkeletonData::Parse(kStickman, "stickman");
  Skeleton skeleton(*data);
  skeleton.SetAnimation(0, "walk", true);
  skeleton.SetAnimation(1, "hit", false);
  // At 0.1 s the 0.15 s flash, which does not loop, is still running, and the walk is between
  // keys. The measured part never advances time, so each call poses this same instant.
  skeleton.Update(0.1f);
  std::vector<Skeleton::PosedShape> shapes;
  // Fills the list once beforehand, so that its first growth is not counted among the measured
  // allocations.
  skeleton.BuildPose(shapes);
  lanehold::bench::RunFramesCountingAllocations(state, [&] {
    skeleton.BuildPose(shapes);
    benchmark::DoNotOptimize(shapes.data());
  });
  state.counters["shapes"] = static_cast<double>(shapes.size());
}
BENCHMARK(BM_SkeletonBuildPose)->Unit(benchmark::kNanosecond);

}  // namespace

}  // namespace lanehold
