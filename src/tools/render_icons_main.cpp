// lanehold-render-icons: draws the game's desktop icon with the game's own painter and writes
// it as PNG files in the sizes desktops look for, OUT_DIR/NxN/apps/NAME.png. The build runs it;
// it is not installed.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/draw_list.hpp"
#include "platform/sdl/render/sdl_offscreen.hpp"
#include "platform/system/font_locator.hpp"
#include "ui/style/icon_painter.hpp"
#include "ui/style/ui_style.hpp"

namespace {

// The icon on a 256-unit canvas: the lane's night sky over a wall of bricks, and the battle
// tab's crossed swords above it.
lanehold::DrawList IconPicture() {
  constexpr float kSide = 256;
  lanehold::DrawList list;
  list.Clear(kSide, kSide);
  list.GradientRect({0, 0, kSide, kSide}, lanehold::UiStyle::kPanelLight, lanehold::UiStyle::kBar);
  const lanehold::Color brick = lanehold::UiStyle::Hex(0x9a6b4f);
  const lanehold::Color mortar = lanehold::UiStyle::Hex(0x5a3d2c);
  constexpr float kWallTop = 184;
  list.Rect({0, kWallTop, kSide, kSide - kWallTop}, mortar);
  constexpr float kBrickH = 24;
  constexpr float kBrickW = 64;
  for (int row = 0; row < 3; ++row) {
    const float y = kWallTop + 4 + static_cast<float>(row) * kBrickH;
    const float shift = row % 2 == 0 ? 0 : -kBrickW / 2;
    for (float x = shift; x < kSide; x += kBrickW) {
      list.Rect({x + 3, y, kBrickW - 6, kBrickH - 5}, brick, 3);
    }
  }
  lanehold::PaintIcon(list, lanehold::IconId::TabBattle, {40, 16, 176, 176});
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: lanehold-render-icons OUT_DIR NAME SIZE...\n";
    return 2;
  }
  try {
    const std::filesystem::path out = argv[1];
    const std::string name = argv[2];
    const lanehold::FontLocator fonts;
    const lanehold::FontLookup regular = fonts.Regular();
    if (!regular) throw std::runtime_error(regular.error);
    const lanehold::DrawList picture = IconPicture();
    for (int i = 3; i < argc; ++i) {
      const int size = std::stoi(argv[i]);
      if (size < 8 || size > 1024) throw std::runtime_error("sizes go from 8 to 1024");
      const std::string square = std::to_string(size) + "x" + std::to_string(size);
      const std::filesystem::path dir = out / square / "apps";
      std::filesystem::create_directories(dir);
      lanehold::SdlOffscreen offscreen(size, size, regular.path, regular.path);
      offscreen.Render(picture);
      offscreen.SavePng(dir / (name + ".png"));
    }
  } catch (const std::exception& e) {
    std::cerr << "lanehold-render-icons: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
