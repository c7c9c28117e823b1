/*
 * Plays a unit's animations on two skeleton tracks and passes the attack's event and end on to the
 * derived class. The name on track 0 decides whether a request starts anything and, on completion,
 * who hears of it. The callbacks capture this, so the figure must live as long as the skeleton can
 * still call them.
 */
#include "battle/units/unit_figure.hpp"

#include "battle/main_games_ctr.hpp"

namespace lanehold {

UnitFigure::UnitFigure(lanehold::Skeleton& skeleton, lanehold::Node& skgNode)
    : _skeleton(&skeleton),
      _scaleSkg(skgNode.localScale),
      _vlX(skgNode.localScale.x),
      skgNode_(&skgNode) {}

std::string_view UnitFigure::GetCurrentAnim0() const {
  const auto* entry = static_cast<const lanehold::Skeleton*>(_skeleton)->GetCurrent(0);
  if (!entry || !entry->animation) return {};
  return entry->Name();
}

void UnitFigure::SetAnim(std::string_view name, float speed) {
  // Set before the name check, so a new speed reaches a loop that is already playing. SetAnim2
  // returns first and leaves the speed alone.
  _skeleton->timeScale = speed;
  if (GetCurrentAnim0() != name) _skeleton->SetAnimation(0, name, true);
}

void UnitFigure::SetAnim2(std::string_view name, float speed) {
  if (GetCurrentAnim0() == name) return;
  _skeleton->timeScale = speed;
  if (auto* entry = _skeleton->SetAnimation(0, name, false))
    entry->Complete = [this](lanehold::Skeleton::TrackEntry&) { ActionWhenFinishAnim(); };
}

void UnitFigure::ActionWhenFinishAnim() {
  if (GetCurrentAnim0() == "attack") {
    OnAttackFinished();
  } else if (auto* entry = _skeleton->GetCurrent(0)) {
    entry->Complete = nullptr;
  }
}

void UnitFigure::FxHit() {
  // Clearing first drops a flash still running, so quick hits each start a fresh one.
  _skeleton->ClearTrack(1);
  if (auto* entry = _skeleton->SetAnimation(1, "hit", false))
    entry->Complete = [this](lanehold::Skeleton::TrackEntry&) { EndHit(); };
}

void UnitFigure::EndHit() {
  _skeleton->ClearTrack(1);
}

void UnitFigure::SetColor(int idColor) {
  if (idColor < 0 || !MainGamesCtr::ins) {
    _skeleton->color = {1, 1, 1, 1};
    return;
  }
  // An index past the end keeps the present tint: with four colours, 3 is the last that changes
  // anything.
  const auto& colors = MainGamesCtr::GetCommonAssets().cl;
  if (idColor < static_cast<int>(colors.size()))
    _skeleton->color = colors[static_cast<size_t>(idColor)];
}

void UnitFigure::SetFaceDirect(bool isRight) {
  // The sign is applied to the width saved at construction, not to the current one, so repeated
  // calls with the same side do not flip the figure back.
  skgNode_->localScale = {isRight ? _vlX : -_vlX, skgNode_->localScale.y};
  _scaleSkg = skgNode_->localScale;
}

void UnitFigure::SubscribeEvents() {
  _skeleton->onEvent = [this](lanehold::Skeleton::TrackEntry& entry, std::string_view name) {
    HandleEvent(entry, name);
  };
}

void UnitFigure::HandleEvent(lanehold::Skeleton::TrackEntry& entry, std::string_view eventName) {
  // The track check keeps an event of the hit flash from counting as an attack.
  if (entry.trackIndex == 0 && eventName == "atk") OnAtk();
}

}  // namespace lanehold
