#include "ui/pages/drag_scroll.hpp"

#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/widget.hpp"

namespace lanehold {

namespace {

using GroupPageUis::DragScroll;

// A 400-high view at the middle of the screen over a 1000-high content.
class DragScrollTest : public ::testing::Test {
 protected:
  DragScrollTest() {
    root.size = {1080, 1920};
    root.SetPosition({540, 960});
    view.size = {600, 400};
    content.size = {600, 1000};
    scroll.ScrollBy(view, 0);
  }
  // One frame of pointer events; true when the content moved.
  bool Frame(InputEvent::Type type, float y, float x = 540) {
    input.Push(InputEvent::Pointer(type, x, y));
    input.Take();
    return scroll.Follow(input, view);
  }
  float ContentTop() const { return content.CanvasRect().y; }

  Engine engine;
  Widget root{engine, "root"};
  Widget view{engine, "view", &root};
  Widget content{engine, "content", &view};
  InputQueue input;
  DragScroll scroll;
};

TEST_F(DragScrollTest, ADragPastTheThresholdScrollsAndIsNoTap) {
  const float top = ContentTop();
  EXPECT_FALSE(Frame(InputEvent::Type::PointerDown, 960));
  // A small wobble of the finger is still a tap.
  EXPECT_FALSE(Frame(InputEvent::Type::PointerMove, 950));
  EXPECT_FALSE(scroll.WasDragged());
  EXPECT_FLOAT_EQ(ContentTop(), top);
  // Past the threshold the content follows the pointer from where it last was.
  EXPECT_TRUE(Frame(InputEvent::Type::PointerMove, 900));
  EXPECT_TRUE(scroll.WasDragged());
  EXPECT_FLOAT_EQ(scroll.Offset(), 50);
  EXPECT_FLOAT_EQ(ContentTop(), top - 50);
  EXPECT_FALSE(Frame(InputEvent::Type::PointerUp, 900));
  EXPECT_TRUE(scroll.WasDragged()) << "the release that ends a drag is no tap";
  // The next press starts afresh.
  Frame(InputEvent::Type::PointerDown, 960);
  EXPECT_FALSE(scroll.WasDragged());
}

TEST_F(DragScrollTest, TheContentStaysWithinItsRangeAndPressesOutsideTheViewDoNothing) {
  scroll.ScrollBy(view, 1e6f);
  EXPECT_FLOAT_EQ(scroll.Offset(), 600);
  scroll.ScrollBy(view, -1e6f);
  EXPECT_FLOAT_EQ(scroll.Offset(), 0);
  Frame(InputEvent::Type::PointerDown, 100);
  EXPECT_FALSE(Frame(InputEvent::Type::PointerMove, 10));
  EXPECT_FLOAT_EQ(scroll.Offset(), 0);
  // Content that fits the view does not move.
  content.size.y = 300;
  scroll.ScrollBy(view, 200);
  EXPECT_FLOAT_EQ(scroll.Offset(), 0);
}

}  // namespace

}  // namespace lanehold
