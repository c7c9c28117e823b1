#pragma once

#include <array>

#include "app/popups/popup.hpp"
#include "engine/signal.hpp"
#include "progression/battle_page/battle_pages.hpp"

namespace lanehold {

class StorePurchasesCtr;

// The power boosters: one row per booster (attack, health, gold) with its factor, its state
// and the button that activates or extends it through a rewarded advert, the faster game
// speed that all three running unlock, and the permanent pack, bought through the store's
// purchase controller (its button waits while a purchase is under way). A press asks for the advert
// and locks every row until the activation redraws the popup or an advert that paid nothing
// releases it. While open it redraws when the boosters' rules change and refreshes its times
// once a real second. Registers itself as PPowerBoosterCtr::ins.
class PPowerBoosterCtr final : public POPUP {
 public:
  static constexpr int kRowCount = 3;

  // One booster's row.
  class Items {
   public:
    // Binds the row at place `id` (0 attack, 1 health, 2 gold) to its widgets in `box`.
    void Ini(PPowerBoosterCtr& popup, int id, lanehold::Widget& box);
    // The factor, the state, the button or the maxed marker; only while the popup shows.
    void SetUi();
    // The time bar and the time until the booster stops; only while the popup shows.
    void SetUiTime();
    // Asks for the advert that activates this row's booster.
    void BtActive();

    const lanehold::Widget& ValueText() const { return *_txValue; }
    const lanehold::Widget& StatusText() const { return *_txStatus; }
    lanehold::Widget& ActiveButton() const { return *_btActive; }
    const lanehold::Widget& ActiveText() const { return *_txActive; }
    const lanehold::Widget& ActiveMinutes() const { return *_txActiveMinutes; }
    const lanehold::Widget& AdvertIcon() const { return *_iconAd; }
    const lanehold::Widget& MaxedMarker() const { return *_obMax; }
    const lanehold::Widget& TimeBar() const { return *_boxTime; }
    const lanehold::Widget& TimeBarFill() const { return *_valueTime; }
    const lanehold::Widget& TimeText() const { return *_txTime; }

   private:
    GroupPageDatas::BattlePages::PowerBoosterManagers::Items& Booster() const;

    PPowerBoosterCtr* _popup = nullptr;
    int _id = 0;
    lanehold::Widget* _txValue = nullptr;
    lanehold::Widget* _txStatus = nullptr;
    lanehold::Widget* _btActive = nullptr;
    lanehold::Widget* _txActive = nullptr;
    lanehold::Widget* _txActiveMinutes = nullptr;
    lanehold::Widget* _iconAd = nullptr;
    lanehold::Widget* _obMax = nullptr;
    lanehold::Widget* _boxTime = nullptr;
    lanehold::Widget* _valueTime = nullptr;
    lanehold::Widget* _txTime = nullptr;
  };

  PPowerBoosterCtr(lanehold::Engine& engine, lanehold::Widget& parent);
  ~PPowerBoosterCtr() override;

  static PPowerBoosterCtr* ins;

  // Opens or closes.
  static void Show(bool isShow);
  // Allows clicks again and redraws the rows, the game speed status and the pack button.
  void SetUi();
  void SetUiTxGameSpeed();
  void SetUiBtBuy();

  const Items& Row(int id) const { return _items[static_cast<size_t>(id)]; }
  const lanehold::Widget& GameSpeedStatus() const { return *_txGameSpeed; }
  lanehold::Widget& PackButton() const { return *_btBuy; }
  const lanehold::Widget& PackOwnedMarker() const { return *_obOwned; }
  bool IsLockClick() const { return _isLockClick; }

 protected:
  void CallBackWhenShow() override;
  void CallBackWhenHiden() override;

 private:
  // Refreshes the rows' times every real second while open.
  void TickEverySecond();
  // Buys the pack through the store.
  void BtBuy();
  // Follows the purchase controller's ends (it may come after the popup).
  void WatchPurchases();

  std::array<Items, kRowCount> _items;
  lanehold::Widget* _txGameSpeed = nullptr;
  lanehold::Widget* _btBuy = nullptr;
  lanehold::Widget* _obOwned = nullptr;
  // Shown from its opening until its closing has finished.
  bool _isShow = false;
  bool _isLockClick = false;
  lanehold::Subscription refresh_;
  lanehold::Subscription purchaseEnded_;
  StorePurchasesCtr* watched_ = nullptr;
};

}  // namespace lanehold
