#pragma once

#include <string>
#include <utility>

#include "engine/engine.hpp"
#include "engine/node.hpp"

namespace lanehold {

// The base of every scene object handed out by a pool. It owns its node; its pool owns it.
// A copy is free again as soon as its owner deactivates the node: deactivation also stops
// every sequence hosted on it, so nothing from the copy's previous use survives a reuse.
class PooledObject {
 public:
  explicit PooledObject(lanehold::Engine& engine, std::string name = {})
      : node_(engine, std::move(name)) {}
  virtual ~PooledObject() = default;
  PooledObject(const PooledObject&) = delete;
  PooledObject& operator=(const PooledObject&) = delete;

  lanehold::Node& node() { return node_; }
  const lanehold::Node& node() const { return node_; }

 private:
  lanehold::Node node_;
};

}  // namespace lanehold
