#include "platform/sdl/render/band_cache.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>

#include "platform/sdl/render/render_test_support.hpp"
#include "platform/sdl/render/sdl_offscreen.hpp"
#include "platform/sdl/render/software_draw_renderer.hpp"

namespace lanehold {

namespace {

using namespace render_test;

// The software renderer leaves alone the bands of rows whose commands have not changed since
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

// The renderer finds the shapes only of commands in bands it draws: a shape left out while
// its band was kept is drawn as it should be once its band changes, alone or with a shape
// beside it, and so is a big opaque panel (which hides what is under it from the fills).
TEST(SdlDrawRendererKeptBands, ShapesLeftOutWhileTheirBandWasKeptAreDrawnOnceItChanges) {
  const Fonts fonts = FindFonts();
  auto compose = [](float circleX, float dotX, Color panel) {
    DrawList list;
    list.Clear(1080, 1920);
    list.Rect({0, 0, 1080, 1920}, {0.2f, 0.3f, 0.4f, 1});
    list.Circle({circleX, 300}, 60, {1, 1, 0, 0.7f});
    list.Rect({60, 1300, 960, 400}, panel, 30);
    list.Circle({dotX, 1500}, 40, kRed);
    return list;
  };
  const Color grey{0.3f, 0.3f, 0.35f, 1};
  const DrawList frames[] = {compose(300, 200, grey), compose(300, 200, grey),
                             compose(700, 200, grey), compose(700, 500, grey),
                             compose(700, 500, {0.5f, 0.2f, 0.2f, 1})};
  SdlOffscreen kept(540, 960, fonts.regular, fonts.bold);
  for (size_t i = 0; i < std::size(frames); ++i) {
    SCOPED_TRACE(i);
    kept.Render(frames[i]);
    SdlOffscreen fresh(540, 960, fonts.regular, fonts.bold);
    fresh.Render(frames[i]);
    const auto [differing, first] = Differences(kept, fresh);
    EXPECT_EQ(differing, 0) << "first at " << first;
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

// The cache on its own: a surface is claimed only by the cache that drew into it last, and
// only while its pixels and pitch are the same.
TEST(SdlDrawRendererBandCache, ClaimsOnlyTheSurfaceItDrewLast) {
  SDL_Surface* one = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* two = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  BandCache cache, other;
  EXPECT_FALSE(cache.Claim(one)) << "a surface never drawn";
  EXPECT_TRUE(cache.Claim(one));
  EXPECT_FALSE(cache.Claim(two));
  EXPECT_FALSE(cache.Claim(one)) << "another surface was drawn in between";
  EXPECT_TRUE(cache.Claim(one));
  EXPECT_FALSE(other.Claim(one)) << "another cache's surface";
  EXPECT_FALSE(cache.Claim(one)) << "the other cache drew into it last";
  EXPECT_TRUE(cache.Claim(one));
  cache.Forget();
  EXPECT_FALSE(cache.Claim(one)) << "forgotten";
  EXPECT_TRUE(cache.Claim(one));
  SDL_FreeSurface(one);
  SDL_FreeSurface(two);
}

// A band is kept when the commands touching it hash as in the frame before, from the second
// frame after it last changed; a band no changed command touches stays kept.
TEST(SdlDrawRendererBandCache, KeepsBandsWhoseCommandsHeldStill) {
  auto compose = [](Color lower) {
    DrawList list;
    list.Clear(1080, 1920);
    list.Rect({0, 100, 1080, 100}, kRed);    // pixels 25..50 at 270×480: band 0
    list.Rect({0, 1200, 1080, 200}, lower);  // pixels 300..350: bands 4 and 5
    return list;
  };
  // The rows the renderer gives each command (its bounds, a pixel wider each way).
  const BandCache::Rows rows[] = {{24, 51}, {299, 351}};
  const DrawList before = compose(kBlue), after = compose(kWhite);
  const CanvasFit fit = CanvasFit::Of(before, 270, 480);
  constexpr size_t kBands = (480 + BandCache::kBandRows - 1) / BandCache::kBandRows;
  BandCache cache;
  auto frame = [&](const DrawList& list, bool covered, bool claimed) {
    cache.Hash(list, rows, fit, covered, claimed);
    std::string marks;
    for (size_t b = 0; b < kBands; ++b) marks += cache.Kept(b) ? 'k' : '.';
    return marks;
  };
  EXPECT_EQ(frame(before, false, false), "........") << "a surface not claimed is drawn whole";
  EXPECT_EQ(frame(before, false, true), "kkkkkkkk");
  EXPECT_EQ(frame(after, false, true), "kkkk..kk") << "the lower rectangle changed colour";
  // Only what touches a band to be drawn needs its shapes this frame.
  EXPECT_TRUE(cache.OnlyKept(rows[0]));
  EXPECT_FALSE(cache.OnlyKept(rows[1]));
  EXPECT_FALSE(cache.OnlyKept({200, 260})) << "bands 3 and 4";
  EXPECT_TRUE(cache.OnlyKept({600, 700})) << "below the canvas";
  EXPECT_EQ(frame(after, false, true), "kkkk..kk") << "its full hash was not taken last frame";
  EXPECT_EQ(frame(after, false, true), "kkkkkkkk");
  EXPECT_EQ(frame(after, true, true), "........") << "the canvas is no longer cleared";
  EXPECT_EQ(frame(after, true, true), "........");
  EXPECT_EQ(frame(after, true, true), "kkkkkkkk");
  EXPECT_EQ(frame(after, true, false), "........");
}

}  // namespace

}  // namespace lanehold
