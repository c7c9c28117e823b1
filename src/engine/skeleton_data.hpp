#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.hpp"
#include "engine/vector.hpp"

namespace lanehold {

// A skeleton file that cannot be read or makes no sense (unknown parent bone, slot on a
// missing bone, an animation naming a missing bone...). The message names the file and the
// fault.
class SkeletonDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The shared, read-only description of a stickman figure: bones in a tree, slots that draw
// one attachment each, skins that choose the attachments, and keyframed animations with named
// events. Loaded from assets/skeletons/<name>.json (format in docs/skeletons.md). Instances
// (`Skeleton`) keep pointers into it, so it must outlive them.
class SkeletonData {
 public:
  struct BoneData {
    std::string name;
    // Index of the parent bone; -1 for the root. Parents always come before children.
    int parent = -1;
    // Setup pose, relative to the parent: position, rotation in degrees, scale; length is
    // only for drawing and attachments placed along the bone.
    Vector2 position;
    float rotation = 0;
    Vector2 scale{1, 1};
    float length = 0;
  };

  // What a slot draws, in its bone's space.
  struct Attachment {
    enum class Kind { Line, Circle, Polygon };
    Kind kind = Kind::Line;
    // Line: from `from` to `to`; Circle: centre `from`, `radius`; Polygon: `points`.
    Vector2 from;
    Vector2 to;
    float radius = 0;
    std::vector<Vector2> points;
    // Stroke width of lines and outlines; filled circles and polygons use `fill`.
    float width = 0.05f;
    bool fill = true;
    Color color{1, 1, 1, 1};
  };

  struct SlotData {
    std::string name;
    int bone = 0;
    // The attachment shown in the setup pose (looked up in the skin, then in "default");
    // empty draws nothing.
    std::string attachment;
    Color color{1, 1, 1, 1};
  };

  // A skin maps (slot index, attachment name) to an attachment.
  struct Skin {
    std::string name;
    std::map<std::pair<int, std::string>, Attachment> attachments;
  };

  struct Keyframe {
    float time = 0;
    // Rotation: x; translate and scale: x, y.
    Vector2 value;
  };
  struct ColorKeyframe {
    float time = 0;
    Color color;
  };
  struct BoneTimeline {
    int bone = 0;
    std::vector<Keyframe> rotate;
    std::vector<Keyframe> translate;
    std::vector<Keyframe> scale;
  };
  struct SlotTimeline {
    int slot = 0;
    std::vector<ColorKeyframe> color;
  };
  struct EventKey {
    float time = 0;
    std::string name;
  };
  struct Animation {
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
    // Sorted by time.
    std::vector<EventKey> events;
  };

  // Throws SkeletonDataError.
  static std::shared_ptr<const SkeletonData> LoadFile(const std::filesystem::path& file);
  static std::shared_ptr<const SkeletonData> Parse(std::string_view text, std::string_view origin);

  const std::string& name() const { return name_; }
  const std::vector<BoneData>& bones() const { return bones_; }
  const std::vector<SlotData>& slots() const { return slots_; }
  // Null when unknown.
  const Skin* FindSkin(std::string_view skinName) const;
  const Skin* DefaultSkin() const { return FindSkin("default"); }
  const Animation* FindAnimation(std::string_view animationName) const;
  const std::vector<Skin>& skins() const { return skins_; }
  const std::vector<Animation>& animations() const { return animations_; }
  int FindBone(std::string_view boneName) const;
  int FindSlot(std::string_view slotName) const;

 private:
  std::string name_;
  std::vector<BoneData> bones_;
  std::vector<SlotData> slots_;
  std::vector<Skin> skins_;
  std::vector<Animation> animations_;
};

// The skeleton files of one assets folder, each parsed on first use and kept.
class SkeletonLibrary {
 public:
  explicit SkeletonLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}
  // <folder>/<name>.json; throws SkeletonDataError when missing or malformed, or when the
  // name is not a plain file name (letters, digits, '_' and '-' only).
  const SkeletonData& Get(std::string_view skeletonName);

 private:
  std::filesystem::path folder_;
  std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> loaded_;
};

}  // namespace lanehold
