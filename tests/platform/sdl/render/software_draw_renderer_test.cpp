#include "platform/sdl/render/software_draw_renderer.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/sdl/render/render_test_support.hpp"
#include "platform/sdl/render/sdl_offscreen.hpp"

namespace lanehold {

namespace {

using namespace render_test;

// The software renderer fills fans, rounded rectangles, discs, lines and bars over their
// tracks by their outlines, and neither copies the background layer nor fills shapes where
// a later opaque rectangle or rounded rectangle paints. The same triangles with each one's
// corners rotated are no fan and go one by one, all painted: both must give the very same
// pixels.
TEST(SdlDrawRendererFastPaths, GiveThePixelsOfTheirTrianglesDrawnOneByOne) {
  const Fonts fonts = FindFonts();
  auto background = [](DrawList& list) {
    list.SetOrder(-100);
    DrawList& layer = list.BeginLayer(7, 1);
    layer.GradientRect({0, 0, 1080, 1920}, {0.2f, 0.3f, 0.4f, 1}, {0.5f, 0.2f, 0.1f, 1});
    list.SetOrder(0);
  };
  DrawList shapes;
  shapes.Clear(1080, 1920);
  background(shapes);
  shapes.Rect({60, 80, 500, 300}, {0.9f, 0.5f, 0.1f, 1}, 40);
  shapes.Circle({700, 300}, 170, kRed);
  shapes.Line({100, 600}, {900, 900}, 37, kWhite);
  shapes.Rect({200, 500, 700, 400}, {0.1f, 0.8f, 0.3f, 0.45f}, 64);
  shapes.Circle({400, 1200}, 230, {0, 0, 1, 0.6f});
  const std::array<Vector2, 5> pentagon = {Vector2{600, 1300}, Vector2{900, 1400},
                                           Vector2{950, 1700}, Vector2{700, 1800},
                                           Vector2{550, 1600}};
  shapes.Polygon(pentagon, {1, 1, 0, 0.7f});
  // A bar over the left part of its translucent track, and one that hides its track.
  shapes.Rect({100, 1500, 400, 60}, {1, 0.9f, 0.8f, 0.95f});
  shapes.Rect({100, 1500, 250, 60}, kBlue);
  shapes.Rect({100, 1600, 300, 60}, {1, 0.9f, 0.8f, 0.95f});
  shapes.Rect({100, 1600, 300, 60}, kRed);
  // Opaque panels over parts of all of that, one with rows of its own over it, and a
  // translucent shape over the panel's edge.
  shapes.Rect({30, 250, 600, 500}, {0.3f, 0.3f, 0.35f, 1}, 36);
  shapes.Rect({60, 300, 540, 120}, {0.6f, 0.6f, 0.65f, 1}, 20);
  shapes.Rect({60, 440, 540, 120}, {0.6f, 0.6f, 0.65f, 1}, 20);
  shapes.Rect({500, 1350, 500, 400}, {0.1f, 0.1f, 0.1f, 1});
  shapes.Circle({630, 500}, 80, {1, 1, 1, 0.5f});

  DrawList triangles;
  triangles.Clear(1080, 1920);
  background(triangles);
  for (const DrawList::Command* c : shapes.Sorted()) {
    if (c->kind == DrawList::Kind::Layer) continue;
    const std::span<const DrawList::Vertex> v = shapes.VerticesOf(*c);
    std::vector<DrawList::Vertex> rotated;
    for (size_t i = 0; i + 2 < v.size(); i += 3)
      rotated.insert(rotated.end(), {v[i + 2], v[i], v[i + 1]});
    triangles.SetOrder(c->order);
    triangles.Triangles(rotated);
  }

  const std::unique_ptr<SdlOffscreen> picture = ExpectSamePictures(fonts, shapes, triangles);
  const SdlOffscreen& fast = *picture;
  // The picture holds what was drawn: the fixture is not empty.
  EXPECT_TRUE(Near(fast.PixelAt(350, 150), kRed)) << Str(fast.PixelAt(350, 150));
  EXPECT_TRUE(Near(fast.PixelAt(80, 815), kRed)) << Str(fast.PixelAt(80, 815));
  EXPECT_TRUE(Near(fast.PixelAt(150, 180), {0.6f, 0.6f, 0.65f, 1})) << Str(fast.PixelAt(150, 180));
}

// An opaque layer is copied into each frame, as runs of one colour when its rows have few
// of them (flat scenery) and pixel by pixel when not (a shaded picture): either way the frame
// must look exactly like the layer's content drawn straight into it, on the second frame
// (the layer cached) as on the first.
TEST(SdlDrawRendererLayers, AnOpaqueLayerLooksLikeItsContentDrawnStraight) {
  const Fonts fonts = FindFonts();
  const auto flat = [](DrawList& l) {
    l.Rect({0, 0, 1080, 1920}, {0.2f, 0.4f, 0.8f, 1});
    l.Rect({0, 1200, 1080, 720}, {0.2f, 0.6f, 0.2f, 1});
    l.Circle({300, 400}, 120, {1, 1, 1, 0.6f});
    l.Rect({500, 1000, 333, 500}, {0.5f, 0.3f, 0.1f, 1}, 40);
  };
  const auto shaded = [](DrawList& l) {
    // A horizontal gradient: every pixel of a row its own colour.
    const Color left{1, 0, 0, 1}, right{0, 0, 1, 1};
    const std::vector<DrawList::Vertex> v = {{0, 0, left}, {1080, 0, right},    {1080, 1920, right},
                                             {0, 0, left}, {1080, 1920, right}, {0, 1920, left}};
    l.Triangles(v);
  };
  for (const auto& content :
       {std::function<void(DrawList&)>(flat), std::function<void(DrawList&)>(shaded)}) {
    DrawList layered, straight;
    layered.Clear(1080, 1920);
    content(layered.BeginLayer(3, 1));
    layered.Rect({100, 700, 200, 200}, kRed);  // over the layer
    straight.Clear(1080, 1920);
    content(straight);
    straight.Rect({100, 700, 200, 200}, kRed);
    ExpectSamePictures(fonts, layered, straight);
  }
}

}  // namespace

}  // namespace lanehold
