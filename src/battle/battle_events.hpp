#pragma once

#include "engine/signal.hpp"
#include "engine/vector.hpp"
#include "progression/progression_events.hpp"
#include "progression/sound_ids.hpp"

namespace lanehold {

// What happens in the battle that the layers above react to: the sounds it makes, the
// rewards fallen enemies drop, and the flying bonus's tap and claim. The battle controller
// owns one and registers it as BattleEvents::ins; without one the battle runs silently and
// drops pay nothing.
class BattleEvents {
 public:
  static inline BattleEvents* ins = nullptr;

  // A sound effect at a volume from 0 to 1.
  Signal<SoundId, float> sound;
  // Gold or gems a fallen enemy dropped where it fell. They reach the purse when the pickups
  // that carry them land on their counter.
  Signal<Currency, double, Vector3> drop;
  // The flying bonus: tapped, with the reward it carries (the offer opens); its reward
  // claimed, flying from `from` (the camera's position) to the top bar.
  Signal<Currency, double> flyerTapped;
  Signal<Currency, double, Vector3> flyerClaimed;

  static void PlaySound(SoundId id, float volume) {
    if (ins) ins->sound.Emit(id, volume);
  }
  static void Drop(Currency currency, double quantity, Vector3 from) {
    if (ins) ins->drop.Emit(currency, quantity, from);
  }
};

}  // namespace lanehold
