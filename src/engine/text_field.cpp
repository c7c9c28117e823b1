#include "engine/text_field.hpp"

#include <utility>

namespace lanehold {

namespace {

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Length of the UTF-8 sequence a lead byte starts; 0 for a byte that cannot start one.
size_t SequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

}  // namespace

TextField::TextField(Engine& engine, std::string name, Widget* parent, UiCanvas* canvas)
    : Widget(engine, std::move(name), parent), ui_(canvas) {
  raycastTarget = true;
  textAlign = TextAlign::Left;
  Keep(pointerDown.Subscribe([this] { Select(); }));
  onKey = [this](const InputEvent& e) { HandleKey(e); };
  // The caret blinks in real time, so it keeps blinking while the game is paused.
  blink_ = engine.AddUpdate(node(), [this](float) {
    blinkTime_ += node().GetEngine().UnscaledDeltaTime();
    if (blinkTime_ >= kBlinkSeconds) {
      blinkTime_ = 0;
      blinkOn_ = !blinkOn_;
    }
    // The focus can move away without telling the field (another field took it).
    Refresh();
  });
  Refresh();
}

TextField::~TextField() {
  node().GetEngine().RemoveUpdate(blink_);
}

int TextField::CharacterCount(std::string_view s) {
  int n = 0;
  for (const char c : s) {
    if (!IsContinuation(static_cast<unsigned char>(c))) ++n;
  }
  return n;
}

void TextField::SetText(std::string_view value) {
  value_.clear();
  Append(value);
  Changed();
}

void TextField::Select() {
  if (ui_ == nullptr) return;
  ui_->SetFocus(this);
  blinkTime_ = 0;
  blinkOn_ = true;
  Refresh();
}

void TextField::Deselect() {
  if (IsFocused()) ui_->SetFocus(nullptr);
  Refresh();
}

void TextField::HandleKey(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::Text: {
      const size_t before = value_.size();
      Append(e.text);
      if (value_.size() != before) Changed();
      break;
    }
    case InputEvent::Type::Key:
      if (e.key == InputKey::Backspace && !value_.empty()) {
        size_t end = value_.size() - 1;
        while (end > 0 && IsContinuation(static_cast<unsigned char>(value_[end]))) --end;
        value_.erase(end);
        Changed();
      } else if (e.key == InputKey::Enter && onSubmit) {
        auto submit = onSubmit;  // the handler may close what holds the field
        submit(value_);
      }
      break;
    default:
      break;
  }
}

// Appends whole, well-formed characters while there is room; broken sequences and control
// characters are dropped, so the text stays valid UTF-8 on one line.
void TextField::Append(std::string_view utf8) {
  int count = CharacterCount(value_);
  size_t i = 0;
  while (i < utf8.size() && count < maxLength) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t len = SequenceLength(lead);
    if (len == 0 || i + len > utf8.size()) {
      ++i;
      continue;
    }
    bool wellFormed = true;
    for (size_t k = 1; k < len; ++k) {
      if (!IsContinuation(static_cast<unsigned char>(utf8[i + k]))) wellFormed = false;
    }
    if (!wellFormed) {
      ++i;
      continue;
    }
    if (len == 1 && (lead < 0x20 || lead == 0x7F)) {
      ++i;
      continue;
    }
    value_.append(utf8.substr(i, len));
    ++count;
    i += len;
  }
}

void TextField::Changed() {
  blinkTime_ = 0;
  blinkOn_ = true;
  Refresh();
  if (onValueChanged) onValueChanged(value_);
}

void TextField::Refresh() {
  if (value_.empty() && !IsFocused()) {
    Widget::text = placeholder;
    textColor = placeholderColor;
    return;
  }
  textColor = inputColor;
  Widget::text = value_;
  if (CaretVisible()) Widget::text += '|';
}

}  // namespace lanehold
