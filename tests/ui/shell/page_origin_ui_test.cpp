/*
 * Tests the show, height and scroll behaviour that pages share, using a bare engine and a small
 * widget tree instead of a whole game. A recording page logs its redraw and notice calls in order,
 * and the layout tests compare canvas rectangles before and after a change.
 */
#include "ui/shell/page_origin_ui.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.hpp"

namespace lanehold {

namespace test {
namespace {

// Reports itself unlocked and without conditions, so no lock gets in the way of the calls being
// recorded.
struct RecordingPage : GroupPageUis::PageOrigin {
  std::vector<std::string> calls;
  void SetUi() override { calls.push_back("SetUi"); }
  bool GetIsUnlock() const override { return true; }
  const UnlockConditions_0* GetUnlockConditions() const override { return nullptr; }
  void SetShowRedNoti() override { calls.push_back("SetShowRedNoti"); }
};

struct PageOriginUiTest : ::testing::Test {
  Engine engine;
  Widget root{engine, "root"};
  RecordingPage page;

  // Canvas y grows downwards: half the page is 870 and half the bar 300, so a centre at 570 puts
  // the bar's bottom edge at 870.
  void SetUp() override {
    root.size = {1080, 1740};
    page._box = &root.Add("Page", {}, root.size);
    // A bar of 600 standing on the bottom edge of its page.
    page._boxBarOrigin = &page._box->Add("Bar", {0, 870 - 300}, {1080, 600});
  }
};

TEST_F(PageOriginUiTest, ShowingRunsNoticeThenRedrawAndHidingDoesNeither) {
  page.SetShow(true);
  EXPECT_TRUE(page.GetIsShow());
  EXPECT_TRUE(page._box->activeSelf());
  EXPECT_EQ(page.calls, (std::vector<std::string>{"SetShowRedNoti", "SetUi"}));
  page.calls.clear();
  page.SetShow(false);
  EXPECT_FALSE(page.GetIsShow());
  EXPECT_FALSE(page._box->activeSelf());
  EXPECT_TRUE(page.calls.empty());
}

TEST_F(PageOriginUiTest, HeightGrowsUpwardsKeepingWidthAndBottomEdge) {
  const float bottom = page._boxBarOrigin->CanvasRect().y + page._boxBarOrigin->CanvasRect().h;
  // Goes up, down and up again against one bottom edge measured at the start, so drift would show.
  // The last height exceeds the 1740 page.
  for (float h : {1501.37f, 1137.0f, 1921.84f}) {
    page.SetHeight(h);
    const DrawRect r = page._boxBarOrigin->CanvasRect();
    EXPECT_FLOAT_EQ(r.h, h);
    EXPECT_FLOAT_EQ(r.w, 1080);
    EXPECT_NEAR(r.y + r.h, bottom, 0.01f);
  }
}

TEST_F(PageOriginUiTest, ShowingScrollsBackToTheTop) {
  Widget& scroll = page._box->Add("Scroll", {}, {1080, 1000});
  Widget& content = scroll.Add("Content", {}, {1080, 3000});
  page._boxScroll = &scroll;
  // Starts at the far end, so that showing the page has a scroll to undo.
  page.SetScroll(0);
  EXPECT_NEAR(content.CanvasRect().y + content.CanvasRect().h,
              scroll.CanvasRect().y + scroll.CanvasRect().h, 0.01f);
  page.SetShow(true);
  EXPECT_NEAR(content.CanvasRect().y, scroll.CanvasRect().y, 0.01f);
  // A page without a scroll area just shows.
  page._boxScroll = nullptr;
  page.SetScroll(0);
}

}  // namespace
}  // namespace test

}  // namespace lanehold
