/*
 * Drives a text field through a canvas with synthetic pointer, text and key events, then checks
 * both its stored value and the string it displays. The fixture's engine, root, canvas and field
 * are shared by the helpers, and typed input reaches the field only after a press or Select() has
 * focused it.
 */
#include "engine/text_field.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.hpp"
#include "engine/ui_canvas.hpp"
#include "engine/widget.hpp"

namespace lanehold {

namespace {

class TextFieldTest : public ::testing::Test {
 protected:
  TextFieldTest() {
    root.size = {1080, 1920};
    root.SetPosition({540, 960});
    // Placed at the root's origin, so the press at (540, 960), the root's own position, lands on
    // it.
    field.SetPosition({0, 0});
    field.size = {600, 100};
  }
  void PressAt(float x, float y) {
    canvas.Dispatch(InputEvent::Pointer(InputEvent::Type::PointerDown, x, y));
    canvas.Dispatch(InputEvent::Pointer(InputEvent::Type::PointerUp, x, y));
  }
  void Type(std::string_view s) { canvas.Dispatch(InputEvent::Typed(s)); }
  void Key(InputKey k) { canvas.Dispatch(InputEvent::Key(k)); }

  // Declaration order matters: members are built top to bottom and destroyed in reverse, and the
  // field is given the engine, root and canvas.
  Engine engine;
  Widget root{engine, "root"};
  UiCanvas canvas{root};
  TextField field{engine, "field", &root, &canvas};
};

TEST_F(TextFieldTest, TakesKeysOnlyOnceAPressHasFocusedIt) {
  Type("ignored");
  EXPECT_EQ(field.text(), "");
  PressAt(540, 960);
  EXPECT_TRUE(field.IsFocused());
  Type("Hi");
  Type(" there");
  EXPECT_EQ(field.text(), "Hi there");
}

TEST_F(TextFieldTest, EditsWholeUtf8CharactersWithinTheLimit) {
  struct Case {
    const char* name;
    std::string start;
    std::string typed;
    int backspaces;
    std::string expected;
  };
  // In the broken-bytes case, C3 lacks its continuation byte and 80 has no lead byte, so both go.
  // The literal is split because "\xC3c" would read as one longer hex escape.
  const Case cases[] = {
      {"two-byte character removed whole", "ab", "\xC3\xA9", 1, "ab"},
      {"four-byte emoji removed whole", "", "x\xF0\x9F\x98\x80", 1, "x"},
      {"limit counts characters, not bytes", "", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       0, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
      {"control characters and broken bytes dropped", "",
       "a\tb\n\xC3"
       "c\x80",
       0, "abc"},
      {"backspace on empty text", "", "", 3, ""},
      {"SetText is cut to the limit", "abcdefgh", "", 0, "abcde"},
  };
  // Set before any SetText, which is cut to it as well: six two-byte characters (12 bytes) keep
  // five (10 bytes).
  field.maxLength = 5;
  field.Select();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field.SetText(c.start);
    if (!c.typed.empty()) Type(c.typed);
    for (int i = 0; i < c.backspaces; ++i) Key(InputKey::Backspace);
    EXPECT_EQ(field.text(), c.expected);
  }
}

TEST_F(TextFieldTest, EnterSubmitsAndTheCaretBlinksInRealTime) {
  std::string submitted;
  field.onSubmit = [&](const std::string& v) { submitted = v; };
  field.placeholder = "Your name";
  engine.Frame(1.0 / 60);
  // Widget::text is the displayed string, with placeholder or caret; field.text() is the value
  // alone.
  EXPECT_EQ(field.Widget::text, "Your name") << "placeholder while empty and unfocused";

  field.Select();
  Type("Ann");
  Key(InputKey::Enter);
  EXPECT_EQ(submitted, "Ann");

  // Paused game: the caret still blinks.
  engine.SetTimeScale(0);
  EXPECT_EQ(field.Widget::text, "Ann|");
  bool sawHidden = false;
  bool sawShown = false;
  // 70 frames of 1/60 s are about 1.17 s, long enough to catch both caret phases.
  for (int i = 0; i < 70; ++i) {
    engine.Frame(1.0 / 60);
    (field.CaretVisible() ? sawShown : sawHidden) = true;
    EXPECT_EQ(field.Widget::text, field.CaretVisible() ? "Ann|" : "Ann");
  }
  EXPECT_TRUE(sawHidden);
  EXPECT_TRUE(sawShown);

  field.Deselect();
  engine.Frame(1.0 / 60);
  EXPECT_EQ(field.Widget::text, "Ann");
  Type("x");
  EXPECT_EQ(field.text(), "Ann");
}

}  // namespace

}  // namespace lanehold
