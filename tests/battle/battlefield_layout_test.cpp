/*
 * Checks the battlefield layout loader from two sides. The shipped file is loaded and tested
 * against the geometry a battle relies on, such as walkable slots, a lane to the right of them and
 * a wall to their left. The parser is tested with a small valid document, which each malformed
 * case copies and spoils in one place, so that the ConfigError can be held to the exact member and
 * source. Positions share one coordinate system in which enemies come from larger x towards the
 * wall.
 */
#include "battle/battlefield_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/temp_dir.hpp"

namespace lanehold {

namespace {

using lanehold::BattlefieldLayout;
using lanehold::ConfigError;
using lanehold::Vector2;
using Json = nlohmann::json;

const std::filesystem::path kShipped =
    std::filesystem::path(LANEHOLD_TEST_ASSETS_DIR) / "layout" / "battlefield.json";

float Distance(Vector2 a, Vector2 b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(BattlefieldLayoutFiles, ShippedLayoutPutsEverythingWhereTheBattleExpectsIt) {
  const BattlefieldLayout layout = lanehold::LoadBattlefieldLayout(kShipped);

  // Only the total is fixed here; how the 11 slots divide between the rows is left open.
  ASSERT_EQ(layout.slotsFront.size() + layout.slotsBack.size(), 11u);
  ASSERT_FALSE(layout.spawnPoints.empty());
  // Both start far beyond any slot, so the first slot replaces them. The spawn, wall and camera
  // checks below depend on these two extremes.
  float rightmostSlot = -1e9f;
  float leftmostSlot = 1e9f;
  for (Vector2 slot : layout.AllSlots()) {
    EXPECT_TRUE(layout.IsWalkable(slot)) << slot.x << "," << slot.y;
    EXPECT_GE(slot.y, 0.0f);
    EXPECT_LE(slot.y, 3.0f);
    rightmostSlot = std::max(rightmostSlot, slot.x);
    leftmostSlot = std::min(leftmostSlot, slot.x);
  }
  // The front row is the one nearer the enemies.
  for (Vector2 front : layout.slotsFront) {
    // Each front slot is compared with each back slot, so the rows may not overlap in x even at
    // different heights.
    for (Vector2 back : layout.slotsBack) EXPECT_GT(front.x, back.x);
  }
  for (Vector2 spawn : layout.spawnPoints) {
    EXPECT_TRUE(layout.IsWalkable(spawn)) << spawn.x << "," << spawn.y;
    EXPECT_GT(spawn.x, rightmostSlot + 5) << "enemies must have a lane to walk";
  }
  ASSERT_GE(layout.wall.segments.size(), 2u);
  for (Vector2 segment : layout.wall.segments) {
    EXPECT_LT(segment.x, leftmostSlot);
    EXPECT_TRUE(layout.IsWalkable(segment)) << "enemies walk to the wall's segments";
  }
  EXPECT_LT(layout.wall.root.x, leftmostSlot);

  // One tower of each kind, standing on the wall.
  for (ArmyWallType type : lanehold::AllValues<ArmyWallType>()) {
    // The wall shares the enum with the towers but has its own entry in the layout.
    if (type == ArmyWallType::Wall) continue;
    const BattlefieldLayout::Tower* tower = layout.FindTower(type);
    ASSERT_NE(tower, nullptr) << lanehold::NameOf(type);
    EXPECT_LT(std::fabs(tower->root.x - layout.wall.root.x), 1.0f);
  }
  const auto* crystal = layout.FindTower(ArmyWallType::CrystalTower);
  EXPECT_GT(layout.crystalGoldPopup.y, crystal->root.y);

  // The camera sees the wall, the slots and the lane in front of them on a 9:16 screen.
  const float halfWidth = layout.camera.height * 9 / 16 / 2;
  // The half width follows from the height: a camera 16 high shows 9 across on such a screen, so
  // 4.5 to each side of its x.
  EXPECT_LT(layout.camera.x - halfWidth, layout.wall.root.x);
  EXPECT_GT(layout.camera.x + halfWidth, rightmostSlot + 5);

  ASSERT_GE(layout.flyingBonusRoute.size(), 2u);
  for (Vector2 p : layout.flyingBonusRoute) EXPECT_GT(p.y, layout.ground.y);

  // Attackers stand around a unit, 3..7 on the side facing the foe.
  const auto checkRing = [](const std::vector<Vector2>& ring, float frontSign) {
    ASSERT_EQ(ring.size(), 8u);
    for (size_t i = 0; i < ring.size(); ++i) {
      // The points are offsets from the unit, so their distance is measured from the origin.
      const float d = Distance(ring[i], {});
      EXPECT_GE(d, 0.5f) << i;
      EXPECT_LE(d, 1.0f) << i;
      // The order in the ring carries meaning: points 0 to 2 lie behind the unit and 3 to 7 in
      // front. A point with x of exactly 0 fails on either side.
      if (i >= 3) {
        EXPECT_GT(ring[i].x * frontSign, 0.0f) << i;
      } else {
        EXPECT_LT(ring[i].x * frontSign, 0.0f) << i;
      }
    }
  };
  // Enemies face left towards the wall and troops face right, hence the opposite signs.
  checkRing(layout.attackPoints.enemy, -1);
  checkRing(layout.attackPoints.troop, +1);
}

TEST(BattlefieldLayoutFiles, MissingFileNamesTheFile) {
  lanehold::test::TempDir dir("layout");
  try {
    lanehold::LoadBattlefieldLayout(dir / "none.json");
    // Reached only if nothing was thrown; it fails the test instead of letting it pass silently.
    FAIL() << "a missing file must not load";
  } catch (const ConfigError& e) {
    EXPECT_NE(std::string(e.what()).find("none.json"), std::string::npos) << e.what();
    EXPECT_EQ(e.source(), (dir / "none.json").string());
  }
}

// The smallest usable layout: a 10×3 lane, 11 slots, a wall, the six towers.
Json ValidLayout() {
  // Six front slots at y 0.25 to 2.75 and five back slots at y 0.5 to 2.5 make the 11 and stay
  // within the lane's 0 to 3.
  Json slots = Json::array();
  for (int i = 0; i < 6; ++i) slots.push_back({-2.0, 0.25 + 0.5 * i});
  Json back = Json::array();
  for (int i = 0; i < 5; ++i) back.push_back({-3.0, 0.5 + 0.5 * i});
  // Cases below rely on this order: ArrowTower is at index 0 and CrystalTower at index 5.
  Json towers = Json::array();
  for (const char* type :
       {"ArrowTower", "CannonTower", "LightTower", "MedicalTower", "FireTower", "CrystalTower"})
    towers.push_back({{"type", type}, {"root", {-4.8, 1.0}}});
  Json ring = Json::array();
  // The same ring serves enemies and troops, so the parser accepts points on either side; only the
  // test of the shipped file checks the facing.
  for (int i = 0; i < 8; ++i) ring.push_back({0.7, 0.1 * i});
  // In these nested braces, a list made only of pairs that begin with a string becomes a JSON
  // object, and other lists become arrays. The walkable corners run counter-clockwise, as the
  // parser demands.
  return {
      {"camera", {{"x", 1}, {"y", 0}, {"height", 21}}},
      {"walkable", {{{-5, 0}, {5, 0}, {5, 3}, {-5, 3}}}},
      {"spawnPoints", {{4.5, 1.5}}},
      {"slotsFront", slots},
      {"slotsBack", back},
      {"wall",
       {{"root", {-4.5, 1.5}}, {"label", {-4.5, 3.5}}, {"segments", {{-4.2, 1}, {-4.2, 2}}}}},
      {"towers", towers},
      {"crystalGoldPopup", {-4.8, 4}},
      {"flyingBonusRoute", {{6, 6}, {-6, 6}}},
      {"attackPoints", {{"enemy", ring}, {"troop", ring}}},
      {"decorations", {{{"kind", "tree"}, {"x", 0}, {"y", 3.5}, {"scale", 1.2}}}},
      {"sky", {{"top", "#6fb6f0"}, {"bottom", "#d8effcff"}}},
  };
}

TEST(BattlefieldLayout, ReadsEveryMember) {
  // The document goes through text, so the parser reads it as it would read a file.
  const BattlefieldLayout layout = lanehold::ParseBattlefieldLayout(ValidLayout().dump(), "t");
  EXPECT_FLOAT_EQ(layout.camera.height, 21);
  EXPECT_EQ(layout.AllSlots().size(), 11u);
  EXPECT_FLOAT_EQ(layout.AllSlots()[6].x, -3.0f);  // back row after the front row
  EXPECT_EQ(layout.towers[5].type, ArmyWallType::CrystalTower);
  EXPECT_EQ(layout.FindTower(ArmyWallType::Wall), nullptr);
  ASSERT_EQ(layout.decorations.size(), 1u);
  EXPECT_EQ(layout.decorations[0].kind, BattlefieldLayout::DecorationKind::Tree);
  EXPECT_FLOAT_EQ(layout.decorations[0].scale, 1.2f);
  // Six digits give red, green and blue: 6f is 111, so red is 111/255. The bottom colour has eight
  // digits, and its last two, ff, are the alpha of 1.
  EXPECT_FLOAT_EQ(layout.sky.top.r, 0x6f / 255.0f);
  EXPECT_FLOAT_EQ(layout.sky.bottom.a, 1.0f);
  EXPECT_FLOAT_EQ(layout.towerReach, 3.0f);  // the default
}

TEST(BattlefieldLayout, WalkableAreaIsTheUnionOfItsPolygons) {
  BattlefieldLayout layout;
  // A square from 0 to 2 and a triangle on its right edge with its tip at (4, 1). The layout is
  // filled in directly, without the parser's checks.
  layout.walkable = {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{2, 0}, {4, 1}, {2, 2}}};
  EXPECT_TRUE(layout.IsWalkable({1, 1}));
  EXPECT_TRUE(layout.IsWalkable({3, 1}));       // only in the triangle
  EXPECT_TRUE(layout.IsWalkable({2, 2}));       // on a shared corner
  // At y 1.9 the triangle's upper edge is at x 2.2, so 3.5 is outside although it lies within the
  // triangle's bounding box.
  EXPECT_FALSE(layout.IsWalkable({3.5, 1.9}));  // beside the triangle
  EXPECT_FALSE(layout.IsWalkable({-0.1, 1}));
}

// One way to spoil the valid document. An empty member means that the root itself is to blame.
struct MalformedCase {
  const char* name;
  std::function<void(Json&)> change;
  // The member the error must blame.
  std::string member;
};

TEST(BattlefieldLayout, MalformedDocumentsNameTheMemberAtFault) {
  // Leaves 5 front and 5 back slots; the error for the wrong total names the front row.
  const auto removeSlot = [](Json& j) { j["slotsFront"].erase(0); };
  const std::vector<MalformedCase> cases = {
      {"root not an object", [](Json& j) { j = Json::array(); }, ""},
      {"no camera", [](Json& j) { j.erase("camera"); }, "camera"},
      {"height as text", [](Json& j) { j["camera"]["height"] = "21"; }, "camera.height"},
      {"zero height", [](Json& j) { j["camera"]["height"] = 0; }, "camera.height"},
      {"beyond float range", [](Json& j) { j["camera"]["x"] = 1e300; }, "camera.x"},
      {"empty walkable area", [](Json& j) { j["walkable"] = Json::array(); }, "walkable"},
      {"polygon of two points",
       [](Json& j) {
         // Two corners enclose no area.
         j["walkable"][0] = {{0, 0}, {1, 1}};
       },
       "walkable[0]"},
      {"clockwise polygon",
       [](Json& j) {
         // The same four corners as in the valid document, in the opposite order.
         j["walkable"][0] = {{-5, 0}, {-5, 3}, {5, 3}, {5, 0}};
       },
       "walkable[0]"},
      {"non-convex polygon",
       [](Json& j) {
         // The corner (0, 1) dents the right side: the outline turns right there and left at the
         // other corners. As a whole it still runs counter-clockwise, so only the convexity is at
         // fault.
         j["walkable"][0] = {{-5, 0}, {5, 0}, {0, 1}, {5, 3}, {-5, 3}};
       },
       "walkable[0]"},
      {"no spawn point", [](Json& j) { j["spawnPoints"] = Json::array(); }, "spawnPoints"},
      {"spawn point off the lane",
       [](Json& j) {
         // Beyond the lane's right end at x 5, while y 1 is within it.
         j["spawnPoints"][0] = {9, 1};
       },
       "spawnPoints[0]"},
      {"point with three numbers",
       [](Json& j) {
         // (4, 1) alone would be a valid spawn point, so only the extra number can be refused.
         j["spawnPoints"][0] = {4, 1, 0};
       },
       "spawnPoints[0]"},
      {"null coordinate", [](Json& j) { j["slotsBack"][2][1] = nullptr; }, "slotsBack[2][1]"},
      {"slot off the lane",
       [](Json& j) {
         j["slotsBack"][0] = {-6, 1};
       },
       "slotsBack[0]"},
      {"ten slots", removeSlot, "slotsFront"},
      {"one wall segment", [](Json& j) { j["wall"]["segments"].erase(0); }, "wall.segments"},
      {"wall without root", [](Json& j) { j["wall"].erase("root"); }, "wall.root"},
      {"five towers", [](Json& j) { j["towers"].erase(0); }, "towers"},
      {"tower twice", [](Json& j) { j["towers"][5]["type"] = "ArrowTower"; }, "towers[5].type"},
      {"the wall as a tower", [](Json& j) { j["towers"][0]["type"] = "Wall"; }, "towers[0].type"},
      {"unknown tower", [](Json& j) { j["towers"][2]["type"] = "LaserTower"; }, "towers[2].type"},
      {"tower type as number", [](Json& j) { j["towers"][2]["type"] = 3; }, "towers[2].type"},
      {"route of one point", [](Json& j) { j["flyingBonusRoute"].erase(0); }, "flyingBonusRoute"},
      {"seven attack points", [](Json& j) { j["attackPoints"]["enemy"].erase(0); },
       "attackPoints.enemy"},
      {"unknown decoration", [](Json& j) { j["decorations"][0]["kind"] = "castle"; },
       "decorations[0].kind"},
      {"short colour", [](Json& j) { j["sky"]["top"] = "#12345"; }, "sky.top"},
      {"colour with a bad digit", [](Json& j) { j["sky"]["top"] = "#12345g"; }, "sky.top"},
  };
  for (const MalformedCase& c : cases) {
    // Each case starts from a fresh document, so no fault carries over to the next.
    Json doc = ValidLayout();
    c.change(doc);
    try {
      lanehold::ParseBattlefieldLayout(doc.dump(), "layout.json");
      // Unlike FAIL, this records the failure and lets the remaining cases run.
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const ConfigError& e) {
      EXPECT_EQ(e.member(), c.member) << c.name << ": " << e.what();
      EXPECT_EQ(e.source(), "layout.json") << c.name;
    }
  }
}

TEST(BattlefieldLayout, TextThatIsNotJsonIsAConfigError) {
  // An empty text, an object left open, a key without a value and an array left open. They are
  // written by hand because dump() gives well-formed JSON. The parser's own exception must not get
  // through in place of ConfigError.
  for (const char* text : {"", "{", "{\"camera\": }", "[1, 2"}) {
    EXPECT_THROW(lanehold::ParseBattlefieldLayout(text, "layout.json"), ConfigError) << text;
  }
}

// The 1e300 case above still fits a double and fails only as a float. A number too large for a
// double cannot be held in a Json value and dumped, so it comes from a fixture file, and the error
// must still name the member.
TEST(BattlefieldLayoutFiles, NumberBeyondAnyDoubleIsAConfigErrorNamingTheMember) {
  const std::filesystem::path file = std::filesystem::path(LANEHOLD_SOURCE_DIR) / "tests" /
                                     "fixtures" / "out_of_range" / "layout_number_overflow.json";
  try {
    lanehold::LoadBattlefieldLayout(file);
    FAIL() << "accepted";
  } catch (const ConfigError& e) {
    EXPECT_EQ(e.source(), file.string());
    EXPECT_EQ(e.member(), "camera.x");
  }
}

}  // namespace

}  // namespace lanehold
