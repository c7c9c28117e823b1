#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace lanehold {

// The keys the game answers to; the platform layer maps its key codes onto these.
enum class InputKey : uint8_t {
  None,
  Space,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Escape,
  F12,
  Backspace,
  Enter
};

// One input event in canvas units (the platform layer has already undone the letterbox).
// Mouse and touch are the same pointer: a press, moves and a release.
struct InputEvent {
  // Text: typed characters (UTF-8, at most 15 bytes, zero-terminated) for the text field
  // that has the keyboard focus.
  enum class Type : uint8_t { PointerDown, PointerMove, PointerUp, Key, Text, Quit };
  Type type = Type::PointerMove;
  float x = 0;
  float y = 0;
  InputKey key = InputKey::None;
  char text[16] = {};

  static InputEvent Pointer(Type type, float x, float y) {
    InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
  }
  static InputEvent Key(InputKey key) {
    InputEvent e;
    e.type = Type::Key;
    e.key = key;
    return e;
  }
  // Longer text is cut at a character boundary.
  static InputEvent Typed(std::string_view utf8) {
    InputEvent e;
    e.type = Type::Text;
    size_t n = std::min(utf8.size(), sizeof(e.text) - 1);
    while (n > 0 && n < utf8.size() && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
    std::memcpy(e.text, utf8.data(), n);
    return e;
  }
};

// Events collected by the platform between two frames; the game takes them in its input
// phase. Also keeps the pointer's state for the components that poll it every frame.
class InputQueue {
 public:
  void Push(const InputEvent& event) { pending_.push_back(event); }
  // Moves the pending events out (the buffer is kept) and updates the pointer state.
  const std::vector<InputEvent>& Take() {
    taken_.swap(pending_);
    pending_.clear();
    pressedThisFrame_ = false;
    for (const InputEvent& e : taken_) {
      switch (e.type) {
        case InputEvent::Type::PointerDown:
          pressed_ = true;
          pressedThisFrame_ = true;
          break;
        case InputEvent::Type::PointerUp:
          pressed_ = false;
          break;
        default:
          break;
      }
      if (e.type == InputEvent::Type::PointerDown || e.type == InputEvent::Type::PointerMove ||
          e.type == InputEvent::Type::PointerUp) {
        x_ = e.x;
        y_ = e.y;
      }
    }
    return taken_;
  }
  bool PointerPressed() const { return pressed_; }
  // The pointer went down during the events last taken.
  bool PointerPressedThisFrame() const { return pressedThisFrame_; }
  float PointerX() const { return x_; }
  float PointerY() const { return y_; }

 private:
  std::vector<InputEvent> pending_;
  std::vector<InputEvent> taken_;
  bool pressed_ = false;
  bool pressedThisFrame_ = false;
  float x_ = 0;
  float y_ = 0;
};

}  // namespace lanehold
