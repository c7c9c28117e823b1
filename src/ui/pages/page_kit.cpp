/*
 * Supplies the shared building steps of the pages: texts read from the language table with a
 * fallback, and widgets that come out with the common style already set, for the caller to adjust.
 */
#include "ui/pages/page_kit.hpp"

#include <utility>

#include "app/audio/audio_ctr.hpp"
#include "app/shell/localization_ctr.hpp"
#include "ui/style/ui_style.hpp"
#include "util/table_text_format.hpp"

namespace lanehold {

namespace GroupPageUis {

std::string Localized(std::string_view key, std::string_view fallback) {
  std::string text = LocalizationCtr::GetText(key);
  return text.empty() ? std::string(fallback) : text;
}

std::string LocalizedWith(std::string_view key, std::string_view fallback, int arg) {
  // Kept in a local string because the view passed on points into it.
  const std::string format = LocalizationCtr::GetText(key);
  return FormatTableText(format.empty() ? fallback : std::string_view(format), fallback, arg);
}

lanehold::Color Faded(lanehold::Color c, float alpha) {
  // Scales the copy, so the caller's colour is unchanged: an opacity of 0.55 at an alpha of 0.5
  // becomes 0.275.
  c.a *= alpha;
  return c;
}

lanehold::Widget& Label(lanehold::Widget& parent, std::string name, lanehold::Vector2 pos,
                        lanehold::Vector2 size, float fontSize, lanehold::TextAlign align) {
  lanehold::Widget& w = parent.Add(std::move(name), pos, size);
  w.fontSize = fontSize;
  w.textAlign = align;
  w.textColor = UiStyle::kText;
  w.textOutline = UiStyle::kTextOutline;
  return w;
}

lanehold::Widget& Button(lanehold::Widget& parent, std::string name, lanehold::Vector2 pos,
                         lanehold::Vector2 size, lanehold::Color fill) {
  lanehold::Widget& w = parent.Add(std::move(name), pos, size);
  w.fill = fill;
  w.cornerRadius = UiStyle::kCorner;
  // Lets the widget take touches; the caller still has to set onClick.
  w.raycastTarget = true;
  return w;
}

void StylePanel(lanehold::Widget& panel) {
  panel.fill = UiStyle::kPanel;
  panel.cornerRadius = UiStyle::kCorner * 2;
  panel.raycastTarget = true;
}

void ButtonSound() {
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

}  // namespace GroupPageUis

}  // namespace lanehold
