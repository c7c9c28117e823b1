/*
 * Takes the confirmation popup through a refusal, an allowance and a closing without an answer,
 * counting the permission requests it emits. The answer is stored at the click, but the request
 * follows only after the popup has closed.
 */
#include "app/popups/p_confirm_ctr.hpp"

#include <gtest/gtest.h>

#include "app/popups/popup_test_fixture.hpp"
#include "app/shell/localization_ctr.hpp"

namespace lanehold {

namespace {

using PConfirmCtrTest = test::PopupFixture;

TEST_F(PConfirmCtrTest, AllowRequestsThePermissionOnceClosedNotNowDoesNot) {
  PConfirmCtr& c = popups->confirm();
  int requests = 0;
  const Subscription asked = c.notificationPermissionRequested.Subscribe([&] { ++requests; });
  // Refusing comes first, so the loop ends with an "allow" left in the static answer, which the
  // last part of the test needs.
  for (const bool allow : {false, true}) {
    SCOPED_TRACE(allow);
    requests = 0;
    PConfirmCtr::Show(true, 0);
    Settle();
    EXPECT_EQ(c.ContentText().text, LocalizationCtr::GetText("tx157"));
    EXPECT_EQ(c.LeftButton().text, LocalizationCtr::GetText("tx72"));
    EXPECT_EQ(c.RightButton().text, LocalizationCtr::GetText("tx73"));
    EXPECT_FALSE(PConfirmCtr::_isChoice);
    Click(allow ? c.RightButton() : c.LeftButton());
    EXPECT_EQ(PConfirmCtr::_yesOrNo, allow);
    EXPECT_EQ(requests, 0) << "asked only once the popup has closed";
    Settle();
    EXPECT_FALSE(c.IsOpen());
    // The count restarts each round, so "allow" must ask exactly once.
    EXPECT_EQ(requests, allow ? 1 : 0);
  }
  // Closing without a choice asks nothing, even after an earlier "allow".
  requests = 0;
  PConfirmCtr::Show(true, 0);
  Settle();
  POPUP::CloseTop();
  Settle();
  EXPECT_EQ(requests, 0);
}

}  // namespace

}  // namespace lanehold
