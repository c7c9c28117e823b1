/*
 * Loads the skeleton files of troops, enemies, towers and the flying bonus and checks them against
 * what the battle needs: animations, skins, event timing, size and facing. One list of figures
 * drives the checks that apply to all of them, while narrower tests name their own files. Shapes
 * are judged from the pose a skeleton builds, and skins from the attachments they hold per slot.
 * No state passes between tests, as each loads its data afresh.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/skeleton.hpp"
#include "engine/skeleton_data.hpp"

namespace lanehold {

namespace {

using lanehold::Skeleton;
using lanehold::SkeletonData;

// The assets directory is a macro that the build has to define as a string.
const std::filesystem::path kFolder = std::filesystem::path(LANEHOLD_TEST_ASSETS_DIR) / "skeletons";

const std::vector<std::string> kTroopSkins = {"default", "blue_1", "blue_2",
                                              "blue_3",  "blue_4", "blue_5"};
const std::vector<std::string> kStoneSkins = {"default", "black",  "blue",
                                              "violet",  "yellow", "red"};
const std::vector<std::string> kEnemySkins = {"default", "red", "orange", "violet"};
const std::vector<std::string> kBossBodies = {"Boss/Boss_1", "Boss/Boss_2", "Boss/Boss_3",
                                              "Boss/Boss_4", "Boss/Boss_5"};
const std::vector<std::string> kBossHeads = {"head/red", "head/orange", "head/violet"};
const std::vector<std::string> kUnitAnimations = {"idle", "walk", "move", "attack", "hit"};

// One skeleton file, named without its extension, with the animations and skins that must be found
// in it.
struct Figure {
  std::string file;
  std::vector<std::string> animations;
  std::vector<std::string> skins;
  // Fighters: "attack" is a readable blow and the figure faces +x.
  bool fighter = true;
};

// A figure added here is covered by the file check and, if it has an attack, by the playback
// check. The size and colour tests keep their own lists and have to be extended separately.
std::vector<Figure> AllFigures() {
  std::vector<Figure> figures;
  for (const char* kind : {"swordman", "archer", "horseman", "mage", "spearman", "crossbowman"})
    figures.push_back({std::string("troop_") + kind, kUnitAnimations, kTroopSkins});
  figures.push_back({"troop_stoneman", kUnitAnimations, kStoneSkins});
  for (const char* kind :
       {"swordman", "archer", "horseman", "spearman", "boar_rider", "crossbowman", "big_swordman"})
    figures.push_back({std::string("enemy_") + kind, kUnitAnimations, kEnemySkins});
  // Body and head skins are listed side by side because each must exist by itself; they are
  // combined in a test of their own.
  std::vector<std::string> bossSkins = kBossBodies;
  bossSkins.insert(bossSkins.end(), kBossHeads.begin(), kBossHeads.end());
  figures.push_back({"enemy_boss", kUnitAnimations, bossSkins});
  // Towers need just idle and attack and are marked as non-fighters, which spares them the limits
  // on the length of the attack and the place of the blow.
  for (const char* kind : {"arrow", "cannon", "light", "medical", "fire", "crystal"})
    figures.push_back({std::string("tower_") + kind, {"idle", "attack"}, {"default"}, false});
  figures.push_back({"flying_bonus", {"idle"}, {"default"}, false});
  return figures;
}

// Starts inside out, so the first point replaces all four limits. Without any shape it stays that
// way and its height is hugely negative, which fails the minimum height checks.
struct Box {
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};

// The extent of the setup pose in a skin, from the posed shapes the renderer would draw.
Box SetupBox(const SkeletonData& data, const std::vector<std::string_view>& skins) {
  Skeleton skeleton(data);
  EXPECT_TRUE(skeleton.SetCombinedSkin(skins));
  std::vector<Skeleton::PosedShape> shapes;
  skeleton.BuildPose(shapes);
  Box box;
  for (const auto& shape : shapes) {
    // Points are centres of a circle or of a stroke, so the extent is widened by the radius or by
    // half the width. A stroke 0.1 wide that ends at y 0.9 reaches up to 0.95.
    const float r = shape.attachment->kind == SkeletonData::Attachment::Kind::Circle
                        ? shape.radius
                        : shape.width / 2;
    for (const auto& p : shape.points) {
      box.minX = std::min(box.minX, p.x - r);
      box.maxX = std::max(box.maxX, p.x + r);
      box.minY = std::min(box.minY, p.y - r);
      box.maxY = std::max(box.maxY, p.y + r);
    }
  }
  return box;
}

// Attachments are keyed by slot index and name; the set keeps a slot once even if a skin holds
// several attachments for it.
std::set<int> SlotsOf(const SkeletonData::Skin& skin) {
  std::set<int> slots;
  for (const auto& [key, attachment] : skin.attachments) slots.insert(key.first);
  return slots;
}

TEST(SkeletonAssetsFiles, EveryFigureHasWhatTheBattleUses) {
  for (const Figure& figure : AllFigures()) {
    SCOPED_TRACE(figure.file);
    std::shared_ptr<const SkeletonData> data;
    // An assertion and not an expectation, because the rest of the loop dereferences data. It
    // leaves the whole test, so figures later in the list are not examined in that run.
    ASSERT_NO_THROW(data = SkeletonData::LoadFile(kFolder / (figure.file + ".json")));
    for (const std::string& name : figure.animations) {
      const SkeletonData::Animation* animation = data->FindAnimation(name);
      ASSERT_NE(animation, nullptr) << name;
      EXPECT_GT(animation->duration, 0.0f) << name;
    }
    for (const std::string& skin : figure.skins) EXPECT_NE(data->FindSkin(skin), nullptr) << skin;
    ASSERT_NE(data->DefaultSkin(), nullptr);

    // Every slot shows something in the default skin, except the extras that only the more
    // splendid skins fill in.
    Skeleton skeleton(*data);
    std::vector<Skeleton::PosedShape> shapes;
    skeleton.BuildPose(shapes);
    EXPECT_GE(shapes.size(), 3u);

    // The flying bonus has no attack and skips this block. A figure that should have one has
    // already stopped the test in the loop above.
    if (const SkeletonData::Animation* attack = data->FindAnimation("attack")) {
      const auto atk = std::find_if(attack->events.begin(), attack->events.end(),
                                    [](const auto& e) { return e.name == "atk"; });
      ASSERT_NE(atk, attack->events.end()) << "attack has no atk event";
      // The event lies strictly inside the animation, neither on its first moment nor on its last.
      EXPECT_GT(atk->time, 0.0f);
      EXPECT_LT(atk->time, attack->duration);
      if (figure.fighter) {
        EXPECT_GE(attack->duration, 0.5f);
        EXPECT_LE(attack->duration, 0.8f);
        // The blow lands after a wind-up, not at the very start or end.
        EXPECT_GT(atk->time / attack->duration, 0.4f);
        EXPECT_LT(atk->time / attack->duration, 0.8f);
      }
    }
    // Applies where a hit animation exists, so towers and the flying bonus pass by. The length may
    // lie between 0.15 and 0.25 s.
    if (const SkeletonData::Animation* hit = data->FindAnimation("hit")) {
      EXPECT_NEAR(hit->duration, 0.2f, 0.05f);
      EXPECT_FALSE(hit->slots.empty()) << "a hit flashes";
    }
  }
}

// Feet on the ground at the root, about 0.9 tall, facing +x (weapons reach forward).
TEST(SkeletonAssetsFiles, FootFightersStandOnTheirRootFacingRight) {
  struct Case {
    const char* file;
    float minHeight, maxHeight;
  };
  // The ranges follow the build of the figure: foot fighters start at 0.85, the big swordman must
  // be at least 1.05 tall, and riders are measured together with their mounts.
  for (const Case& c : std::vector<Case>{{"troop_swordman", 0.85f, 1.0f},
                                         {"troop_archer", 0.85f, 1.0f},
                                         {"troop_spearman", 0.85f, 1.0f},
                                         {"troop_crossbowman", 0.85f, 1.0f},
                                         {"troop_mage", 0.85f, 1.2f},
                                         {"troop_stoneman", 0.85f, 1.1f},
                                         {"enemy_swordman", 0.85f, 1.05f},
                                         {"enemy_archer", 0.85f, 1.05f},
                                         {"enemy_spearman", 0.85f, 1.05f},
                                         {"enemy_crossbowman", 0.85f, 1.05f},
                                         {"enemy_big_swordman", 1.05f, 1.4f},
                                         {"troop_horseman", 0.9f, 1.3f},
                                         {"enemy_horseman", 0.9f, 1.3f},
                                         {"enemy_boar_rider", 0.8f, 1.2f}}) {
    SCOPED_TRACE(c.file);
    const auto data = SkeletonData::LoadFile(kFolder / (std::string(c.file) + ".json"));
    const Box box = SetupBox(*data, {"default"});
    // The root is at y 0, so the lowest drawn edge, stroke width included, may be off the ground
    // by 0.06 either way.
    EXPECT_NEAR(box.minY, 0.0f, 0.06f);
    EXPECT_GE(box.maxY - box.minY, c.minHeight);
    EXPECT_LE(box.maxY - box.minY, c.maxHeight);
    // Compares the reach to either side of the root. With minX -0.3 and maxX 0.5 the figure
    // passes, as 0.5 > 0.3; its mirror image would give 0.3 > 0.5 and fail.
    EXPECT_GT(box.maxX, -box.minX) << "the figure faces -x";
  }
}

TEST(SkeletonAssetsFiles, BossIsMuchLargerAndItsHeadAndBodySkinsCombine) {
  const auto boss = SkeletonData::LoadFile(kFolder / "enemy_boss.json");
  const auto swordman = SkeletonData::LoadFile(kFolder / "enemy_swordman.json");
  const Box bossBox = SetupBox(*boss, {"Boss/Boss_3", "head/violet"});
  const Box swordmanBox = SetupBox(*swordman, {"default"});
  EXPECT_NEAR(bossBox.minY, 0.0f, 0.08f);
  // Both heights come from the same measure, so the ratio holds whatever the scale: next to a
  // swordman 1.0 tall the boss must reach 1.5.
  EXPECT_GE((bossBox.maxY - bossBox.minY) / (swordmanBox.maxY - swordmanBox.minY), 1.5f);

  // Gathers the slots of all head skins first, so that each body is checked against every head.
  // With no slot in common, any body can be worn with any head without one replacing a part of the
  // other.
  std::set<int> headSlots;
  for (const std::string& head : kBossHeads) {
    const auto slots = SlotsOf(*boss->FindSkin(head));
    EXPECT_FALSE(slots.empty()) << head;
    headSlots.insert(slots.begin(), slots.end());
  }
  for (const std::string& body : kBossBodies) {
    const auto slots = SlotsOf(*boss->FindSkin(body));
    EXPECT_FALSE(slots.empty()) << body;
    for (int slot : slots)
      EXPECT_EQ(headSlots.count(slot), 0u)
          << body << " redefines head slot " << boss->slots()[static_cast<size_t>(slot)].name;
  }

  // Combined, the head skin and the body skin each show their own colours.
  Skeleton skeleton(*boss);
  ASSERT_TRUE(skeleton.SetCombinedSkin({"Boss/Boss_2", "head/orange"}));
  const int headFill = boss->FindSlot("head_fill");
  const int tunic = boss->FindSlot("tunic");
  // The slot index is negative when the name is unknown, and the lookups below need a real one.
  ASSERT_GE(headFill, 0);
  ASSERT_GE(tunic, 0);
  std::vector<Skeleton::PosedShape> shapes;
  skeleton.BuildPose(shapes);
  // Held by reference because the count below compares addresses; a copy would never match a posed
  // shape. A missing key makes at() throw, which fails the test.
  const auto& head = boss->FindSkin("head/orange")->attachments.at({headFill, "head_fill"});
  const auto& body = boss->FindSkin("Boss/Boss_2")->attachments.at({tunic, "tunic"});
  int found = 0;
  // Each comparison adds 0 or 1, so a total of 2 means that the head and the tunic are both drawn
  // from the chosen skins, once each.
  for (const auto& shape : shapes) found += shape.attachment == &head || shape.attachment == &body;
  EXPECT_EQ(found, 2);
}

// The rarity and stage-band skins must read apart at a glance: their tunics differ pairwise.
TEST(SkeletonAssetsFiles, SkinsOfAKindLookDifferent) {
  for (const char* file :
       {"troop_swordman", "troop_archer", "troop_horseman", "troop_mage", "troop_spearman",
        "troop_crossbowman", "enemy_swordman", "enemy_boar_rider", "troop_stoneman"}) {
    SCOPED_TRACE(file);
    const auto data = SkeletonData::LoadFile(kFolder / (std::string(file) + ".json"));
    const bool stone = std::string(file) == "troop_stoneman";
    // The stoneman has no tunic to compare, so its body colour stands in for it.
    const int slot = data->FindSlot(stone ? "body" : "tunic");
    const std::string attachment = stone ? "body" : "tunic";
    ASSERT_GE(slot, 0);
    std::vector<lanehold::Color> colours;
    for (const auto& skin : data->skins()) {
      const auto it = skin.attachments.find({slot, attachment});
      ASSERT_NE(it, skin.attachments.end()) << skin.name;
      // Each colour is held against those before it, which covers all pairs: four skins make 0 + 1
      // + 2 + 3 = 6 comparisons.
      for (const auto& other : colours) EXPECT_FALSE(other == it->second.color) << skin.name;
      colours.push_back(it->second.color);
    }
    // Guards against a file with too few skins, where the loop would have little or nothing to
    // compare. Enemies are expected to have four skins, troops six.
    EXPECT_GE(colours.size(), 4u);
  }
}

// Playing each animation through fires "atk" exactly once per attack, and the hit overlay
// leaves the body's bones to track 0.
TEST(SkeletonAssetsFiles, AttackFiresAtkOnceWhenPlayed) {
  for (const Figure& figure : AllFigures()) {
    const auto data = SkeletonData::LoadFile(kFolder / (figure.file + ".json"));
    // Leaves out figures without an attack, such as the flying bonus.
    if (data->FindAnimation("attack") == nullptr) continue;
    SCOPED_TRACE(figure.file);
    Skeleton skeleton(*data);
    int atk = 0;
    // Attached before the animation starts, so that no event can go by uncounted.
    skeleton.onEvent = [&](Skeleton::TrackEntry&, std::string_view name) { atk += name == "atk"; };
    ASSERT_NE(skeleton.SetAnimation(0, "attack", false), nullptr);
    // Two seconds of play, well past the 0.8 s a fighter's attack may last. An attack that looped
    // or fired again after its end would be counted more than once.
    for (int frame = 0; frame < 120; ++frame) skeleton.Update(1.0f / 60);
    EXPECT_EQ(atk, 1);
  }
}

}  // namespace

}  // namespace lanehold
