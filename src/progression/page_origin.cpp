#include "state/page_origin.hpp"

#include "progression/progression_hooks.hpp"
#include "state/unlock_conditions_0.hpp"

namespace lanehold {
ProgressionHooks* ProgressionHooks::ins = nullptr;
}  // namespace lanehold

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
  CheckShowRedNoti(false);
  lanehold::ProgressionHooks::Refresh(lanehold::UiRefresh::BottomTabLocks);
}

}  // namespace GroupPageDatas
