#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/engine.hpp"
#include "engine/ui_canvas.hpp"
#include "engine/widget.hpp"

namespace lanehold {

// A single-line text input. A press on it takes the canvas's keyboard focus; while it has
// the focus, typed text is appended (whole UTF-8 characters, control characters dropped, at
// most maxLength characters), Backspace removes the last character and Enter submits. The
// field shows its text, left-aligned, with a caret blinking after it while focused, and a
// dimmed placeholder while empty and unfocused.
class TextField : public Widget {
 public:
  static constexpr float kBlinkSeconds = 0.5f;

  // `canvas` is the canvas the field lives on (it owns the keyboard focus); null leaves the
  // field unable to take the focus.
  TextField(Engine& engine, std::string name, Widget* parent, UiCanvas* canvas);
  ~TextField() override;

  // The entered text (UTF-8). Hides the widget's display text, which the field manages.
  const std::string& text() const { return value_; }
  // Replaces the text, cut to maxLength characters.
  void SetText(std::string_view value);
  // Takes the keyboard focus and restarts the caret's blink.
  void Select();
  // Gives the keyboard focus up when the field has it.
  void Deselect();
  bool IsFocused() const { return ui_ != nullptr && ui_->Focus() == this; }
  // Whether the caret is drawn this frame.
  bool CaretVisible() const { return IsFocused() && blinkOn_; }

  // Characters (not bytes) the field accepts.
  int maxLength = 25;
  std::string placeholder;
  Color inputColor{1, 1, 1, 1};
  Color placeholderColor{1, 1, 1, 0.45f};
  // Enter while focused.
  std::function<void(const std::string& value)> onSubmit;
  // After every change of the text by typing or SetText.
  std::function<void(const std::string& value)> onValueChanged;

  // Number of UTF-8 characters in `s` (continuation bytes are not counted).
  static int CharacterCount(std::string_view s);

 private:
  void HandleKey(const InputEvent& event);
  void Append(std::string_view utf8);
  void Changed();
  void Refresh();

  UiCanvas* ui_;
  std::string value_;
  UpdateHandle blink_;
  float blinkTime_ = 0;
  bool blinkOn_ = true;
};

}  // namespace lanehold
