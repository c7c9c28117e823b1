/*
 * Records shapes, texts and layers into a draw list and reads them back as commands, without a
 * renderer. The polygon test measures the triangles with two small geometry helpers of its own, so
 * it does not depend on how the list splits the outline. The other tests cover the sorted view,
 * the clip each command was recorded under, and layers whose sub-lists survive from frame to
 * frame. Each list is cleared to a canvas size before anything is drawn into it.
 */
#include "engine/draw_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lanehold {

namespace {

// Sums the cross products of neighbouring corners, with the modulo closing the last edge back to
// the first corner. The sign depends on the winding, so the absolute value makes both directions
// give the same area.
float ShoelaceArea(const std::vector<Vector2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vector2& q = p[(i + 1) % p.size()];
    a += p[i].x * q.y - q.x * p[i].y;
  }
  return std::abs(a) / 2;
}

// Even-odd point-in-polygon.
bool Inside(const std::vector<Vector2>& p, Vector2 pt) {
  bool in = false;
  // j trails i by one and starts at the last corner, so the closing edge is tested too.
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    // An edge counts when its ends lie on different sides of the point's height and it crosses
    // that height to the right of the point. The first condition also rules out horizontal edges,
    // which would divide by zero in the second.
    if ((p[i].y > pt.y) != (p[j].y > pt.y) &&
        pt.x < (p[j].x - p[i].x) * (pt.y - p[i].y) / (p[j].y - p[i].y) + p[i].x) {
      in = !in;
    }
  }
  return in;
}

TEST(DrawListPolygon, NonConvexCrossIsCoveredExactlyInBothWindings) {
  // A plus sign: twelve corners, four of them reflex.
  std::vector<Vector2> cross = {{40, 0},   {60, 0},   {60, 40}, {100, 40}, {100, 60}, {60, 60},
                                {60, 100}, {40, 100}, {40, 60}, {0, 60},   {0, 40},   {40, 40}};
  for (bool reversed : {false, true}) {
    std::vector<Vector2> outline = cross;
    if (reversed) std::reverse(outline.begin(), outline.end());
    DrawList list;
    list.Clear(1080, 1920);
    list.Polygon(outline, Color{1, 0, 0, 1});
    ASSERT_EQ(list.Commands().size(), 1u);
    const auto v = list.VerticesOf(list.Commands()[0]);
    // Cutting a simple polygon into triangles between its own corners gives two fewer triangles
    // than corners: 12 corners make 10 triangles, or 30 vertices.
    ASSERT_EQ(v.size(), 3u * (outline.size() - 2)) << "reversed " << reversed;
    float covered = 0;
    for (size_t i = 0; i < v.size(); i += 3) {
      const float area = std::abs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) -
                                  (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) /
                         2;
      // Areas are added unsigned, so the winding of the triangles does not matter, but an overlap
      // would push the total too high.
      covered += area;
      // A triangle outside the outline could hide behind a matching total.
      const Vector2 centroid{(v[i].x + v[i + 1].x + v[i + 2].x) / 3,
                             (v[i].y + v[i + 1].y + v[i + 2].y) / 3};
      EXPECT_TRUE(Inside(outline, centroid)) << centroid.x << "," << centroid.y;
    }
    // Two bars of 100 by 20 share a 20 by 20 middle, so both sides should come to 2000 + 2000 -
    // 400 = 3600.
    EXPECT_NEAR(covered, ShoelaceArea(outline), 1e-3f) << "reversed " << reversed;
    EXPECT_EQ(list.Commands()[0].bounds, (DrawRect{0, 0, 100, 100}));
  }
}

TEST(DrawListOrder, SortedIsByOrderThenInsertion) {
  DrawList list;
  list.Clear(1080, 1920);
  const int orders[] = {5, -3, 5, 0, -3, 100};
  for (int o : orders) {
    list.SetOrder(o);
    list.Rect({0, 0, 10, 10}, Color{});
  }
  const auto& sorted = list.Sorted();
  ASSERT_EQ(sorted.size(), 6u);
  // The values are insertion numbers: order -3 was given to commands 1 and 4, 0 to 3, 5 to 0 and
  // 2, and 100 to 5. Equal orders keep the sequence in which they were drawn.
  const uint32_t expected[] = {1, 4, 3, 0, 2, 5};
  for (size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i]->sequence, expected[i]) << i;
  // A command added after a read invalidates the sorted view.
  list.SetOrder(-10);
  list.Rect({0, 0, 10, 10}, Color{});
  // The seventh command has sequence 6 and the lowest order, so a view kept from the earlier read
  // would still show command 1 in front.
  EXPECT_EQ(list.Sorted().front()->sequence, 6u);
}

