/*
 * Carries a purchase from the request to a saved grant. Buy marks it pending, numbers it and asks
 * the service; OnResult grants by order id, saves, and ends the pending state only for the
 * matching number. Restore runs apart from this and adds one-time products that the account owns
 * but the game data lacks. Both kinds of answer reach the controller through a weak token.
 */
#include "online/store_purchases_ctr.hpp"

#include <algorithm>
#include <utility>

#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "util/log.hpp"

namespace lanehold {

namespace {

// Reads through DTCtr, so callers test DTCtr::ins first.
GroupPageDatas::StorePages& Store() {
  return DTCtr::GD().StorePage;
}

// A paid grant must survive a crash: it is written at once (a game without storage keeps
// it in memory). A failed write is logged and play goes on; the auto-save tries again.
void SaveNow() {
  if (DTCtr::ins->DataDir().empty()) return;
  log::Attempt("saving the purchase failed", [] { DTCtr::SaveAllGameData(false); });
}

}  // namespace

StorePurchasesCtr::StorePurchasesCtr(PurchaseService& service, Catalogue catalogue)
    : service_(service),
      catalogue_(std::move(catalogue)),
      alive_(std::make_shared<StorePurchasesCtr*>(this)) {
  ins = this;
}

StorePurchasesCtr::~StorePurchasesCtr() {
  if (ins == this) ins = nullptr;
}

bool StorePurchasesCtr::Buy(StoreProduct product) {
  if (ins == nullptr || ins->pending_ || DTCtr::ins == nullptr) return false;
  if (IsOneTimeProduct(product) && Store().IsOwned(product)) return false;
  StorePurchasesCtr& self = *ins;
  // Set, with the number, before the service is asked: if the answer came inside that call,
  // setting it later would leave the store waiting for good.
  self.pending_ = true;
  const int purchase = ++self.purchases_;
  ProgressionEvents::Refresh(UiRefresh::StorePage);
  self.service_.Purchase(
      self.catalogue_[static_cast<size_t>(product)],
      [alive = std::weak_ptr(self.alive_), product, purchase](const PurchaseResult& r) {
        const auto token = alive.lock();
        if (token) (*token)->OnResult(product, purchase, r);
      });
  return true;
}

bool StorePurchasesCtr::IsPending() {
  return ins != nullptr && ins->pending_;
}

std::string StorePurchasesCtr::GetPrice(StoreProduct product) {
  if (!ins) return {};
  return ins->catalogue_[static_cast<size_t>(product)].price;
}

void StorePurchasesCtr::OnResult(StoreProduct product, int purchase, const PurchaseResult& result) {
  // Only the answer to the purchase under way ends it; a succeeded order may also come again
  // later (a retried confirmation), which the order list turns away.
  const bool ends = pending_ && purchase == purchases_;
  // Granting does not depend on `ends`. If purchase 1 is reported again while purchase 2 is
  // pending, a new order is still granted, but 2 stays pending.
  if (result.outcome == PurchaseOutcome::Succeeded) {
    // Without an order id a repeat could not be recognised, so nothing is granted, yet the
    // purchase under way still ends.
    if (result.orderId.empty()) {
      log::Error("store: a purchase of " + result.productId +
                 " succeeded without an order id; nothing is granted");
    } else if (DTCtr::ins != nullptr && Store().TakeOrder(result.orderId)) {
      Store().GrantProduct(product);
      SaveNow();
    } else {
      log::Info("store: order " + result.orderId + " was granted before");
    }
    if (!ends) return;
  } else if (!ends) {
    return;
  } else if (result.outcome == PurchaseOutcome::Failed) {
    log::Warning("store: the purchase of " + result.productId + " failed: " + result.error);
    ProgressionEvents::QuickNotice(kNoticePurchaseFailed, 2);
  }
  // Cleared before the refresh and the signal, so listeners see the store free and may call Buy
  // again.
  pending_ = false;
  ProgressionEvents::Refresh(UiRefresh::StorePage);
  purchaseEnded.Emit(product, result.outcome);
}

void StorePurchasesCtr::Restore() {
  if (ins == nullptr) return;
  ins->service_.Restore(
      [alive = std::weak_ptr(ins->alive_)](const std::vector<std::string>& owned) {
        const auto token = alive.lock();
        if (token) (*token)->OnRestored(owned);
      });
}

void StorePurchasesCtr::OnRestored(const std::vector<std::string>& ownedProductIds) {
  if (DTCtr::ins == nullptr) return;
  bool restored = false;
  for (const StoreProduct product : kStoreProducts) {
    // Skipping owned products makes a repeated restore harmless, and products that can be bought
    // repeatedly are not handed out here.
    if (!IsOneTimeProduct(product) || Store().IsOwned(product)) continue;
    const std::string& id = catalogue_[static_cast<size_t>(product)].id;
    if (std::find(ownedProductIds.begin(), ownedProductIds.end(), id) == ownedProductIds.end()) {
      continue;
    }
    Store().RestoreProduct(product);
    // Ownership is read back rather than assumed, and one success is enough for the single save
    // and refresh after the loop.
    restored = Store().IsOwned(product) || restored;
    log::Info("store: restored " + id + " from the store account");
  }
  if (restored) {
    SaveNow();
    ProgressionEvents::Refresh(UiRefresh::StorePage);
  }
}

}  // namespace lanehold
