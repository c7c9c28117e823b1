#include "frontend/drawing_digest.hpp"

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
  list.BeginLayer(7, s.layerVersion).Rect({0, 0, 1080, 400}, {0, 0, 1, 1});
  if (s.extraCircle) list.Circle({5, 5}, 3, {1, 1, 1, 1});
}

// The window shows a frame only when its drawing differs from the one shown last: a still
// screen is shown once more when it comes to rest (its vertices were not hashed while it
// moved), then never again, and any change is seen at once.
TEST(DrawingDigest, AStillFrameIsShownOnceMoreThenNotAndEveryChangeIsSeen) {
  DrawList list;
  DrawingDigest digest;
  Draw(list, {});
  EXPECT_FALSE(digest.SameAsShown(list)) << "nothing was shown";
  digest.Shown();
  Draw(list, {});
  EXPECT_FALSE(digest.SameAsShown(list)) << "the first still frame";
  digest.Shown();
  for (int i = 0; i < 2; ++i) {
    Draw(list, {});
    EXPECT_TRUE(digest.SameAsShown(list));
  }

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
    Scene scene;
    c.change(scene);
    Draw(list, scene);
    EXPECT_FALSE(digest.SameAsShown(list)) << c.what;
    // Not shown: the frame shown is still the first one.
    Draw(list, {});
    EXPECT_TRUE(digest.SameAsShown(list)) << c.what;
  }

  digest.Forget();
  Draw(list, {});
  EXPECT_FALSE(digest.SameAsShown(list)) << "forgotten";
}

// A screen that changes every frame (a battle) is not compared for a while: when it comes to
// rest, it is shown a bounded number of times more, then no more.
TEST(DrawingDigest, ABusyScreenComingToRestIsSoonSeenStill) {
  DrawList list;
  DrawingDigest digest;
  Scene scene;
  for (int frame = 0; frame < 100; ++frame) {
    scene.trailY = static_cast<float>(frame);
    Draw(list, scene);
    EXPECT_FALSE(digest.SameAsShown(list));
    digest.Shown();
  }
  int shownAgain = 0;
  for (int frame = 0; frame < 2 * DrawingDigest::kRestFrames + 10; ++frame) {
    Draw(list, scene);
    if (digest.SameAsShown(list)) continue;
    digest.Shown();
    ++shownAgain;
  }
  EXPECT_LE(shownAgain, DrawingDigest::kRestFrames + 2);
  Draw(list, scene);
  EXPECT_TRUE(digest.SameAsShown(list));
}

}  // namespace
}  // namespace lanehold