TEST(DrawListClip, NestedClipsIntersectAndPopBack) {
  DrawList list;
  list.Clear(1080, 1920);
  list.Rect({0, 0, 5, 5}, Color{});
  list.PushClip({0, 0, 100, 100});
  list.Rect({0, 0, 5, 5}, Color{});
  list.PushClip({50, 60, 100, 100});
  list.Rect({0, 0, 5, 5}, Color{});
  list.PopClip();
  list.Rect({0, 0, 5, 5}, Color{});
  list.PopClip();
  list.Rect({0, 0, 5, 5}, Color{});
  list.PopClip();  // unbalanced: ignored
  list.Rect({0, 0, 5, 5}, Color{});

  const auto& c = list.Commands();
  ASSERT_EQ(c.size(), 6u);
  EXPECT_EQ(list.ClipOf(c[0]), nullptr);
  ASSERT_NE(list.ClipOf(c[1]), nullptr);
  EXPECT_EQ(*list.ClipOf(c[1]), (DrawRect{0, 0, 100, 100}));
  ASSERT_NE(list.ClipOf(c[2]), nullptr);
  // The inner clip spans 50 to 150 by 60 to 160; cut to the outer 0 to 100 square, it keeps a
  // width of 50 and a height of 40.
  EXPECT_EQ(*list.ClipOf(c[2]), (DrawRect{50, 60, 50, 40}));
  ASSERT_NE(list.ClipOf(c[3]), nullptr);
  EXPECT_EQ(*list.ClipOf(c[3]), (DrawRect{0, 0, 100, 100}));
  EXPECT_EQ(list.ClipOf(c[4]), nullptr);
  EXPECT_EQ(list.ClipOf(c[5]), nullptr);
}

TEST(DrawListLayer, SubListRoundTripsAndIsKeptBetweenFrames) {
  DrawList list;
  list.Clear(1080, 2400);
  list.SetOrder(-500);
  // The first number is the key that finds the sub-list again in a later frame, the second a
  // version recorded with the command. The layer takes the order set just before it, and drawing
  // into the returned list adds nothing to the outer one.
  DrawList& sky = list.BeginLayer(7, 3);
  sky.GradientRect({0, 0, 1080, 1200}, Color{0, 0, 1, 1}, Color{1, 1, 1, 1});
  sky.Text("far hills", {0, 0, 400, 50}, 30, Color{1, 1, 1, 1});
  list.SetOrder(10);
  list.Text("front", {0, 0, 400, 50}, 30, Color{1, 1, 1, 1});

  ASSERT_EQ(list.Commands().size(), 2u);
  const DrawList::Command& layer = list.Commands()[0];
  EXPECT_EQ(layer.kind, DrawList::Kind::Layer);
  EXPECT_EQ(layer.order, -500);
  EXPECT_EQ(layer.layerKey, 7u);
  EXPECT_EQ(layer.layerVersion, 3u);
  EXPECT_EQ(layer.bounds, (DrawRect{0, 0, 1080, 2400}));
  const DrawList* content = list.LayerOf(layer);
  ASSERT_EQ(content, &sky);
  EXPECT_EQ(content->Height(), 2400);
  EXPECT_EQ(content->Commands().size(), 2u);
  EXPECT_EQ(content->FindTexts("far hills").size(), 1u);
  EXPECT_EQ(list.LayerOf(list.Commands()[1]), nullptr);
  // The layer's own texts are not the frame's: each list answers for its own commands.
  EXPECT_TRUE(list.FindTexts("far hills").empty());

  // A deep copy owns its own sub-list with the same content.
  const DrawList copy = list;
  const DrawList* copied = copy.LayerOf(copy.Commands()[0]);
  ASSERT_NE(copied, nullptr);
  // Sharing the sub-list would let a Clear or a redraw of the original change the copy.
  EXPECT_NE(copied, content);
  EXPECT_EQ(copied->FindTexts("far hills").size(), 1u);
  EXPECT_EQ(copy.Sorted().front()->kind, DrawList::Kind::Layer);

  // Next frame: the same sub-list comes back, emptied.
  list.Clear(1080, 1920);
  EXPECT_TRUE(list.Commands().empty());
  // The version differs from the last frame and the key does not, so the key alone decides which
  // sub-list comes back.
  DrawList& again = list.BeginLayer(7, 4);
  EXPECT_EQ(&again, &sky);
  EXPECT_TRUE(again.Commands().empty());
  // The reused sub-list takes the frame's new size instead of keeping the 2400 it had before.
  EXPECT_EQ(again.Height(), 1920);
  EXPECT_EQ(list.LayerOf(list.Commands()[0]), &sky);
}

}  // namespace

}  // namespace lanehold
