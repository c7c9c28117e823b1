#pragma once

#include <string>
#include <string_view>

#include "engine/color.hpp"
#include "engine/vector.hpp"
#include "engine/widget.hpp"
#include "ui/style/bar_fill.hpp"
#include "ui/style/icon_painter.hpp"

namespace lanehold {

namespace GroupPageUis {

// The small pieces the pages are built of: texts of the language table with the English they
// fall back on, and labels, buttons, bars and icons in the game's style.

// The text `key` of the language table; `fallback` while it has none.
std::string Localized(std::string_view key, std::string_view fallback);
// The text `key` with its one argument in place; `fallback` the same way.
std::string LocalizedWith(std::string_view key, std::string_view fallback, int arg);

// `c` with its opacity multiplied by `alpha`.
lanehold::Color Faded(lanehold::Color c, float alpha);

// A text in the common colour with the common outline.
lanehold::Widget& Label(lanehold::Widget& parent, std::string name, lanehold::Vector2 pos,
                        lanehold::Vector2 size, float fontSize,
                        lanehold::TextAlign align = lanehold::TextAlign::Center);
// A rounded pressable panel of the colour.
lanehold::Widget& Button(lanehold::Widget& parent, std::string name, lanehold::Vector2 pos,
                         lanehold::Vector2 size, lanehold::Color fill);
// The page's panel look; it takes the touches over it, so nothing under the page reacts.
void StylePanel(lanehold::Widget& panel);
// The sound of a pressed button.
void ButtonSound();

}  // namespace GroupPageUis

}  // namespace lanehold
