/*
 * Puts the consent question up with Ask, lets the popup settle, and checks its wording, its
 * answers and its layout. The callback passed to Ask receives the choice as a bool, and nothing
 * but the two answer buttons may trigger it or close the popup.
 */
#include "app/popups/p_consent_ctr.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "app/popups/popup_test_fixture.hpp"
#include "app/shell/localization_ctr.hpp"

namespace lanehold {

namespace {

using PConsentCtrTest = test::PopupFixture;

TEST_F(PConsentCtrTest, SaysWhatIsRecordedAndOnlyItsButtonsAnswer) {
  PConsentCtr& c = popups->consent();
  std::vector<bool> answers;
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    answers.clear();
    c.Ask([&](bool a) { answers.push_back(a); });
    Settle();
    ASSERT_TRUE(c.IsOpen());
    std::string all;
    for (const Widget* line : c.TextLines()) {
      EXPECT_FALSE(line->text.empty()) << line->name();
      all += line->text + " ";
    }
    // The lines are joined first, so a word may stand in any of them, but its spelling and case
    // must match. A new wording has to keep these words.
    for (const char* word : {"analytics.jsonl", "play time", "crash", "Adverts", "decline"}) {
      EXPECT_NE(all.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(c.AcceptButton().text, LocalizationCtr::GetText(PConsentCtr::kTextAccept));
    EXPECT_EQ(c.DeclineButton().text, LocalizationCtr::GetText(PConsentCtr::kTextDecline));

    // The backdrop, the close button and Esc leave the question up.
    POPUP::CloseTop();
    Click(c.backdrop());
    Settle();
    EXPECT_TRUE(c.IsOpen());
    EXPECT_FALSE(c.closeButton().activeInHierarchy());
    EXPECT_TRUE(answers.empty());

    Click(accept ? c.AcceptButton() : c.DeclineButton());
    // The second click comes before the popup has settled, while it is still closing.
    Click(accept ? c.AcceptButton() : c.DeclineButton());
    EXPECT_EQ(answers, std::vector<bool>{accept}) << "one answer per question";
    Settle();
    EXPECT_FALSE(c.IsOpen());
  }
}

TEST_F(PConsentCtrTest, EveryLineFitsItsBox) {
  PConsentCtr& c = popups->consent();
  // No callback is needed, as this test never answers.
  c.Ask(nullptr);
  Settle();
  const DrawList& drawn = Draw();
  // The box holds every text; no two lines overlap.
  const DrawRect box = c.box().CanvasRect();
  std::vector<DrawRect> rects;
  for (const Widget* line : c.TextLines()) rects.push_back(line->CanvasRect());
  rects.push_back(c.AcceptButton().CanvasRect());
  rects.push_back(c.DeclineButton().CanvasRect());
  for (size_t i = 0; i < rects.size(); ++i) {
    const DrawRect& r = rects[i];
    EXPECT_GE(r.x, box.x);
    EXPECT_GE(r.y, box.y);
    EXPECT_LE(r.x + r.w, box.x + box.w);
    EXPECT_LE(r.y + r.h, box.y + box.h);
    // Starting at i + 1 compares each pair once and no rectangle with itself.
    for (size_t j = i + 1; j < rects.size(); ++j) {
      const DrawRect& o = rects[j];
      // Apart on one axis is enough, and touching edges pass: a line ending at y 40 may be
      // followed by one starting at 40.
      const bool apart =
          r.x + r.w <= o.x || o.x + o.w <= r.x || r.y + r.h <= o.y || o.y + o.h <= r.y;
      EXPECT_TRUE(apart) << i << " and " << j;
    }
  }
  EXPECT_FALSE(drawn.Commands().empty());
}

}  // namespace

}  // namespace lanehold
