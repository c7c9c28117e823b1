#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/shell/g_ctr.hpp"
#include "engine/color.hpp"
#include "engine/engine.hpp"
#include "engine/vector.hpp"
#include "engine/view_camera.hpp"
#include "engine/widget.hpp"

namespace lanehold {

// What a floating number stands for: its colour and its sign.
enum class TEXT_TYPE : int {
  Normal = 0,
  Normal1 = 1,
  Normal2 = 2,
  TangMau = 3,
  GiamMau = 4,
  CritDmg = 5,
  Skill = 6,
  Gem = 7,
  Gold = 8,
  QuesPoint = 9,
};

// Floating numbers over the battlefield (damage, healing, rewards): a ring of text widgets
// under `root`, the oldest reused first. A number is placed at a world position (mapped onto
// the canvas with the camera), pops in and drifts up while it fades, in game time. The root
// and the camera must outlive this.
class TextFX {
 public:
  struct TEXT_INFO {
    lanehold::Widget* _box = nullptr;
    lanehold::Widget* _txContent = nullptr;
    // The widget carrying the drawing order (the box itself).
    lanehold::Widget* _canvas = nullptr;
    lanehold::Vector3 _pos;
  };

  static constexpr int _count = 10;
  // How long a number stays, in seconds of game time, and how far it rises (canvas units).
  static constexpr float kLifetime = 0.8f;
  static constexpr float kRise = 70;
  // Drawing orders: from a unit on the battlefield, from a popup.
  static constexpr int kOrderFromChar = 680;
  static constexpr int kOrderFromPopup = 2000;

  TextFX(lanehold::Engine& engine, lanehold::Widget& root, const lanehold::ViewCamera& camera);
  ~TextFX();
  TextFX(const TextFX&) = delete;
  TextFX& operator=(const TextFX&) = delete;

  void Show(lanehold::Vector3 pos, int64_t number, TEXT_TYPE type, int size,
            OrderLayerType orderType);

  // The ring by place; NextIndex() is the place taken next. Places not used yet are empty.
  const std::array<TEXT_INFO, _count>& Entries() const { return entries_; }
  int NextIndex() const { return next_; }

  // The colours by index and the two signs.
  static const std::array<lanehold::Color, 6>& _clText();
  static constexpr std::array<const char*, 2> _charFormat = {"-", "+"};

 private:
  TEXT_INFO& Take();
  void Play(TEXT_INFO& entry);

  lanehold::Engine& engine_;
  lanehold::Widget& root_;
  const lanehold::ViewCamera& camera_;
  std::array<TEXT_INFO, _count> entries_{};
  std::array<std::unique_ptr<lanehold::Widget>, _count> boxes_{};
  int next_ = 0;
};

}  // namespace lanehold
