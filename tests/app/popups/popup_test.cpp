#include "app/popups/popup.hpp"

#include <gtest/gtest.h>

#include "app/popups/popup_test_fixture.hpp"
#include "app/shell/m_ctr.hpp"
#include "app/shell/screen_scroll_ctr.hpp"

namespace lanehold {

namespace {

using PopupTest = test::PopupFixture;

// Finds the popup a widget belongs to.
const POPUP* OwnerPopup(const Widget* w) {
  for (; w != nullptr; w = w->parent()) {
    if (const auto* p = dynamic_cast<const POPUP*>(w)) return p;
  }
  return nullptr;
}

TEST_F(PopupTest, BackdropClosesOnlyOnceOpenedAndAnimationsRunInRealTime) {
  // Paused: game time stands still, the popup animates anyway.
  MCtr::SetGamePause(true);
  PCtr& p = popups->plain();
  EXPECT_FALSE(p.backdrop().activeSelf());
  PCtr::Show(true);
  EXPECT_TRUE(p.IsOpen());
  EXPECT_TRUE(p.IsAct());
  EXPECT_TRUE(p.IsLock());
  EXPECT_TRUE(POPUP::AnyOpen());

  RunReal(0.2);
  Press(40, 40);  // the backdrop, outside the box
  RunReal(0.4);
  EXPECT_TRUE(p.IsOpen()) << "a press while opening must not close";
  EXPECT_TRUE(p.IsClosable());
  EXPECT_FALSE(p.IsLock());
  EXPECT_NEAR(p.backdrop().node().alpha, POPUP::_bgrBlackAlpha, 1e-4);
  EXPECT_NEAR(p.box().node().alpha, 1, 1e-4);
  EXPECT_NEAR(p.box().node().localScale.x, 1, 1e-4);

  // Inside the box nothing closes.
  const Vector2 centre = p.box().CanvasCentre();
  Press(centre.x, centre.y);
  RunReal(0.1);
  EXPECT_FALSE(p.IsLock());

  Press(40, 40);
  EXPECT_TRUE(p.IsLock());
  EXPECT_FALSE(p.IsBoxInteractive());
  RunReal(0.3);
  EXPECT_TRUE(p.IsOpen()) << "closing lasts 0.6 s";
  Settle();
  EXPECT_FALSE(p.IsOpen());
  EXPECT_FALSE(p.IsAct());
  EXPECT_FALSE(p.IsLock());
  EXPECT_FALSE(p.IsClosable());
  EXPECT_FALSE(p.backdrop().activeSelf());
  EXPECT_FALSE(p.box().activeSelf());
  EXPECT_EQ(p.EffectiveOrder(), POPUP::kClosedOrder);
  EXPECT_FALSE(POPUP::AnyOpen());
  EXPECT_EQ(game.engine().TimeScale(), 0) << "the popup does not touch the pause";
  // A closed popup leaves the screen to the pages.
  EXPECT_EQ(game.canvas().HitTest(40, 40), nullptr);
}

TEST_F(PopupTest, RequestsDuringTheAnimationsAreDropped) {
  PCtr& p = popups->plain();
  p.SetShow(true);
  p.SetShow(false);  // still opening
  Settle();
  ASSERT_TRUE(p.IsOpen());

  p.SetShow(false);
  p.SetShow(true);  // still closing
  p.SetShow(true);
  Settle();
  EXPECT_FALSE(p.IsOpen());

  // The popup is reused: it opens again with a fresh animation.
  p.SetShow(true);
  EXPECT_LT(p.box().node().alpha, 0.01f);
  Settle();
  EXPECT_TRUE(p.IsClosable());
}

TEST_F(PopupTest, BackdropFollowsAWindowResizeWhileOpen) {
  PCtr& p = popups->plain();
  PCtr::Show(true);
  Settle();
  game.SetScreenSize(540, 1300);  // a taller phone: the canvas grows
  RunReal(0.1);
  EXPECT_EQ(p.backdrop().size.y, game.uiRoot().size.y);
  EXPECT_GT(p.backdrop().size.y, 1920);
  EXPECT_EQ(p.backdrop().CanvasRect().y, 0);
}

TEST_F(PopupTest, NewerPopupDrawsAboveAndTheEscapeKeyClosesTopmostFirst) {
  PGameInfoCtr& info = popups->gameInfo();
  PRenameCtr& rename = popups->rename();
  PGameInfoCtr::Show(true);
  Settle();
  Click(info.RenameButton());
  Settle();
  ASSERT_TRUE(info.IsOpen());
  ASSERT_TRUE(rename.IsOpen());
  EXPECT_GT(rename.EffectiveOrder(), info.EffectiveOrder());
  EXPECT_GT(info.EffectiveOrder(), POPUP::kClosedOrder);
  EXPECT_TRUE(ScreenScrollCtr::IsLocked());

  // The titles as drawn: the rename dialog's comes later in drawing order.
  const DrawList& drawn = Draw();
  const auto infoTitle = drawn.FindTexts(info.box().Child(1)->text);
  const auto renameTitle = drawn.FindTexts(rename.box().Child(1)->text);
  ASSERT_EQ(infoTitle.size(), 1u);
  ASSERT_EQ(renameTitle.size(), 1u);
  EXPECT_GT(renameTitle[0]->order, infoTitle[0]->order);
  // A press where both boxes overlap reaches the newer one.
  const Vector2 c = info.box().CanvasCentre();
  EXPECT_EQ(OwnerPopup(game.canvas().HitTest(c.x, c.y)), &rename);

  EXPECT_TRUE(POPUP::CloseTop());
  Settle();
  EXPECT_FALSE(rename.IsOpen());
  EXPECT_TRUE(info.IsOpen());
  EXPECT_TRUE(ScreenScrollCtr::IsLocked()) << "the card is still open";
  EXPECT_TRUE(POPUP::CloseTop());
  Settle();
  EXPECT_FALSE(info.IsOpen());
  EXPECT_FALSE(ScreenScrollCtr::IsLocked());
  EXPECT_FALSE(POPUP::CloseTop());
}

}  // namespace

}  // namespace lanehold
