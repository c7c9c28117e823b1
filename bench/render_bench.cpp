/*
 * Measures drawing a synthetic battle picture separately from building its draw list. BusyFrame
 * fills a DrawList from the helper functions, and every position comes from the loop index and the
 * frame number, so equal frame numbers give equal pictures. The render benchmark builds four such
 * lists before timing and cycles through them, while the build benchmark refills one list with an
 * ever-increasing frame number.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/draw_list.hpp"
#include "platform/sdl/render/sdl_offscreen.hpp"
#include "platform/system/font_locator.hpp"

namespace lanehold {

namespace {

using lanehold::Color;
using lanehold::DrawList;
using lanehold::DrawRect;
using lanehold::SdlOffscreen;
using lanehold::TextAlign;
using lanehold::Vector2;

constexpr float kWidth = 1080;
constexpr float kHeight = 1920;

// Takes no frame number, so the layer's content is the same in every frame. Sky and ground meet at
// y = 1100, where the hills' outline also starts and ends.
void Background(DrawList& layer) {
  layer.GradientRect({0, 0, kWidth, 1100}, Color{0.30f, 0.55f, 0.90f, 1},
                     Color{0.75f, 0.88f, 1.0f, 1});
  layer.GradientRect({0, 1100, kWidth, kHeight - 1100}, Color{0.35f, 0.62f, 0.25f, 1},
                     Color{0.20f, 0.40f, 0.15f, 1});
  const std::array<Vector2, 6> hills = {Vector2{0, 1100}, {0, 950},   {300, 870},
                                        {620, 960},       {900, 880}, {kWidth, 1100}};
  layer.Polygon(hills, Color{0.40f, 0.58f, 0.45f, 1});
  // Each cloud is two overlapping circles, the second 50 to the right and 10 lower; i % 2 puts
  // every other cloud 40 lower.
  for (int i = 0; i < 5; ++i) {
    const float x = 120.0f + 200.0f * static_cast<float>(i);
    layer.Circle({x, 300.0f + 40.0f * static_cast<float>(i % 2)}, 50, Color{1, 1, 1, 0.85f});
    layer.Circle({x + 50, 310.0f + 40.0f * static_cast<float>(i % 2)}, 40, Color{1, 1, 1, 0.85f});
  }
}

// (x, y) is the ground point between the feet, and everything is built upwards from it, since y
// grows downwards.
void StickFigure(DrawList& list, float x, float y, float phase, int level) {
  const Color ink{0.08f, 0.08f, 0.12f, 1};
  // Stays within ±18 and enters the two legs, and the two arms, with opposite signs, so they move
  // against each other.
  const float swing = 18.0f * std::sin(phase);
  const Vector2 hip{x, y - 50}, neck{x, y - 105};
  // Legs, body, arms: a dozen thick segments.
  const std::array<std::pair<Vector2, Vector2>, 12> bones = {{
      {hip, {x - 12 + swing, y - 25}},
      {{x - 12 + swing, y - 25}, {x - 16 + swing, y}},
      {hip, {x + 12 - swing, y - 25}},
      {{x + 12 - swing, y - 25}, {x + 16 - swing, y}},
      {hip, {x, y - 78}},
      {{x, y - 78}, neck},
      {neck, {x - 22, y - 85 + swing}},
      {{x - 22, y - 85 + swing}, {x - 34, y - 65 + swing}},
      {neck, {x + 22, y - 85 - swing}},
      {{x + 22, y - 85 - swing}, {x + 38, y - 95 - swing}},
      {{x - 16 + swing, y}, {x - 24 + swing, y}},
      {{x + 16 - swing, y}, {x + 24 - swing, y}},
  }};
  for (const auto& [a, b] : bones) list.Line(a, b, 7, ink);
  // With radius 15 the head's lowest point is y - 107, just above the neck at y - 105, where the
  // thick line closes the gap.
  list.Circle({x, y - 122}, 15, ink);
  // A sword and a shield.
  const std::array<Vector2, 4> sword = {Vector2{x + 38, y - 95 - swing},
                                        {x + 44, y - 100 - swing},
                                        {x + 70, y - 140 - swing},
                                        {x + 64, y - 135 - swing}};
  // The first corner is the end of the right arm, and all four subtract swing, so the sword
  // follows that hand.
  list.Polygon(sword, Color{0.8f, 0.8f, 0.85f, 1});
  const std::array<Vector2, 5> shield = {Vector2{x - 44, y - 80},
                                         {x - 24, y - 80},
                                         {x - 24, y - 55},
                                         {x - 34, y - 45},
                                         {x - 44, y - 55}};
  list.Polygon(shield, Color{0.6f, 0.3f, 0.1f, 1});
  // Health bar and level.
  list.Rect({x - 30, y - 150, 60, 8}, Color{0.15f, 0.05f, 0.05f, 1});
  // 42 of the bar's 60 units, so health always shows as 70%.
  list.Rect({x - 30, y - 150, 42, 8}, Color{0.2f, 0.85f, 0.25f, 1});
  list.Text(std::to_string(level), {x - 30, y - 185, 60, 30}, 28, Color{1, 1, 1, 1},
            TextAlign::Center, true, Color{0, 0, 0, 1});
}

void Projectile(DrawList& list, float x, float y) {
  list.Line({x, y}, {x + 40, y - 6}, 4, Color{0.3f, 0.2f, 0.1f, 1});
  std::array<DrawList::Vertex, 24> trail;
  // Each 20-unit segment is two triangles, six vertices, so four segments fill the array of 24
  // exactly. Alpha at a segment's far end equals that at the next one's start: 0.6 to 0.45, then
  // 0.45 to 0.3, down to 0 at the tail.
  for (int i = 0; i < 4; ++i) {
    const float x0 = x - 20.0f * static_cast<float>(i);
    const float x1 = x0 - 20;
    const Color c0{1, 0.9f, 0.6f, 0.6f - 0.15f * static_cast<float>(i)};
    const Color c1{1, 0.9f, 0.6f, 0.45f - 0.15f * static_cast<float>(i)};
    trail[i * 6 + 0] = {x0, y - 3, c0};
    trail[i * 6 + 1] = {x1, y - 2, c1};
    trail[i * 6 + 2] = {x1, y + 2, c1};
    trail[i * 6 + 3] = {x0, y - 3, c0};
    trail[i * 6 + 4] = {x1, y + 2, c1};
    trail[i * 6 + 5] = {x0, y + 3, c0};
  }
  list.Triangles(trail);
}

void Interface(DrawList& list) {
  const Color panel{0.10f, 0.14f, 0.26f, 1};
  for (int i = 0; i < 30; ++i) {
    const float x = 20.0f + 210.0f * static_cast<float>(i % 5);
    const float y = 1380.0f + 90.0f * static_cast<float>(i / 5);
    list.Rect({x, y, 200, 80}, panel, 20);
  }
  // Eight rows 65 apart against the panels' six rows 90 apart, so texts and panels share columns
  // but not rows.
  for (int i = 0; i < 40; ++i) {
    const float x = 20.0f + 210.0f * static_cast<float>(i % 5);
    const float y = 1380.0f + 65.0f * static_cast<float>(i / 5);
    list.Text("Gold " + std::to_string(1000 + 37 * i), {x, y, 200, 60}, 32, Color{1, 1, 1, 1},
              TextAlign::Center, i % 2 == 0);
  }
}

// One busy battle frame; `frame` moves what moves.
void BusyFrame(DrawList& list, int frame) {
  // The build benchmark passes the same list again and again, so it must be emptied before
  // anything is added.
  list.Clear(kWidth, kHeight);
  list.SetOrder(-20000);
  Background(list.BeginLayer(1, 1));
  list.SetOrder(-100);
  const float t = static_cast<float>(frame);
  // The multipliers scatter the figures and the remainder wraps them: x stays in 80 to 999, y in
  // 700 to 1259. Figure 20 in frame 0 has 1060 % 920 = 140, so x = 220. Adding i to the phase
  // keeps neighbours out of step.
  for (int i = 0; i < 200; ++i) {
    const float x = 80.0f + static_cast<float>((i * 53 + frame * 3) % 920);
    const float y = 700.0f + static_cast<float>((i * 37) % 560);
    StickFigure(list, x, y, t * 0.2f + static_cast<float>(i), 1 + i % 30);
  }
  // Projectiles move 9 units a frame, three times as fast as the figures.
  for (int i = 0; i < 100; ++i) {
    const float x = 120.0f + static_cast<float>((i * 71 + frame * 9) % 860);
    const float y = 500.0f + static_cast<float>((i * 29) % 600);
    Projectile(list, x, y);
  }
  list.SetOrder(100);
  Interface(list);
}

// Turns a failed lookup into an exception carrying its error text, so the benchmark can't go on
// without a font.
std::filesystem::path FontOr(const lanehold::FontLookup& f) {
  if (!f) throw std::runtime_error(f.error);
  return f.path;
}

// A full 1080×1920 picture through the software renderer: a cached background, 200 stick
// figures, 100 projectiles with fading trails, 30 rounded panels and 40 interface texts.
void BM_RenderSyntheticBusyFrame(benchmark::State& state) {
  const lanehold::FontLocator locator;
  SdlOffscreen out(static_cast<int>(kWidth), static_cast<int>(kHeight), FontOr(locator.Regular()),
                   FontOr(locator.Bold()));
  // A few frames of motion, built beforehand: the renderer is measured, not the producer.
  std::array<DrawList, 4> frames;
  for (size_t i = 0; i < frames.size(); ++i) BusyFrame(frames[i], static_cast<int>(i));
  size_t n = 0;
  for (auto _ : state) {
    // After the fourth list the index returns to the first, so motion jumps back there, but
    // successive renders always get different lists.
    out.Render(frames[n++ % frames.size()]);
    benchmark::DoNotOptimize(out.PixelAt(540, 960));
  }
  state.counters["layer_renders"] = static_cast<double>(out.renderer().LayerRenders());
  state.counters["geometry_calls"] = out.renderer().GeometryCalls();
}
BENCHMARK(BM_RenderSyntheticBusyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Building that frame's draw list, for comparison.
void BM_BuildSyntheticBusyFrame(benchmark::State& state) {
  DrawList list;
  int frame = 0;
  for (auto _ : state) {
    // The frame number keeps rising across iterations, so positions change from one build to the
    // next.
    BusyFrame(list, frame++);
    benchmark::DoNotOptimize(list.Commands().data());
  }
}
BENCHMARK(BM_BuildSyntheticBusyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace lanehold
