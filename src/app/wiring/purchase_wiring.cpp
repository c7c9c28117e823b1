// Purchases: the simulated store's question opens the confirmation popup, whose answer goes
// back to the store; the store account's one-time products come back once the battle has
// started on the game data.
#include "app/popups/p_purchase_confirm_ctr.hpp"
#include "app/shell/game.hpp"
#include "online/store_purchases_ctr.hpp"

namespace lanehold {

void Game::WirePurchases() {
  SimulatedPurchaseService& store = *simulatedPurchases_;
  wiring_.push_back(store.confirmationRequested.Subscribe(
      [&store, catalogue = catalogue_](const PurchaseProduct& asked) {
        for (const StoreProduct product : kStoreProducts) {
          if (catalogue[static_cast<size_t>(product)].id == asked.id) {
            PPurchaseConfirmCtr::Show(product, asked.price);
            return;
          }
        }
        // Not one of ours: nobody can answer for it.
        store.Cancel();
      }));
  wiring_.push_back(popups_->purchaseConfirm().answered.Subscribe([&store](bool buy) {
    if (buy) {
      store.Confirm();
    } else {
      store.Cancel();
    }
  }));
  // Once the battle has started on the game data its troop slots exist, so a restored pack
  // can open its slot. Once per run: a restore only adds what the data lacks.
  wiring_.push_back(
      progressionEvents_.refresh.Subscribe([asked = false](UiRefresh what, int) mutable {
        if (what != UiRefresh::BattleStart || asked) return;
        asked = true;
        StorePurchasesCtr::Restore();
      }));
}

}  // namespace lanehold
