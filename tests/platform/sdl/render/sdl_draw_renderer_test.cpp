#include "platform/sdl/render/draw_renderer.hpp"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/temp_dir.hpp"
#include "platform/sdl/render/sdl_offscreen.hpp"
#include "platform/sdl/render/software_draw_renderer.hpp"
#include "platform/system/font_locator.hpp"

namespace lanehold {

namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kWhite{1, 1, 1, 1};

struct Fonts {
  std::filesystem::path regular;
  std::filesystem::path bold;
};

Fonts FindFonts() {
  const FontLocator locator;
  const FontLookup regular = locator.Regular();
  const FontLookup bold = locator.Bold();
  if (!regular || !bold) throw std::runtime_error("test fonts missing: " + regular.error);
  return {regular.path, bold.path};
}

bool Near(Color a, Color b, float tolerance = 0.02f) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

std::string Str(Color c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

bool IsBlack(Color c) {
  return c.r < 0.01f && c.g < 0.01f && c.b < 0.01f;
}

// A 270×480 picture of the 1080×1920 canvas: one pixel is four canvas units.
// Both back ends draw the same pictures.
class SdlDrawRendererTest : public ::testing::TestWithParam<SdlOffscreen::Backend> {
 protected:
  SdlDrawRendererTest()
      : fonts_(FindFonts()), out_(270, 480, fonts_.regular, fonts_.bold, GetParam()) {
    list_.Clear(1080, 1920);
  }
  // Canvas point → picture pixel.
  Color At(float cx, float cy) const {
    return out_.PixelAt(static_cast<int>(cx / 4), static_cast<int>(cy / 4));
  }
  // Lit pixels inside and outside a canvas rectangle.
  std::pair<int, int> LitInsideOutside(const DrawRect& r) const {
    int inside = 0, outside = 0;
    for (int y = 0; y < out_.Height(); ++y) {
      for (int x = 0; x < out_.Width(); ++x) {
        if (IsBlack(out_.PixelAt(x, y))) continue;
        const bool in = r.Contains(static_cast<float>(x) * 4 + 2, static_cast<float>(y) * 4 + 2);
        (in ? inside : outside) += 1;
      }
    }
    return {inside, outside};
  }

  Fonts fonts_;
  SdlOffscreen out_;
  DrawList list_;
};

TEST_P(SdlDrawRendererTest, FilledShapesLandWhereTheCanvasPutsThem) {
  list_.Rect({100, 100, 400, 200}, kRed);  // big: filled as a rectangle
  list_.Rect({700, 100, 40, 40}, kBlue);   // small: sent as geometry
  list_.Circle({540, 1000}, 100, Color{0, 1, 0, 1});
  list_.Rect({100, 1400, 400, 200}, kWhite, 40);  // rounded
  out_.Render(list_);
  EXPECT_TRUE(Near(At(300, 200), kRed)) << Str(At(300, 200));
  EXPECT_TRUE(Near(At(720, 120), kBlue)) << Str(At(720, 120));
  EXPECT_TRUE(Near(At(540, 1000), Color{0, 1, 0, 1}));
  EXPECT_TRUE(Near(At(300, 1500), kWhite));
  EXPECT_TRUE(IsBlack(At(104, 1404))) << "a rounded corner is cut";
  EXPECT_TRUE(IsBlack(At(60, 200)));
  EXPECT_TRUE(IsBlack(At(540, 1150)));
  // The picture is opaque everywhere, bars and background included.
  EXPECT_FLOAT_EQ(out_.PixelAt(0, 0).a, 1.0f);
}

TEST_P(SdlDrawRendererTest, TranslucentColoursBlendInEveryPath) {
  const Color halfWhite{1, 1, 1, 0.5f};
  list_.Rect({0, 0, 1080, 1920}, kRed);
  list_.Rect({100, 100, 400, 400}, halfWhite);  // big rectangle fill
  list_.Rect({700, 100, 40, 40}, halfWhite);    // small rectangle in the geometry
  list_.Circle({540, 1000}, 100, halfWhite);    // geometry
  // Two triangles sharing a diagonal: its pixels must blend once, not twice.
  const std::array<Vector2, 4> square = {Vector2{100, 1300}, {300, 1300}, {300, 1500}, {100, 1500}};
  list_.Polygon(square, halfWhite);
  // Shaded triangles (a gradient) take another path again.
  list_.GradientRect({600, 1300, 200, 200}, halfWhite, Color{1, 1, 0.98f, 0.5f});
  out_.Render(list_);
  const Color pink{1, 0.5f, 0.5f, 1};
  for (auto [x, y] : {std::pair{300.0f, 300.0f},
                      {720.0f, 120.0f},
                      {540.0f, 1000.0f},
                      {200.0f, 1400.0f},
                      {150.0f, 1350.0f},
                      {250.0f, 1450.0f},
                      {700.0f, 1400.0f}}) {
    EXPECT_TRUE(Near(At(x, y), pink, 0.03f)) << x << "," << y << " " << Str(At(x, y));
  }
  EXPECT_TRUE(Near(At(900, 900), kRed));
}

TEST_P(SdlDrawRendererTest, WideOutputIsLetterboxedWithBlackBars) {
  // A square picture of a 9:16 canvas: 270 px of canvas in the middle, bars left and right.
  SdlOffscreen wide(480, 480, fonts_.regular, fonts_.bold, GetParam());
  list_.Rect({0, 0, 1080, 1920}, kWhite);
  list_.Rect({-500, 0, 400, 1920}, kRed);  // off the canvas: must not paint the bar
  wide.Render(list_);
  EXPECT_TRUE(IsBlack(wide.PixelAt(10, 240)));
  EXPECT_TRUE(IsBlack(wide.PixelAt(100, 240)));
  EXPECT_TRUE(Near(wide.PixelAt(110, 240), kWhite));
  EXPECT_TRUE(Near(wide.PixelAt(370, 240), kWhite));
  EXPECT_TRUE(IsBlack(wide.PixelAt(380, 240)));
  EXPECT_TRUE(IsBlack(wide.PixelAt(470, 240)));
}

TEST_P(SdlDrawRendererTest, TextStaysInsideItsRegionForEveryAlignmentAndLength) {
  struct Case {
    const char* text;
    TextAlign align;
    bool bold;
    Color outline;
  };
  const Case cases[] = {
      {"Lanehold 123", TextAlign::Left, false, {0, 0, 0, 0}},
      {"Lanehold 123", TextAlign::Center, true, {0, 0.3f, 0, 1}},
      {"Lanehold 123", TextAlign::Right, false, {0, 0, 0, 0}},
      // Far wider than the region at this size: shrunk to fit.
      {"A rather long line of text that cannot fit", TextAlign::Center, true, {0, 0, 0.4f, 1}},
  };
  const DrawRect region{200, 800, 600, 120};
  for (const Case& c : cases) {
    list_.Clear(1080, 1920);
    list_.Text(c.text, region, 80, kWhite, c.align, c.bold, c.outline);
    out_.Render(list_);
    const auto [inside, outside] = LitInsideOutside(region);
    EXPECT_GT(inside, 60) << c.text;
    EXPECT_EQ(outside, 0) << c.text;
    // Where the ink sits follows the alignment.
    int minX = out_.Width(), maxX = -1;
    for (int y = 0; y < out_.Height(); ++y) {
      for (int x = 0; x < out_.Width(); ++x) {
        if (IsBlack(out_.PixelAt(x, y))) continue;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
    }
    const int left = 50, right = 200;  // the region in pixels
    if (c.align == TextAlign::Left) {
      EXPECT_LE(minX, left + 4) << c.text;
    } else if (c.align == TextAlign::Right) {
      EXPECT_GE(maxX, right - 5) << c.text;
    } else {
      EXPECT_NEAR((minX + maxX) / 2.0, 125, 4) << c.text;
    }
  }
}

TEST_P(SdlDrawRendererTest, TextIsTintedAndCachedAndUnusedTextIsEvicted) {
  DrawRenderer& r = out_.renderer();
  list_.Text("88", {0, 0, 1080, 400}, 300, kRed, TextAlign::Center, true);
  out_.Render(list_);
  const uint64_t rendered = r.TextRenders();
  bool sawRed = false;
  for (int x = 0; x < 270 && !sawRed; ++x) sawRed = Near(out_.PixelAt(x, 50), kRed);
  EXPECT_TRUE(sawRed);
  for (int i = 0; i < 10; ++i) out_.Render(list_);
  EXPECT_EQ(r.TextRenders(), rendered) << "the same text is not rendered again";
  list_.Clear(1080, 1920);
  for (uint32_t i = 0; i < DrawRenderer::kEvictAfterFrames + 40; ++i) out_.Render(list_);
  EXPECT_EQ(r.CachedTexts(), 0u);
}

TEST_P(SdlDrawRendererTest, SortingOrderDecidesWhichOverlapWins) {
  list_.SetOrder(5);
  list_.Rect({100, 100, 400, 400}, kRed);
  list_.SetOrder(1);
  list_.Rect({300, 300, 400, 400}, kBlue);
  list_.SetOrder(5);
  list_.Circle({800, 1200}, 60, kRed);
  list_.SetOrder(1);
  list_.Circle({800, 1200}, 60, kBlue);
  out_.Render(list_);
  EXPECT_TRUE(Near(At(400, 400), kRed));
  EXPECT_TRUE(Near(At(600, 600), kBlue));
  EXPECT_TRUE(Near(At(800, 1200), kRed));
}

TEST_P(SdlDrawRendererTest, ClipCutsShapesAndText) {
  const DrawRect clip{200, 200, 200, 200};
  list_.PushClip(clip);
  list_.Rect({0, 0, 1080, 1920}, kRed);
  list_.Circle({400, 400}, 150, kBlue);
  list_.Text("WWWWWWWW", {0, 250, 1080, 100}, 100, kWhite);
  list_.PopClip();
  list_.Rect({800, 800, 100, 100}, kWhite);
  out_.Render(list_);
  EXPECT_TRUE(Near(At(250, 250), kRed));
  EXPECT_TRUE(Near(At(380, 380), kBlue));
  EXPECT_TRUE(IsBlack(At(150, 300)));
  EXPECT_TRUE(IsBlack(At(500, 300)));
  EXPECT_TRUE(IsBlack(At(300, 500)));
  EXPECT_TRUE(Near(At(850, 850), kWhite)) << "the clip ends at PopClip";
}

TEST_P(SdlDrawRendererTest, ConsecutiveShapesGoOutAsOneGeometryCall) {
  if (GetParam() == SdlOffscreen::Backend::Surface) {
    GTEST_SKIP() << "the surface back end fills shapes itself: there are no calls to batch";
  }
  for (int i = 0; i < 20; ++i) {
    const float x = 50.0f + 40.0f * static_cast<float>(i);
    list_.Line({x, 100}, {x + 30, 300}, 6, kRed);
    list_.Circle({x, 400}, 12, kBlue);
  }
  out_.Render(list_);
  EXPECT_EQ(out_.renderer().GeometryCalls(), 1);
  // Translucent shapes join the batch; a clip starts one of its own, and so does what
  // follows a text.
  list_.Circle({500, 900}, 12, Color{1, 1, 1, 0.5f});
  list_.PushClip({0, 0, 500, 500});
  list_.Circle({100, 100}, 12, kBlue);
  list_.PopClip();
  list_.Text("x", {0, 1000, 100, 100}, 40, kWhite);
  list_.Circle({300, 1500}, 12, kBlue);
  out_.Render(list_);
  EXPECT_EQ(out_.renderer().GeometryCalls(), 3);
}

TEST_P(SdlDrawRendererTest, CachedLayerIsDrawnOnceUntilItsVersionChanges) {
  DrawRenderer& r = out_.renderer();
  auto frame = [&](uint64_t version, Color sky) {
    list_.Clear(1080, 1920);
    list_.SetOrder(-100);
    DrawList& layer = list_.BeginLayer(42, version);
    layer.GradientRect({0, 0, 1080, 1200}, sky, sky);
    layer.Rect({0, 1200, 1080, 720}, Color{0, 0.5f, 0, 1});
    list_.SetOrder(0);
    list_.Circle({540, 600}, 40, kWhite);  // moving things go on top
    out_.Render(list_);
  };
  for (int i = 0; i < 4; ++i) frame(1, kBlue);
  EXPECT_EQ(r.LayerRenders(), 1u);
  EXPECT_TRUE(Near(At(100, 100), kBlue));
  EXPECT_TRUE(Near(At(100, 1500), Color{0, 0.5f, 0, 1}));
  EXPECT_TRUE(Near(At(540, 600), kWhite));
  frame(2, kRed);
  frame(2, kRed);
  EXPECT_EQ(r.LayerRenders(), 2u);
  EXPECT_TRUE(Near(At(100, 100), kRed));
  EXPECT_EQ(r.CachedLayers(), 1u);
}

INSTANTIATE_TEST_SUITE_P(SdlDrawRenderer, SdlDrawRendererTest,
                         ::testing::Values(SdlOffscreen::Backend::Surface,
                                           SdlOffscreen::Backend::SdlRenderer),
                         [](const auto& info) {
                           return info.param == SdlOffscreen::Backend::Surface ? "Surface"
                                                                               : "SdlRenderer";
                         });

// Count of pixels that differ between two pictures of the same size, and the first one.
std::pair<int, std::string> Differences(const SdlOffscreen& a, const SdlOffscreen& b) {
  int differing = 0;
  std::string first;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const Color p = a.PixelAt(x, y), q = b.PixelAt(x, y);
      if (p == q) continue;
      if (differing++ == 0) {
        first =
            "(" + std::to_string(x) + "," + std::to_string(y) + "): " + Str(p) + " vs " + Str(q);
      }
    }
  }
  return {differing, first};
}

// Draws `a` and `b` at 540×960 into pictures of their own, twice (the second frame drawn
// whole over the first one's pixels, with the layers cached), expects the same pixels after
// each frame, and returns the picture of `a`.
std::unique_ptr<SdlOffscreen> ExpectSamePictures(const Fonts& fonts, const DrawList& a,
                                                 const DrawList& b) {
  auto first = std::make_unique<SdlOffscreen>(540, 960, fonts.regular, fonts.bold);
  SdlOffscreen second(540, 960, fonts.regular, fonts.bold);
  for (int frame = 0; frame < 2; ++frame) {
    first->renderer().ForgetFrame();
    first->Render(a);
    second.Render(b);
    const auto [differing, where] = Differences(*first, second);
    EXPECT_EQ(differing, 0) << "frame " << frame << ", first at " << where;
  }
  return first;
}

// The surface back end fills fans, rounded rectangles, discs, lines and bars over their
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

// The surface back end leaves alone the bands of rows whose commands have not changed since
// the frame it drew into the same surface before. Whatever changes, the picture must be the
// one a fresh renderer draws, and unchanged bands must really be kept.
TEST(SdlDrawRendererKeptBands, UnchangedRowsAreKeptAndChangedOnesRedrawn) {
  const Fonts fonts = FindFonts();
  struct Scene {
    uint64_t layerVersion = 1;
    float circleX = 300;                // in the rows around 600
    Color panel{0.3f, 0.3f, 0.35f, 1};  // rows 1300..1700
    std::string label = "Gold 10";      // rows 100..160
    bool clearedCanvas = false;         // no layer: the canvas is cleared instead
  };
  auto compose = [](const Scene& scene) {
    DrawList list;
    list.Clear(1080, 1920);
    if (!scene.clearedCanvas) {
      list.SetOrder(-100);
      DrawList& layer = list.BeginLayer(9, scene.layerVersion);
      layer.GradientRect({0, 0, 1080, 1920}, {0.2f, 0.3f, 0.4f, 1}, {0.5f, 0.2f, 0.1f, 1});
      list.SetOrder(0);
    }
    list.Text(scene.label, {40, 100, 600, 60}, 48, kWhite, TextAlign::Left, true, {0, 0, 0, 1});
    list.Circle({scene.circleX, 600}, 60, {1, 1, 0, 0.7f});
    list.Line({100, 900}, {900, 1000}, 20, kRed);
    list.Rect({60, 1300, 960, 400}, scene.panel, 30);
    list.Text("Upgrade", {100, 1450, 880, 100}, 56, kWhite);
    return list;
  };
  constexpr int kBands = 960 / 64;  // at 540×960
  struct Case {
    const char* what;
    Scene next;
    int keptAtLeast;  // bands that must be kept
    int keptAtMost;
  };
  Scene moved;
  moved.circleX = 700;
  Scene relabelled;
  relabelled.label = "Gold 11";
  Scene repainted;
  repainted.panel = {0.5f, 0.2f, 0.2f, 1};
  Scene newLayer;
  newLayer.layerVersion = 2;
  Scene cleared;
  cleared.clearedCanvas = true;
  const Case cases[] = {
      {"nothing changed", Scene{}, kBands, kBands},
      {"a shape moved", moved, kBands - 4, kBands - 1},
      {"a text changed", relabelled, kBands - 3, kBands - 1},
      {"a panel changed colour", repainted, kBands - 9, kBands - 4},
      {"the layer behind everything changed", newLayer, 0, 0},
      {"the canvas went from a layer to a clear", cleared, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SdlOffscreen kept(540, 960, fonts.regular, fonts.bold);
    // The first frame renders the layer, the second has it cached; a band is kept from
    // the frame after the one where it last changed.
    for (int frame = 0; frame < 3; ++frame) kept.Render(compose(Scene{}));
    kept.Render(compose(c.next));
    SdlOffscreen fresh(540, 960, fonts.regular, fonts.bold);
    fresh.Render(compose(c.next));
    fresh.Render(compose(c.next));
    const auto [differing, first] = Differences(kept, fresh);
    EXPECT_EQ(differing, 0) << "first at " << first;
    EXPECT_GE(kept.renderer().KeptBands(), c.keptAtLeast);
    EXPECT_LE(kept.renderer().KeptBands(), c.keptAtMost);
  }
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

// A screen that holds still for longer than the caches keep unused pictures still has its
// layer cached: every band stays kept, and a change later draws over the cached layer.
TEST(SdlDrawRendererKeptBands, AStillScreenKeepsItsLayer) {
  const Fonts fonts = FindFonts();
  SdlOffscreen out(270, 480, fonts.regular, fonts.bold);
  auto compose = [](float x) {
    DrawList list;
    list.Clear(1080, 1920);
    list.SetOrder(-1);
    list.BeginLayer(5, 1).Rect({0, 0, 1080, 1920}, {0.1f, 0.5f, 0.2f, 1});
    list.SetOrder(0);
    list.Circle({x, 900}, 50, kWhite);
    return list;
  };
  const DrawList still = compose(300);
  for (uint32_t i = 0; i < 3 * DrawRenderer::kEvictAfterFrames; ++i) out.Render(still);
  EXPECT_EQ(out.renderer().KeptBands(), 480 / 64 + 1);
  out.Render(compose(700));
  EXPECT_EQ(out.renderer().LayerRenders(), 1u);
  EXPECT_LT(out.renderer().KeptBands(), 480 / 64 + 1);
}

// A renderer drawing into two surfaces in turn keeps nothing from one for the other.
TEST(SdlDrawRendererKeptBands, ASurfaceDrawnInBetweenIsDrawnWhole) {
  const Fonts fonts = FindFonts();
  SoftwareDrawRenderer renderer(fonts.regular, fonts.bold);
  auto surface = [] {
    return SDL_CreateRGBSurfaceWithFormat(0, 270, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  };
  SDL_Surface* one = surface();
  SDL_Surface* two = surface();
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  auto pixel = [](SDL_Surface* s, int x, int y) {
    return static_cast<const uint32_t*>(s->pixels)[y * s->pitch / 4 + x];
  };
  DrawList red, blue;
  red.Clear(1080, 1920);
  red.Rect({0, 0, 1080, 1920}, kRed);
  blue.Clear(1080, 1920);
  blue.Rect({0, 0, 1080, 1920}, kBlue);
  renderer.Draw(red, one);
  renderer.Draw(red, one);
  EXPECT_EQ(renderer.KeptBands(), 480 / 64 + 1);
  renderer.Draw(red, two);
  EXPECT_EQ(renderer.KeptBands(), 0);
  EXPECT_EQ(pixel(two, 100, 200), 0xFFFF0000u);
  renderer.Draw(blue, two);
  renderer.Draw(red, one);
  EXPECT_EQ(renderer.KeptBands(), 0);
  EXPECT_EQ(pixel(one, 100, 200), 0xFFFF0000u);
  EXPECT_EQ(pixel(two, 100, 200), 0xFF0000FFu);
  SDL_FreeSurface(one);
  SDL_FreeSurface(two);
}

TEST(SdlOffscreenFiles, SavePngWritesAPictureThatLoadsBack) {
  const Fonts fonts = FindFonts();
  test::TempDir dir("lanehold-png");
  SdlOffscreen out(270, 480, fonts.regular, fonts.bold);
  DrawList list;
  list.Clear(1080, 1920);
  list.Rect({0, 0, 540, 960}, kRed);
  out.Render(list);
  const auto file = dir / "shot.png";
  out.SavePng(file);
  SDL_Surface* loaded = IMG_Load(file.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  EXPECT_EQ(loaded->w, 270);
  EXPECT_EQ(loaded->h, 480);
  SDL_FreeSurface(loaded);

  const auto bad = dir / "no-such-folder" / "shot.png";
  try {
    out.SavePng(bad);
    ADD_FAILURE() << "writing into a missing folder must fail";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
  }
}

TEST(SdlOffscreen, MissingFontIsReportedByPath) {
  const Fonts fonts = FindFonts();
  try {
    SdlOffscreen out(100, 100, "/nonexistent/NoSuchFont.ttf", fonts.bold);
    ADD_FAILURE() << "a missing font must throw";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/NoSuchFont.ttf"), std::string::npos)
        << e.what();
  }
  // A file that exists but is no font fails as clearly.
  test::TempDir dir("lanehold-font");
  const auto notFont = dir / "fake.ttf";
  FILE* f = std::fopen(notFont.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("not a font", f);
  std::fclose(f);
  EXPECT_THROW(SdlOffscreen(100, 100, fonts.regular, notFont), std::runtime_error);
}

}  // namespace

}  // namespace lanehold
