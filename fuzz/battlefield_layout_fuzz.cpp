// A battlefield layout file: refused with a ConfigError, or taken with every promise the
// battle relies on when it indexes the layout without further tests.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/battlefield_layout.hpp"
#include "fuzz/fuzz_check.hpp"

namespace {

using namespace lanehold;

// Rejects NaN as well as both infinities, in either coordinate.
bool Finite(Vector2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

// An empty list passes, which is why the harness tests for missing spawn points and counts the
// slots separately.
bool AllWalkable(const BattlefieldLayout& layout, const std::vector<Vector2>& points) {
  for (const Vector2 p : points) {
    // Finiteness is tested first, so IsWalkable is not called with a NaN or infinite coordinate.
    if (!Finite(p) || !layout.IsWalkable(p)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BattlefieldLayout layout;
  try {
    layout = ParseBattlefieldLayout(fuzz::AsText(data, size), "battlefield.json");
  } catch (const ConfigError& e) {
    fuzz::Check(e.source() == "battlefield.json", "a layout error names another source",
                e.source());
    // A refusal that names the right source ends the run here. The checks below need a layout that
    // was taken.
    return 0;
  }
  fuzz::Check(!layout.spawnPoints.empty(), "a layout without a spawn point was taken");
  fuzz::Check(layout.AllSlots().size() >= 11, "a layout with fewer than 11 troop slots was taken");
  fuzz::Check(layout.wall.segments.size() >= 2, "a wall of fewer than 2 segments was taken");
  fuzz::Check(layout.flyingBonusRoute.size() >= 2,
              "a bonus route of fewer than 2 points was taken");
  fuzz::Check(layout.attackPoints.enemy.size() == 8 && layout.attackPoints.troop.size() == 8,
              "attack points other than eight of each were taken");
  for (const ArmyWallType type : AllValues<ArmyWallType>()) {
    // Wall is skipped because it is not looked up as a tower; its segments were counted above.
    // Every other listed kind must give a non-null tower.
    if (type == ArmyWallType::Wall) continue;
    fuzz::Check(layout.FindTower(type) != nullptr, "a layout lacking a tower kind was taken");
  }
  fuzz::Check(AllWalkable(layout, layout.spawnPoints), "a spawn point off the lane was taken");
  fuzz::Check(AllWalkable(layout, layout.AllSlots()), "a troop slot off the lane was taken");
  return 0;
}
