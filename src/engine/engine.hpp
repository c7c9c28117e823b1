#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.hpp"
#include "engine/sequence.hpp"
#include "engine/signal.hpp"
#include "engine/tween.hpp"

namespace lanehold {

struct UpdateTag;
using UpdateHandle = Handle<UpdateTag>;

// The frame loop. Each frame: real frame time × time scale gives the game frame time (0 while
// paused); then, in this order, the input hooks, the timed sequences, the per-frame updates of
// active objects, the tweens, the late hooks (skeletons), the deferred calls and the draw hooks.
//
// Lists are never changed under their own iteration: a sequence, update or tween stopped
// during a frame is marked dead and skipped; one added during a frame first runs in the next.
class Engine {
 public:
  // Frame times above this are cut, so a stall (a debugger, a slow disk) does not hurl every
  // unit across the lane in one step.
  static constexpr double kMaxFrameTime = 0.1;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Runs one frame that took realDelta seconds of real time.
  void Frame(double realDelta);
  // The next frame counts as taking no time (after a return to the foreground).
  void SkipNextFrameTime() { skipNextFrameTime_ = true; }

  // --- Time ---
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  float TimeScale() const { return timeScale_; }
  // Game and real duration of the current frame.
  float DeltaTime() const { return deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  // Game and real seconds since the engine started.
  double Time() const { return gameTime_; }
  double RealTime() const { return realTime_; }
  uint64_t FrameCount() const { return frame_; }

  // --- Timed sequences ---
  // Starts the sequence on the host and runs it up to its first wait. An inactive host starts
  // nothing (the none handle).
  SequenceHandle StartSequence(Node& host, Sequence sequence);
  // Stops a sequence; a handle that no longer runs is ignored. A sequence may stop itself.
  void StopSequence(SequenceHandle handle);
  // Stops every sequence hosted on the node.
  void StopAllSequences(const Node& host);
  bool IsRunning(SequenceHandle handle) const;
  // Calls `action` once after `seconds` of the given clock, unless the host is deactivated.
  SequenceHandle DelayedCall(Node& host, float seconds, TimeKind clock,
                             std::function<void()> action);
  size_t RunningSequenceCount() const { return liveSequences_; }

  // --- Per-frame updates ---
  // `update` runs every frame, with the game frame time, while the host is active in the
  // hierarchy. It ends with RemoveUpdate or when the host is destroyed.
  UpdateHandle AddUpdate(Node& host, std::function<void(float deltaTime)> update);
  void RemoveUpdate(UpdateHandle handle);

  // --- Tweens ---
  TweenHandle StartTween(Node& target, TweenSpec spec);
  // Kills a tween without completing it.
  void KillTween(TweenHandle handle);
  void KillTweens(const Node& target);
  bool IsTweening(TweenHandle handle) const;

  // --- Other phases ---
  enum class Phase { Input, Late, Draw };
  // Hooks of a phase run in the order they were added, until their subscription ends.
  Subscription AddPhaseHook(Phase phase, std::function<void()> hook);
  // Runs `action` after this frame's late phase (deferred destruction).
  void Defer(std::function<void()> action);

  // What a sequence threw; the sequence ends there. Nobody listening drops the error.
  Signal<const std::string&> errors;

  // The scene's root, active for the engine's lifetime; hosts engine-wide sequences.
  Node& Root() { return *root_; }

  // --- Node registry (used by Node) ---
  NodeHandle RegisterNode(Node* node);
  void UnregisterNode(NodeHandle handle);
  Node* Find(NodeHandle handle) const;
  int NextInstanceId() { return ++lastInstanceId_; }

 private:
  friend struct WaitSeconds;
  friend struct NextFrame;

  enum class WaitKind { Game, Real, Frame };

  struct SequenceSlot {
    Sequence::CoHandle co;
    uint32_t generation = 1;
    NodeHandle host;
    uint32_t hostDeactivations = 0;
    WaitKind wait = WaitKind::Frame;
    double wake = 0;
    // Frame in which the current wait began; the wait cannot end in that frame.
    uint64_t waitFrame = 0;
    bool alive = false;
    bool executing = false;
    bool stopRequested = false;
  };
  struct UpdateSlot {
    std::function<void(float)> update;
    NodeHandle host;
    uint32_t generation = 1;
    uint64_t addedFrame = 0;
    bool alive = false;
  };
  struct TweenSlot {
    TweenSpec spec;
    NodeHandle target;
    uint32_t generation = 1;
    Vector3 from;
    float elapsed = 0;
    uint64_t addedFrame = 0;
    bool started = false;
    bool alive = false;
  };
  struct NodeSlot {
    Node* node = nullptr;
    uint32_t generation = 1;
  };

  void SetWait(uint32_t slot, WaitKind kind, float seconds);
  void RunSequences();
  void Resume(uint32_t slot);
  void EndSequence(uint32_t slot);
  bool HostHolds(const SequenceSlot& s) const;
  void RunUpdates();
  void RunTweens();
  void ApplyTween(TweenSlot& t, Node& node, float progress);

  void FreeTween(uint32_t slot);

  double gameTime_ = 0;
  double realTime_ = 0;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float timeScale_ = 1;
  uint64_t frame_ = 0;
  bool skipNextFrameTime_ = false;
  int lastInstanceId_ = 0;

  // Deques: a callback may add entries while an earlier entry of the same list is running,
  // and the running entry must not move.
  std::deque<SequenceSlot> sequences_;
  std::vector<uint32_t> freeSequences_;
  size_t liveSequences_ = 0;
  std::deque<UpdateSlot> updates_;
  std::vector<uint32_t> freeUpdates_;
  std::vector<uint32_t> removedUpdates_;
  std::deque<TweenSlot> tweens_;
  std::vector<uint32_t> freeTweens_;
  size_t liveTweens_ = 0;
  std::vector<NodeSlot> nodes_;
  std::vector<uint32_t> freeNodes_;
  Signal<> inputHooks_, lateHooks_, drawHooks_;
  std::vector<std::function<void()>> deferred_, deferredRunning_;

  std::unique_ptr<Node> root_;
};

}  // namespace lanehold
