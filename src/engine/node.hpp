#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/handle.hpp"
#include "engine/vector.hpp"

namespace lanehold {

class Engine;
struct NodeTag;
using NodeHandle = Handle<NodeTag>;

// A scene object: an active flag, a place in the hierarchy and a 2D transform. Game objects
// own their Node; children are not owned by their parent. Deactivating a node (or any of its
// ancestors) stops every timed sequence hosted on it and below it; reactivating does not
// bring them back.
class Node {
 public:
  explicit Node(Engine& engine, std::string name = {});
  // Detaches from the parent and orphans the children (they become roots).
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  Engine& GetEngine() const { return *engine_; }
  NodeHandle GetHandle() const { return handle_; }
  // Unique among every node this engine has ever made.
  int GetInstanceID() const { return instanceId_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Node* parent() const { return parent_; }
  // Re-parents (null makes a root); with worldPositionStays the node keeps its world place.
  void SetParent(Node* parent, bool worldPositionStays = true);
  const std::vector<Node*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Node* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(-1); }

  // Local transform, relative to the parent.
  Vector3 localPosition;
  Vector2 localScale{1, 1};
  // Degrees, counter-clockwise.
  float localRotationZ = 0;
  // Opacity of the node's drawing; children multiply it down.
  float alpha = 1;

  std::string name;
  std::string tag;
  bool CompareTag(const std::string& t) const { return tag == t; }

  // World transform, composed up the hierarchy. Battle units ask for positions thousands of
  // times a frame, and they sit right under an untransformed root: that case is inline.
  Vector3 position() const {
    if (parent_ == nullptr) return localPosition;
    const Node& p = *parent_;
    if (p.parent_ == nullptr && p.localRotationZ == 0 && p.localScale.x == 1 &&
        p.localScale.y == 1) {
      return {p.localPosition.x + localPosition.x, p.localPosition.y + localPosition.y,
              p.localPosition.z + localPosition.z};
    }
    return ComposedPosition();
  }
  void SetPosition(Vector3 world);
  Vector2 lossyScale() const;
  float rotationZ() const;
  float worldAlpha() const;

  // Counts the times this node stopped being active in the hierarchy; sequences remember it
  // at their start and end when it changes.
  uint32_t deactivationCount() const { return deactivations_; }

 private:
  Vector3 ComposedPosition() const;
  void RefreshActive(bool parentActive);
  // Maps a world point into this node's local space.
  Vector3 InverseTransformPoint(Vector3 world) const;

  Engine* engine_;
  NodeHandle handle_;
  int instanceId_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  uint32_t deactivations_ = 0;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
};

}  // namespace lanehold
