#include "engine/nav_agent.hpp"

#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/nav_surface.hpp"

namespace lanehold {

namespace {

// Two unit-high boxes side by side with a gap between x = 2 and x = 3.
NavSurface TwoRooms() {
  NavSurface surface;
  surface.AddPolygon({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  // Given clockwise on purpose: the surface accepts either order.
  surface.AddPolygon({{3, 0}, {3, 1}, {5, 1}, {5, 0}});
  return surface;
}

TEST(NavSurfaceTest, ContainsCountsBordersAndClosestPointFindsTheNearestPolygon) {
  const NavSurface surface = TwoRooms();
  struct Case {
    Vector2 p;
    bool inside;
    Vector2 closest;
  };
  const Case cases[] = {
      {{1, 0.5f}, true, {1, 0.5f}},      // inside the first
      {{2, 1}, true, {2, 1}},            // corner
      {{4, 0}, true, {4, 0}},            // edge of the clockwise one
      {{2.4f, 0.5f}, false, {2, 0.5f}},  // gap, nearer the left room
      {{2.7f, 0.5f}, false, {3, 0.5f}},  // gap, nearer the right room
      {{6, 2}, false, {5, 1}},           // beyond a corner
      {{1, -3}, false, {1, 0}},          // below an edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    EXPECT_EQ(surface.Contains(c.p), c.inside);
    const Vector2 q = surface.ClosestPoint(c.p);
    EXPECT_NEAR(q.x, c.closest.x, 1e-5f);
    EXPECT_NEAR(q.y, c.closest.y, 1e-5f);
    EXPECT_TRUE(surface.Contains(q));
  }

  NavSurface empty;
  empty.AddPolygon({{0, 0}, {1, 0}});  // too few points
  EXPECT_TRUE(empty.Empty());
  EXPECT_FALSE(empty.Contains({0, 0}));
  EXPECT_FLOAT_EQ(empty.ClosestPoint({7, 8}).x, 7);
}

TEST(NavAgentTest, WalksAtSpeedAndArrivesExactly) {
  Engine engine;
  const NavSurface surface = TwoRooms();
  Node node(engine);
  node.localPosition = {0.5f, 0.5f, 7};
  NavAgent agent(node, &surface);
  agent.speed = 2;
  ASSERT_TRUE(agent.isOnNavMesh());
  ASSERT_TRUE(agent.SetDestination({1.5f, 0.5f, 0}));
  EXPECT_TRUE(agent.hasPath());
  EXPECT_FLOAT_EQ(agent.remainingDistance(), 1);

  agent.Advance(0.25f);
  EXPECT_FLOAT_EQ(node.position().x, 1);
  EXPECT_FLOAT_EQ(node.position().z, 7);  // depth untouched
  EXPECT_FLOAT_EQ(agent.remainingDistance(), 0.5f);

  agent.Stop();
  agent.Advance(1);
  EXPECT_FLOAT_EQ(node.position().x, 1);
  agent.Resume();
  // The remaining 0.5 is shorter than the step: the agent lands on the destination.
  agent.Advance(0.3f);
  EXPECT_FLOAT_EQ(node.position().x, 1.5f);
  EXPECT_FLOAT_EQ(node.position().y, 0.5f);
  EXPECT_FALSE(agent.hasPath());
  EXPECT_FLOAT_EQ(agent.remainingDistance(), 0);
  agent.Advance(1);
  EXPECT_FLOAT_EQ(node.position().x, 1.5f);
}

TEST(NavAgentTest, RefusesDestinationsOffTheSurfaceOrWhenOffIt) {
  Engine engine;
  const NavSurface surface = TwoRooms();
  Node node(engine);
  node.localPosition = {1, 0.5f, 0};
  NavAgent agent(node, &surface);
  ASSERT_TRUE(agent.SetDestination({4, 0.5f, 0}));
  EXPECT_FALSE(agent.SetDestination({2.5f, 0.5f, 0}));  // in the gap
  EXPECT_FLOAT_EQ(agent.destination().x, 4);            // unchanged

  // Walking toward the other room stops at the border of the first instead of crossing the
  // gap.
  agent.Advance(1.5f);
  EXPECT_FLOAT_EQ(node.position().x, 2);
  EXPECT_TRUE(agent.isOnNavMesh());

  node.localPosition = {2.5f, 0.5f, 0};
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.SetDestination({1, 0.5f, 0}));

  NavAgent unbound;
  EXPECT_FALSE(unbound.isOnNavMesh());
  EXPECT_FALSE(unbound.SetDestination({1, 0.5f, 0}));
  unbound.Advance(1);
}

}  // namespace

}  // namespace lanehold
