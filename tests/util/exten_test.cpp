/*
 * Checks that hiding a text moves it to a fixed world position and deactivates it, leaving its
 * parent active.
 */
#include "util/exten.hpp"

#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/node.hpp"

namespace lanehold {

namespace {

TEST(ExtenTest, SetHidenTextParksTheObjectInWorldSpaceAndDeactivatesIt) {
  lanehold::Engine engine;
  lanehold::Node parent(engine, "parent");
  // The offset and scale tell world from local space: a local x of 1000 would end up at 10 + 2 *
  // 1000 = 2010.
  parent.localPosition = {10, 20, 5};
  parent.localScale = {2, 2};
  lanehold::Node text(engine, "text");
  text.SetParent(&parent, false);
  text.localPosition = {1, 1, 1};

  Exten::SetHidenText(text);

  EXPECT_FALSE(text.activeSelf());
  EXPECT_TRUE(parent.activeSelf());
  EXPECT_FLOAT_EQ(text.position().x, 1000);
  EXPECT_FLOAT_EQ(text.position().y, 1000);
  EXPECT_FLOAT_EQ(text.position().z, 0);
}

}  // namespace

}  // namespace lanehold
