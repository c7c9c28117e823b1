/*
 * Opens a locked page once, when its stage threshold is passed or the call is forced, and leaves
 * the reaction to the derived page.
 */
#include "progression/page_origin.hpp"

#include "progression/config/unlock_conditions_0.hpp"
#include "progression/progression_events.hpp"

namespace lanehold {

namespace GroupPageDatas {

bool PageOrigin::UnlockConditions() const {
  const UnlockConditions_0* conditions = GetUnlockConditions();
  return conditions != nullptr && conditions->CheckToPassStage();
}

void PageOrigin::CheckSetUnlock(bool forceUlock) {
  if (IsUnlock) return;
  if (!UnlockConditions() && !forceUlock) return;
  IsUnlock = true;
  _isShowRedNoti = true;
  CallBackWhenUnclok();
  // IsUnlock must be true by now: the prestige page's override returns early while locked.
  CheckShowRedNoti(false);
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::BottomTabLocks);
}

}  // namespace GroupPageDatas

}  // namespace lanehold
