#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.hpp"
#include "engine/skeleton_data.hpp"
#include "engine/vector.hpp"

namespace lanehold {

// A figure drawn from shared SkeletonData: its skin, its tint and two animation tracks.
// Track 0 plays the body's animation; track 1 overlays another one (the hit flash) on top of
// it. Time advances only through Update, by deltaTime × timeScale.
//
// Events and completions found while advancing are queued and delivered at the end of the
// same Update call, so a listener may start another animation safely. Events fire for keys in
// (last time, current time]; keys at time 0 fire on an entry's first step and on every wrap
// of a loop. A looping animation reports one completion per loop (at most
// kMaxLoopsPerUpdate per Update; a loop of duration 0 completes once per Update); a one-shot
// animation completes once, when its time reaches its duration (after any event at that
// time), and then holds its last pose until replaced or cleared. Setting an entry's
// trackTime seeks. Starting an animation always restarts it: callers that must not restart
// the one already playing check GetCurrent first.
//
// Update allocates nothing: the queue keeps its capacity. The pose (bone world transforms)
// is computed only on request, so a headless battle never pays for it.
class Skeleton {
 public:
  // One animation playing on a track.
  struct TrackEntry {
    const SkeletonData::Animation* animation = nullptr;
    int trackIndex = 0;
    bool loop = false;
    // Seconds into the animation (before wrapping for loops).
    float trackTime = 0;
    // Called once per completion (per loop for looping ones) with this entry. Capture at
    // most a pointer, so that setting it never allocates.
    std::function<void(TrackEntry&)> Complete;

    const std::string& Name() const;
  };

  // A posed attachment in the skeleton's own space (x to the right, y up), in slot order.
  struct PosedShape {
    const SkeletonData::Attachment* attachment = nullptr;
    // The attachment's points mapped through its bone's world transform: Line and Circle use
    // points[0] (and points[1] for the line's end); Polygon uses all.
    std::vector<Vector2> points;
    float radius = 0;
    float width = 0;
    // Attachment colour × slot colour × skeleton colour.
    Color color;
  };

  explicit Skeleton(const SkeletonData& data);
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  const SkeletonData& Data() const { return *data_; }
  // Replaces the data (page figures switch troops this way) and re-initialises: default skin,
  // setup pose, empty tracks, time scale kept.
  void SetSkeletonData(const SkeletonData& data);

  // --- Skins ---
  // Applies a skin of the data; false (nothing changes) for an unknown name.
  bool SetSkin(std::string_view skinName);
  // Applies a skin made of several skins of the data, later ones winning for the same
  // attachment; unknown names are skipped. False when none is known.
  bool SetCombinedSkin(const std::vector<std::string_view>& skinNames);
  // The names of the skins in use, joined with "+" for a combined one.
  const std::string& SkinName() const { return skinName_; }
  // Slots back to the setup pose: their colours and setup attachments.
  void SetSlotsToSetupPose();

  // --- Tint and speed ---
  Color color{1, 1, 1, 1};
  float timeScale = 1;

  // --- Animation ---
  // Starts an animation on a track (0 or 1), replacing what plays there; null for an unknown
  // name (the track is left as it was).
  TrackEntry* SetAnimation(int trackIndex, std::string_view animationName, bool loop);
  void ClearTrack(int trackIndex);
  // What a track plays; null when empty.
  TrackEntry* GetCurrent(int trackIndex);
  const TrackEntry* GetCurrent(int trackIndex) const;
  // Advances both tracks and delivers the queued events and completions.
  void Update(float deltaTime);

  // Receives every event key passed by either track, with the entry that passed it.
  std::function<void(TrackEntry&, std::string_view eventName)> onEvent;

  // --- Pose ---
  // The shapes of the current pose in slot order (tracks applied over the setup pose).
  void BuildPose(std::vector<PosedShape>& out) const;

 private:
  struct PendingCall {
    int track = 0;
    // Empty for a completion.
    const std::string* eventName = nullptr;
  };
  struct SlotState {
    const SkeletonData::Attachment* attachment = nullptr;
    Color color;
  };

  // A bone's world transform: x' = a·x + b·y + x0, y' = c·x + d·y + y0.
  struct BoneWorld {
    float a = 1, b = 0, c = 0, d = 1, x0 = 0, y0 = 0;
  };
  struct BoneLocal {
    Vector2 position;
    float rotation = 0;
    Vector2 scale{1, 1};
  };

  const SkeletonData::Attachment* FindAttachment(int slot, const std::string& name) const;
  void AdvanceTrack(int trackIndex, float delta);
  // Queues the events of track `trackIndex` with key times in (from, to], or [from, to] when
  // `inclusiveFrom`.
  void QueueEvents(int trackIndex, float from, float to, bool inclusiveFrom);
  void QueueCompletion(int trackIndex);
  void ResetTrack(int trackIndex);
  void ResolveSlotAttachments();
  // Where the track's animation is sampled: within [0, duration].
  float SampleTime(int trackIndex) const;
  void Deliver();

  // A looping animation reports at most this many loops per Update (a huge step after a
  // stall must not flood the listeners).
  static constexpr int kMaxLoopsPerUpdate = 64;

  const SkeletonData* data_;
  std::vector<const SkeletonData::Skin*> skins_;
  std::string skinName_;
  std::vector<SlotState> slots_;
  std::array<TrackEntry, 2> tracks_;
  std::array<bool, 2> trackUsed_{false, false};
  // Bumped whenever a track is replaced or cleared, so queued calls of a replaced entry are
  // dropped.
  std::array<uint32_t, 2> trackSerial_{0, 0};
  std::vector<PendingCall> pending_;
  std::vector<uint32_t> pendingSerial_;
  // Per track: the time within the current loop (kept apart from trackTime so that long
  // sessions keep full float precision), the trackTime seen at the last advance (a caller
  // may set trackTime to seek), whether the entry has not advanced yet (its keys at time 0
  // are still due), and whether a one-shot has completed.
  std::array<float, 2> localTime_{0, 0};
  std::array<float, 2> seenTrackTime_{0, 0};
  std::array<bool, 2> fresh_{true, true};
  std::array<bool, 2> done_{false, false};
  bool delivering_ = false;
  // Scratch for BuildPose, kept to avoid allocating per call.
  mutable std::vector<BoneLocal> local_;
  mutable std::vector<BoneWorld> world_;
};

}  // namespace lanehold
