/*
 * Drives the simulated store on the headless engine through purchases, their answers and restores.
 * A purchase in Ask mode waits for Confirm or Cancel, while the other modes answer by themselves;
 * either way the result reaches the callback only once frames are stepped. The tests therefore
 * act, step, and then read the recorded results. With an account file, one-time products outlive
 * the store object, which the file tests show by building a second store on the same path.
 */
#include "platform/headless/simulated_purchase_service.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/headless_runtime.hpp"
#include "common/temp_dir.hpp"

namespace lanehold {

namespace {

// The last field marks a one-time product: the pack is kept as owned and comes back on restore,
// the gems do not.
const PurchaseProduct kPack{"test.pack", "$4.99", true};
const PurchaseProduct kGems{"test.gems", "$0.99", false};

// The store on the headless engine; its answers and warnings are recorded.
class SimulatedPurchaseServiceTest : public ::testing::Test {
 protected:
  std::unique_ptr<SimulatedPurchaseService> Make(SimulatedPurchaseService::Options options = {}) {
    return std::make_unique<SimulatedPurchaseService>(
        rt.engine, options, [this](const std::string& m) { warnings.push_back(m); });
  }
  // The callback writes into the fixture, so answers from several stores in one test collect in
  // one list, in the order they arrive.
  SimulatedPurchaseService::Done Record() {
    return [this](const PurchaseResult& r) { results.push_back(r); };
  }
  void Frames(int n = 2) { rt.driver.Step(n); }

  test::HeadlessRuntime rt;
  std::vector<PurchaseResult> results;
  std::vector<std::string> warnings;
};

TEST_F(SimulatedPurchaseServiceTest, ConfirmedPurchaseSucceedsOnALaterFrameWithAFreshOrder) {
  auto store = Make();
  std::vector<PurchaseProduct> asked;
  const Subscription sub = store->confirmationRequested.Subscribe(
      [&asked](const PurchaseProduct& p) { asked.push_back(p); });
  store->Purchase(kGems, Record());
  // The request for confirmation is raised inside Purchase, with no frame stepped; only the answer
  // is deferred.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].price, "$0.99");
  store->Confirm();
  EXPECT_TRUE(results.empty()) << "answered inside the call";
  Frames();
  store->Purchase(kGems, Record());
  store->Confirm();
  Frames();
  ASSERT_EQ(results.size(), 2u);
  for (const PurchaseResult& r : results) {
    EXPECT_EQ(r.outcome, PurchaseOutcome::Succeeded);
    EXPECT_EQ(r.productId, "test.gems");
    EXPECT_FALSE(r.orderId.empty());
  }
  // The order id is what separates a new purchase of the same product from a repeated report of an
  // old one, so two purchases must never share it.
  EXPECT_NE(results[0].orderId, results[1].orderId);
  // Gems are not owned; a repeated confirmation reports the last order again.
  EXPECT_TRUE(store->OwnedProducts().empty());
  ASSERT_TRUE(store->RepeatLastSuccess());
  Frames();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[2].orderId, results[1].orderId);
}

TEST_F(SimulatedPurchaseServiceTest, EveryWayAPurchaseEndsWithoutPaying) {
  using Answer = SimulatedPurchaseService::AutoAnswer;
  struct Case {
    const char* what;
    Answer autoAnswer;
    // Ask mode: the player's answer, and a forced failure.
    bool confirm;
    bool forceFail;
    double failRate;
    PurchaseOutcome outcome;
  };
  // In the second and third cases the player does confirm, and the purchase fails all the same. A
  // rate of 1 makes the random failure certain, so the case gives the same result each run.
  const Case cases[] = {
      {"player cancels", Answer::Ask, false, false, 0, PurchaseOutcome::Cancelled},
      {"forced failure", Answer::Ask, true, true, 0, PurchaseOutcome::Failed},
      {"failure rate 1", Answer::Ask, true, false, 1, PurchaseOutcome::Failed},
      {"auto cancel", Answer::Cancel, false, false, 0, PurchaseOutcome::Cancelled},
      {"auto fail", Answer::Fail, false, false, 0, PurchaseOutcome::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    results.clear();
    SimulatedPurchaseService::Options options;
    options.autoAnswer = c.autoAnswer;
    options.failRate = c.failRate;
    auto store = Make(options);
    store->failNext = c.forceFail;
    store->Purchase(kPack, Record());
    if (c.autoAnswer == Answer::Ask) {
      ASSERT_TRUE(store->IsAwaitingConfirmation());
      c.confirm ? store->Confirm() : store->Cancel();
    }
    EXPECT_TRUE(results.empty());
    Frames();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, c.outcome);
    EXPECT_TRUE(results[0].orderId.empty());
    // An error text is present exactly when the outcome is Failed: for Cancelled the right side is
    // true and the error must be empty.
    EXPECT_EQ(results[0].error.empty(), c.outcome != PurchaseOutcome::Failed);
    EXPECT_TRUE(store->OwnedProducts().empty());
    // This store has had no success yet, so there is nothing to report again.
    EXPECT_FALSE(store->RepeatLastSuccess());
  }
}

TEST_F(SimulatedPurchaseServiceTest, SecondPurchaseWhileOneWaitsFails) {
  auto store = Make();
  store->Purchase(kPack, Record());
  store->Purchase(kGems, Record());
  Frames();
  // Only the refused purchase is answered, and its result carries its own product id, not that of
  // the one still waiting.
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].productId, "test.gems");
  EXPECT_EQ(results[0].outcome, PurchaseOutcome::Failed);
  // The first one still waits for its answer.
  EXPECT_TRUE(store->IsAwaitingConfirmation());
}

