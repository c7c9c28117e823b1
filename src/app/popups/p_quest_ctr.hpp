#pragma once

#include <array>

#include "app/popups/popup.hpp"
#include "engine/signal.hpp"
#include "ui/style/ui_style.hpp"

namespace lanehold {

// The quests of the battle page: the gem chest with its four milestones, the time left in
// the quest period, the advert button that draws a new list once per period, and the five
// quests, each with its name, progress, gem reward and claim button (or the claimed mark).
//
// Only an open popup redraws: the rules ask for it after every change, and the period's
// per-second task keeps the time current. Registers itself as PQuestCtr::ins.
class PQuestCtr final : public POPUP {
 public:
  static constexpr int kRowCount = 5;
  static constexpr int kMilestoneCount = 4;

  // One quest's widgets.
  class ItemUis {
   public:
    lanehold::Widget* _box = nullptr;
    lanehold::Widget* _txName = nullptr;
    lanehold::Widget* _txProcess = nullptr;
    lanehold::Widget* _txGem = nullptr;
    lanehold::Widget* _btClaim = nullptr;
    lanehold::Widget* _boxClaimed = nullptr;
  };

  // One milestone of the chest: its reward and its bar.
  class PointUis {
   public:
    lanehold::Widget* _box = nullptr;
    lanehold::Widget* _txGem = nullptr;
    // The bar's fill, as wide as the share of the milestone done.
    lanehold::Widget* _value = nullptr;
    // Shown on a paid milestone.
    lanehold::Widget* _iconDone = nullptr;
  };

  // The progress text of a completed quest.
  static constexpr lanehold::Color kCompleteColor = UiStyle::Hex(0x8ef58a);

  PQuestCtr(lanehold::Engine& engine, lanehold::Widget& parent);
  ~PQuestCtr() override;

  static PQuestCtr* ins;

  static void Show(bool isShow);
  // Redraws the chest, the time and the rows from the quest records.
  static void SetUi();
  // The list's replacement advert reports through the rules; the popup only follows.
  static void AdHandle(bool check) { (void)check; }

  // The claim button of row i.
  void BtClaim(int i);
  // Asks for the advert that draws a new list.
  void BtReset();

  const ItemUis& Item(int row) const { return _item.at(static_cast<size_t>(row)); }
  const PointUis& Point(int i) const { return _point.at(static_cast<size_t>(i)); }
  // The fill of milestone i's bar, 0 ... 1.
  float PointFill(int i) const;
  const lanehold::Widget& TimeText() const { return *_txTime; }
  const lanehold::Widget& ResetButton() const { return *_btReset; }

 protected:
  void CallBackWhenShow() override;

 private:
  void SetUiChest();
  void SetUiTime();
  void SetUiItem(int row);

  std::array<ItemUis, kRowCount> _item{};
  std::array<PointUis, kMilestoneCount> _point{};
  lanehold::Widget* _txTime = nullptr;
  lanehold::Widget* _btReset = nullptr;
  // An advert asked for from here has not closed yet: the reset button stays hidden.
  bool _isWaitingAd = false;
  lanehold::Subscription refresh_;
  lanehold::Subscription advert_;
};

}  // namespace lanehold
