/*
 * Ends an orb's flight: damages a still active troop or enemy, plays the sound only if something
 * was hit, and returns the orb to its pool.
 */
#include "battle/projectiles/orb_commons_ctr.hpp"

#include "battle/battle_events.hpp"
#include "battle/units/army_troops_ctr.hpp"
#include "battle/units/enemies_ctr.hpp"

namespace lanehold {

Orb_CommonsCtr::Orb_CommonsCtr(lanehold::Engine& engine) : Projectile2Ctr(engine) {
  Ini();
}

void Orb_CommonsCtr::FinishTarget() {
  BattleUnit* target = _targetPos;
  if (target != nullptr && target->GetNode().activeInHierarchy()) {
    bool hit = false;
    if (target->CompareTag(BattleTags::kAllies)) {
      auto* troop = static_cast<ArmyTroopsCtr*>(target);
      // The target may have died while the orb was flying; it then takes no damage.
      if (troop->_life._root && troop->_life._root->CheckIsActive()) {
        troop->_life._root->SetHit(_dmg);
        hit = true;
      }
    } else if (target->CompareTag(BattleTags::kEnemie)) {
      auto* enemy = static_cast<EnemiesCtr*>(target);
      if (enemy->_life._root && enemy->_life._root->CheckIsActive()) {
        enemy->_life._root->SetHit(_dmg, nullptr);
        hit = true;
      }
    }
    if (hit) lanehold::BattleEvents::PlaySound(SoundId::hitTheSpell, 0.5f);
  }
  // With no target RunFlyCharse does nothing, so the orb cannot land twice before its next
  // SetLoad.
  _targetPos = nullptr;
  node().SetActive(false);
}

}  // namespace lanehold
