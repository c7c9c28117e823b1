#include "ui/style/icon_painter.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace lanehold {

using lanehold::DrawList;
using lanehold::DrawRect;

namespace {

constexpr int kLastIcon = static_cast<int>(IconId::DailyCalendar);
constexpr float kEps = 0.01f;

bool Inside(const DrawRect& r, float x, float y) {
  return x >= r.x - kEps && x <= r.x + r.w + kEps && y >= r.y - kEps && y <= r.y + r.h + kEps;
}

}  // namespace

// Every picture draws visible shapes, and nothing of it leaves the rectangle it was given,
// whatever the rectangle's proportions.
TEST(IconPainter, EveryIconStaysInsideItsRect) {
  const DrawRect rects[] = {{100, 200, 160, 120}, {40, 60, 50, 90}, {0, 0, 300, 300}};
  for (int i = 0; i <= kLastIcon; ++i) {
    for (const DrawRect& rect : rects) {
      DrawList list;
      list.Clear(1080, 1920);
      PaintIcon(list, static_cast<IconId>(i), rect);
      SCOPED_TRACE(testing::Message() << "icon " << i << " rect w " << rect.w);
      ASSERT_FALSE(list.Commands().empty());
      bool anyOpaque = false;
      for (const DrawList::Command& c : list.Commands()) {
        EXPECT_TRUE(Inside(rect, c.bounds.x, c.bounds.y));
        EXPECT_TRUE(Inside(rect, c.bounds.x + c.bounds.w, c.bounds.y + c.bounds.h));
        for (const DrawList::Vertex& v : list.VerticesOf(c)) EXPECT_TRUE(Inside(rect, v.x, v.y));
        if (c.kind != DrawList::Kind::Text) {
          EXPECT_GT(c.vertexCount, 0u);
        }
        anyOpaque = anyOpaque || c.color.a > 0.5f;
      }
      EXPECT_TRUE(anyOpaque);
    }
  }
}

// The pictures differ from one another: no two icons come out as the same set of colours
// and shapes (a copy-paste slip would draw one icon for two ids).
TEST(IconPainter, IconsAreDistinct) {
  std::set<std::vector<float>> seen;
  for (int i = 0; i <= kLastIcon; ++i) {
    DrawList list;
    list.Clear(1080, 1920);
    PaintIcon(list, static_cast<IconId>(i), {0, 0, 100, 100});
    std::vector<float> signature;
    for (const DrawList::Vertex& v : list.Vertices()) {
      signature.insert(signature.end(), {v.x, v.y, v.color.r, v.color.g, v.color.b});
    }
    EXPECT_TRUE(seen.insert(signature).second) << "icon " << i;
  }
}

// Alpha fades the whole picture; a fully transparent or empty icon draws nothing.
TEST(IconPainter, AlphaScalesEveryColour) {
  DrawList opaque;
  opaque.Clear(1080, 1920);
  PaintIcon(opaque, IconId::Gold, {0, 0, 100, 100});
  DrawList faded;
  faded.Clear(1080, 1920);
  PaintIcon(faded, IconId::Gold, {0, 0, 100, 100}, 0.5f);
  ASSERT_EQ(opaque.Vertices().size(), faded.Vertices().size());
  for (size_t i = 0; i < opaque.Vertices().size(); ++i) {
    EXPECT_FLOAT_EQ(faded.Vertices()[i].color.a, opaque.Vertices()[i].color.a * 0.5f);
  }

  DrawList none;
  none.Clear(1080, 1920);
  PaintIcon(none, IconId::Gem, {0, 0, 100, 100}, 0);
  PaintIcon(none, IconId::Gem, {0, 0, 0, 100});
  EXPECT_TRUE(none.Commands().empty());
}

}  // namespace lanehold
