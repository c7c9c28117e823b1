#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/color.hpp"
#include "engine/skeleton_data.hpp"
#include "engine/vector.hpp"
#include "progression/game_enums.hpp"

namespace lanehold {

// Shared battle and page assets: the camera, the unit tints, the projectile looks, the skin
// name tables and the troop figures the pages show. Sprites are named by the look they stand
// for; the renderer draws each name as a shape of its own.
class CommonAssets {
 public:
  // The battle camera's centre (x, y) and visible world height.
  lanehold::Vector2 cm;
  float cameraHeight = 10;
  // Unit tints; entry 0 is the tint of a slowed unit.
  std::vector<lanehold::Color> cl{{0.55f, 0.75f, 1.0f, 1.0f}};
  std::vector<lanehold::Color> clSlotArmyWall;
  lanehold::Vector2 szBar{97.2f, 31.18f};
  // From a unit's move speed to the playback speed of its walking animation.
  float _bonusAnimSpeedMove = 1.5f;

  // Projectile looks: arrows in flight and stuck in the ground, then the tower shots.
  std::array<std::string, 2> sprArrow{"arrow", "arrow_stuck"};
  std::array<std::string, 2> sprArrowTowerArrow{"tower_arrow", "tower_arrow_stuck"};
  std::string sprBulletTowerCannon = "cannon_ball";
  std::string sprArrowTowerLight = "light_bolt";
  std::string sprArrowTowerMedical = "medical_bolt";
  std::string sprArrowTowerFire = "fire_bolt";
  std::string sprArrowTowerCrystal = "crystal_bolt";

  // Text keys of the fifteen lab cards, in CardLabType order.
  std::vector<std::string> strIdNameCardLab;
  // Boss body skins by stage band.
  std::vector<std::string> strNameSkinBoss{"Boss/Boss_1", "Boss/Boss_2", "Boss/Boss_3",
                                           "Boss/Boss_4", "Boss/Boss_5"};
  // Skin names by key (each maps to itself).
  std::map<std::string, std::string, std::less<>> strNameSkinChar;
  // The figure of each troop kind, for the pages.
  std::array<const lanehold::SkeletonData*, 7> _sdaArmyTroops{};
  int _nCount = 0;

  CommonAssets();

  lanehold::Vector2 GetPosCam() const { return cm; }
};

}  // namespace lanehold
