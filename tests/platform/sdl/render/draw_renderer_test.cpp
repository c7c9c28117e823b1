/*
 * Records shapes, text, clips and layers in a DrawList, renders them into an offscreen picture and
 * checks the pixels, along with the renderer's own counters for caching and batching. The fixture
 * is built anew for each test and each back end, starting from a cleared canvas. A test fills the
 * list, calls Render, then probes the result in canvas points through At or in raw pixels.
 * Rendering leaves the list as it was, so the same content can be drawn again; a test that wants a
 * new scene has to Clear first.
 */
#include "platform/sdl/render/draw_renderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "platform/sdl/render/render_test_support.hpp"
#include "platform/sdl/render/sdl_offscreen.hpp"

namespace lanehold {

namespace {

using namespace render_test;

// A 270×480 picture of the 1080×1920 canvas: one pixel is four canvas units.
// Both renderers draw the same pictures.
class SdlDrawRendererTest : public ::testing::TestWithParam<SdlOffscreen::Backend> {
 protected:
  SdlDrawRendererTest()
      : fonts_(FindFonts()), out_(270, 480, fonts_.regular, fonts_.bold, GetParam()) {
    list_.Clear(1080, 1920);
  }
  // Canvas point → picture pixel.
  Color At(float cx, float cy) const {
    // The casts drop the fraction, so a canvas point picks the pixel that covers it: (104, 1404)
    // reads pixel (26, 351).
    return out_.PixelAt(static_cast<int>(cx / 4), static_cast<int>(cy / 4));
  }
  // Lit pixels inside and outside a canvas rectangle.
  std::pair<int, int> LitInsideOutside(const DrawRect& r) const {
    int inside = 0, outside = 0;
    for (int y = 0; y < out_.Height(); ++y) {
      for (int x = 0; x < out_.Width(); ++x) {
        if (IsBlack(out_.PixelAt(x, y))) continue;
        // Adding 2 tests the middle of the pixel. For a region starting at canvas x 200, pixel 50
        // is tested at 202 and counts as inside, while pixel 49 is tested at 198 and does not.
        const bool in = r.Contains(static_cast<float>(x) * 4 + 2, static_cast<float>(y) * 4 + 2);
        (in ? inside : outside) += 1;
      }
    }
    return {inside, outside};
  }

  // Must stay declared before out_: members are built in declaration order, and out_ takes its
  // font paths from here.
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
  // The corner's arc has its centre at (140, 1440) and radius 40. This point is about 51 units
  // from that centre, so it lies inside the rectangle but beyond the arc.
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
  // Half white over red leaves red at 1 and brings green and blue to 0.5. Blending twice would
  // give 0.75, far outside the 0.03 tolerance.
  const Color pink{1, 0.5f, 0.5f, 1};
  // One probe for each translucent shape, but three for the square: (150, 1350), (200, 1400) and
  // (250, 1450) all lie on the diagonal from its first corner to its third.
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
  // At a scale of 0.25 and with the canvas starting at pixel 105, this rectangle would cover
  // pixels -20 to 80, so the probe at 10 would turn red if nothing cut it off.
  list_.Rect({-500, 0, 400, 1920}, kRed);  // off the canvas: must not paint the bar
  wide.Render(list_);
  // The bars take pixels 0 to 104 and 375 to 479. The probes sit about five pixels either side of
  // each edge.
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
    // The outline colours are bright enough to count as lit, so the outline has to stay within the
    // region too, not just the letters.
    const auto [inside, outside] = LitInsideOutside(region);
    EXPECT_GT(inside, 60) << c.text;
    EXPECT_EQ(outside, 0) << c.text;
    // Where the ink sits follows the alignment.
    int minX = out_.Width(), maxX = -1;
    // With no ink at all the starting values, 270 and -1, fail each alignment check below; the
    // centred one would get 134.5 instead of 125.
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
  // Row 50 is canvas y 200, the middle of the text region. The whole row is searched because where
  // the strokes fall depends on the font.
  for (int x = 0; x < 270 && !sawRed; ++x) sawRed = Near(out_.PixelAt(x, 50), kRed);
  EXPECT_TRUE(sawRed);
  for (int i = 0; i < 10; ++i) out_.Render(list_);
  EXPECT_EQ(r.TextRenders(), rendered) << "the same text is not rendered again";
  list_.Clear(1080, 1920);
  // The list is empty now, so the text goes unused in each of these frames. The 40 extra frames
  // give the eviction some slack.
  for (uint32_t i = 0; i < DrawRenderer::kEvictAfterFrames + 40; ++i) out_.Render(list_);
  EXPECT_EQ(r.CachedTexts(), 0u);
}

// In both overlaps the red shape is added first but has the higher order, so drawing in the order
// of the calls would leave blue on top.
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
  // Without the clip this point would be painted by both the red rectangle and the circle, whose
  // centre is about 141 units away.
  EXPECT_TRUE(IsBlack(At(500, 300)));
  EXPECT_TRUE(IsBlack(At(300, 500)));
  EXPECT_TRUE(Near(At(850, 850), kWhite)) << "the clip ends at PopClip";
}

TEST_P(SdlDrawRendererTest, ConsecutiveShapesGoOutAsOneGeometryCall) {
  if (GetParam() == SdlOffscreen::Backend::Surface) {
    GTEST_SKIP() << "the software renderer fills shapes itself: there are no calls to batch";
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
  // Composes and renders one frame. The layer's content is recorded each time, even when the
  // cached picture will be used, so a new sky colour shows only if the version changes with it.
  auto frame = [&](uint64_t version, Color sky) {
    list_.Clear(1080, 1920);
    list_.SetOrder(-100);
    DrawList& layer = list_.BeginLayer(42, version);
    // Both ends have the same colour, so a probe anywhere in the sky has one exact value to
    // expect.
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
  // The first of these frames redraws the layer and the second must reuse it, which brings the
  // total to two.
  frame(2, kRed);
  frame(2, kRed);
  EXPECT_EQ(r.LayerRenders(), 2u);
  EXPECT_TRUE(Near(At(100, 100), kRed));
  // The new version takes the place of the old one under the same id, 42, instead of being cached
  // beside it.
  EXPECT_EQ(r.CachedLayers(), 1u);
}

// SdlOffscreen::Backend::Surface draws with a SoftwareDrawRenderer, SdlRenderer with a
// GpuDrawRenderer.
INSTANTIATE_TEST_SUITE_P(SdlDrawRenderer, SdlDrawRendererTest,
                         ::testing::Values(SdlOffscreen::Backend::Surface,
                                           SdlOffscreen::Backend::SdlRenderer),
                         [](const auto& info) {
                           // The returned text becomes part of the test's name, so it has to be
                           // unique and made of plain letters and digits.
                           return info.param == SdlOffscreen::Backend::Surface ? "Surface"
                                                                               : "SdlRenderer";
                         });

}  // namespace

}  // namespace lanehold
