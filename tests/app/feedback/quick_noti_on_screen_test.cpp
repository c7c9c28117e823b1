/*
 * Raises on-screen notices through the static Show, which takes a notice id and a colour index,
 * and checks them both as drawn commands and as boxes. The fixture builds the notifier before any
 * Show, the driver lets real time pass, and Draw refills the shared list that the text searches
 * read.
 */
#include "app/feedback/quick_noti_on_screen.hpp"

#include <gtest/gtest.h>

#include <set>

#include "app/shell/game.hpp"
#include "common/test_game_setup.hpp"
#include "ui/style/ui_style.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace {

struct QuickNotiOnScreenTest : ::testing::Test {
  static GameSetup MakeSetup() {
    GameSetup setup = test::TestGameSetup();
    setup.boot = false;
    return setup;
  }
  QuickNotiOnScreenTest() {
    // The tests look up their expected texts, so the localization has to be loaded first.
    game.localization().CheckLoadLocalization();
    noti = std::make_unique<QuickNotiOnScreen>(game.engine(), game.uiRoot());
  }
  // The notifier goes before the game whose engine and UI root it was built on; the member order
  // keeps to this as well.
  ~QuickNotiOnScreenTest() override { noti.reset(); }
  const DrawList& Draw() {
    // Clearing first drops the previous drawing, so pointers found in the list should not be kept
    // across a Draw.
    list.Clear(game.camera().canvasWidth, game.camera().canvasHeight);
    game.canvas().Draw(list);
    return list;
  }

  Game game{MakeSetup()};
  std::unique_ptr<QuickNotiOnScreen> noti;
  DrawList list;
};

TEST_F(QuickNotiOnScreenTest, ShowsTheTextInItsColourAboveTheRest) {
  const std::string text = LocalizationCtr::GetText("tx48");
  ASSERT_FALSE(text.empty());
  // Notice ids go through a table of text keys: 2 gives tx48 and 0 gives tx46, but 4 gives tx68.
  QuickNotiOnScreen::Show(2, 2);
  game.driver()->RunRealSeconds(0.3);
  const auto found = Draw().FindTexts(text);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->order, UiStyle::kOrderQuickNotice);
  EXPECT_EQ(found[0]->color, FScript::GetHexColor("#FF1400"));
  EXPECT_GE(found[0]->fontSize, 28);
}

// Five notices on four boxes: the fifth takes the first one's box at once, and is drawn
// above the boxes still showing.
TEST_F(QuickNotiOnScreenTest, MoreNoticesThanBoxesReuseTheOldest) {
  const int ids[5] = {0, 1, 2, 3, 4};
  for (int id : ids) QuickNotiOnScreen::Show(id, static_cast<uint8_t>(id));
  const std::string first = LocalizationCtr::GetText("tx46");
  const std::string fifth = LocalizationCtr::GetText("tx68");
  game.driver()->RunRealSeconds(0.3);
  Draw();
  EXPECT_TRUE(list.FindTexts(first).empty());
  const auto last = list.FindTexts(fifth);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0]->color, FScript::GetHexColor("#00FDFF"));
  // Drawn last among the notices.
  const DrawList::Command* lastText = nullptr;
  // Sorted gives the drawing order, so the last text met is the topmost one. Comparing pointers
  // works because both come from the same list.
  for (const DrawList::Command* c : list.Sorted()) {
    if (c->kind == DrawList::Kind::Text) lastText = c;
  }
  EXPECT_EQ(lastText, last[0]);
  std::set<const Widget*> active;
  for (const auto& info : noti->Boxes()) {
    if (info._box->activeSelf()) active.insert(info._box);
  }
  EXPECT_EQ(active.size(), static_cast<size_t>(QuickNotiOnScreen::kBoxCount));
  // The newest notice is kept at the back of Boxes.
  EXPECT_EQ(noti->Boxes().back()._txContent->text, fifth);
}

// A notice rises and fades out in real time, so it also plays while the game is paused.
TEST_F(QuickNotiOnScreenTest, RisesAndGoesAwayInRealTime) {
  game.engine().SetTimeScale(0);
  QuickNotiOnScreen::Show(0, 1);
  Widget* box = noti->Boxes().back()._box;
  game.driver()->RunRealSeconds(0.6);
  EXPECT_TRUE(box->activeSelf());
  // Canvas y grows downwards, so a risen box has a smaller y.
  EXPECT_LT(box->Position().y, QuickNotiOnScreen::kStartY - 20);
  EXPECT_NEAR(box->node().alpha, 1, 1e-4);
  game.driver()->RunRealSeconds(QuickNotiOnScreen::kLifetime);
  EXPECT_FALSE(box->activeSelf());
}

TEST_F(QuickNotiOnScreenTest, UnknownNoticeOrColourShowsNothing) {
  QuickNotiOnScreen::Show(12, 0);
  QuickNotiOnScreen::Show(-1, 0);
  // The id is valid here, so the colour alone must stop the notice.
  QuickNotiOnScreen::Show(0, 5);
  for (const auto& info : noti->Boxes()) EXPECT_FALSE(info._box->activeSelf());
}

}  // namespace

}  // namespace lanehold
