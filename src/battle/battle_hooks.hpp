#pragma once

#include <functional>

#include "platform/vector.hpp"
#include "state/sound_ids.hpp"

namespace lanehold {

// Where the battle reaches what lies above it (sounds, the flying pickups of the interface).
// The Game plugs these in; tests install their own. An empty hook does nothing, so a battle
// also runs without sound or interface.
class BattleHooks {
 public:
  static inline BattleHooks* ins = nullptr;

  // The game is started and not paused (units fight only then); unset counts as active.
  std::function<bool()> isGameActive;
  std::function<void(SoundId sound, float volume)> playSound;
  // Flying gold or gem icons from a battlefield position to the top bar; the purse is
  // credited as they arrive.
  std::function<void(double quantity, Vector3 from)> createGoldsOnScreen;
  std::function<void(double quantity, Vector3 from)> createGemsOnScreen;

  static bool IsGameActive() { return !ins || !ins->isGameActive || ins->isGameActive(); }
  static void PlaySound(SoundId sound, float volume) {
    if (ins && ins->playSound) ins->playSound(sound, volume);
  }
  static void CreateGoldsOnScreen(double quantity, Vector3 from) {
    if (ins && ins->createGoldsOnScreen) ins->createGoldsOnScreen(quantity, from);
  }
  static void CreateGemsOnScreen(double quantity, Vector3 from) {
    if (ins && ins->createGemsOnScreen) ins->createGemsOnScreen(quantity, from);
  }
};

}  // namespace lanehold
