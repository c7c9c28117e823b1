#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/signal.hpp"
#include "platform/purchase_service.hpp"
#include "progression/store/store_products.hpp"

namespace lanehold {

// The store's money side: it buys a product through the platform's store and hands a
// succeeded purchase to the store rules (GroupPageDatas::StorePages::GrantProduct), each
// order once; it restores the one-time products the store account owns. One purchase runs at
// a time. Registers itself as StorePurchasesCtr::ins; the static operations do nothing (or
// answer false / empty) while none is registered. The service must outlive it.
class StorePurchasesCtr {
 public:
  // The store id and shown price of each product, in the order of kStoreProducts.
  using Catalogue = std::array<PurchaseProduct, kStoreProducts.size()>;

  StorePurchasesCtr(PurchaseService& service, Catalogue catalogue);
  ~StorePurchasesCtr();
  StorePurchasesCtr(const StorePurchasesCtr&) = delete;
  StorePurchasesCtr& operator=(const StorePurchasesCtr&) = delete;

  static inline StorePurchasesCtr* ins = nullptr;

  // Starts the purchase of the product; false (and nothing asked) while another purchase
  // runs, for a one-time product already owned, or without a controller.
  static bool Buy(StoreProduct product);
  // A purchase is under way (its buttons wait).
  static bool IsPending();
  // The price the store shows for the product ("$1.99"); empty without a controller.
  static std::string GetPrice(StoreProduct product);
  // Asks the store for the owned one-time products and restores those the game data lacks.
  static void Restore();

  // A purchase ended (the product and how), after its grant. A repeated report of an order
  // already granted ends nothing and is not told.
  Signal<StoreProduct, PurchaseOutcome> purchaseEnded;

  // The quick notice of a failed purchase.
  static constexpr int kNoticePurchaseFailed = 11;

 private:
  // `purchase` numbers the Buy that asked.
  void OnResult(StoreProduct product, int purchase, const PurchaseResult& result);
  void OnRestored(const std::vector<std::string>& ownedProductIds);

  PurchaseService& service_;
  Catalogue catalogue_;
  bool pending_ = false;
  int purchases_ = 0;
  // The service's answers hold it weakly, so one arriving after this is gone does nothing.
  std::shared_ptr<StorePurchasesCtr*> alive_;
};

}  // namespace lanehold
