#include "online/store_purchases_ctr.hpp"

#include <utility>

namespace lanehold {

StorePurchasesCtr::StorePurchasesCtr(PurchaseService& service, Catalogue catalogue)
    : service_(service), catalogue_(std::move(catalogue)) {
  ins = this;
}

StorePurchasesCtr::~StorePurchasesCtr() {
  if (ins == this) ins = nullptr;
}

bool StorePurchasesCtr::Buy(StoreProduct) {
  return false;
}

bool StorePurchasesCtr::IsPending() {
  return ins != nullptr && ins->pending_;
}

std::string StorePurchasesCtr::GetPrice(StoreProduct product) {
  if (!ins) return {};
  return ins->catalogue_[static_cast<size_t>(product)].price;
}

void StorePurchasesCtr::Restore() {}

void StorePurchasesCtr::OnResult(StoreProduct, const PurchaseResult&) {}

}  // namespace lanehold
