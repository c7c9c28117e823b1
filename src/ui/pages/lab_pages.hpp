#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/engine.hpp"
#include "engine/signal.hpp"
#include "engine/widget.hpp"
#include "progression/lab/lab_pages.hpp"
#include "ui/pages/drag_scroll.hpp"
#include "ui/shell/page_origin_ui.hpp"

namespace lanehold {

class Game;

namespace GroupPageUis {

// The Lab page: the four research slots at its top and the fifteen research cards in a
// scroll view below them. It draws the lab records and forwards the presses to their rules.
//
// It redraws on the rules' refreshes (the page, one slot) and on gem changes, and only while
// it is shown; the rules' per-second task of a running research redraws that slot's timer.
class LabPages : public PageOrigin {
 public:
  using Data = GroupPageDatas::LabPages;

  class SlotManagers {
   public:
    // One research slot: bought and empty, researching, on sale, or locked.
    class Slots {
     public:
      void SetUi();
      // The running research's bar, time and speed-up button; the whole slot once none runs.
      void SetUiTime();
      // Buys the slot, or tells that the gems are short.
      void BtBuy();
      // Either speed-up button: the rules choose gems or an advert.
      void BtReduceTime();

      lanehold::Widget* _box = nullptr;
      // Empty-slot mark.
      lanehold::Widget* _iconAdd = nullptr;
      // The running research.
      lanehold::Widget* _boxItem = nullptr;
      lanehold::Widget* _txName = nullptr;
      lanehold::Widget* _valueTime = nullptr;
      lanehold::Widget* _txTime = nullptr;
      // Speed-up for gems.
      lanehold::Widget* _btReduceTime1 = nullptr;
      lanehold::Widget* _txGem = nullptr;
      lanehold::Widget* _txReduceTime1 = nullptr;
      // Speed-up for an advert.
      lanehold::Widget* _btReduceTime2 = nullptr;
      lanehold::Widget* _iconAd = nullptr;
      lanehold::Widget* _txReduceTime2 = nullptr;
      lanehold::Widget* _btBuy = nullptr;
      lanehold::Widget* _txPrice = nullptr;
      lanehold::Widget* _iconLocked = nullptr;
      // Full size of the time bar.
      static constexpr lanehold::Vector2 _szBar{214.09f, 39};
      // The slot's record, looked up by index at each redraw (a load may replace it).
      Data::SlotManagers::Slots* _item = nullptr;
      int _idItem = 0;
      bool _oneLoad = false;
      LabPages* _ins = nullptr;

     private:
      // Shows the one speed-up button the remaining time calls for.
      void SetUiReduceButtons(const Data::SlotManagers::Slots& slot);
    };

    void SetUi();

    // The slots' container.
    lanehold::Widget* _obSlot = nullptr;
    std::array<Slots, Data::SlotManagers::kSlotCount> _slotUi;
  };

  class CardManagers {
   public:
    // One research card.
    class Cards {
     public:
      void SetUi();
      // Starts the research in the first empty bought slot.
      void BtStartResearch();

      lanehold::Widget* _box = nullptr;
      lanehold::Widget* _txName = nullptr;
      lanehold::Widget* _txValueCurrent = nullptr;
      lanehold::Widget* _arrow = nullptr;
      lanehold::Widget* _txValueNext = nullptr;
      lanehold::Widget* _btStartResearch = nullptr;
      lanehold::Widget* _txPrice = nullptr;
      lanehold::Widget* _obResearching = nullptr;
      lanehold::Widget* _obMaxed = nullptr;
      lanehold::Widget* _txTime = nullptr;
      bool _oneLoad = false;
      // The card's record, looked up by type at each redraw.
      Data::CardManagers::Cards* _item = nullptr;
      // The card type.
      int _idItem = 0;
      LabPages* _ins = nullptr;
    };

    void SetUi();

    // The cards' container: the scroll view's content.
    lanehold::Widget* _obCard = nullptr;
    std::vector<Cards> _cardUi;
  };

  LabPages(lanehold::Game& game, lanehold::Widget& parent);
  ~LabPages() override;

  void Ini() override;
  // Shown: the visit lowers the page's notice.
  void SetShow(bool isShow) override;
  // Redraws the slots and the cards; nothing while hidden.
  void SetUi() override;
  bool GetIsUnlock() const override;
  const UnlockConditions_0* GetUnlockConditions() const override;
  void SetShowRedNoti() override;
  // Puts the page back on the page area's bottom edge (after a resize or a new height).
  void Reanchor();

  // Scrolls the cards by `dy` canvas units (positive shows what lies further down).
  void ScrollBy(float dy);
  float ScrollOffset() const { return scroll_.Offset(); }

  Data& data() const;

  Data* _originData = nullptr;
  SlotManagers _slotManager;
  CardManagers _cardManager;

 private:
  void BuildSlots(lanehold::Widget& bar);
  void BuildCards(lanehold::Widget& content);
  void Layout();

  lanehold::Game& game_;
  lanehold::Widget* header_ = nullptr;
  lanehold::Widget* scrollView_ = nullptr;
  std::vector<lanehold::Subscription> subscriptions_;
  lanehold::UpdateHandle dragWatch_;
  DragScroll scroll_;
  lanehold::Vector2 laidOut_;
};

}  // namespace GroupPageUis

}  // namespace lanehold
