#include "online/store_purchases_ctr.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/temp_dir.hpp"
#include "common/test_save_key.hpp"
#include "platform/headless/simulated_purchase_service.hpp"
#include "progression/page_test_fixture.hpp"

namespace lanehold {

namespace {

StorePurchasesCtr::Catalogue TestCatalogue() {
  StorePurchasesCtr::Catalogue catalogue;
  for (const StoreProduct product : kStoreProducts) {
    catalogue[static_cast<size_t>(product)] = {"test." + std::string(StoreProductKey(product)),
                                               "$1", IsOneTimeProduct(product)};
  }
  return catalogue;
}

// The controller over the simulated store (answered by the test), on a started game data;
// the gems paid, the quick notices and the purchases' ends are recorded.
class StorePurchasesCtrTest : public test::PageTest {
 protected:
  void SetUp() override {
    StartGameData();
    listen.push_back(events.gemPaidOut.Subscribe([this](double gems) { gemsPaid += gems; }));
    listen.push_back(events.quickNotice.Subscribe([this](int id, int) { notices.push_back(id); }));
    listen.push_back(events.gameDataSaved.Subscribe([this](bool) { ++saves; }));
    Start({});
  }

  // As the game starts on its data: the records initialise, and the battle's start lays out
  // the troop slots.
  static void StartGameData() {
    GD().Ini();
    GD().ReIni();
    GD().ArmyPage.ArmyTroopsManager.SlotManager.Ini();
  }
  // A store (and controller) on the account file, as a new run of the game builds them.
  void Start(const std::filesystem::path& account) {
    ctr.reset();
    SimulatedPurchaseService::Options options;
    options.accountFile = account;
    store = std::make_unique<SimulatedPurchaseService>(rt.engine, options);
    ctr = std::make_unique<StorePurchasesCtr>(*store, TestCatalogue());
    ended.clear();
    endedSub = ctr->purchaseEnded.Subscribe(
        [this](StoreProduct p, PurchaseOutcome o) { ended.emplace_back(p, o); });
  }
  void Frames(int n = 2) { rt.driver.Step(n); }
  // Buys the product and answers the confirmation.
  void BuyAnswered(StoreProduct product, bool confirm) {
    ASSERT_TRUE(StorePurchasesCtr::Buy(product));
    ASSERT_TRUE(store->IsAwaitingConfirmation());
    confirm ? store->Confirm() : store->Cancel();
    Frames();
  }

  std::unique_ptr<SimulatedPurchaseService> store;
  std::unique_ptr<StorePurchasesCtr> ctr;
  Subscription endedSub;
  double gemsPaid = 0;
  int saves = 0;
  std::vector<int> notices;
  std::vector<std::pair<StoreProduct, PurchaseOutcome>> ended;
};

TEST_F(StorePurchasesCtrTest, CancelledOrFailedPurchaseGrantsNothingAndFreesTheButtons) {
  struct Case {
    const char* what;
    bool forceFail;
    PurchaseOutcome outcome;
    bool failureNotice;
  };
  for (const Case& c : {Case{"cancelled", false, PurchaseOutcome::Cancelled, false},
                        Case{"failed", true, PurchaseOutcome::Failed, true}}) {
    SCOPED_TRACE(c.what);
    ended.clear();
    notices.clear();
    store->failNext = c.forceFail;
    ASSERT_TRUE(StorePurchasesCtr::Buy(StoreProduct::StarterPack));
    EXPECT_TRUE(StorePurchasesCtr::IsPending());
    // One purchase at a time.
    EXPECT_FALSE(StorePurchasesCtr::Buy(StoreProduct::GemPack1));
    c.forceFail ? store->Confirm() : store->Cancel();
    Frames();
    EXPECT_FALSE(GD().StorePage.StarterPack.IsUnlock);
    EXPECT_EQ(gemsPaid, 0);
    EXPECT_TRUE(GD().StorePage.OrderIds.empty());
    EXPECT_FALSE(StorePurchasesCtr::IsPending());
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].second, c.outcome);
    EXPECT_EQ(notices == std::vector<int>{StorePurchasesCtr::kNoticePurchaseFailed},
              c.failureNotice);
  }
  // The button works again: the next purchase goes through.
  BuyAnswered(StoreProduct::StarterPack, true);
  EXPECT_TRUE(GD().StorePage.StarterPack.IsUnlock);
}

