/*
 * Plays rewarded adverts through the on-screen countdown and checks what the requester hears and
 * when. The fixture sets up a game with watched adverts and records each answer in checks. The
 * tests request an advert, let real time run, read the drawn texts and click the close button.
 * Closing early gives a lone false; watching to the end gives true followed by false.
 */
#include "app/feedback/advert_screen.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <vector>

#include "app/popups/popup_test_fixture.hpp"
#include "app/shell/localization_ctr.hpp"
#include "online/plugin_managers_ctr.hpp"
#include "progression/rewarded_adverts.hpp"

namespace lanehold {

namespace {

GameSetup WatchedSetup() {
  GameSetup setup = test::PopupGameSetup();
  setup.watchedAdverts = true;
  return setup;
}

// The window's advert: a person watches the countdown and closes it.
class AdvertScreenTest : public test::PopupFixture {
 protected:
  // The advert must be loaded and the game in play before a test makes its request. The handler is
  // held in heard, which is declared after checks and so is released before the vector it writes
  // to.
  AdvertScreenTest() : PopupFixture(WatchedSetup()) {
    EXPECT_TRUE(PluginManagersCtr::CheckLoadAd());
    MCtr::SetPlayGame(true);
    heard = RewardedAdverts::Handle(RewardedAdverts::kFreeGems,
                                    [this](bool check) { checks.push_back(check); });
  }
  AdvertScreen& screen() { return *game.advertScreen(); }
  // The text drawn at the advert screen's order, or null.
  const DrawList::Command* Drawn(const std::string& text) {
    // The same words may be drawn elsewhere, so only a text at the advert screen's order counts.
    for (const DrawList::Command* c : Draw().FindTexts(text)) {
      if (c->order == AdvertScreen::kOrder) return c;
    }
    return nullptr;
  }

  std::vector<bool> checks;
  Subscription heard;
};

TEST_F(AdvertScreenTest, TheCountdownRunsAndAnEarlyCloseEarnsNothing) {
  ASSERT_NE(game.advertScreen(), nullptr);
  EXPECT_EQ(screen().CloseButton().name(), AdvertScreen::kCloseButtonName);
  ASSERT_TRUE(RewardedAdverts::Request(RewardedAdverts::kFreeGems));
  RunReal(0.5);
  const float watch = 5;
  ASSERT_TRUE(screen().Screen().activeInHierarchy());
  const std::string count =
      fmt::format(fmt::runtime(LocalizationCtr::GetText("ADVERT_REWARD_IN")), watch);
  EXPECT_NE(Drawn(count), nullptr) << count;
  EXPECT_NE(Drawn(LocalizationCtr::GetText("ADVERT_TITLE")), nullptr);
  EXPECT_NE(Drawn(LocalizationCtr::GetText("ADVERT_SKIP")), nullptr);
  // At 0.5 s the count reads 5; one second later, at 1.5 s, it has to read 4.
  RunReal(1);
  EXPECT_NE(Drawn(fmt::format(fmt::runtime(LocalizationCtr::GetText("ADVERT_REWARD_IN")), 4)),
            nullptr);

  Click(screen().CloseButton());
  // Longer than the one-second wait before a payout, so a late reward would show up in checks.
  RunReal(3);
  EXPECT_EQ(checks, std::vector<bool>{false}) << "closed early: released, not paid";
  EXPECT_FALSE(screen().Screen().activeInHierarchy());
  EXPECT_FALSE(game.mctr().isPauseGame);
}

TEST_F(AdvertScreenTest, WatchedToTheEndItPaysOneSecondAfterTheClose) {
  ASSERT_TRUE(RewardedAdverts::Request(RewardedAdverts::kFreeGems));
  RunReal(6);
  EXPECT_NE(Drawn(LocalizationCtr::GetText("ADVERT_REWARD_EARNED")), nullptr);
  EXPECT_NE(Drawn(LocalizationCtr::GetText("ADVERT_CLOSE")), nullptr);
  EXPECT_EQ(Drawn(LocalizationCtr::GetText("ADVERT_SKIP")), nullptr);
  RunReal(10);
  EXPECT_TRUE(checks.empty()) << "the advert stays until the viewer closes it";
  EXPECT_TRUE(game.mctr().isPauseGame);

  Click(screen().CloseButton());
  // 0.9 s and then 1.1 s after the click bracket the one-second delay.
  RunReal(0.9);
  EXPECT_TRUE(checks.empty());
  RunReal(0.2);
  // The true pays the reward; the false after it is the same release that an early close gives
  // alone.
  EXPECT_EQ(checks, (std::vector<bool>{true, false}));
  EXPECT_FALSE(game.mctr().isPauseGame);
}

}  // namespace

}  // namespace lanehold
