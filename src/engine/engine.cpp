/*
 * Advances the game one frame at a time: Frame works out real and scaled time, then gives hooks,
 * coroutines, updates, tweens and deferred calls their turn. Coroutines, updates, tweens and nodes
 * sit in slot tables, and callers hold an index plus a generation that changes when the slot is
 * given up. A coroutine that awaits writes its wake time into its slot through SetWait, and
 * RunSequences resumes it once the clock gets there. Hosts and targets are looked up again by
 * handle in each pass, so work tied to a destroyed node ends there.
 */
#include "engine/engine.hpp"

#include <algorithm>
#include <cmath>

namespace lanehold {

namespace {

// Frame times are sums of float steps; a deadline this close counts as reached, so that a
// 0.2 s wait at 60 frames per second ends on the twelfth frame and not the thirteenth.
constexpr double kTimeEpsilon = 1e-6;

// Generation 0 marks the none handle, so the counter wraps from 0xFFFFFFFF to 1.
uint32_t NextGeneration(uint32_t generation) {
  return generation + 1 == 0 ? 1 : generation + 1;
}

// A reused slot keeps its old fields, including the generation its next handle needs, so the
// caller must reset the rest.
template <class Slots>
uint32_t Allocate(Slots& slots, std::vector<uint32_t>& freeList) {
  if (!freeList.empty()) {
    const uint32_t index = freeList.back();
    freeList.pop_back();
    return index;
  }
  slots.emplace_back();
  return static_cast<uint32_t>(slots.size() - 1);
}

// The action is taken by value so that it lives in the coroutine frame across the wait; a
// reference could dangle by then.
Sequence DelayedCallBody(float seconds, TimeKind clock, std::function<void()> action) {
  co_await WaitSeconds{seconds, clock};
  if (action) action();
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

}  // namespace

// Relies on the promise's engine and slot, which StartSequence fills in before the first resume.
void WaitSeconds::await_suspend(Sequence::CoHandle co) const noexcept {
  auto& promise = co.promise();
  promise.engine->SetWait(promise.slot,
                          kind == TimeKind::Game ? Engine::WaitKind::Game : Engine::WaitKind::Real,
                          seconds);
}

void NextFrame::await_suspend(Sequence::CoHandle co) const noexcept {
  auto& promise = co.promise();
  promise.engine->SetWait(promise.slot, Engine::WaitKind::Frame, 0);
}

Engine::Engine() {
  root_ = std::make_unique<Node>(*this, "root");
}

// Coroutine frames go first, while the root and the tables still exist for destructors of their
// locals. A node unregisters itself here when it dies, so nodes must not outlive the engine.
Engine::~Engine() {
  for (auto& s : sequences_) {
    if (s.alive && s.co) s.co.destroy();
  }
  root_.reset();
}

void Engine::Frame(double realDelta) {
  if (!std::isfinite(realDelta) || realDelta < 0) realDelta = 0;
  realDelta = std::min(realDelta, kMaxFrameTime);
  if (skipNextFrameTime_) {
    realDelta = 0;
    skipNextFrameTime_ = false;
  }
  ++frame_;
  unscaledDeltaTime_ = static_cast<float>(realDelta);
  // At a time scale of 0.5, a 0.25 s stall is cut to 0.1 s real and gives 0.05 s of game time.
  deltaTime_ = static_cast<float>(realDelta * timeScale_);
  realTime_ += realDelta;
  gameTime_ += realDelta * timeScale_;

  inputHooks_.Emit();
  RunSequences();
  RunUpdates();
  RunTweens();
  lateHooks_.Emit();
  // Swapping first means an action that calls Defer adds to the other list: the loop is not
  // disturbed, and the new action runs in the next frame.
  deferredRunning_.swap(deferred_);
  for (auto& action : deferredRunning_) {
    if (action) action();
  }
  deferredRunning_.clear();
  drawHooks_.Emit();
}

// --- Sequences ---

SequenceHandle Engine::StartSequence(Node& host, Sequence sequence) {
  if (!host.activeInHierarchy()) return {};
  auto co = sequence.Release();
  if (!co) return {};
  const uint32_t index = Allocate(sequences_, freeSequences_);
  SequenceSlot& s = sequences_[index];
  s.co = co;
  s.host = host.GetHandle();
  // Comparing this count later reveals a host that was switched off and on again between two
  // checks.
  s.hostDeactivations = host.deactivationCount();
  s.wait = WaitKind::Frame;
  s.waitFrame = frame_;
  s.alive = true;
  s.executing = false;
  s.stopRequested = false;
  co.promise().engine = this;
  co.promise().slot = index;
  ++liveSequences_;
  // Copied before Resume because a sequence without waits ends inside it and changes the slot's
  // generation; the caller then gets a handle that is already stale.
  const SequenceHandle handle{index, s.generation};
  Resume(index);
  return handle;
}

void Engine::SetWait(uint32_t slot, WaitKind kind, float seconds) {
  SequenceSlot& s = sequences_[slot];
  s.wait = kind;
  const double base = kind == WaitKind::Real ? realTime_ : gameTime_;
  // The wait counts from the current frame's time: 0.2 s begun at 3.0 wakes at 3.2. A negative or
  // NaN length counts as 0.
  s.wake = base + std::max(0.0, static_cast<double>(seconds));
  s.waitFrame = frame_;
}

bool Engine::HostHolds(const SequenceSlot& s) const {
  const Node* host = Find(s.host);
  return host && host->activeInHierarchy() && host->deactivationCount() == s.hostDeactivations;
}

void Engine::RunSequences() {
  const size_t n = sequences_.size();
  for (uint32_t i = 0; i < n; ++i) {
    SequenceSlot& s = sequences_[i];
    if (!s.alive) continue;
    if (!HostHolds(s)) {
      EndSequence(i);
      continue;
    }
    // Also covers a sequence started during this pass in a reused slot further along, and makes a
    // wait of 0 seconds last until the next frame.
    if (s.waitFrame == frame_) continue;
    bool ready = true;
    if (s.wait == WaitKind::Game) {
      // While the game is paused its clock stands still, so without the delta test a zero-length
      // game wait would end during the pause.
      ready = deltaTime_ > 0 && gameTime_ + kTimeEpsilon >= s.wake;
    } else if (s.wait == WaitKind::Real) {
      ready = realTime_ + kTimeEpsilon >= s.wake;
    }
    if (ready) Resume(i);
  }
}

void Engine::Resume(uint32_t slot) {
  SequenceSlot& s = sequences_[slot];
  const auto co = s.co;
  // While this is set, EndSequence only records the request, so the slot and coroutine frame
  // outlast a stop made from inside the sequence.
  s.executing = true;
  co.resume();
  s.executing = false;
  // The exception is held in the promise, so its text is copied out before EndSequence destroys
  // the coroutine frame.
  if (co.promise().error) {
    std::string message = "a timed sequence failed";
    try {
      std::rethrow_exception(co.promise().error);
    } catch (const std::exception& e) {
      message += ": ";
      message += e.what();
    } catch (...) {
    }
    co.promise().error = nullptr;
    s.stopRequested = true;
    errors.Emit(message);
  }
  if (co.done() || s.stopRequested) EndSequence(slot);
}

void Engine::EndSequence(uint32_t slot) {
  SequenceSlot& s = sequences_[slot];
  if (!s.alive) return;
  if (s.executing) {
    // A sequence that stops itself (or whose host is deactivated by its own code) ends when it
    // next suspends; its frame cannot be destroyed while it runs.
    s.stopRequested = true;
    return;
  }
  s.co.destroy();
  s.co = {};
  s.alive = false;
  s.stopRequested = false;
  // Makes handles to the ended sequence stale before the slot can be handed out again.
  s.generation = NextGeneration(s.generation);
  freeSequences_.push_back(slot);
  --liveSequences_;
}

void Engine::StopSequence(SequenceHandle handle) {
  if (handle.IsNone() || handle.index >= sequences_.size()) return;
  if (sequences_[handle.index].generation != handle.generation) return;
  EndSequence(handle.index);
}

// Goes through EndSequence, so a sequence that calls this on its own host is marked and ends at
// its next suspension.
void Engine::StopAllSequences(const Node& host) {
  const NodeHandle h = host.GetHandle();
  for (uint32_t i = 0; i < sequences_.size(); ++i) {
    if (sequences_[i].alive && sequences_[i].host == h) EndSequence(i);
  }
}

// Turns false as soon as a stop is requested or the host lapses, although the slot may stay
// occupied until the next RunSequences.
bool Engine::IsRunning(SequenceHandle handle) const {
  if (handle.IsNone() || handle.index >= sequences_.size()) return false;
  const SequenceSlot& s = sequences_[handle.index];
  return s.generation == handle.generation && s.alive && !s.stopRequested && HostHolds(s);
}

// With an inactive host StartSequence returns the none handle and the action is not called.
SequenceHandle Engine::DelayedCall(Node& host, float seconds, TimeKind clock,
                                   std::function<void()> action) {
  return StartSequence(host, DelayedCallBody(seconds, clock, std::move(action)));
}

// --- Updates ---

UpdateHandle Engine::AddUpdate(Node& host, std::function<void(float)> update) {
  // Unlike StartSequence, this accepts an inactive host; the update waits until the host becomes
  // active.
  const uint32_t index = Allocate(updates_, freeUpdates_);
  UpdateSlot& u = updates_[index];
  u.update = std::move(update);
  u.host = host.GetHandle();
  u.addedFrame = frame_;
  u.alive = true;
  return {index, u.generation};
}

void Engine::RemoveUpdate(UpdateHandle handle) {
  if (handle.IsNone() || handle.index >= updates_.size()) return;
  UpdateSlot& u = updates_[handle.index];
  if (u.generation != handle.generation || !u.alive) return;
  // The function may be the one running now: it is released after the update phase.
  u.alive = false;
  // Changing the generation now makes a second removal with the same handle return early, so the
  // index is queued once. It reaches the free list at the end of RunUpdates, which keeps the slot
  // from being reused during the loop.
  u.generation = NextGeneration(u.generation);
  removedUpdates_.push_back(handle.index);
}

void Engine::RunUpdates() {
  const size_t n = updates_.size();
  for (uint32_t i = 0; i < n; ++i) {
    UpdateSlot& u = updates_[i];
    if (!u.alive || u.addedFrame == frame_) continue;
    const Node* host = Find(u.host);
    if (!host) {
      RemoveUpdate({i, u.generation});
      continue;
    }
    // An inactive host only pauses its update; the slot stays alive.
    if (host->activeInHierarchy()) u.update(deltaTime_);
  }
  for (const uint32_t index : removedUpdates_) {
    updates_[index].update = nullptr;
    freeUpdates_.push_back(index);
  }
  removedUpdates_.clear();
}

// --- Tweens ---

TweenHandle Engine::StartTween(Node& target, TweenSpec spec) {
  // The start value is not read here but in RunTweens, when the delay has run out.
  const uint32_t index = Allocate(tweens_, freeTweens_);
  ++liveTweens_;
  TweenSlot& t = tweens_[index];
  t.spec = std::move(spec);
  t.target = target.GetHandle();
  t.elapsed = 0;
  t.addedFrame = frame_;
  t.started = false;
  t.alive = true;
  return {index, t.generation};
}

// Callers check that the slot is alive first: a second call would put the index on the free list
// twice and lower the live count wrongly.
void Engine::FreeTween(uint32_t slot) {
  TweenSlot& t = tweens_[slot];
  t.alive = false;
  --liveTweens_;
  t.spec.onComplete = nullptr;
  t.generation = NextGeneration(t.generation);
  freeTweens_.push_back(slot);
}

void Engine::KillTween(TweenHandle handle) {
  if (handle.IsNone() || handle.index >= tweens_.size()) return;
  const TweenSlot& t = tweens_[handle.index];
  if (t.generation == handle.generation && t.alive) FreeTween(handle.index);
}

void Engine::KillTweens(const Node& target) {
  if (liveTweens_ == 0) return;
  for (uint32_t i = 0; i < tweens_.size(); ++i) {
    if (tweens_[i].alive && tweens_[i].target == target.GetHandle()) FreeTween(i);
  }
}

bool Engine::IsTweening(TweenHandle handle) const {
  if (handle.IsNone() || handle.index >= tweens_.size()) return false;
  const TweenSlot& t = tweens_[handle.index];
  return t.generation == handle.generation && t.alive;
}

// The eased value can leave [0, 1], and Lerp then extrapolates: OutBack at progress 0.5 gives
// about 1.088, so a move from 0 to 10 stands at 10.88. Scale uses x and y of the stored vectors,
// alpha only x.
void Engine::ApplyTween(TweenSlot& t, Node& node, float progress) {
  const float e = Evaluate(t.spec.ease, progress);
  const Vector3 to = t.spec.to;
  switch (t.spec.property) {
    case TweenProperty::LocalPosition:
      node.localPosition = {Lerp(t.from.x, to.x, e), Lerp(t.from.y, to.y, e),
                            Lerp(t.from.z, to.z, e)};
      break;
    case TweenProperty::LocalScale:
      node.localScale = {Lerp(t.from.x, to.x, e), Lerp(t.from.y, to.y, e)};
      break;
    case TweenProperty::Alpha:
      node.alpha = Lerp(t.from.x, to.x, e);
      break;
  }
}

void Engine::RunTweens() {
  // Most frames have none: the table keeps its freed slots for reuse.
  if (liveTweens_ == 0) return;
  const size_t n = tweens_.size();
  for (uint32_t i = 0; i < n; ++i) {
    TweenSlot& t = tweens_[i];
    if (!t.alive || t.addedFrame == frame_) continue;
    Node* node = Find(t.target);
    if (!node) {
      FreeTween(i);
      continue;
    }
    t.elapsed += t.spec.clock == TimeKind::Game ? deltaTime_ : unscaledDeltaTime_;
    if (!t.started) {
      if (t.elapsed + kTimeEpsilon < t.spec.delay) continue;
      t.started = true;
      // Time past the delay counts toward the motion: a 0.5 s delay noticed at 0.52 s starts with
      // 0.02 s elapsed. The clamp covers a start that the epsilon let through slightly early.
      t.elapsed = std::max(0.0f, t.elapsed - t.spec.delay);
      switch (t.spec.property) {
        case TweenProperty::LocalPosition:
          // Reading the start value now picks up changes made to the node during the delay.
          t.from = node->localPosition;
          break;
        case TweenProperty::LocalScale:
          t.from = {node->localScale.x, node->localScale.y, 0};
          break;
        case TweenProperty::Alpha:
          t.from = {node->alpha, 0, 0};
          break;
      }
    }
    // A duration of 0 finishes at once, so the division below is not reached with a zero divisor.
    // Finishing sets progress to exactly 1, whatever the overshoot.
    const bool finished = t.elapsed + kTimeEpsilon >= t.spec.duration;
    const float progress = finished ? 1.0f : t.elapsed / t.spec.duration;
    ApplyTween(t, *node, progress);
    if (finished) {
      // The callback is moved out and the slot freed before the call, so the callback sees the
      // tween as ended and may start another, even in this slot; its addedFrame holds it back
      // until the next frame.
      auto onComplete = std::move(t.spec.onComplete);
      FreeTween(i);
      if (onComplete) onComplete();
    }
  }
}

// --- Hooks ---

Subscription Engine::AddPhaseHook(Phase phase, std::function<void()> hook) {
  switch (phase) {
    case Phase::Input:
      return inputHooks_.Subscribe(std::move(hook));
    case Phase::Late:
      return lateHooks_.Subscribe(std::move(hook));
    case Phase::Draw:
      break;
  }
  return drawHooks_.Subscribe(std::move(hook));
}

// Calls made from a draw hook wait for the next frame, since the deferred list runs before
// drawing.
void Engine::Defer(std::function<void()> action) {
  deferred_.push_back(std::move(action));
}

// --- Nodes ---

NodeHandle Engine::RegisterNode(Node* node) {
  const uint32_t index = Allocate(nodes_, freeNodes_);
  nodes_[index].node = node;
  return {index, nodes_[index].generation};
}

// A none handle needs no test of its own, because slot generations start at 1 and skip 0.
void Engine::UnregisterNode(NodeHandle handle) {
  if (handle.index >= nodes_.size() || nodes_[handle.index].generation != handle.generation) {
    return;
  }
  NodeSlot& slot = nodes_[handle.index];
  slot.node = nullptr;
  slot.generation = NextGeneration(slot.generation);
  freeNodes_.push_back(handle.index);
}

Node* Engine::Find(NodeHandle handle) const {
  if (handle.IsNone() || handle.index >= nodes_.size()) return nullptr;
  const NodeSlot& slot = nodes_[handle.index];
  return slot.generation == handle.generation ? slot.node : nullptr;
}

}  // namespace lanehold
