#pragma once

#include <string>

#include "app/popups/popup.hpp"
#include "engine/signal.hpp"
#include "progression/store/store_products.hpp"

namespace lanehold {

// The store's question before it takes a payment: the product, its price and "Buy" /
// "Cancel". Every showing is answered exactly once (`answered`, true for buy): the close
// button, the backdrop and Esc count as cancel. A question asked while the previous one is
// still closing opens as soon as it has closed. Registers itself as PPurchaseConfirmCtr::ins.
class PPurchaseConfirmCtr final : public POPUP {
 public:
  PPurchaseConfirmCtr(lanehold::Engine& engine, lanehold::Widget& parent);
  ~PPurchaseConfirmCtr() override;

  static PPurchaseConfirmCtr* ins;

  // Asks about the product at the price the store shows.
  static void Show(StoreProduct product, const std::string& price);
  // The product's name in the player's language.
  static std::string ProductName(StoreProduct product);

  // The player's answer to the question showing.
  Signal<bool> answered;

  void BtConfirm();
  void BtCancel();
  void BtBack() override;

  const lanehold::Widget& NameText() const { return *_txName; }
  const lanehold::Widget& PriceText() const { return *_txPrice; }
  lanehold::Widget& ConfirmButton() const { return *_btConfirm; }
  lanehold::Widget& CancelButton() const { return *_btCancel; }

 protected:
  void CallBackWhenShow() override;
  void CallBackWhenHiden() override;

 private:
  void Answer(bool buy);

  StoreProduct _product = StoreProduct::StarterPack;
  std::string _price;
  // The showing has not been answered yet.
  bool _isAsking = false;
  // A question waits for the previous one to finish closing.
  bool _isShowPending = false;
  // The product's picture: a gem for the gem products, the store's bag for the packs.
  lanehold::Widget* _icon = nullptr;
  lanehold::Widget* _txName = nullptr;
  lanehold::Widget* _txPrice = nullptr;
  lanehold::Widget* _btConfirm = nullptr;
  lanehold::Widget* _btCancel = nullptr;
};

}  // namespace lanehold