TEST_F(StorePurchasesCtrTest, SucceededPurchaseGrantsOnceAfterTheStoreAnswers) {
  ASSERT_TRUE(StorePurchasesCtr::Buy(StoreProduct::LegendaryPack));
  store->Confirm();
  // The answer comes on a later frame: nothing is granted before it.
  EXPECT_FALSE(GD().StorePage.LegendaryPack.IsUnlock);
  Frames();
  EXPECT_TRUE(GD().StorePage.LegendaryPack.IsUnlock);
  EXPECT_EQ(gemsPaid, 1000);
  EXPECT_TRUE(GD().ArmyPage.ArmyTroopsManager.SlotManager.TotalSlots.at(9).IsUnlock);
  EXPECT_EQ(GD().StorePage.OrderIds.size(), 1u);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], std::make_pair(StoreProduct::LegendaryPack, PurchaseOutcome::Succeeded));
  EXPECT_GE(rec.CountRefresh(UiRefresh::StorePage), 1);
  // Owned for good: it cannot be bought again, and nothing asks the store.
  EXPECT_FALSE(StorePurchasesCtr::Buy(StoreProduct::LegendaryPack));
  EXPECT_FALSE(store->IsAwaitingConfirmation());
}

TEST_F(StorePurchasesCtrTest, RepeatedSuccessCallbackGrantsOnce) {
  BuyAnswered(StoreProduct::GemPack2, true);
  EXPECT_EQ(gemsPaid, 5000);
  // A retried confirmation reports the same order, also while the next purchase runs.
  ASSERT_TRUE(store->RepeatLastSuccess());
  Frames();
  ASSERT_TRUE(StorePurchasesCtr::Buy(StoreProduct::GemPack1));
  ASSERT_TRUE(store->RepeatLastSuccess());
  Frames();
  EXPECT_EQ(gemsPaid, 5000);
  EXPECT_TRUE(StorePurchasesCtr::IsPending());
  EXPECT_EQ(ended.size(), 1u);
  store->Confirm();
  Frames();
  EXPECT_EQ(gemsPaid, 5500);
  EXPECT_EQ(ended.size(), 2u);
  // Gem packs can be bought again and again, each with an order of its own.
  BuyAnswered(StoreProduct::GemPack1, true);
  EXPECT_EQ(gemsPaid, 6000);
  EXPECT_EQ(GD().StorePage.OrderIds.size(), 3u);
}

TEST_F(StorePurchasesCtrTest, NothingWithoutAController) {
  ctr.reset();
  EXPECT_FALSE(StorePurchasesCtr::Buy(StoreProduct::StarterPack));
  EXPECT_FALSE(StorePurchasesCtr::IsPending());
  EXPECT_EQ(StorePurchasesCtr::GetPrice(StoreProduct::StarterPack), "");
  StorePurchasesCtr::Restore();
  EXPECT_FALSE(store->IsAwaitingConfirmation());
}

TEST_F(StorePurchasesCtrTest, AnswerAfterTheControllerWentIsIgnored) {
  ASSERT_TRUE(StorePurchasesCtr::Buy(StoreProduct::StarterPack));
  store->Confirm();
  ctr.reset();
  Frames();
  EXPECT_FALSE(GD().StorePage.StarterPack.IsUnlock);
}

class StorePurchasesCtrFiles : public StorePurchasesCtrTest {};

TEST_F(StorePurchasesCtrFiles, FreshInstallRestoresOneTimePacksWithoutTheirGems) {
  test::TempDir dir("lanehold-store");
  const auto account = dir / "account.json";
  dt.SetSaveKey(test::kTestSaveKey);
  std::filesystem::create_directories(dir / "data");
  dt.SetDataDir(dir / "data");
  Start(account);
  BuyAnswered(StoreProduct::StarterPack, false);
  EXPECT_EQ(saves, 0);
  BuyAnswered(StoreProduct::LegendaryPack, true);
  // Each paid grant reaches the disk at once.
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "GD.jto"));
  BuyAnswered(StoreProduct::TroopSlotPack, true);
  BuyAnswered(StoreProduct::GemPack1, true);
  ASSERT_EQ(gemsPaid, 1000 + 200 + 500);

  // A new install: fresh game data, the same store account.
  DTCtr::SetGD(std::make_unique<ClientDatas::GameDatas>());
  StartGameData();
  Start(account);
  gemsPaid = 0;
  ASSERT_FALSE(GD().StorePage.LegendaryPack.IsUnlock);
  StorePurchasesCtr::Restore();
  Frames();
  const auto& page = GD().StorePage;
  EXPECT_TRUE(page.LegendaryPack.IsUnlock);
  EXPECT_TRUE(page.TroopSlotPack.IsUnlock);
  EXPECT_FALSE(page.StarterPack.IsUnlock);
  const auto& slots = GD().ArmyPage.ArmyTroopsManager.SlotManager.TotalSlots;
  EXPECT_TRUE(slots.at(9).IsUnlock);
  EXPECT_TRUE(slots.at(10).IsUnlock);
  EXPECT_EQ(gemsPaid, 0);
  EXPECT_EQ(page.LegendaryPack.GetValueGoldIncome(), 4);
  // A second restore changes nothing.
  StorePurchasesCtr::Restore();
  Frames();
  EXPECT_EQ(gemsPaid, 0);
}

}  // namespace

}  // namespace lanehold
