/*
 * Composes one small frame into separate draw lists and checks that SameDrawing accepts an
 * identical repeat and rejects a frame that differs in a single detail. Draw turns a Scene into
 * drawing calls, and each case alters one Scene field from its default.
 */
#include "frontend/same_drawing.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lanehold {
namespace {

// What a small frame is drawn with: a clipped panel, a fading trail, a text and a layer.
struct Scene {
  float canvasHeight = 1920;
  float clipWidth = 500;
  int panelOrder = 10;
  float trailY = 0;
  float trailAlpha = 0.5f;
  std::string text = "Wave 3";
  uint64_t layerVersion = 1;
  bool extraCircle = false;
};

void Draw(DrawList& list, const Scene& s) {
  list.Clear(1080, s.canvasHeight);
  list.SetOrder(s.panelOrder);
  list.PushClip({0, 0, s.clipWidth, 500});
  list.Rect({10, 10, 200, 100}, {1, 0, 0, 1}, 8);
  list.PopClip();
  list.SetOrder(20);
  const std::vector<DrawList::Vertex> trail{
      {0, 0, {1, 1, 1, 1}}, {10, s.trailY, {1, 1, 1, s.trailAlpha}}, {0, 10, {1, 1, 1, 0}}};
  list.Triangles(trail);
  list.Text(s.text, {0, 200, 400, 80}, 40, {1, 1, 1, 1});
  // The layer's content is the same in every scene, so the version number alone must make two
  // lists differ.
  list.BeginLayer(7, s.layerVersion).Rect({0, 0, 1080, 400}, {0, 0, 1, 1});
  // Drawn last, so the default list matches the longer one in every call before this.
  if (s.extraCircle) list.Circle({5, 5}, 3, {1, 1, 1, 1});
}

TEST(SameDrawing, TheSameFrameComposedAgainIsTheSameAndEveryChangeIsSeen) {
  DrawList shown;
  DrawList again;
  Draw(shown, {});
  Draw(again, {});
  EXPECT_TRUE(SameDrawing(shown, again));

  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
  };
  const std::vector<Case> cases{
      {"a command more", [](Scene& s) { s.extraCircle = true; }},
      {"a moved vertex", [](Scene& s) { s.trailY = 0.5f; }},
      {"a faded vertex", [](Scene& s) { s.trailAlpha = 0.4f; }},
      {"another text", [](Scene& s) { s.text = "Wave 4"; }},
      {"another clip", [](Scene& s) { s.clipWidth = 400; }},
      {"another sorting order", [](Scene& s) { s.panelOrder = 30; }},
      {"a new layer version", [](Scene& s) { s.layerVersion = 2; }},
      {"another canvas", [](Scene& s) { s.canvasHeight = 2340; }},
  };
  for (const Case& c : cases) {
    // A fresh scene per case keeps earlier changes from adding up and hiding one that goes
    // unnoticed.
    Scene scene;
    c.change(scene);
    DrawList changed;
    Draw(changed, scene);
    // Compared both ways round: with the extra circle, a check that walked only the first list's
    // commands would miss it in one direction.
    EXPECT_FALSE(SameDrawing(shown, changed)) << c.what;
    EXPECT_FALSE(SameDrawing(changed, shown)) << c.what;
  }
}

}  // namespace
}  // namespace lanehold
