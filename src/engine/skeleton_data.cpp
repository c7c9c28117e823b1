/*
 * Turns the JSON text of a skeleton into one checked, read-only object, and keeps parsed objects
 * by name for reuse. A Get that misses its map loads the file, which hands the whole text to
 * Parse; Parse reads members through Reader, which supplies defaults and throws SkeletonDataError
 * with the path of the faulty member. Sections are read in a fixed order, bones, slots, skins,
 * animations, because later ones name bones and slots that are turned into indices at once.
 * Nothing is returned until the whole document has passed, so a caller never sees a half-filled
 * object.
 */
#include "engine/skeleton_data.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

namespace lanehold {

namespace {

using nlohmann::json;

// Everything the parser needs to report a fault: where the document came from and which
// member it was reading.
class Reader {
 public:
  explicit Reader(std::string_view origin) : origin_(origin) {}

  // Throws instead of returning, so code after a call can rely on the condition it tested. An
  // empty `where` stands for the document itself and drops the middle part of the message;
  // otherwise the text reads like `origin: bones[2] "arm".length: must not be negative`.
  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw SkeletonDataError(origin_ + ": " + (where.empty() ? "" : where + ": ") + what);
  }

  // A missing member and an explicit null both give the shared empty object, so callers can loop
  // over the result without testing for presence. Otherwise the reference points into `parent` and
  // is valid only while the parsed document lives.
  const json& Object(const json& parent, const char* key, const std::string& where) const {
    static const json kEmptyObject = json::object();
    const auto it = parent.find(key);
    if (it == parent.end() || it->is_null()) return kEmptyObject;
    if (!it->is_object()) Fail(Join(where, key), "must be an object");
    return *it;
  }

  // Follows the same rule as Object: missing or null reads as an empty list, and any other
  // non-array type is an error.
  const json& Array(const json& parent, const char* key, const std::string& where) const {
    static const json kEmptyArray = json::array();
    const auto it = parent.find(key);
    if (it == parent.end() || it->is_null()) return kEmptyArray;
    if (!it->is_array()) Fail(Join(where, key), "must be an array");
    return *it;
  }

  // The fallback covers only a missing member. An explicit null counts as present and fails in
  // ToFloat, unlike in Object, Array and String.
  float Number(const json& parent, const char* key, float fallback,
               const std::string& where) const {
    const auto it = parent.find(key);
    if (it == parent.end()) return fallback;
    return ToFloat(*it, Join(where, key));
  }

  // Checks the value both as double and as float, because a number such as 1e39 is a finite double
  // but too large for a float. Keeping infinities and NaN out here also lets the key times be
  // sorted with a plain `<`.
  float ToFloat(const json& value, const std::string& where) const {
    if (!value.is_number()) Fail(where, "must be a number");
    const double d = value.get<double>();
    const float f = static_cast<float>(d);
    if (!std::isfinite(d) || !std::isfinite(f)) Fail(where, "must be a finite number");
    return f;
  }

  // A key without "time" sits at 0. Negative times are refused, so the running maximum in Parse
  // can start from 0.
  float Time(const json& parent, const std::string& where) const {
    const float t = Number(parent, "time", 0, where);
    if (t < 0) Fail(Join(where, "time"), "must not be negative");
    return t;
  }

  bool Bool(const json& parent, const char* key, bool fallback, const std::string& where) const {
    const auto it = parent.find(key);
    if (it == parent.end()) return fallback;
    if (!it->is_boolean()) Fail(Join(where, key), "must be true or false");
    return it->get<bool>();
  }

  // Missing, null and "" all come back as an empty string, so callers test for empty to find out
  // whether the member was given.
  std::string String(const json& parent, const char* key, const std::string& where) const {
    const auto it = parent.find(key);
    if (it == parent.end() || it->is_null()) return {};
    if (!it->is_string()) Fail(Join(where, key), "must be a string");
    return it->get<std::string>();
  }

  std::string Name(const json& parent, const std::string& where) const {
    std::string name = String(parent, "name", where);
    if (name.empty()) Fail(where, "needs a non-empty \"name\"");
    return name;
  }

  // Needs exactly two elements; a third coordinate is an error and is not dropped silently.
  Vector2 Point(const json& value, const std::string& where) const {
    if (!value.is_array() || value.size() != 2) Fail(where, "must be a pair [x, y]");
    return {ToFloat(value[0], where + "[0]"), ToFloat(value[1], where + "[1]")};
  }