TEST_F(SimulatedPurchaseServiceTest, AutoAnswerNames) {
  using Answer = SimulatedPurchaseService::AutoAnswer;
  EXPECT_EQ(SimulatedPurchaseService::ParseAutoAnswer("confirm"), Answer::Confirm);
  EXPECT_EQ(SimulatedPurchaseService::ParseAutoAnswer("ask"), Answer::Ask);
  // Names are case-sensitive, and an unknown one gives no value rather than a default mode.
  EXPECT_EQ(SimulatedPurchaseService::ParseAutoAnswer("Confirm"), std::nullopt);
}

class SimulatedPurchaseServiceFiles : public SimulatedPurchaseServiceTest {
 protected:
  std::vector<std::string> Restored(SimulatedPurchaseService& store) {
    // The optional tells an empty list of products from no answer at all; the placeholder returned
    // for the latter makes a comparison with an empty list fail.
    std::optional<std::vector<std::string>> owned;
    store.Restore([&owned](const std::vector<std::string>& ids) { owned = ids; });
    EXPECT_FALSE(owned.has_value()) << "answered inside the call";
    Frames();
    return owned.value_or(std::vector<std::string>{"<no answer>"});
  }
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  test::TempDir dir{"lanehold-account"};
};

TEST_F(SimulatedPurchaseServiceFiles, AccountKeepsOneTimeProductsForTheNextRun) {
  SimulatedPurchaseService::Options options;
  // The "store" subfolder is not made here, so the service has to create it before it can write.
  options.accountFile = dir / "store" / "account.json";
  options.autoAnswer = SimulatedPurchaseService::AutoAnswer::Confirm;
  {
    // The first store is destroyed at the end of this block, so what the second one restores can
    // only come from the file.
    auto store = Make(options);
    EXPECT_EQ(Restored(*store), std::vector<std::string>{});
    store->Purchase(kPack, Record());
    Frames();
    store->Purchase(kGems, Record());
    Frames();
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "store" / "account.json.tmp"));
  auto again = Make(options);
  EXPECT_EQ(Restored(*again), std::vector<std::string>{"test.pack"});
  // Order ids stay fresh across runs of the same account.
  again->Purchase(kGems, Record());
  Frames();
  // Three results are recorded: the pack and the gems of the first run, then the gems of the
  // second.
  ASSERT_EQ(results.size(), 3u);
  EXPECT_NE(results[2].orderId, results[1].orderId);
  EXPECT_NE(results[2].orderId, results[0].orderId);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(SimulatedPurchaseServiceFiles, DamagedAccountIsMovedAsideAndReported) {
  const auto file = dir / "account.json";
  // Three kinds of damage: JSON cut off in the middle, "owned" holding a string instead of a list,
  // and a list where an object belongs.
  for (const std::string& damaged :
       {std::string("{\"owned\": [\"test.pack\""), std::string("{\"owned\": \"test.pack\"}"),
        std::string("[1, 2]")}) {
    SCOPED_TRACE(damaged);
    // Each case starts with an empty folder, so a .bad copy left by the case before cannot pass
    // for this one's.
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    warnings.clear();
    { std::ofstream(file, std::ios::binary) << damaged; }
    SimulatedPurchaseService::Options options;
    options.accountFile = file;
    options.autoAnswer = SimulatedPurchaseService::AutoAnswer::Confirm;
    auto store = Make(options);
    // The account is read while the store is built, so the warning is there before any purchase or
    // frame.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("account.json.bad"), std::string::npos) << warnings[0];
    EXPECT_EQ(Read(dir / "account.json.bad"), damaged);
    EXPECT_EQ(Restored(*store), std::vector<std::string>{});
    // The next purchase starts a new file; the damaged copy stays.
    store->Purchase(kPack, Record());
    Frames();
    EXPECT_EQ(Read(dir / "account.json.bad"), damaged);
    // The unnamed store lives until the end of the whole expression, long enough for the frames
    // stepped inside Restored.
    EXPECT_EQ(Restored(*Make(options)), std::vector<std::string>{"test.pack"});
  }
}

}  // namespace

}  // namespace lanehold
