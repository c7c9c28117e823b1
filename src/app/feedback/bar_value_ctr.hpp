#pragma once

#include <string_view>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/vector.hpp"

namespace lanehold {

// A unit's two-layer health bar: the value bar shows the current fraction at once, the
// trailing bar behind it follows down at one full bar per second of game time, so a blow
// leaves a visible strip of what was lost. A rise moves both bars at once.
//
// It keeps only the values and the sizes of its two bars; whoever shows the unit draws
// them. `_box` is the bar's own object: the bar is visible while it is active, and the
// per-frame refresh runs as an engine update hosted on it, so it stops with the object.
class BarValueCtr {
 public:
  // The bar's animator. Only the "idle" trigger exists: a short pop of the whole bar.
  struct Animator {
    static constexpr float kPopTime = 0.25f;
    static constexpr float kPopScale = 0.15f;

    void SetTrigger(std::string_view name, double gameTime);
    // Scale of the bar at `gameTime`: above 1 during a pop, 1 otherwise.
    float Scale(double gameTime) const;

    int idleTriggers = 0;
    double lastIdleTime = -1;
  };

  explicit BarValueCtr(lanehold::Engine& engine);
  ~BarValueCtr();
  BarValueCtr(const BarValueCtr&) = delete;
  BarValueCtr& operator=(const BarValueCtr&) = delete;

  // The unit's health fraction (0 to 1); isRunAnim pops the bar.
  void SetValue(float vl, bool isRunAnim);
  // Hiding also zeroes both values and stops the refresh.
  void SetShow(bool isShow);

  bool IsShow() const { return _box.activeInHierarchy(); }
  bool IsRefreshing() const { return !refresh_.IsNone(); }

  lanehold::Node _box;
  Animator _anim;
  // Current sizes of the trailing bar and of the value bar.
  lanehold::Vector2 _recValueWhite;
  lanehold::Vector2 _recValue;
  // The fraction, and the fraction the trailing bar shows.
  float _valueTemp = 0;
  float _valueTemp1 = 0;
  // Full sizes of the value bar and of the trailing bar.
  lanehold::Vector2 _sz;
  lanehold::Vector2 _sz1;

 private:
  void StartRefresh();
  void StopRefresh();
  // One step of the trailing bar by `deltaTime` of game time, then the bars resized.
  void Refresh(float deltaTime);
  // The object was disabled from outside since we last looked: same as hiding.
  void CheckDisabled();

  lanehold::UpdateHandle refresh_;
  uint32_t seenDeactivations_ = 0;
};

}  // namespace lanehold
