#pragma once

#include <array>
#include <memory>

#include "app/shell/g_ctr.hpp"
#include "engine/engine.hpp"
#include "engine/random.hpp"
#include "engine/vector.hpp"
#include "engine/view_camera.hpp"
#include "engine/widget.hpp"

namespace lanehold {

enum class FxTextType : int { Normal = 0 };

// One number of FxTextCtr's ring: it lands on its place with a punch (from three times its
// size), holds a moment, then shrinks, fades and flies off to one side. Game time.
class ObFxTextCtr {
 public:
  static constexpr float kInTime = 0.2f;
  static constexpr float kHold = 0.05f;
  static constexpr float kOutTime = 0.2f;

  ObFxTextCtr(lanehold::Engine& engine, lanehold::Widget& root, int index);
  ~ObFxTextCtr();
  ObFxTextCtr(const ObFxTextCtr&) = delete;
  ObFxTextCtr& operator=(const ObFxTextCtr&) = delete;

  // Starts from _pos1 (canvas, relative to the root's centre), lands on _pos, then leaves
  // for _posMove.
  void Play(lanehold::Vector2 from, lanehold::Vector2 to, lanehold::Vector2 away);

  lanehold::Widget* _box = nullptr;
  // The widget carrying the drawing order (the box itself).
  lanehold::Widget* _cv = nullptr;
  lanehold::Widget* _txContent = nullptr;
  lanehold::Vector2 _pos;
  lanehold::Vector2 _pos1;
  lanehold::Vector2 _posMove;

 private:
  void Leave();

  lanehold::Engine& engine_;
  std::unique_ptr<lanehold::Widget> box_;
};

// A second ring of floating numbers, placed at a world position with a random offset and
// mapped onto the canvas with the camera. The root and the camera must outlive this.
class FxTextCtr {
 public:
  static constexpr int _count = 10;
  static constexpr int kOrderFromChar = 4000;
  static constexpr int kOrderFromPopup = 5500;

  FxTextCtr(lanehold::Engine& engine, lanehold::Widget& root, const lanehold::ViewCamera& camera,
            uint64_t seed = 0x5eedf00dULL);
  ~FxTextCtr();
  FxTextCtr(const FxTextCtr&) = delete;
  FxTextCtr& operator=(const FxTextCtr&) = delete;

  void Show(lanehold::Vector3 pos, double vl, FxTextType textType, OrderLayerType orderType,
            int fontSize);

  // The ring by place (null where not used yet); NextIndex() is the place taken next.
  const ObFxTextCtr* Entry(int index) const {
    return index >= 0 && index < _count ? entries_[static_cast<size_t>(index)].get() : nullptr;
  }
  int NextIndex() const { return next_; }

 private:
  lanehold::Engine& engine_;
  lanehold::Widget& root_;
  const lanehold::ViewCamera& camera_;
  lanehold::Random random_;
  std::array<std::unique_ptr<ObFxTextCtr>, _count> entries_{};
  int next_ = 0;
};

}  // namespace lanehold
