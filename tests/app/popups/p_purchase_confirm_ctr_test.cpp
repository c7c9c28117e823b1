/*
 * Buys packs through the store's static calls in a booted headless game and answers the
 * confirmation popup with pointer events sent to the canvas. The answer ends the purchase: its
 * outcome reaches the fixture's list through a subscription, and the goods show up in the global
 * game data. The last test boots two installs that share one store account, to show that a pack is
 * restored without its gems being paid again.
 */
#include "app/popups/p_purchase_confirm_ctr.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/shell/game.hpp"
#include "common/temp_dir.hpp"
#include "common/test_game_setup.hpp"
#include "frontend/widget_click.hpp"
#include "online/store_purchases_ctr.hpp"
#include "platform/input_events.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"

namespace lanehold {

namespace {

// A booted headless game buying through the simulated store and its confirmation popup.
class PPurchaseConfirmCtrTest : public ::testing::Test {
 protected:
  std::unique_ptr<Game> Boot(GameSetup setup = test::TestGameSetup()) {
    auto game = test::BootGame(setup);
    // Subscribed once BootGame has returned, so an outcome raised during the boot itself is not
    // recorded. Booting again replaces the subscription but keeps the list.
    ended = game->storePurchases().purchaseEnded.Subscribe(
        [this](StoreProduct, PurchaseOutcome o) { outcomes.push_back(o); });
    return game;
  }
  // Taps the named widget as the player would.
  static void Tap(Game& game, std::string_view name) {
    Widget* w = FindActiveWidget(game.uiRoot(), name);
    ASSERT_NE(w, nullptr) << name;
    // Pressing and releasing at the same point makes the click. No time passes here, so callers
    // settle the game before checking the effects.
    const Vector2 c = w->CanvasCentre();
    game.canvas().Dispatch(InputEvent::Pointer(InputEvent::Type::PointerDown, c.x, c.y));
    game.canvas().Dispatch(InputEvent::Pointer(InputEvent::Type::PointerUp, c.x, c.y));
  }
  static void Settle(Game& game) { game.driver()->RunRealSeconds(3); }

  Subscription ended;
  std::vector<PurchaseOutcome> outcomes;
};

TEST_F(PPurchaseConfirmCtrTest, ConfirmedInThePopupThePackIsGrantedOnce) {
  auto game = Boot();
  PPurchaseConfirmCtr& popup = game->popups().purchaseConfirm();
  const double gems = DTCtr::GD().Gem.GetValueGem();
  ASSERT_TRUE(StorePurchasesCtr::Buy(StoreProduct::StarterPack));
  Settle(*game);
  ASSERT_TRUE(popup.IsOpen());
  EXPECT_EQ(popup.NameText().text, "Starter Pack");
  EXPECT_EQ(popup.PriceText().text, "$1.99");
  // Asking to buy grants nothing yet; the pack stays locked until the popup is confirmed.
  EXPECT_FALSE(DTCtr::GD().StorePage.StarterPack.IsUnlock);

  Tap(*game, "BtPurchaseConfirm");
  Settle(*game);
  EXPECT_FALSE(popup.IsOpen());
  EXPECT_TRUE(DTCtr::GD().StorePage.StarterPack.IsUnlock);
  // The pack's gems fly to the counter and land in the purse.
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GetValueGem(), gems + 200);
  EXPECT_EQ(outcomes, std::vector<PurchaseOutcome>{PurchaseOutcome::Succeeded});
  // A second tap on the closed popup's button, or a retried confirmation, pays nothing.
  ASSERT_TRUE(game->simulatedPurchases().RepeatLastSuccess());
  Settle(*game);
  // The repeated success must leave the total at 200 above the start; a second grant would make it
  // 400.
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GetValueGem(), gems + 200);
}

TEST_F(PPurchaseConfirmCtrTest, ClosingOrCancellingThePopupBuysNothing) {
  auto game = Boot();
  PPurchaseConfirmCtr& popup = game->popups().purchaseConfirm();
  for (const char* how : {"BtPurchaseCancel", "close button"}) {
    SCOPED_TRACE(how);
    // Both rounds share the fixture's list, so it is emptied for each to expect exactly one
    // Cancelled.
    outcomes.clear();
    ASSERT_TRUE(StorePurchasesCtr::Buy(StoreProduct::GemPack1));
    Settle(*game);
    ASSERT_TRUE(popup.IsOpen());
    // This button is reached through the popup's accessor and not by a widget name, so Tap cannot
    // be used for it.
    if (std::string_view(how) == "close button") {
      const Vector2 c = popup.closeButton().CanvasCentre();
      game->canvas().Dispatch(InputEvent::Pointer(InputEvent::Type::PointerDown, c.x, c.y));
      game->canvas().Dispatch(InputEvent::Pointer(InputEvent::Type::PointerUp, c.x, c.y));
    } else {
      Tap(*game, how);
    }
    Settle(*game);
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(outcomes, std::vector<PurchaseOutcome>{PurchaseOutcome::Cancelled});
    EXPECT_FALSE(StorePurchasesCtr::IsPending());
    EXPECT_TRUE(DTCtr::GD().StorePage.OrderIds.empty());
  }
}

class PPurchaseConfirmCtrFiles : public PPurchaseConfirmCtrTest {};

TEST_F(PPurchaseConfirmCtrFiles, NewInstallOnTheSameAccountRestoresAtTheStart) {
  test::TempDir dir("lanehold-install");
  GameSetup setup = test::TestGameSetup();
  // The account file lies outside both data directories, so it is what the two installs have in
  // common.
  setup.storeAccountFile = dir / "account" / "store.json";
  // Stands in for the player's answer: the purchase below goes through without a tap on the popup.
  setup.purchaseAnswer = "confirm";
  setup.dataDir = dir / "first";
  std::filesystem::create_directories(dir / "first");
  std::filesystem::create_directories(dir / "second");
  {
    // The inner scope destroys the first game before the second boots, as both are reached through
    // the same static accessors.
    auto game = Boot(setup);
    ASSERT_TRUE(StorePurchasesCtr::Buy(StoreProduct::TroopSlotPack));
    Settle(*game);
    ASSERT_TRUE(DTCtr::GD().StorePage.TroopSlotPack.IsUnlock);
  }
  setup.dataDir = dir / "second";
  auto game = Boot(setup);
  Settle(*game);
  EXPECT_TRUE(DTCtr::GD().StorePage.TroopSlotPack.IsUnlock);
  // Looks past the pack's own flag: the restore must also have opened the troop slot at index 10.
  EXPECT_TRUE(DTCtr::GD().ArmyPage.ArmyTroopsManager.SlotManager.TotalSlots.at(10).IsUnlock);
  // Restored, not bought again: the pack's 200 gems are not paid on this install.
  EXPECT_LT(DTCtr::GD().Gem.TotalGem, 200);
}

}  // namespace

}  // namespace lanehold
