#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lanehold {

// How a purchase ended.
enum class PurchaseOutcome { Succeeded, Cancelled, Failed };

// One answer of the store to a purchase. A succeeded purchase carries the store's order id,
// unique per purchase; the same order may be reported more than once (a retried
// confirmation), and the buyer grants each order once.
struct PurchaseResult {
  PurchaseOutcome outcome = PurchaseOutcome::Failed;
  std::string productId;
  std::string orderId;
  // Empty unless the purchase failed.
  std::string error;
};

// A product as the buyer asks for it: the store's id, the price the store shows, and whether
// it is a one-time product (owned for good, restorable) or can be bought again.
struct PurchaseProduct {
  std::string id;
  std::string price;
  bool oneTime = true;
};

// The platform's store: it takes the payment for a product and remembers the one-time
// products the store account owns. Its callbacks run on the game's main thread, never inside
// the call that asked.
class PurchaseService {
 public:
  using Done = std::function<void(const PurchaseResult& result)>;
  using Restored = std::function<void(const std::vector<std::string>& ownedProductIds)>;

  virtual ~PurchaseService() = default;
  // Asks the player to pay for the product; `done` hears how it ended.
  virtual void Purchase(const PurchaseProduct& product, Done done) = 0;
  // Lists the one-time products the account owns.
  virtual void Restore(Restored done) = 0;
};

}  // namespace lanehold
