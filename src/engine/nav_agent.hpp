#pragma once

#include "engine/nav_surface.hpp"
#include "engine/node.hpp"
#include "engine/vector.hpp"

namespace lanehold {

// Moves a node over a NavSurface toward a destination at a set speed. The owner calls
// Advance once per frame with the game frame time; the agent never moves by itself. Depth
// (z) is left alone: the battle is planar.
class NavAgent {
 public:
  NavAgent() = default;
  NavAgent(Node& node, const NavSurface* surface) : node_(&node), surface_(surface) {}
  void Bind(Node& node, const NavSurface* surface) {
    node_ = &node;
    surface_ = surface;
  }

  // World units per second.
  float speed = 1;
  // The game is 2D: these exist so callers can switch them off, and change nothing.
  bool updateRotation = false;
  bool updateUpAxis = false;

  // The node stands on the surface (always false without one).
  bool isOnNavMesh() const;
  // Sets the point to walk to; false (destination unchanged) when it lies outside the
  // surface or the agent is not on it.
  bool SetDestination(Vector3 target);
  Vector3 destination() const { return destination_; }
  bool hasPath() const { return hasPath_; }
  // Distance left to the destination (0 without a path).
  float remainingDistance() const;

  bool isStopped = false;
  void Stop() { isStopped = true; }
  void Resume() { isStopped = false; }

  // Walks speed × deltaTime toward the destination, keeping to the surface; arrives exactly
  // and drops the path when closer than that. Nothing while stopped or without a path.
  void Advance(float deltaTime);

 private:
  Node* node_ = nullptr;
  const NavSurface* surface_ = nullptr;
  Vector3 destination_;
  bool hasPath_ = false;
};

}  // namespace lanehold