  Vector2 Point(const json& parent, const char* key, const std::string& where) const {
    const auto it = parent.find(key);
    if (it == parent.end()) return {};
    return Point(*it, Join(where, key));
  }

  // A missing colour is opaque white, which changes nothing when colours are multiplied together.
  // Text that is present but malformed is an error and does not fall back to white.
  Color ColorOf(const json& parent, const char* key, const std::string& where) const {
    const auto it = parent.find(key);
    if (it == parent.end()) return {1, 1, 1, 1};
    if (!it->is_string()) Fail(Join(where, key), "must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    Color color;
    if (!ParseHexColor(it->get_ref<const std::string&>(), color)) {
      Fail(Join(where, key),
           "\"" + it->get<std::string>() + "\" is not a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    return color;
  }

  // Builds the dotted path used in messages: "skins" and "default" give "skins.default". With an
  // empty `where` the key stands alone, without a leading dot.
  static std::string Join(const std::string& where, const std::string& key) {
    if (where.empty()) return key;
    std::string path = where;
    path += '.';
    path += key;
    return path;
  }

 private:
  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // The length check comes first, so the loop can read digit pairs without going past the end.
  // `color` is written only on success.
  static bool ParseHexColor(const std::string& text, Color& color) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Alpha starts at 1 because the seven-character form has only three digit pairs. "#FF8000"
    // gives 255/255 = 1, 128/255 ≈ 0.502 and 0, and the fourth entry keeps its 1.
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
      const int hi = HexDigit(text[1 + i * 2]);
      const int lo = HexDigit(text[2 + i * 2]);
      if (hi < 0 || lo < 0) return false;
      channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    color = {channels[0], channels[1], channels[2], channels[3]};
    return true;
  }

  // An owned copy, since the constructor receives only a view.
  std::string origin_;
};

std::string Quoted(const std::string& name) {
  return "\"" + name + "\"";
}

}  // namespace

// Reads the file into memory in one go and passes its path as the origin, so parse errors name the
// file. An empty file gets as far as Parse and is rejected there as invalid JSON.
std::shared_ptr<const SkeletonData> SkeletonData::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SkeletonDataError(file.string() + ": cannot open the skeleton file");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw SkeletonDataError(file.string() + ": cannot read the skeleton file");
  return Parse(text.str(), file.string());
}

std::shared_ptr<const SkeletonData> SkeletonData::Parse(std::string_view text,
                                                        std::string_view origin) {
  const Reader r(origin);
  json doc;
  try {
    // Library exceptions are turned into SkeletonDataError, so callers have one type to catch for
    // both syntax and content faults.
    doc = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    r.Fail("", std::string("not valid JSON (") + e.what() + ")");
  }
  // Valid JSON may also be a bare array, number or string at the top level; the member lookups
  // below need an object.
  if (!doc.is_object()) r.Fail("", "the document must be an object");

  auto data = std::make_shared<SkeletonData>();
  data->name_ = r.Name(doc, "");

  // Bones: parents first, names unique.
  const json& bones = r.Array(doc, "bones", "");
  for (size_t i = 0; i < bones.size(); ++i) {
    std::string where = "bones[" + std::to_string(i) + "]";
    const json& b = bones[i];
    if (!b.is_object()) r.Fail(where, "must be an object");
    BoneData bone;
    bone.name = r.Name(b, where);
    where += " " + Quoted(bone.name);
    // FindBone sees only the bones stored so far, so the second use of a name is the one reported.
    if (data->FindBone(bone.name) >= 0) r.Fail(where, "the bone name is used twice");
    const std::string parent = r.String(b, "parent", where);
    if (!parent.empty()) {
      // The current bone is not stored yet, so naming itself or a later bone fails. Each parent
      // index is therefore smaller than the child's own, which rules out cycles and lets one
      // forward pass over the bones meet every parent first. Without a "parent" the index stays
      // -1, and more than one such bone is accepted.
      bone.parent = data->FindBone(parent);
      if (bone.parent < 0) r.Fail(where, "parent " + Quoted(parent) + " is not an earlier bone");
    }
    bone.position = {r.Number(b, "x", 0, where), r.Number(b, "y", 0, where)};
    bone.rotation = r.Number(b, "rotation", 0, where);
    bone.scale = {r.Number(b, "scaleX", 1, where), r.Number(b, "scaleY", 1, where)};
    bone.length = r.Number(b, "length", 0, where);
    if (bone.length < 0) r.Fail(where + ".length", "must not be negative");
    // The position in this vector is the bone's index, which slots, timelines and children store;
    // reordering the vector would break them.
    data->bones_.push_back(std::move(bone));
  }

  // Slots, in drawing order.
  const json& slots = r.Array(doc, "slots", "");
  for (size_t i = 0; i < slots.size(); ++i) {
    std::string where = "slots[" + std::to_string(i) + "]";
    const json& s = slots[i];
    if (!s.is_object()) r.Fail(where, "must be an object");
    SlotData slot;
    slot.name = r.Name(s, where);
    where += " " + Quoted(slot.name);
    if (data->FindSlot(slot.name) >= 0) r.Fail(where, "the slot name is used twice");
    const std::string bone = r.String(s, "bone", where);
    if (bone.empty()) {
      if (data->bones_.empty()) r.Fail(where, "there is no bone to attach the slot to");
      // A slot without a bone goes to the first one. That bone has no parent, since nothing
      // precedes it that it could name.
      slot.bone = 0;
    } else {
      slot.bone = data->FindBone(bone);
      if (slot.bone < 0) r.Fail(where, "unknown bone " + Quoted(bone));
    }
    // Stored as a name and not looked up here, because the skins are read only after the slots.
    slot.attachment = r.String(s, "attachment", where);
    slot.color = r.ColorOf(s, "color", where);
    data->slots_.push_back(std::move(slot));
  }

  // Skins: skin name -> slot name -> attachment name -> attachment.
  const json& skins = r.Object(doc, "skins", "");
  // The library's default object type keeps its keys sorted, so skins are stored in name order,
  // not in the order of the document. The animations loop below behaves the same way.
  for (const auto& [skinName, slotMap] : skins.items()) {
    const std::string where = "skins." + skinName;
    if (skinName.empty()) r.Fail("skins", "a skin needs a non-empty name");
    if (!slotMap.is_object()) r.Fail(where, "must be an object");
    Skin skin;
    skin.name = skinName;
    for (const auto& [slotName, attachments] : slotMap.items()) {
      const std::string slotWhere = Reader::Join(where, slotName);
      const int slot = data->FindSlot(slotName);
      if (slot < 0) r.Fail(slotWhere, "unknown slot " + Quoted(slotName));
      if (!attachments.is_object()) r.Fail(slotWhere, "must be an object");
      for (const auto& [attachmentName, a] : attachments.items()) {
        const std::string aWhere = Reader::Join(slotWhere, attachmentName);
        if (attachmentName.empty()) r.Fail(slotWhere, "an attachment needs a non-empty name");
        if (!a.is_object()) r.Fail(aWhere, "must be an object");
        Attachment attachment;
        std::string type = r.String(a, "type", aWhere);
        // An attachment without a "type" is a line.
        if (type.empty()) type = "line";
        if (type == "line") {
          attachment.kind = Attachment::Kind::Line;
          attachment.from = r.Point(a, "from", aWhere);
          attachment.to = r.Point(a, "to", aWhere);
        } else if (type == "circle") {
          attachment.kind = Attachment::Kind::Circle;
          // A circle keeps its centre in `from`; `to` is left at its default.
          attachment.from = r.Point(a, "center", aWhere);
          attachment.radius = r.Number(a, "radius", 0, aWhere);
          if (attachment.radius < 0) r.Fail(aWhere + ".radius", "must not be negative");
        } else if (type == "polygon") {
          attachment.kind = Attachment::Kind::Polygon;
          const json& points = r.Array(a, "points", aWhere);
          // A missing "points" arrives as an empty array, so this check catches it as well.
          if (points.size() < 3) r.Fail(aWhere + ".points", "a polygon needs at least 3 points");
          for (size_t p = 0; p < points.size(); ++p) {
            attachment.points.push_back(
                r.Point(points[p], aWhere + ".points[" + std::to_string(p) + "]"));
          }
        } else {
          r.Fail(aWhere + ".type",
                 "unknown attachment type " + Quoted(type) + " (line, circle or polygon)");
        }
        attachment.width = r.Number(a, "width", 0.05f, aWhere);
        if (attachment.width < 0) r.Fail(aWhere + ".width", "must not be negative");
        attachment.fill = r.Bool(a, "fill", true, aWhere);
        attachment.color = r.ColorOf(a, "color", aWhere);
        // The key pairs the slot index with the name, so the same attachment name can appear under
        // several slots of one skin without clashing.
        skin.attachments.emplace(std::make_pair(slot, attachmentName), std::move(attachment));
      }
    }
    data->skins_.push_back(std::move(skin));
  }

  // Animations.
  const json& animations = r.Object(doc, "animations", "");
  for (const auto& [animationName, a] : animations.items()) {
    const std::string where = "animations." + animationName;
    if (animationName.empty()) r.Fail("animations", "an animation needs a non-empty name");
    if (!a.is_object()) r.Fail(where, "must be an object");
    Animation animation;
    animation.name = animationName;
    // Collects the latest key time over the bone, slot and event keys of this animation; it
    // becomes the duration when the document gives none.
    float lastTime = 0;

    const json& boneTimelines = r.Object(a, "bones", where);
    for (const auto& [boneName, boneTimeline] : boneTimelines.items()) {
      // A name of its own: a lambda below captures it, which structured bindings cannot be.
      const json& t = boneTimeline;
      const std::string tWhere = Reader::Join(where + ".bones", boneName);
      BoneTimeline timeline;
      timeline.bone = data->FindBone(boneName);
      if (timeline.bone < 0) r.Fail(tWhere, "unknown bone " + Quoted(boneName));
      if (!t.is_object()) r.Fail(tWhere, "must be an object");
      // One reader for the three kinds of bone keys. A null `yKey` marks a kind with a single
      // number, which goes into `value.x` and leaves `value.y` at its default. `fallback` fills in
      // a coordinate that a key omits.
      const auto readKeys = [&](const char* kind, std::vector<Keyframe>& keys, const char* xKey,
                                const char* yKey, float fallback) {
        const json& list = r.Array(t, kind, tWhere);
        for (size_t k = 0; k < list.size(); ++k) {
          const std::string kWhere = Reader::Join(tWhere, kind) + "[" + std::to_string(k) + "]";
          if (!list[k].is_object()) r.Fail(kWhere, "must be an object");
          Keyframe key;
          key.time = r.Time(list[k], kWhere);
          key.value.x = r.Number(list[k], xKey, fallback, kWhere);
          if (yKey) key.value.y = r.Number(list[k], yKey, fallback, kWhere);
          keys.push_back(key);
          lastTime = std::max(lastTime, key.time);
        }
        // Keys may be written in any order. The stable sort keeps keys with equal times in
        // document order, so two keys at the same time have a predictable first and second.
        std::stable_sort(keys.begin(), keys.end(),
                         [](const Keyframe& x, const Keyframe& y) { return x.time < y.time; });
      };
      readKeys("rotate", timeline.rotate, "angle", nullptr, 0);
      readKeys("translate", timeline.translate, "x", "y", 0);
      // The fallback is 1 here, not 0: a key that gives only "x" must leave the other axis
      // unscaled instead of flattening it.
      readKeys("scale", timeline.scale, "x", "y", 1);
      animation.bones.push_back(std::move(timeline));
    }

    const json& slotTimelines = r.Object(a, "slots", where);
    for (const auto& [slotName, t] : slotTimelines.items()) {
      const std::string tWhere = Reader::Join(where + ".slots", slotName);
      SlotTimeline timeline;
      timeline.slot = data->FindSlot(slotName);
      if (timeline.slot < 0) r.Fail(tWhere, "unknown slot " + Quoted(slotName));
      if (!t.is_object()) r.Fail(tWhere, "must be an object");
      const json& list = r.Array(t, "color", tWhere);
      for (size_t k = 0; k < list.size(); ++k) {
        const std::string kWhere = tWhere + ".color[" + std::to_string(k) + "]";
        if (!list[k].is_object()) r.Fail(kWhere, "must be an object");
        ColorKeyframe key;
        key.time = r.Time(list[k], kWhere);
        // A key without "color" means opaque white; it does not carry over the colour of the key
        // before it.
        key.color = r.ColorOf(list[k], "color", kWhere);
        timeline.color.push_back(key);
        lastTime = std::max(lastTime, key.time);
      }
      std::stable_sort(
          timeline.color.begin(), timeline.color.end(),
          [](const ColorKeyframe& x, const ColorKeyframe& y) { return x.time < y.time; });
      animation.slots.push_back(std::move(timeline));
    }

    const json& events = r.Array(a, "events", where);
    for (size_t k = 0; k < events.size(); ++k) {
      const std::string kWhere = where + ".events[" + std::to_string(k) + "]";
      if (!events[k].is_object()) r.Fail(kWhere, "must be an object");
      EventKey key;
      key.time = r.Time(events[k], kWhere);
      key.name = r.Name(events[k], kWhere);
      animation.events.push_back(std::move(key));
      lastTime = std::max(lastTime, animation.events.back().time);
    }
    // Besides fixing the order of events, this sort makes `back()` the latest event, which the
    // check against the duration below relies on.
    std::stable_sort(animation.events.begin(), animation.events.end(),
                     [](const EventKey& x, const EventKey& y) { return x.time < y.time; });

    // With bone keys at 0 and 0.4 and an event at 0.5, the default duration is 0.5. An explicit
    // 0.6 extends the animation past its last key, while 0.45 is refused because the event would
    // lie outside. Bone and slot keys may lie beyond an explicit duration; only events are
    // checked. An animation with no keys and no "duration" lasts 0 seconds.
    animation.duration = r.Number(a, "duration", lastTime, where);
    if (animation.duration < 0) r.Fail(where + ".duration", "must not be negative");
    // An event past the end would never be reached: that is an authoring mistake.
    if (!animation.events.empty() && animation.events.back().time > animation.duration) {
      r.Fail(where, "event " + Quoted(animation.events.back().name) + " lies after the duration");
    }
    data->animations_.push_back(std::move(animation));
  }
  return data;
}

// A linear scan that returns a pointer into the vector, so the result is valid only as long as
// this SkeletonData.
const SkeletonData::Skin* SkeletonData::FindSkin(std::string_view skinName) const {
  for (const Skin& skin : skins_) {
    if (skin.name == skinName) return &skin;
  }
  return nullptr;
}

const SkeletonData::Animation* SkeletonData::FindAnimation(std::string_view animationName) const {
  for (const Animation& animation : animations_) {
    if (animation.name == animationName) return &animation;
  }
  return nullptr;
}

// While Parse is still filling the vector, this finds only earlier bones, and both the duplicate
// check and the parent check depend on that. The -1 for an unknown name is also the value that
// marks a bone without a parent, so Parse has to test the result before keeping it as a parent.
int SkeletonData::FindBone(std::string_view boneName) const {
  for (size_t i = 0; i < bones_.size(); ++i) {
    if (bones_[i].name == boneName) return static_cast<int>(i);
  }
  return -1;
}

int SkeletonData::FindSlot(std::string_view slotName) const {
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].name == slotName) return static_cast<int>(i);
  }
  return -1;
}

// Looks in the map first, so a name is checked and its file read only until it has loaded once. If
// loading throws, nothing has been stored and the next call tries again.
const SkeletonData& SkeletonLibrary::Get(std::string_view skeletonName) {
  if (const auto it = loaded_.find(skeletonName); it != loaded_.end()) return *it->second;
  // The name comes from configuration data: keep it a plain file name inside the folder.
  const bool plain =
      !skeletonName.empty() && std::all_of(skeletonName.begin(), skeletonName.end(), [](char c) {
        // Explicit ranges do not depend on the locale. Dots and slashes are outside them, so a
        // name such as "../x" is refused before a path is built from it.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
      });
  if (!plain) {
    throw SkeletonDataError("skeleton name \"" + std::string(skeletonName) +
                            "\" is not a plain name (letters, digits, '_' and '-')");
  }
  auto data = SkeletonData::LoadFile(folder_ / (std::string(skeletonName) + ".json"));
  // Taken before the pointer is moved into the map, since `data` is null afterwards. The object
  // itself does not move, and entries are not removed here, so the reference holds while the
  // library lives.
  const SkeletonData& result = *data;
  loaded_.emplace(std::string(skeletonName), std::move(data));
  return result;
}

}  // namespace lanehold
