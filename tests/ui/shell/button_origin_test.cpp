/*
 * Drives a button through a real canvas with synthetic pointer events and counts how often it
 * answers. The fixture builds the widget tree by hand, hands its box to the button and lets the
 * button find its own parts there. The tests then check those parts, and that unlocking or locking
 * decides which half of a press counts: the release when unlocked, the touch itself when locked.
 */
#include "ui/shell/button_origin.hpp"

#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/ui_canvas.hpp"

namespace lanehold {

namespace test {
namespace {

struct CountingButton : GroupPageUis::ButtonOrigin {
  int clicks = 0;
  void BtClick() override { ++clicks; }
};

struct ButtonOriginTest : ::testing::Test {
  Engine engine;
  Widget root{engine, "root"};
  UiCanvas canvas{root};
  CountingButton button;

  void SetUp() override {
    root.size = {1080, 1920};
    root.SetPosition({540, 960});
    // The children must exist before Ini, which looks the parts up in the box. Nothing is offset
    // from the root's centre, so the button and the lock both lie under the press at 540, 960.
    button._box = &root.Add("Box", {}, {200, 200});
    Widget& bt = button._box->Add("Bt", {}, {200, 200});
    bt.Add("RedNoti", {80, -80}, {30, 30});
    button._box->Add("Locked", {}, {120, 120});
    button.Ini();
  }

  // With release false the pointer stays down, so a test can check the count between the two
  // halves and must send the PointerUp itself.
  void Press(bool release) {
    canvas.Dispatch(InputEvent::Pointer(InputEvent::Type::PointerDown, 540, 960));
    if (release) canvas.Dispatch(InputEvent::Pointer(InputEvent::Type::PointerUp, 540, 960));
  }
};

TEST_F(ButtonOriginTest, FindsItsPartsAndStartsWithTheLockHidden) {
  EXPECT_EQ(button._bt, button._box->Child(0));
  EXPECT_EQ(button._iconRedNoti, button._bt->Child(0));
  EXPECT_EQ(button._iconLocked, button._box->Child(1));
  EXPECT_FALSE(button._iconLocked->activeSelf());
  button.SetShowRedNoti(true);
  EXPECT_TRUE(button._iconRedNoti->activeSelf());
  button.SetShowRedNoti(false);
  EXPECT_FALSE(button._iconRedNoti->activeSelf());
}

TEST_F(ButtonOriginTest, UnlockedAnswersOnClickLockedOnThePressItself) {
  button.CheckSetUnLock(true);
  Press(false);
  EXPECT_EQ(button.clicks, 0);
  canvas.Dispatch(InputEvent::Pointer(InputEvent::Type::PointerUp, 540, 960));
  EXPECT_EQ(button.clicks, 1);

  button.CheckSetUnLock(false);
  EXPECT_FALSE(button._bt->activeSelf());
  EXPECT_TRUE(button._iconLocked->activeSelf());
  Press(false);
  EXPECT_EQ(button.clicks, 2);
  canvas.Dispatch(InputEvent::Pointer(InputEvent::Type::PointerUp, 540, 960));
  EXPECT_EQ(button.clicks, 2);
  EXPECT_FLOAT_EQ(button.GetPosIconLocked().x, 540);
  EXPECT_FLOAT_EQ(button.GetPosIconLocked().y, 960);
}

}  // namespace
}  // namespace test

}  // namespace lanehold
