#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/color.hpp"
#include "engine/engine.hpp"
#include "engine/widget.hpp"

namespace lanehold {

class LocalizationCtr;

// Short coloured notices that rise on screen ("not enough gems", "copied"): a few boxes
// reused in turn, the oldest first, so several can show at once. Registers itself as
// QuickNotiOnScreen::ins. The boxes hang under `root` (which must outlive this) and animate
// in real time, so a notice shows while the game is paused. The texts follow the language:
// they are read again whenever LocalizationCtr applies one.
class QuickNotiOnScreen {
 public:
  struct NOTI_INFO {
    lanehold::Widget* _box = nullptr;
    lanehold::Widget* _txContent = nullptr;
  };

  static constexpr int kBoxCount = 4;

  QuickNotiOnScreen(lanehold::Engine& engine, lanehold::Widget& root);
  ~QuickNotiOnScreen();
  QuickNotiOnScreen(const QuickNotiOnScreen&) = delete;
  QuickNotiOnScreen& operator=(const QuickNotiOnScreen&) = delete;

  static QuickNotiOnScreen* ins;

  // Notice idNoti (an index of _strContent) in colour idColor (an index of _clNoti).
  static void Show(int idNoti, uint8_t idColor);
  // Re-reads the notice texts in the current language.
  static void SetAddContent();

  const std::deque<NOTI_INFO>& Boxes() const { return _textList; }

  // Where a notice appears (relative to the root's centre) and how far it rises.
  static constexpr float kStartY = -260;
  static constexpr float kRise = 170;
  // Seconds of real time from appearing to gone.
  static constexpr float kLifetime = 1.6f;

 private:
  void Appear(lanehold::Widget& box);

  lanehold::Engine& engine_;
  lanehold::Widget* root_;
  std::vector<std::unique_ptr<lanehold::Widget>> boxes_;
  // The boxes' appear animations, ended before the boxes go.
  std::vector<lanehold::Subscription> appear_;
  std::deque<NOTI_INFO> _textList;
  std::vector<std::string> _strContent;
  std::vector<lanehold::Color> _clNoti;
  lanehold::Subscription languageApplied_;
};

}  // namespace lanehold
