/*
 * Plays animations on two tracks over shared skeleton data and turns them into coloured
 * world-space shapes. Update moves the clocks of both tracks, queuing the events and completions
 * they pass, and only then lets Deliver call the listeners. BuildPose works apart from that: it
 * samples the tracks at their current times, composes the bones and maps each slot's attachment.
 * Skins, attachments, animations and event names are held as pointers into the data, which must
 * therefore outlive its use here. A serial per track ties queued calls to the animation that
 * queued them.
 */
#include "engine/skeleton.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace lanehold {

namespace {

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

// Linear interpolation between the keys around `time`; the first key holds before it, the
// last after it. Keys are sorted by time.
template <class Key, class Value, class Mix>
Value Sample(const std::vector<Key>& keys, float time, Value Key::*member, Mix mix) {
  // Needs at least one key, so callers test the timeline for emptiness first.
  if (time <= keys.front().time) return keys.front().*member;
  if (time >= keys.back().time) return keys.back().*member;
  // Time now lies strictly between the first and last key, so the first later key exists and has a
  // predecessor. With value 10 at 0 s and 30 at 2 s, time 0.5 gives a fraction of 0.25 and the
  // value 15.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const Key& k) { return t < k.time; });
  const auto prev = next - 1;
  const float span = next->time - prev->time;
  if (span <= 0) return (*next).*member;
  return mix((*prev).*member, (*next).*member, (time - prev->time) / span);
}

Vector2 MixVector(Vector2 a, Vector2 b, float t) {
  return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
}

Color MixColor(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Gives Name() something lasting to refer to when a track has no animation.
const std::string kNoName;

}  // namespace

const std::string& Skeleton::TrackEntry::Name() const {
  return animation ? animation->name : kNoName;
}

Skeleton::Skeleton(const SkeletonData& data) : data_(&data) {
  // Enough for several events per track in one step; Update never grows it in normal play.
  pending_.reserve(32);
  // Runs parallel to pending_: entry k of one belongs to entry k of the other, so both must be
  // pushed and cleared together.
  pendingSerial_.reserve(32);
  SetSkeletonData(data);
}

// The order matters: the old skin pointers go before attachments are resolved against the new
// data, and the slots are sized before they are filled. Clearing both tracks drops their pointers
// into the old data and voids calls still queued from it.
void Skeleton::SetSkeletonData(const SkeletonData& data) {
  data_ = &data;
  skins_.clear();
  skinName_ = "default";
  slots_.assign(data.slots().size(), SlotState{});
  SetSlotsToSetupPose();
  ClearTrack(0);
  ClearTrack(1);
}

// --- Skins ---

bool Skeleton::SetSkin(std::string_view skinName) {
  // An unknown name leaves the current skin and attachments as they were.
  const SkeletonData::Skin* skin = data_->FindSkin(skinName);
  if (!skin) return false;
  skins_.assign(1, skin);
  skinName_ = skin->name;
  ResolveSlotAttachments();
  return true;
}

// Unknown names are skipped, and only a list with no known name fails. Skins a and b with an
// unknown one between them give the name "a+b". The order of the names matters, since it decides
// which skin wins a shared attachment.
bool Skeleton::SetCombinedSkin(const std::vector<std::string_view>& skinNames) {
  std::vector<const SkeletonData::Skin*> found;
  std::string joined;
  for (std::string_view name : skinNames) {
    const SkeletonData::Skin* skin = data_->FindSkin(name);
    if (!skin) continue;
    found.push_back(skin);
    if (!joined.empty()) joined += '+';
    joined += skin->name;
  }
  if (found.empty()) return false;
  skins_ = std::move(found);
  skinName_ = std::move(joined);
  ResolveSlotAttachments();
  return true;
}

void Skeleton::SetSlotsToSetupPose() {
  const auto& slots = data_->slots();
  for (size_t i = 0; i < slots.size(); ++i) slots_[i].color = slots[i].color;
  ResolveSlotAttachments();
}

// Looks each attachment up once and caches the pointer, so building a pose needs no name search.
// It must run again after any change of skins or data.
void Skeleton::ResolveSlotAttachments() {
  const auto& slots = data_->slots();
  for (size_t i = 0; i < slots.size(); ++i) {
    slots_[i].attachment = FindAttachment(static_cast<int>(i), slots[i].attachment);
  }
}

const SkeletonData::Attachment* Skeleton::FindAttachment(int slot, const std::string& name) const {
  if (name.empty()) return nullptr;
  const auto key = std::make_pair(slot, name);
  // Later skins of a combined skin win; "default" fills what none of them has.
  for (auto it = skins_.rbegin(); it != skins_.rend(); ++it) {
    const auto found = (*it)->attachments.find(key);
    if (found != (*it)->attachments.end()) return &found->second;
  }
  if (const SkeletonData::Skin* fallback = data_->DefaultSkin()) {
    const auto found = fallback->attachments.find(key);
    if (found != fallback->attachments.end()) return &found->second;
  }
  return nullptr;
}

// --- Animation ---

Skeleton::TrackEntry* Skeleton::SetAnimation(int trackIndex, std::string_view animationName,
                                             bool loop) {
  if (trackIndex < 0 || trackIndex > 1) return nullptr;
  const SkeletonData::Animation* animation = data_->FindAnimation(animationName);
  if (!animation) return nullptr;
  // The reset comes first because it wipes the entry and its Complete callback. A caller therefore
  // has to install Complete again after each successful SetAnimation.
  ResetTrack(trackIndex);
  TrackEntry& entry = tracks_[static_cast<size_t>(trackIndex)];
  entry.animation = animation;
  entry.loop = loop;
  // A used track always has an animation; advancing and sampling dereference it on the strength of
  // this flag alone.
  trackUsed_[static_cast<size_t>(trackIndex)] = true;
  return &entry;
}

void Skeleton::ClearTrack(int trackIndex) {
  if (trackIndex < 0 || trackIndex > 1) return;
  ResetTrack(trackIndex);
}

void Skeleton::ResetTrack(int trackIndex) {
  const auto i = static_cast<size_t>(trackIndex);
  // Voids calls already queued for this track, so a replaced animation cannot report to its
  // successor's listener.
  ++trackSerial_[i];
  trackUsed_[i] = false;
  TrackEntry& entry = tracks_[i];
  entry.animation = nullptr;
  entry.trackIndex = trackIndex;
  entry.loop = false;
  entry.trackTime = 0;
  // Safe even from inside this entry's own completion: Deliver holds the running callback
  // outside the entry.
  entry.Complete = nullptr;
  localTime_[i] = 0;
  seenTrackTime_[i] = 0;
  fresh_[i] = true;
  done_[i] = false;
}

Skeleton::TrackEntry* Skeleton::GetCurrent(int trackIndex) {
  if (trackIndex < 0 || trackIndex > 1 || !trackUsed_[static_cast<size_t>(trackIndex)]) {
    return nullptr;
  }
  return &tracks_[static_cast<size_t>(trackIndex)];
}

const Skeleton::TrackEntry* Skeleton::GetCurrent(int trackIndex) const {
  return const_cast<Skeleton*>(this)->GetCurrent(trackIndex);
}

void Skeleton::Update(float deltaTime) {
  const float delta = deltaTime * timeScale;
  // Time only moves forward; a zero, negative or broken step fires nothing.
  if (delta > 0 && std::isfinite(delta)) {
    AdvanceTrack(0, delta);
    AdvanceTrack(1, delta);
  }
  // A listener calling Update queues its calls for the delivery already running.
  if (!delivering_) Deliver();
}

// Queues the keys in (from, to], or [from, to] when inclusiveFrom is set. The open start keeps a
// key on a step boundary from firing twice: with steps 0 to 0.5 and 0.5 to 1, a key at 0.5 fires
// only in the first.
void Skeleton::QueueEvents(int trackIndex, float from, float to, bool inclusiveFrom) {
  const auto& events = tracks_[static_cast<size_t>(trackIndex)].animation->events;
  const uint32_t serial = trackSerial_[static_cast<size_t>(trackIndex)];
  for (const SkeletonData::EventKey& key : events) {
    // Stopping here relies on the events being sorted by time.
    if (key.time > to) break;
    if (key.time > from || (inclusiveFrom && key.time == from)) {
      pending_.push_back({trackIndex, &key.name});
      pendingSerial_.push_back(serial);
    }
  }
}

void Skeleton::QueueCompletion(int trackIndex) {
  // A null event name marks the call as a completion.
  pending_.push_back({trackIndex, nullptr});
  pendingSerial_.push_back(trackSerial_[static_cast<size_t>(trackIndex)]);
}

void Skeleton::AdvanceTrack(int trackIndex, float delta) {
  const auto i = static_cast<size_t>(trackIndex);
  if (!trackUsed_[i]) return;
  TrackEntry& entry = tracks_[i];
  const float duration = entry.animation->duration;

  // The caller moved trackTime (a seek): continue from there.
  if (entry.trackTime != seenTrackTime_[i]) {
    // A negative or non-finite seek lands at 0. Events jumped over are not queued, since queuing
    // starts from the new position.
    const float t = std::isfinite(entry.trackTime) ? std::max(entry.trackTime, 0.0f) : 0.0f;
    entry.trackTime = t;
    if (entry.loop) {
      localTime_[i] = duration > 0 ? std::fmod(t, duration) : 0;
    } else {
      localTime_[i] = std::min(t, duration);
      // A seek back before the end clears the flag, so the one-shot can finish and complete again;
      // a finished one sought past its end stays finished.
      done_[i] = t >= duration && done_[i];
    }
  }

  // True only for the first step after a reset, so that a key exactly at the starting time fires
  // too.
  const bool fresh = fresh_[i];
  fresh_[i] = false;
  float local = localTime_[i];

  if (!entry.loop) {
    if (!done_[i]) {
      // Clipped so that events stop at the end. A one-shot of zero length still fires its keys at
      // 0 and completes in its first step.
      const float end = std::min(local + delta, duration);
      QueueEvents(trackIndex, local, end, fresh);
      local = end;
      if (local >= duration) {
        done_[i] = true;
        QueueCompletion(trackIndex);
      }
    }
    localTime_[i] = local;
    // A finished one-shot holds at its end.
    entry.trackTime = std::min(entry.trackTime + delta, duration);
    seenTrackTime_[i] = entry.trackTime;
    return;
  }

  entry.trackTime += delta;
  // Remembers what was written here; any difference at the next advance means the caller has moved
  // trackTime. For a loop trackTime keeps growing, while localTime_ wraps.
  seenTrackTime_[i] = entry.trackTime;
  if (duration <= 0) {
    // An empty loop cannot be subdivided: one loop per step.
    QueueEvents(trackIndex, 0, 0, true);
    QueueCompletion(trackIndex);
    localTime_[i] = 0;
    return;
  }

  float total = local + delta;
  if (total < duration) {
    QueueEvents(trackIndex, local, total, fresh);
    localTime_[i] = total;
    return;
  }
  // The rest of this loop, then every whole loop passed, then the start of the next.
  QueueEvents(trackIndex, local, duration, fresh);
  QueueCompletion(trackIndex);
  // With duration 1, local 0.75 and delta 1.5 the total is 2.25: finishing this loop leaves 1.25,
  // one whole loop leaves 0.25, and two completions are queued.
  total -= duration;
  int loops = 1;
  while (total >= duration && loops < kMaxLoopsPerUpdate) {
    QueueEvents(trackIndex, 0, duration, true);
    QueueCompletion(trackIndex);
    total -= duration;
    ++loops;
  }
  // Past the cap the remaining loops are skipped without events or completions, but the position
  // within the loop is kept.
  if (total >= duration) total = std::fmod(total, duration);
  // Inclusive, because a key at 0 belongs to the loop just begun. Landing exactly on the end gives
  // a total of 0 and fires that key now; the next step then leaves it out.
  QueueEvents(trackIndex, 0, total, true);
  localTime_[i] = total;
}

void Skeleton::Deliver() {
  delivering_ = true;
  // Runs on a throw as well; otherwise delivering_ would stay set and later updates would queue
  // calls without ever delivering them.
  struct Reset {
    Skeleton* self;
    ~Reset() {
      self->pending_.clear();
      self->pendingSerial_.clear();
      self->delivering_ = false;
    }
  } reset{this};

  // Indexes, not iterators: a listener's nested Update may append.
  for (size_t k = 0; k < pending_.size(); ++k) {
    // A copy, since a nested Update may reallocate the queue during the callback.
    const PendingCall call = pending_[k];
    const auto i = static_cast<size_t>(call.track);
    if (!trackUsed_[i] || trackSerial_[i] != pendingSerial_[k]) continue;
    TrackEntry& entry = tracks_[i];
    // The callback runs from a local so that the listener may replace it (or the whole entry)
    // while it runs; it goes back unless the listener installed another one.
    if (call.eventName) {
      if (!onEvent) continue;
      auto listener = std::move(onEvent);
      // A moved-from function need not be empty; clearing it makes the test after the call
      // reliable.
      onEvent = nullptr;
      listener(entry, *call.eventName);
      if (!onEvent) onEvent = std::move(listener);
    } else {
      if (!entry.Complete) continue;
      const uint32_t serial = trackSerial_[i];
      auto complete = std::move(entry.Complete);
      entry.Complete = nullptr;
      complete(entry);
      // A changed serial means the listener restarted or cleared this track, so the old callback
      // must not land on the new entry.
      if (trackSerial_[i] == serial && !entry.Complete) entry.Complete = std::move(complete);
    }
  }
}

// --- Pose ---

float Skeleton::SampleTime(int trackIndex) const {
  const auto i = static_cast<size_t>(trackIndex);
  const TrackEntry& entry = tracks_[i];
  const float duration = entry.animation->duration;
  // Honour a seek made since the last advance.
  if (entry.trackTime != seenTrackTime_[i]) {
    const float t = std::isfinite(entry.trackTime) ? std::max(entry.trackTime, 0.0f) : 0.0f;
    if (entry.loop) return duration > 0 ? std::fmod(t, duration) : 0;
    return std::min(t, duration);
  }
  return std::clamp(localTime_[i], 0.0f, duration);
}

void Skeleton::BuildPose(std::vector<PosedShape>& out) const {
  const auto& bones = data_->bones();
  // Working space shared by all calls on this skeleton, so two poses of it must not be built at
  // once.
  local_.resize(bones.size());
  world_.resize(bones.size());
  for (size_t b = 0; b < bones.size(); ++b) {
    // Starting from the setup pose each time leaves bones without a timeline at rest.
    local_[b] = {bones[b].position, bones[b].rotation, bones[b].scale};
  }
  // Track 1 goes over track 0, timeline by timeline.
  for (int t = 0; t < 2; ++t) {
    if (!trackUsed_[static_cast<size_t>(t)]) continue;
    const SkeletonData::Animation& animation = *tracks_[static_cast<size_t>(t)].animation;
    const float time = SampleTime(t);
    for (const SkeletonData::BoneTimeline& timeline : animation.bones) {
      const auto b = static_cast<size_t>(timeline.bone);
      const SkeletonData::BoneData& setup = bones[b];
      BoneLocal& l = local_[b];
      if (!timeline.rotate.empty()) {
        // Keys are offsets from the setup pose, not from the other track. With setup 5, track 0 at
        // 10 and track 1 at 25, the bone ends at 30, not 40.
        l.rotation = setup.rotation +
                     Sample(timeline.rotate, time, &SkeletonData::Keyframe::value, MixVector).x;
      }
      if (!timeline.translate.empty()) {
        const Vector2 v =
            Sample(timeline.translate, time, &SkeletonData::Keyframe::value, MixVector);
        l.position = {setup.position.x + v.x, setup.position.y + v.y};
      }
      if (!timeline.scale.empty()) {
        const Vector2 v = Sample(timeline.scale, time, &SkeletonData::Keyframe::value, MixVector);
        // Scale keys are factors on the setup scale, so 1 leaves it unchanged.
        l.scale = {setup.scale.x * v.x, setup.scale.y * v.y};
      }
    }
  }
  // Parent × local (translate, rotate, scale); parents come first.
  for (size_t b = 0; b < bones.size(); ++b) {
    const BoneLocal& l = local_[b];
    const float r = l.rotation * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    // Scales first, then turns, then moves: with scale (2, 1) and 90 degrees, the point (1, 0)
    // goes to about (0, 2) before the move.
    const BoneWorld m{cs * l.scale.x, -sn * l.scale.y, sn * l.scale.x,
                      cs * l.scale.y, l.position.x,    l.position.y};
    if (bones[b].parent < 0) {
      world_[b] = m;
    } else {
      const BoneWorld& p = world_[static_cast<size_t>(bones[b].parent)];
      world_[b] = {p.a * m.a + p.b * m.c,          p.a * m.b + p.b * m.d,
                   p.c * m.a + p.d * m.c,          p.c * m.b + p.d * m.d,
                   p.a * m.x0 + p.b * m.y0 + p.x0, p.c * m.x0 + p.d * m.y0 + p.y0};
    }
  }

  const auto& slots = data_->slots();
  size_t count = 0;
  for (size_t s = 0; s < slots.size(); ++s) {
    const SkeletonData::Attachment* attachment = slots_[s].attachment;
    // An empty slot yields no shape, so positions in the output follow slot order but need not
    // equal slot indices.
    if (!attachment) continue;
    Color slotColor = slots_[s].color;
    for (int t = 0; t < 2; ++t) {
      if (!trackUsed_[static_cast<size_t>(t)]) continue;
      const SkeletonData::Animation& animation = *tracks_[static_cast<size_t>(t)].animation;
      for (const SkeletonData::SlotTimeline& timeline : animation.slots) {
        if (timeline.slot != static_cast<int>(s) || timeline.color.empty()) continue;
        // Replaces the slot's colour instead of tinting it, so the last matching timeline wins and
        // track 1 overrides track 0.
        slotColor =
            Sample(timeline.color, SampleTime(t), &SkeletonData::ColorKeyframe::color, MixColor);
      }
    }
    const BoneWorld& m = world_[static_cast<size_t>(slots[s].bone)];
    const auto map = [&m](Vector2 p) {
      return Vector2{m.a * p.x + m.b * p.y + m.x0, m.c * p.x + m.d * p.y + m.y0};
    };
    // Mean length of the two transformed axes, as radius and width are single numbers. A bone
    // scaled (2, 1) gives 1.5, so a radius of 4 becomes 6.
    const float scale = (std::hypot(m.a, m.c) + std::hypot(m.b, m.d)) / 2;

    // Existing shapes are overwritten in place, which lets their point vectors keep their capacity
    // from one pose to the next.
    if (count == out.size()) out.emplace_back();
    PosedShape& shape = out[count++];
    shape.attachment = attachment;
    switch (attachment->kind) {
      case SkeletonData::Attachment::Kind::Line:
        shape.points.resize(2);
        shape.points[0] = map(attachment->from);
        shape.points[1] = map(attachment->to);
        break;
      case SkeletonData::Attachment::Kind::Circle:
        shape.points.resize(1);
        shape.points[0] = map(attachment->from);
        break;
      case SkeletonData::Attachment::Kind::Polygon:
        shape.points.resize(attachment->points.size());
        for (size_t p = 0; p < attachment->points.size(); ++p) {
          shape.points[p] = map(attachment->points[p]);
        }
        break;
    }
    shape.radius = attachment->radius * scale;
    shape.width = attachment->width * scale;
    shape.color = Multiply(Multiply(attachment->color, slotColor), color);
  }
  // Drops shapes left over from an earlier, longer pose.
  out.resize(count);
}

}  // namespace lanehold
