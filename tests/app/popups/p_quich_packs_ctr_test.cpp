#include "app/popups/p_quich_packs_ctr.hpp"

#include <gtest/gtest.h>

#include "app/popups/popup_test_fixture.hpp"
#include "app/shell/localization_ctr.hpp"
#include "common/pending_purchase_service.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"

namespace lanehold {

namespace {

using Store = GroupPageDatas::StorePages;

class PQuichPacksCtrTest : public test::PopupFixture {
 protected:
  // The packs' constants, as every start writes them.
  PQuichPacksCtrTest() { store().Ini(); }
  static Store& store() { return DTCtr::GD().StorePage; }
  void Open(PackType tp) {
    PQuichPacksCtr::Show(true, tp);
    Settle();
  }
  void Close() {
    p.BtBack();
    Settle();
  }
  bool Shown(PackType tp) const { return p.Box(tp)->_box->activeInHierarchy(); }

  PQuichPacksCtr& p = popups->quickPacks();
};

// Each showing shows exactly the box of its type, whatever the showing before it showed, and
// none for a value that names no pack.
TEST_F(PQuichPacksCtrTest, ShowsOnlyTheBoxOfItsType) {
  const PackType packs[] = {PackType::UnstoppablePack, PackType::StarterPack, PackType::ExpertPack};
  for (const int value : {1, 2, 3, 0, 4, 2}) {
    SCOPED_TRACE(value);
    const auto tp = static_cast<PackType>(value);
    Open(tp);
    ASSERT_TRUE(p.IsOpen());
    for (const PackType pack : packs) EXPECT_EQ(Shown(pack), pack == tp);
    Close();
    EXPECT_FALSE(p.IsOpen());
  }
}

// The Master pack has its own text; the other two name the income factor of the pack they
// grant. A new language table redraws them at once.
TEST_F(PQuichPacksCtrTest, DescriptionsFollowTheLanguage) {
  Open(PackType::StarterPack);
  EXPECT_EQ(p.Box(PackType::UnstoppablePack)->_txDescription->text,
            LocalizationCtr::GetText("tx66"));
  EXPECT_EQ(p.Box(PackType::StarterPack)->_txDescription->text, "Gold income x2 forever");
  EXPECT_EQ(p.Box(PackType::ExpertPack)->_txDescription->text, "Gold income x4 forever");
  EXPECT_EQ(p.Box(PackType::StarterPack)->_txGem->text, "+200 gems");

  game.localization().LoadTextData({"tx49,Einkommen x{0} für immer", "tx66,Meisterpaket"});
  EXPECT_EQ(p.Box(PackType::UnstoppablePack)->_txDescription->text, "Meisterpaket");
  EXPECT_EQ(p.Box(PackType::StarterPack)->_txDescription->text, "Einkommen x2 für immer");
  EXPECT_EQ(p.Box(PackType::ExpertPack)->_txDescription->text, "Einkommen x4 für immer");
}

// The Starter pack is offered when the Store page unlocks, unless it is owned already.
TEST_F(PQuichPacksCtrTest, TheStoreUnlockOffersTheStarterPackUnlessOwned) {
  store().CheckSetUnlock(true);
  Settle();
  EXPECT_TRUE(p.IsOpen());
  EXPECT_EQ(p.Type(), PackType::StarterPack);
  EXPECT_TRUE(Shown(PackType::StarterPack));
  // The close button closes it.
  Click(p.closeButton());
  Settle();
  EXPECT_FALSE(p.IsOpen());

  store().IsUnlock = false;
  store().StarterPack.IsUnlock = true;
  store().CheckSetUnlock(true);
  Settle();
  EXPECT_FALSE(p.IsOpen());
}

// The box's press buys its pack: the popup stays with the button usable again after a
// cancelled purchase, and closes once a purchase succeeds.
TEST_F(PQuichPacksCtrTest, ThePressBuysThePackAndASuccessCloses) {
  test::PendingPurchaseService service;
  StorePurchasesCtr purchases(service, test::TestCatalogue());
  Open(PackType::ExpertPack);
  const PQuichPacksCtr::Boxes& box = *p.Box(PackType::ExpertPack);
  EXPECT_EQ(box._txPrice->text, test::TestPrice(StoreProduct::LegendaryPack));

  Click(*box._btBuy);
  ASSERT_EQ(service.asked.size(), 1u);
  EXPECT_EQ(service.asked[0].product.id, "legendaryPack");
  EXPECT_FALSE(box._btBuy->interactable);
  service.Answer(PurchaseOutcome::Cancelled);
  Settle();
  EXPECT_TRUE(p.IsOpen());
  EXPECT_TRUE(box._btBuy->interactable);
  EXPECT_FALSE(store().LegendaryPack.IsUnlock);

  Click(*box._btBuy);
  service.Answer(PurchaseOutcome::Succeeded);
  Settle();
  EXPECT_FALSE(p.IsOpen());
  EXPECT_TRUE(store().LegendaryPack.IsUnlock);
}

}  // namespace

}  // namespace lanehold
