/*
 * Steps the engine frame by frame with a fixed frame time and checks on which frame its sequences,
 * delayed calls, updates and tweens act. The coroutines write the frame number of each call into a
 * vector, so timing is compared as whole frames. Work is tied to a host node, and the tests stop
 * it through its handle, through the host's active state or by destroying the host. Time scale
 * separates the two clocks: game time stops at scale 0 while real time runs on. The last test
 * drives an engine through the headless driver and checks that frames and clocks agree.
 */
#include "engine/engine.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless_driver.hpp"

namespace lanehold {

namespace {

constexpr double kFrame = 1.0 / 60;

// The engine is declared before the host, so the host, which refers to it, is destroyed first.
struct EngineTest : ::testing::Test {
  Engine engine;
  Node host{engine, "host"};
  std::vector<uint64_t> calls;  // frame numbers of the calls

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
  }
};

// Runs until it is stopped, since the loop has no exit. The coroutine keeps only the pointers, so
// the vector and the engine must stay alive as long as it can be resumed. It waits before its
// first call, so nothing is recorded in the frame count at which it was started.
Sequence Repeat(std::vector<uint64_t>* calls, Engine* engine, float period) {
  for (;;) {
    co_await WaitSeconds{period};
    calls->push_back(engine->FrameCount());
  }
}

Sequence RepeatReal(std::vector<uint64_t>* calls, Engine* engine, float period) {
  for (;;) {
    co_await WaitRealSeconds(period);
    calls->push_back(engine->FrameCount());
  }
}

TEST_F(EngineTest, WaitsEndOnTheFrameTheDeadlineIsReached) {
  struct Case {
    float period;
    float timeScale;
    std::vector<uint64_t> expected;  // frames of the first three calls
  };
  const Case cases[] = {
      {0.2f, 1, {12, 24, 36}},  {0.2f, 2, {6, 12, 18}},
      {0.2f, 3, {4, 8, 12}},    {0.0f, 1, {1, 2, 3}},  // a zero wait lasts one frame
      {0.25f, 1, {15, 30, 45}},
  };
  for (const Case& c : cases) {
    // A fresh engine per case starts the frame count at 0, which the expected numbers rely on.
    Engine e;
    Node n(e);
    std::vector<uint64_t> got;
    e.SetTimeScale(c.timeScale);
    e.StartSequence(n, Repeat(&got, &e, c.period));
    for (int i = 0; i < 45; ++i) e.Frame(kFrame);
    // Short periods give more than three calls in 45 frames, so the surplus is cut. At scale 2 a
    // frame adds 2/60 s of game time, so 0.2 s takes 6 frames.
    got.resize(3);
    EXPECT_EQ(got, c.expected) << "period " << c.period << " scale " << c.timeScale;
  }
}

TEST_F(EngineTest, PauseHoldsGameWaitsButNotRealOnes) {
  std::vector<uint64_t> real;
  engine.StartSequence(host, Repeat(&calls, &engine, 0.0f));
  engine.StartSequence(host, RepeatReal(&real, &engine, 0.5f));
  engine.SetTimeScale(0);
  Run(60);
  EXPECT_TRUE(calls.empty());
  // Half a second at 60 frames a second is 30 frames, paused or not.
  EXPECT_EQ(real, (std::vector<uint64_t>{30, 60}));
  EXPECT_EQ(engine.Time(), 0);
  engine.SetTimeScale(1);
  // One frame is enough to show that the zero wait held through the pause ends as soon as game
  // time moves.
  Run(1);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(EngineTest, StoppingEndsASequenceAndItsHandle) {
  const SequenceHandle h = engine.StartSequence(host, Repeat(&calls, &engine, 0.1f));
  Run(6);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(engine.IsRunning(h));
  engine.StopSequence(h);
  EXPECT_FALSE(engine.IsRunning(h));
  Run(30);
  EXPECT_EQ(calls.size(), 1u);
  // The freed slot is reused; the old handle does not reach the new occupant.
  const SequenceHandle again = engine.StartSequence(host, Repeat(&calls, &engine, 0.1f));
  // Both handles carry the same index, so the index alone cannot identify a sequence; the stale
  // handle has to be told apart by something else in it.
  EXPECT_EQ(again.index, h.index);
  engine.StopSequence(h);
  EXPECT_TRUE(engine.IsRunning(again));
  EXPECT_EQ(engine.RunningSequenceCount(), 1u);
}

TEST_F(EngineTest, DeactivatingTheHostOrAnAncestorStopsItsSequences) {
  Node parent(engine, "parent");
  host.SetParent(&parent);
  const SequenceHandle h = engine.StartSequence(host, Repeat(&calls, &engine, 0.0f));
  Run(2);
  // Off and on again within one frame still ends the sequence.
  parent.SetActive(false);
  // No frame runs between the two calls, so the stop must happen in SetActive itself; a check made
  // once per frame would see an active parent and miss it.
  parent.SetActive(true);
  EXPECT_FALSE(engine.IsRunning(h));
  Run(5);
  EXPECT_EQ(calls.size(), 2u);
  // An inactive host starts nothing.
  host.SetActive(false);
  EXPECT_TRUE(engine.StartSequence(host, Repeat(&calls, &engine, 0.0f)).IsNone());
  EXPECT_EQ(engine.RunningSequenceCount(), 0u);
}

TEST_F(EngineTest, DestroyingTheHostEndsItsSequences) {
  auto owned = std::make_unique<Node>(engine, "owned");
  const SequenceHandle h = engine.StartSequence(*owned, Repeat(&calls, &engine, 0.0f));
  // The host goes before the first frame, so the sequence must end without ever reaching its first
  // call.
  owned.reset();
  Run(3);
  EXPECT_FALSE(engine.IsRunning(h));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(engine.RunningSequenceCount(), 0u);
}

// Takes a pointer to the handle because the handle is known only once StartSequence has returned.
// It is read after the first wait, when the caller has stored it. The body runs on to its next
// wait after the stop, so its state has to stay valid until then.
Sequence StopSelfAfterFirstCall(std::vector<uint64_t>* calls, Engine* engine,
                                SequenceHandle* self) {
  for (;;) {
    co_await WaitSeconds{0};
    calls->push_back(engine->FrameCount());
    engine->StopSequence(*self);
  }
}

Sequence StartsAnother(std::vector<uint64_t>* calls, Engine* engine, Node* host) {
  co_await WaitSeconds{0};
  engine->StartSequence(*host, Repeat(calls, engine, 0.0f));
}

TEST_F(EngineTest, ChangesDuringTheSequencePhaseAreDeferred) {
  // A sequence may stop itself from its own body.
  SequenceHandle self;
  self = engine.StartSequence(host, StopSelfAfterFirstCall(&calls, &engine, &self));
  Run(4);
  EXPECT_EQ(calls, std::vector<uint64_t>{1});
  EXPECT_FALSE(engine.IsRunning(self));

  // A sequence started by another one waits its full period from the next frame on.
  calls.clear();
  engine.StartSequence(host, StartsAnother(&calls, &engine, &host));
  Run(3);
  // Four frames have already run. The starter wakes in frame 5, and the new sequence's zero wait
  // ends in frame 6 and again in 7; a call in frame 5 would mean it ran in the phase that started
  // it.
  EXPECT_EQ(calls, (std::vector<uint64_t>{6, 7}));
}

Sequence Throws() {
  // The wait moves the throw into a later frame, so the engine has to catch it while resuming the
  // sequence.
  co_await WaitSeconds{0};
  throw std::runtime_error("broken");
}

TEST_F(EngineTest, ASequenceThatThrowsEndsAndIsReported) {
  std::string error;
  const Subscription errors =
      engine.errors.Subscribe([&](const std::string& message) { error = message; });
  const SequenceHandle h = engine.StartSequence(host, Throws());
  Run(2);
  EXPECT_FALSE(engine.IsRunning(h));
  EXPECT_NE(error.find("broken"), std::string::npos);
}

TEST_F(EngineTest, DelayedCallsAndUpdates) {
  int delayed = 0;
  // The delay counts real time, so it still falls due at frame 30 although game time is stopped on
  // the next line.
  engine.DelayedCall(host, 0.5f, TimeKind::Real, [&] { ++delayed; });
  engine.SetTimeScale(0);
  Run(29);
  EXPECT_EQ(delayed, 0);
  Run(1);
  EXPECT_EQ(delayed, 1);
  engine.SetTimeScale(2);

  std::vector<float> steps;
  const UpdateHandle u = engine.AddUpdate(host, [&](float dt) { steps.push_back(dt); });
  Run(2);
  host.SetActive(false);
  Run(1);
  host.SetActive(true);
  Run(1);
  engine.RemoveUpdate(u);
  Run(1);
  // Two frames ran while active, the inactive one was skipped, and one ran after the host came
  // back; the last came after the removal. Unlike a sequence, an update outlives its host being
  // switched off.
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_FLOAT_EQ(steps[0], static_cast<float>(2 * kFrame));
}

TEST_F(EngineTest, UpdatesMayRemoveThemselvesAndAddOthers) {
  int first = 0, second = 0;
  UpdateHandle self;
  // The lambda captures the handle by reference because it is assigned only after AddUpdate
  // returns. It removes itself and adds another while the engine is going through the updates, so
  // neither change may disturb that pass.
  self = engine.AddUpdate(host, [&](float) {
    ++first;
    engine.RemoveUpdate(self);
    engine.AddUpdate(host, [&](float) { ++second; });
  });
  Run(3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);  // added in frame 1, runs from frame 2
}

TEST_F(EngineTest, TweensEaseDelayAndComplete) {
  host.localPosition = {0, 0, 0};
  int done = 0;
  engine.StartTween(host, TweenSpec::Move({10, 0, 0}, 1).Delay(0.5f).OnComplete([&] { ++done; }));
  // The first 30 frames are used up by the delay, the next 30 bring the one-second move to its
  // middle at 5, and the last 30 finish it.
  Run(30);
  EXPECT_NEAR(host.localPosition.x, 0, 1e-3);
  Run(30);
  EXPECT_NEAR(host.localPosition.x, 5, 1e-3);
  Run(30);
  EXPECT_FLOAT_EQ(host.localPosition.x, 10);
  EXPECT_EQ(done, 1);

  // Out-back overshoots before settling; a real-time fade runs while paused.
  host.localScale = {1, 1};
  engine.StartTween(host, TweenSpec::Scale({2, 2}, 1).SetEase(Ease::OutBack));
  const TweenHandle fade = engine.StartTween(host, TweenSpec::Fade(0, 0.5f).InRealTime());
  float peak = 0;
  for (int i = 0; i < 60; ++i) {
    engine.Frame(kFrame);
    // The overshoot shows only on the way, so the largest scale is kept from each frame; the final
    // value alone would look like any other ease.
    peak = std::max(peak, host.localScale.x);
  }
  EXPECT_GT(peak, 2.0f);
  EXPECT_FLOAT_EQ(host.localScale.x, 2);
  EXPECT_FLOAT_EQ(host.alpha, 0);
  EXPECT_FALSE(engine.IsTweening(fade));

  host.alpha = 1;
  engine.SetTimeScale(0);
  engine.StartTween(host, TweenSpec::Fade(0, 0.5f).InRealTime());
  // Half a second needs 30 frames; the extra one leaves room for rounding in the summed frame
  // times.
  Run(31);
  EXPECT_FLOAT_EQ(host.alpha, 0);
}

TEST_F(EngineTest, FrameTimeIsClampedAndCanBeSkipped) {
  engine.Frame(5.0);
  // A five-second frame counts as the maximum frame time, so a long stall cannot make everything
  // jump ahead at once.
  EXPECT_DOUBLE_EQ(engine.UnscaledDeltaTime(), static_cast<float>(Engine::kMaxFrameTime));
  engine.SkipNextFrameTime();
  engine.Frame(kFrame);
  EXPECT_EQ(engine.UnscaledDeltaTime(), 0);
  // A negative frame time is raised to zero, so time never runs backwards.
  engine.Frame(-1);
  EXPECT_EQ(engine.UnscaledDeltaTime(), 0);
}

TEST(HeadlessDriverTest, StepsSixtiethsAndMovesTheCalendarWithoutDrift) {
  Engine engine;
  ManualMonotonicClock mono;
  ManualDeviceClock device(1'000'000);
  HeadlessDriver driver(engine, mono, &device);
  driver.RunRealSeconds(600);
  EXPECT_EQ(engine.FrameCount(), 36000u);
  EXPECT_NEAR(engine.RealTime(), 600, 1e-6);
  EXPECT_NEAR(mono.NowSeconds(), 600, 1e-6);
  // A sixtieth of a second is 166,666.67 ticks. Dropping the fraction at each step would lose
  // 24,000 ticks over 36,000 frames, so the exact match shows that the remainder is carried along.
  EXPECT_EQ(device.UtcNowTicks(), 1'000'000 + 600 * 10'000'000LL);
}

}  // namespace

}  // namespace lanehold
