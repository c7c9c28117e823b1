#pragma once

#include "app/popups/popup.hpp"
#include "engine/signal.hpp"

namespace lanehold {

// The daily gift: the day of the gift and its gems, with the claim button while a gift waits,
// or the claimed marker and the time left until the next one. The claim pays the gift as
// flying gems and turns the popup to its claimed state. While open it redraws when the gift's
// record changes and once a real second, so the countdown runs and a gift that becomes
// claimable at midnight shows its button. Registers itself as PDailyGiftCtr::ins.
class PDailyGiftCtr final : public POPUP {
 public:
  PDailyGiftCtr(lanehold::Engine& engine, lanehold::Widget& parent);
  ~PDailyGiftCtr() override;

  static PDailyGiftCtr* ins;

  // Opens or closes.
  static void Show(bool isShow);
  // Redraws from the gift's record; never changes data.
  void SetUi();
  // Claims the waiting gift and plays the button sound.
  void BtClaim();

  const lanehold::Widget& DayText() const { return *_txDay; }
  const lanehold::Widget& GemText() const { return *_txGem; }
  lanehold::Widget& ClaimButton() const { return *_btClaim; }
  const lanehold::Widget& ClaimedMarker() const { return *_obClaimed; }
  const lanehold::Widget& TimeNextText() const { return *_txTimeNext; }

 protected:
  void CallBackWhenShow() override;

 private:
  // Redraws every real second while open.
  void TickEverySecond();

  lanehold::Widget* _txDay = nullptr;
  lanehold::Widget* _txGem = nullptr;
  lanehold::Widget* _btClaim = nullptr;
  lanehold::Widget* _obClaimed = nullptr;
  lanehold::Widget* _txTimeNext = nullptr;
  lanehold::Subscription refresh_;
};

}  // namespace lanehold
