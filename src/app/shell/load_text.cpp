/*
 * Keeps one widget in step with the language table by pulling, not receiving, its content: the
 * callback reads the font and the text from LocalizationCtr itself. OnEnable may run that callback
 * before it returns, when a language has been applied already.
 */
#include "app/shell/load_text.hpp"

#include <utility>

namespace lanehold {

namespace {
// ASCII letters only: bytes of multi-byte UTF-8 characters pass unchanged.
std::string ToUpper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}
}  // namespace

LoadText::LoadText(TextTarget& target, std::string textId, bool isToUpper)
    : textId(std::move(textId)), target_(target), _isToUpper(isToUpper) {}

LoadText::~LoadText() {
  if (registered_) LocalizationCtr::DelTextObject(this);
}

void LoadText::OnEnable() {
  // With no controller yet, registered_ stays false, so a later activation tries again.
  if (registered_ || LocalizationCtr::ins == nullptr) return;
  registered_ = true;
  LocalizationCtr::AddTextObject(this);
}

void LoadText::OnLocalizationLoadDone() {
  if (LocalizationCtr::ins == nullptr) return;
  const LocalizationCtr::Font& font = LocalizationCtr::ins->fontCurrent;
  if (!font.empty()) target_.SetFont(font);
  if (textId.empty()) return;
  std::string text = LocalizationCtr::GetText(textId);
  if (text.empty()) return;
  target_.SetText(_isToUpper ? ToUpper(std::move(text)) : text);
}

}  // namespace lanehold
