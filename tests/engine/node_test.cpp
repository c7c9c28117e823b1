/*
 * Checks the node tree with small hierarchies on a fresh Engine: how an inactive ancestor hides
 * its descendants, how siblings are ordered, and how local transforms combine into world ones.
 * Nodes are locals linked with SetParent, and world values are read back after links or local
 * fields change.
 */
#include "engine/node.hpp"

#include <gtest/gtest.h>

#include "engine/engine.hpp"

namespace lanehold {

namespace {

TEST(NodeTest, ActiveInHierarchyFollowsTheAncestors) {
  Engine engine;
  Node a(engine, "a"), b(engine, "b"), c(engine, "c");
  b.SetParent(&a);
  c.SetParent(&b);
  a.SetActive(false);
  EXPECT_FALSE(c.activeInHierarchy());
  EXPECT_TRUE(c.activeSelf());
  c.SetActive(false);
  a.SetActive(true);
  EXPECT_TRUE(b.activeInHierarchy());
  EXPECT_FALSE(c.activeInHierarchy());
  // Moving an active node under an inactive parent deactivates it.
  Node d(engine, "d");
  d.SetParent(&c);
  EXPECT_FALSE(d.activeInHierarchy());
  EXPECT_NE(a.GetInstanceID(), d.GetInstanceID());
}

TEST(NodeTest, ChildrenKeepTheirOrderAndCyclesAreRefused) {
  Engine engine;
  Node p(engine), x(engine), y(engine), z(engine);
  x.SetParent(&p);
  y.SetParent(&p);
  z.SetParent(&p);
  x.SetAsLastSibling();
  EXPECT_EQ(p.GetChild(0), &y);
  EXPECT_EQ(p.GetChild(2), &x);
  z.SetSiblingIndex(0);
  EXPECT_EQ(z.GetSiblingIndex(), 0);
  // x is already a child of p, so this link would close a loop; it is refused without an error and
  // p stays a root.
  p.SetParent(&x);
  EXPECT_EQ(p.parent(), nullptr);
  {
    Node temp(engine);
    temp.SetParent(&p);
    EXPECT_EQ(p.childCount(), 4);
  }
  EXPECT_EQ(p.childCount(), 3);
}

TEST(NodeTest, WorldTransformComposesAndSurvivesReparenting) {
  Engine engine;
  Node parent(engine), child(engine);
  parent.localPosition = {10, 5, 2};
  parent.localScale = {2, 2};
  parent.localRotationZ = 90;
  child.SetParent(&parent, false);
  child.localPosition = {1, 0, 1};
  // The local (1, 0) doubles to (2, 0), turns to (0, 2) and moves by (10, 5) to (10, 7); depths
  // just add, 2 + 1 = 3.
  const Vector3 w = child.position();
  EXPECT_NEAR(w.x, 10, 1e-5);
  EXPECT_NEAR(w.y, 7, 1e-5);
  EXPECT_NEAR(w.z, 3, 1e-5);
  child.SetPosition({0, 0, 0});
  EXPECT_NEAR(child.position().x, 0, 1e-5);
  EXPECT_NEAR(child.position().y, 0, 1e-5);
  // Keeping the world position through a change of parent.
  Node other(engine);
  other.localPosition = {-3, 4, 0};
  child.SetPosition({1, 1, 0});
  child.SetParent(&other);
  EXPECT_NEAR(child.position().x, 1, 1e-5);
  EXPECT_NEAR(child.position().y, 1, 1e-5);
  // The world scale of 2 came from the old parent; other has scale 1, so the child's own scale
  // must have taken it over.
  EXPECT_NEAR(child.lossyScale().x, 2, 1e-5);
}

}  // namespace

}  // namespace lanehold
