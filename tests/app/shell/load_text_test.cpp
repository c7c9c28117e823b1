/*
 * Runs a LoadText widget against a recording label and a real LocalizationCtr, and checks which
 * text and font reach the label and when. A widget takes part once OnEnable has run; from then on
 * a table load reaches its label until the widget is destroyed. Tests feed tables through
 * LoadTextData as ready-split lines, and the order of load and activation differs from test to
 * test on purpose.
 */
#include "app/shell/load_text.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "progression/dt_ctr.hpp"

namespace lanehold {

namespace {

// A label that remembers what it was given.
class FakeLabel : public TextTarget {
 public:
  explicit FakeLabel(std::string sceneText) : text(std::move(sceneText)) {}
  void SetText(std::string_view t) override {
    text = t;
    ++textWrites;
  }
  void SetFont(const LocalizationCtr::Font& f) override { font = f; }

  std::string text;
  LocalizationCtr::Font font;
  int textWrites = 0;
};

class LoadTextTest : public testing::Test {
 protected:
  DTCtr dt;
  LocalizationCtr loc{{"sans.ttf"}};
};

TEST_F(LoadTextTest, ShowsItsTextFromTheFirstActivation) {
  FakeLabel label("scene text");
  LoadText text(label, "tx1");
  loc.LoadTextData({"tx1,Hello"});
  EXPECT_EQ(label.text, "scene text") << "not registered before the widget is active";

  text.OnEnable();
  EXPECT_EQ(label.text, "Hello");
  EXPECT_EQ(label.font, LocalizationCtr::Font("sans.ttf"));

  text.OnEnable();  // a later activation does not register again
  loc.LoadTextData({"tx1,Hi again"});
  EXPECT_EQ(label.text, "Hi again");
  // One write comes from the first activation and one from the reload. A second registration or a
  // write by the second OnEnable would raise the count above two.
  EXPECT_EQ(label.textWrites, 2);
}

TEST_F(LoadTextTest, ActiveBeforeTheTableItWaitsForIt) {
  FakeLabel label("scene text");
  LoadText text(label, "tx1");
  text.OnEnable();
  EXPECT_EQ(label.text, "scene text");
  loc.LoadTextData({"tx1,Loaded"});
  EXPECT_EQ(label.text, "Loaded");
}

TEST_F(LoadTextTest, UpperCasesOnlyAsciiLetters) {
  FakeLabel label("");
  LoadText text(label, "tx1", true);
  loc.LoadTextData({"tx1,\"Café, 3 gems\""});
  text.OnEnable();
  // The é is not an ASCII letter, so it stays lower case between capitals.
  EXPECT_EQ(label.text, "CAFé, 3 GEMS");
}

TEST_F(LoadTextTest, EmptyOrUnknownIdsKeepTheSceneText) {
  loc.LoadTextData({"tx1,Hello", "tx2"});
  // The row "tx2" exists but has no text column, so it must behave like an unknown id.
  for (const char* id : {"", "tx404", "tx2"}) {
    FakeLabel label("scene text");
    LoadText text(label, id);
    text.OnEnable();
    EXPECT_EQ(label.text, "scene text") << "id '" << id << "'";
    EXPECT_EQ(label.font, LocalizationCtr::Font("sans.ttf")) << "the font still follows";
  }
}

TEST_F(LoadTextTest, WithoutAFontTheLabelKeepsItsOwn) {
  LocalizationCtr noFonts;
  noFonts.LoadTextData({"tx1,Hello"});
  FakeLabel label("");
  label.font = "label-default.ttf";
  LoadText text(label, "tx1");
  text.OnEnable();
  EXPECT_EQ(label.text, "Hello");
  EXPECT_EQ(label.font, LocalizationCtr::Font("label-default.ttf"));
}

TEST_F(LoadTextTest, DestroyedWidgetIsNoLongerTold) {
  FakeLabel label("scene text");
  auto text = std::make_unique<LoadText>(label, "tx1");
  text->OnEnable();
  loc.LoadTextData({"tx1,Hello"});
  // The label outlives the widget here, so a notification still reaching the widget's old
  // registration would show up as "After".
  text.reset();
  loc.LoadTextData({"tx1,After"});
  EXPECT_EQ(label.text, "Hello");
}

}  // namespace

}  // namespace lanehold
