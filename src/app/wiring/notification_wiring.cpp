// The local notifications: the channel at every start, the reminders (a research done, the
// free summons refilled, the next daily gift, the store's free and daily gems) scheduled when the
// app leaves and cancelled when it comes back, the permission asked once a research (the game's
// first long timer) has started and requested when the player allows it.
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "app/popups/p_confirm_ctr.hpp"
#include "app/shell/game.hpp"
#include "app/shell/localization_ctr.hpp"
#include "app/shell/m_ctr.hpp"
#include "app/shell/noti_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/progression_events.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

// The intent data of the research reminder.
constexpr const char* kResearchReminderId = "lab_research";

// The end of every running research later than now, in game-clock ticks.
std::vector<int64_t> ResearchEnds() {
  std::vector<int64_t> ends;
  if (!DTCtr::ins || !FScript::ins) return ends;
  const int64_t now = FScript::GetCurrentTime();
  for (const auto& slot : DTCtr::GD().LabPage.SlotManager.TotalSlot) {
    if (slot && slot->IdCard != -1 && slot->Time.timeTick > now) {
      ends.push_back(slot->Time.timeTick);
    }
  }
  return ends;
}

// The first research to finish.
std::optional<NotiReminder> ResearchReminder() {
  const std::vector<int64_t> ends = ResearchEnds();
  if (ends.empty()) return std::nullopt;
  return NotiReminder{kResearchReminderId, LocalizationCtr::GetText("NOTI_RESEARCH_TITLE"),
                      LocalizationCtr::GetText("NOTI_RESEARCH_TEXT"),
                      *std::min_element(ends.begin(), ends.end())};
}

// The intent data of the free summon reminder.
constexpr const char* kFreeSummonReminderId = "free_summon";

// When the free summons are all back, while some are missing.
std::optional<NotiReminder> FreeSummonReminder() {
  if (!DTCtr::ins || !FScript::ins) return std::nullopt;
  const auto& time = DTCtr::GD().ArmyPage.ArmyTroopsManager.SummonManager.Time;
  if (time.CheckIsFullTimes() || time.timeTick <= FScript::GetCurrentTime()) return std::nullopt;
  return NotiReminder{kFreeSummonReminderId, LocalizationCtr::GetText("NOTI_SUMMON_TITLE"),
                      LocalizationCtr::GetText("NOTI_SUMMON_TEXT"), time.timeTick};
}

// The intent data of the daily gift reminder.
constexpr const char* kDailyGiftReminderId = "daily_gift";

// When the next daily gift can be claimed, while the gift is open and today's is taken.
std::optional<NotiReminder> DailyGiftReminder() {
  if (!DTCtr::ins || !FScript::ins) return std::nullopt;
  const auto& gift = DTCtr::GD().Common.DailyGiftManager;
  if (!gift.IsUnlock || gift.CheckIsCanClaim()) return std::nullopt;
  return NotiReminder{kDailyGiftReminderId, LocalizationCtr::GetText("NOTI_GIFT_TITLE"),
                      LocalizationCtr::GetText("NOTI_GIFT_TEXT"), gift.GetTimeNextClaim()};
}

// The intent data of the store's two reminders.
constexpr const char* kFreeGemReminderId = "free_gems";
constexpr const char* kDailyGemReminderId = "daily_gems";

// When the free gems' cool-down ends, while the Store page is open and the cool-down runs.
std::optional<NotiReminder> FreeGemReminder() {
  if (!DTCtr::ins || !FScript::ins) return std::nullopt;
  const auto& store = DTCtr::GD().StorePage;
  if (!store.IsUnlock || store.FreeGem.GetIsCanClaim()) return std::nullopt;
  return NotiReminder{kFreeGemReminderId, LocalizationCtr::GetText("NOTI_FREEGEM_TITLE"),
                      LocalizationCtr::GetText("NOTI_FREEGEM_TEXT"), store.FreeGem.Time.timeTick};
}

// When the owned daily gem pack's day ends, while today's gems are taken.
std::optional<NotiReminder> DailyGemReminder() {
  if (!DTCtr::ins || !FScript::ins) return std::nullopt;
  const auto& daily = DTCtr::GD().StorePage.DailyGemPack;
  if (!daily.IsUnlock || daily.GetIsCanClaim()) return std::nullopt;
  return NotiReminder{kDailyGemReminderId, LocalizationCtr::GetText("NOTI_DAILYGEM_TITLE"),
                      LocalizationCtr::GetText("NOTI_DAILYGEM_TEXT"), daily.Time.timeTick};
}

}  // namespace

void Game::WireNotifications() {
  wiring_.push_back(gctr_->uiStarting.Subscribe([] { NotiCtr::Ini(); }));
  wiring_.push_back(mctr_->scheduleNotifications.Subscribe([] { NotiCtr::PushNotiAlls(); }));
  wiring_.push_back(mctr_->resetNotifications.Subscribe([] { NotiCtr::ResetNoti(); }));
  wiring_.push_back(popups_->confirm().notificationPermissionRequested.Subscribe(
      [] { NotiCtr::GetPermission(); }));
  wiring_.push_back(notiCtr_->RegisterReminder(ResearchReminder));
  wiring_.push_back(notiCtr_->RegisterReminder(FreeSummonReminder));
  wiring_.push_back(notiCtr_->RegisterReminder(DailyGiftReminder));
  // The store's reminders.
  wiring_.push_back(notiCtr_->RegisterReminder(FreeGemReminder));
  wiring_.push_back(notiCtr_->RegisterReminder(DailyGemReminder));

  // A research just started is the first timer worth a reminder: then, once per run while
  // the permission is off, the player is asked. Researches running at the start do not
  // count.
  struct Ask {
    size_t running = 0;
    bool asked = false;
  };
  auto ask = std::make_shared<Ask>();
  wiring_.push_back(gctr_->uiStarting.Subscribe([ask] { ask->running = ResearchEnds().size(); }));
  wiring_.push_back(progressionEvents_.refresh.Subscribe([ask](UiRefresh what, int) {
    if (what != UiRefresh::LabPage || ask->asked) return;
    const size_t running = ResearchEnds().size();
    const bool started = running > ask->running;
    ask->running = running;
    if (!started || DTCtr::GD().System.IsUnlockNoti || !PConfirmCtr::ins) return;
    ask->asked = true;
    PConfirmCtr::Show(true, 0);
  }));
}

}  // namespace lanehold
