#pragma once

#include <string>
#include <utility>
#include <vector>

#include "online/store_purchases_ctr.hpp"
#include "platform/purchase_service.hpp"
#include "progression/store/store_products.hpp"

namespace lanehold {

namespace test {

// A store that keeps every purchase waiting until the test answers it, so a test sees the
// game while the player is still deciding.
class PendingPurchaseService : public PurchaseService {
 public:
  struct Asked {
    PurchaseProduct product;
    Done done;
  };

  void Purchase(const PurchaseProduct& product, Done done) override {
    asked.push_back({product, std::move(done)});
  }
  void Restore(Restored done) override { done({}); }

  // Answers the oldest waiting purchase.
  void Answer(PurchaseOutcome outcome) {
    if (asked.empty()) return;
    Asked a = std::move(asked.front());
    asked.erase(asked.begin());
    PurchaseResult result;
    result.outcome = outcome;
    result.productId = a.product.id;
    if (outcome == PurchaseOutcome::Succeeded)
      result.orderId = "order-" + std::to_string(++orders_);
    if (outcome == PurchaseOutcome::Failed) result.error = "declined";
    a.done(result);
  }

  std::vector<Asked> asked;

 private:
  int orders_ = 0;
};

// The products under their keys, each priced "$1.NN" by its place in the catalogue.
inline StorePurchasesCtr::Catalogue TestCatalogue() {
  StorePurchasesCtr::Catalogue catalogue;
  for (size_t i = 0; i < kStoreProducts.size(); ++i) {
    const StoreProduct product = kStoreProducts[i];
    catalogue[i] = {std::string(StoreProductKey(product)), "$1." + std::to_string(10 + i),
                    IsOneTimeProduct(product)};
  }
  return catalogue;
}

inline std::string TestPrice(StoreProduct product) {
  return "$1." + std::to_string(10 + static_cast<int>(product));
}

}  // namespace test

}  // namespace lanehold
