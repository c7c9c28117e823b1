#include "engine/physics_queries.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/engine.hpp"

namespace lanehold {

namespace {

class PhysicsQueriesTest : public testing::Test {
 protected:
  // A node at (x, y) with a collider whose owner is the node's index in `nodes`.
  ColliderHandle AddAt(float x, float y, float radius, uint32_t layers = 1) {
    nodes.push_back(std::make_unique<Node>(engine));
    nodes.back()->localPosition = {x, y, 0};
    owners.push_back(static_cast<int>(owners.size()));
    return physics.Add(*nodes.back(), radius, &owners.back(), layers);
  }
  std::vector<int> Owners() const {
    std::vector<int> ids;
    for (const CircleCollider* c : out) ids.push_back(*static_cast<const int*>(c->owner));
    return ids;
  }

  Engine engine;
  PhysicsQueries physics;
  std::vector<std::unique_ptr<Node>> nodes;
  // Reserved so that owner pointers stay valid.
  std::vector<int> owners;
  std::vector<CircleCollider*> out;

  void SetUp() override { owners.reserve(16); }
};

TEST_F(PhysicsQueriesTest, CircleOverlapIsStrictAndSkipsWhatDoesNotCount) {
  AddAt(0, 0, 1);     // 0: centre
  AddAt(3, 0, 1);     // 1: touches a radius-2 query exactly: not an overlap
  AddAt(2.9f, 0, 1);  // 2: just inside
  AddAt(0, 1, 1, 2);  // 3: on layer 2 only
  const ColliderHandle disabled = AddAt(0.5f, 0, 1);  // 4
  const ColliderHandle hidden = AddAt(-0.5f, 0, 1);   // 5
  physics.Get(disabled)->enabled = false;
  nodes[5]->SetActive(false);
  ASSERT_NE(physics.Get(hidden), nullptr);

  out.push_back(nullptr);  // stale content is cleared
  physics.OverlapCircle({0, 0}, 2, out);
  EXPECT_EQ(Owners(), (std::vector<int>{0, 2, 3}));
  physics.OverlapCircle({0, 0}, 2, out, 1);
  EXPECT_EQ(Owners(), (std::vector<int>{0, 2}));
}

TEST_F(PhysicsQueriesTest, BoxQueryTurnsTheBoxAroundItsCentre) {
  AddAt(0, 1.8f, 0.1f);   // 0: above the centre
  AddAt(1.8f, 0, 0.1f);   // 1: right of the centre
  AddAt(0, 2.05f, 0.1f);  // 2: reaches over the end of the upright box
  AddAt(0.65f, 0, 0.1f);  // 3: falls short of the upright box
  // A box 4 wide and 1 high: level, it holds the right-hand one; turned a quarter, the upper.
  physics.OverlapBox({0, 0}, {4, 1}, 0, out);
  EXPECT_EQ(Owners(), (std::vector<int>{1, 3}));
  physics.OverlapBox({0, 0}, {4, 1}, 90, out);
  EXPECT_EQ(Owners(), (std::vector<int>{0, 2}));
  // At 45 degrees the right-hand one is 1.27 off the long axis; the near one still inside.
  physics.OverlapBox({0, 0}, {4, 1}, 45, out);
  EXPECT_EQ(Owners(), (std::vector<int>{3}));
}

TEST_F(PhysicsQueriesTest, RemovedSlotsAreReusedInOrderAndOldHandlesDie) {
  const ColliderHandle a = AddAt(0, 0, 1);
  AddAt(0.1f, 0, 1);
  AddAt(0.2f, 0, 1);
  physics.Remove(a);
  EXPECT_EQ(physics.Get(a), nullptr);
  EXPECT_EQ(physics.Count(), 2u);
  const ColliderHandle d = AddAt(0.3f, 0, 1);  // owner 3 takes the first slot
  EXPECT_EQ(d.index, a.index);
  EXPECT_NE(d.generation, a.generation);
  physics.Remove(a);  // stale: ignored
  EXPECT_NE(physics.Get(d), nullptr);
  physics.Remove(ColliderHandle{});
  physics.Remove(ColliderHandle{99, 1});

  physics.OverlapCircle({0, 0}, 1, out);
  EXPECT_EQ(Owners(), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(physics.Count(), 3u);
}

}  // namespace

}  // namespace lanehold
