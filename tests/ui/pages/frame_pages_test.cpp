#include "ui/pages/frame_pages.hpp"

#include <gtest/gtest.h>

#include "progression/dt_ctr.hpp"
#include "progression/lab/lab_pages.hpp"
#include "progression/store/store_pages.hpp"
#include "ui/style/ui_style.hpp"
#include "ui/ui_test_fixture.hpp"

namespace lanehold {

namespace test {
namespace {

using FramePagesTest = ShellFixture;

TEST_F(FramePagesTest, EachOpensToItsTitledFrameOnceUnlocked) {
  Start();
  ClientDatas::GameDatas& gd = DTCtr::GD();
  struct Case {
    int tab;
    GroupPageDatas::PageOrigin* data;
    GroupPageUis::FramePages* page;
  };
  for (const Case c :
       {Case{0, &gd.StorePage, &pages().StorePage_()}, Case{4, &gd.LabPage, &pages().LabPage_()}}) {
    SCOPED_TRACE(c.page->Title());
    EXPECT_FALSE(c.page->GetIsUnlock());
    EXPECT_EQ(c.page->GetUnlockConditions(), c.data->GetUnlockConditions());
    c.data->CheckSetUnlock(true);
    EXPECT_TRUE(c.page->GetIsUnlock());
    TapTab(c.tab);
    EXPECT_TRUE(c.page->GetIsShow());
    EXPECT_EQ(static_cast<int>(tabs().TabType_()), c.tab + 1);
    game->driver()->RunRealSeconds(0.5);
    const DrawList list = Frame();
    // The title is drawn on the panel (the tab caption is the other one).
    int titles = 0;
    for (const auto* cmd : list.FindTexts(c.page->Title())) {
      if (cmd->order == UiStyle::kOrderPage) ++titles;
    }
    EXPECT_EQ(titles, 1);
    EXPECT_FALSE(list.FindTexts("Coming soon!").empty());
    // The visit lowers the page's notice and its tab's dot.
    EXPECT_FALSE(c.data->GetisShowRedNoti());
    EXPECT_FALSE(tabs().GetBtTab(c.tab)->_redNoti->activeSelf());
  }
  // One page at a time.
  EXPECT_FALSE(pages().StorePage_().GetIsShow());
  EXPECT_FALSE(pages().BattlePage_().GetIsShow());
}

}  // namespace
}  // namespace test

}  // namespace lanehold
