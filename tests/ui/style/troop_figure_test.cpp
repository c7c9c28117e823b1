/*
 * Checks the animated troop figure that paints itself through a host widget. Each test draws the
 * widget tree into a fresh list and compares the raw vertices, which reveal position, motion and
 * colour without any screen. Setting a skeleton and skin makes the figure appear, engine frames
 * move it, and clearing or destroying it must leave the host with nothing to paint.
 */
#include "ui/style/troop_figure.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/draw_list.hpp"
#include "engine/engine.hpp"
#include "engine/skeleton_data.hpp"
#include "engine/widget.hpp"

namespace lanehold {
namespace {

struct TroopFigureTest : ::testing::Test {
  Engine engine;
  SkeletonLibrary skeletons{LANEHOLD_TEST_ASSETS_DIR "/skeletons"};
  Widget root{engine, "Root"};

  TroopFigureTest() { root.size = {1080, 1920}; }

  // Draws into a new list on each call, so a result stays valid for comparison with later ones.
  static std::vector<DrawList::Vertex> Vertices(const Widget& w) {
    DrawList list;
    list.Clear(1080, 1920);
    w.Draw(list, 0);
    return list.Vertices();
  }
};

TEST_F(TroopFigureTest, StandsInsideItsWidgetInItsSkinAndBreathes) {
  Widget& host = root.Add("Figure", {100, -200}, {160, 200});
  TroopFigure figure(engine, host);
  EXPECT_TRUE(Vertices(root).empty());

  figure.Set(&skeletons.Get("troop_swordman"), "blue_3");
  ASSERT_NE(figure.skeleton(), nullptr);
  EXPECT_EQ(figure.skeleton()->SkinName(), "blue_3");
  ASSERT_NE(figure.skeleton()->GetCurrent(0), nullptr);
  EXPECT_EQ(figure.skeleton()->GetCurrent(0)->Name(), TroopFigure::kIdle);

  const std::vector<DrawList::Vertex> first = Vertices(root);
  ASSERT_FALSE(first.empty());
  const DrawRect rect = host.CanvasRect();
  for (const DrawList::Vertex& v : first) {
    EXPECT_GE(v.y, rect.y - 1);
    EXPECT_LE(v.y, rect.y + rect.h + 1);
    // Sideways the pose may reach half a width, 80 here, past either edge; vertically it gets only
    // 1.
    EXPECT_GE(v.x, rect.x - rect.w / 2);
    EXPECT_LE(v.x, rect.x + rect.w * 1.5f);
  }

  // The idle animation runs on the real clock, at any game speed.
  engine.SetTimeScale(0);
  // 20 frames of 0.05 s make one real second, while game time stands still.
  for (int i = 0; i < 20; ++i) engine.Frame(0.05);
  const std::vector<DrawList::Vertex> later = Vertices(root);
  // The loop below pairs vertices by index, which needs equal counts.
  ASSERT_EQ(later.size(), first.size());
  bool moved = false;
  for (size_t i = 0; i < first.size(); ++i) {
    moved = moved || first[i].x != later[i].x || first[i].y != later[i].y;
  }
  EXPECT_TRUE(moved);

  // Another rarity repaints the same figure in other colours.
  figure.Set(&skeletons.Get("troop_swordman"), "blue_5");
  const std::vector<DrawList::Vertex> reskinned = Vertices(root);
  bool recoloured = false;
  for (size_t i = 0; i < reskinned.size() && i < later.size(); ++i) {
    recoloured = recoloured || !(reskinned[i].color == later[i].color);
  }
  EXPECT_TRUE(recoloured);

  figure.Clear();
  EXPECT_EQ(figure.skeleton(), nullptr);
  EXPECT_TRUE(Vertices(root).empty());
}

TEST_F(TroopFigureTest, AHiddenWidgetHoldsItsPoseAndADeadFigureLeavesNoPaint) {
  Widget& host = root.Add("Figure", {}, {160, 200});
  {
    TroopFigure figure(engine, host);
    figure.Set(&skeletons.Get("troop_archer"), "blue_1");
    engine.Frame(0.05);
    const float t = figure.skeleton()->GetCurrent(0)->trackTime;
    host.SetActive(false);
    // Half a second passes while hidden, and the track time must not move.
    for (int i = 0; i < 10; ++i) engine.Frame(0.05);
    EXPECT_FLOAT_EQ(figure.skeleton()->GetCurrent(0)->trackTime, t);
    host.SetActive(true);
  }
  // The figure's scope has ended but the host lives on; a paint callback left behind would refer
  // to a dead object in the next frame.
  EXPECT_FALSE(static_cast<bool>(host.paint));
  engine.Frame(0.05);
}

}  // namespace
}  // namespace lanehold
