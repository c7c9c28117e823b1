/*
 * Checks which part of a deep link becomes the tab query, and when a later link may replace it.
 * The result is the static _idTab, shared by all instances, and AutoGoTabTarget must run before
 * later links count.
 */
#include <gtest/gtest.h>

#include "online/process_deep_link_mngr.hpp"

namespace lanehold {

namespace {

TEST(DeepLink, KeepsTheTextAfterTheFirstQuestionMark) {
  struct Case {
    const char* link;
    const char* query;
  };
  // The split is at the first question mark, so "b?c" keeps its own.
  for (const Case c : {Case{"lanehold://open?tab=3", "tab=3"}, Case{"x://a?b?c", "b?c"},
                       Case{"x://a?", ""}, Case{"lanehold://open", ""}, Case{"", ""}}) {
    ProcessDeepLinkMngr links(c.link);
    links.AutoGoTabTarget();
    EXPECT_EQ(ProcessDeepLinkMngr::_idTab, c.query) << c.link;
  }
}

TEST(DeepLink, LaterLinksReplaceTheQueryOnlyOnceListeningAndOnlyWithAQuery) {
  ProcessDeepLinkMngr links("lanehold://open?tab=1");
  // This link comes before AutoGoTabTarget and is dropped, so the starting link's tab=1 is what
  // gets applied.
  links.OnDeepLinkActivated("lanehold://open?tab=2");
  EXPECT_EQ(ProcessDeepLinkMngr::_idTab, "");
  links.AutoGoTabTarget();
  EXPECT_EQ(ProcessDeepLinkMngr::_idTab, "tab=1");
  links.OnDeepLinkActivated("lanehold://open");
  EXPECT_EQ(ProcessDeepLinkMngr::_idTab, "tab=1");
  links.OnDeepLinkActivated("lanehold://open?tab=4");
  EXPECT_EQ(ProcessDeepLinkMngr::_idTab, "tab=4");
}

}  // namespace

}  // namespace lanehold
