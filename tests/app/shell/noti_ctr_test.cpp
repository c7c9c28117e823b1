/*
 * Checks which local notifications a booted game hands to the system, when it withdraws them and
 * how it asks for permission. The fixture boots a headless Game whose notification service records
 * its calls, and the tests play focus events against it. Leaving the foreground clears what is
 * scheduled and then asks the registered reminder sources; returning cancels again, looks at the
 * launch notification and signals the reset that Return waits for. All of this needs the saved
 * unlock flag, which Permit sets directly and the permission tests try to earn. Sources give times
 * on the game clock while the service gets device time, so expected times go through DeviceTime.
 */
#include "app/shell/noti_ctr.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/popups/p_confirm_ctr.hpp"
#include "app/shell/game.hpp"
#include "app/shell/noti_manager_android.hpp"
#include "common/temp_dir.hpp"
#include "common/test_game_setup.hpp"
#include "platform/headless/recording_notifications.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/save_record.hpp"
#include "state/build_settings.hpp"
#include "state/save_codec.hpp"
#include "state/save_file_store.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

// A booted headless game keeping its files in a folder, with the notifications recorded.
class NotificationFiles : public ::testing::Test {
 protected:
  NotificationFiles() {
    GameSetup setup = test::TestGameSetup();
    setup.dataDir = dir.path();
    game = std::make_unique<Game>(setup);
    // Loading ends after a varying number of frames, so it is polled, with a limit that keeps a
    // stuck boot from hanging the test. The check below is an EXPECT because gtest's ASSERT macros
    // can't be used in a constructor.
    for (int i = 0; i < 1000 && !game->lctr().IsDone(); ++i) Frames(1);
    EXPECT_TRUE(game->lctr().IsDone());
    Frames(30);
    // Subscribed only after the boot, so resets raised while loading are not counted as returns.
    resets = game->mctr().resetNotifications.Subscribe([this] { ++returns; });
  }

  // Frames of 1/60 s, each after the backend has answered.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      game->playfab()->Client().WaitIdle();
      game->driver()->Step(1);
    }
  }
  // Out of the foreground and back, until the return has reset the notifications.
  void Leave() { game->appEvents().DeliverFocus(false); }
  // The reset may come some frames after the focus event, so up to 120 frames, two seconds, are
  // allowed. The count is read first in case it comes within the event itself. A failed ASSERT
  // leaves only this function, not the calling test.
  void Return() {
    const int before = returns;
    game->appEvents().DeliverFocus(true);
    for (int i = 0; i < 120 && returns == before; ++i) Frames(1);
    ASSERT_EQ(returns, before + 1) << "the return completed";
    Frames(10);
  }
  // Sets the saved flag and the system's grant together, without the popup or a request. Either
  // may be needed before something is sent.
  void Permit() {
    DTCtr::GD().System.IsUnlockNoti = true;
    rec().granted = true;
  }
  // Starts a research in the first lab slot; its end in game-clock ticks.
  int64_t StartResearch() {
    // The last test starts a second research on these same funds.
    DTCtr::GD().Gem.SetGem(5000);
    DTCtr::GD().Gold.SetGold(1e6);
    auto& lab = DTCtr::GD().LabPage;
    lab.CheckSetUnlock(true);
    // The card goes into a free slot, which is slot 0 in a fresh game; that is why the end is read
    // from there.
    lab.SlotManager.SetEqipACard(lab.CardManager.GetCard(CardLabType::ArcherDoubleShotChance));
    const int64_t end = lab.SlotManager.GetSlot(0)->Time.timeTick;
    EXPECT_GT(end, FScript::GetCurrentTime());
    return end;
  }
  // The game-clock time as the device's clock tells it.
  static int64_t DeviceTime(int64_t gameTime) {
    // Shifts by the present difference between the clocks: with the game at 10:00 and the device
    // at 12:00, a game time of 10:30 becomes 12:30.
    return gameTime - FScript::GetCurrentTime() + FScript::Clock().Device().LocalNowTicks();
  }
  RecordingNotifications& rec() { return *game->recordingNotifications(); }
  // Reads the flag back from the file and not from memory, so it proves that a save took place. A
  // missing file throws, which gtest reports as a failure.
  bool StoredUnlockNoti() {
    const auto bytes = ReadSaveFile(dir / "GD.jto");
    if (!bytes) throw std::runtime_error("GD.jto is missing");
    const SaveKey key =
        LoadBuildSettings(test::TestGameSetup().assetsDir / "config" / "settings.json")
            .GetSaveKey();
    return ParseGameDataRecord(DecodeSaveFile(*bytes, key)).System.IsUnlockNoti;
  }

  // Declared before the game, so the folder outlives it. The subscription at the end goes first,
  // while the game it listens to still exists.
  test::TempDir dir;
  std::unique_ptr<Game> game;
  int returns = 0;
  Subscription resets;
};

TEST_F(NotificationFiles, WithThePermissionOffNothingReachesTheService) {
  StartResearch();
  // With this and the running research there are two reminders to schedule, so a count of zero can
  // only come from the missing permission.
  const Subscription reminder = game->noti().RegisterReminder([] {
    return NotiReminder{"t", "T", "x", FScript::GetCurrentTime() + kTicksPerMinute};
  });
  // Starting the research opened the permission popup; this closes it without an answer.
  PConfirmCtr::Show(false, 0);
  // Drops the calls made during the boot. From here cancels count as well, not just scheduled
  // notifications.
  rec().calls = 0;
  for (int trip = 0; trip < 2; ++trip) {
    Leave();
    Frames(10);
    Return();
  }
  NotiCtr::Ini();
  NotiCtr::AutoGoTab();
  game->appEvents().DeliverQuit();
  EXPECT_EQ(rec().calls, 0);
}

TEST_F(NotificationFiles, AllowingAsksTheSystemAndAGrantIsSavedAtOnce) {
  rec().grantOnRequest = true;
  PConfirmCtr::Show(true, 0);
  game->driver()->RunRealSeconds(0.8);
  game->popups().confirm().BtRight();  // "Allow" in the popup's first layout.
  // The request goes out once the popup has closed; the answer is read 0.5 s of game time
  // later.
  for (int i = 0; i < 120 && rec().permissionRequests == 0; ++i) game->driver()->Step(1);
  ASSERT_EQ(rec().permissionRequests, 1);
  int frames = 0;
  for (; frames < 120 && !DTCtr::GD().System.IsUnlockNoti; ++frames) game->driver()->Step(1);
  // Half a second at 60 frames per second is 30 frames, with two to spare for the frame in which
  // the wait begins.
  EXPECT_NEAR(frames, 30, 2);
  ASSERT_TRUE(DTCtr::GD().System.IsUnlockNoti);
  EXPECT_TRUE(StoredUnlockNoti()) << "on disk in the same frame";
  ASSERT_EQ(rec().channels.size(), 1u);
  EXPECT_EQ(rec().channels[0].id, "channel_id_0");
  EXPECT_EQ(rec().channels[0].name, "Notification Channel");
  EXPECT_EQ(rec().channels[0].description, "Reminder notifications");
  EXPECT_EQ(rec().channels[0].importance, 3);
  EXPECT_EQ(rec().cancelAlls, 1);

  // Known now: no second request, and the channel comes back at the next start.
  NotiCtr::GetPermission();
  EXPECT_EQ(rec().permissionRequests, 1);
}

TEST_F(NotificationFiles, ARefusalLeavesTheFlagOffAndCanBeAskedAgain) {
  for (int attempt = 1; attempt <= 2; ++attempt) {
    NotiCtr::GetPermission();
    // One second outlasts the half-second wait for the answer, so the refusal has been read before
    // the flag is checked.
    game->driver()->RunRealSeconds(1);
    EXPECT_EQ(rec().permissionRequests, attempt);
    EXPECT_FALSE(DTCtr::GD().System.IsUnlockNoti);
  }
  EXPECT_FALSE(StoredUnlockNoti());
  // The channel is made only after a grant.
  EXPECT_TRUE(rec().channels.empty());
}

TEST_F(NotificationFiles, OnlyTimesLaterThanNowAreSent) {
  Permit();
  const int64_t now = FScript::GetCurrentTime();
  struct Case {
    const char* id;
    int64_t time;
    bool sent;
  };
  // The middle case fixes the boundary: a time equal to now is already too late.
  for (const Case& c : {Case{"past", now - kTicksPerSecond, false}, Case{"now", now, false},
                        Case{"future", now + kTicksPerSecond, true}}) {
    SCOPED_TRACE(c.id);
    rec().sent.clear();
    NotiManager_Android::ins->PushNoti("title", "text", c.id, c.time);
    ASSERT_EQ(rec().sent.size(), c.sent ? 1u : 0u);
    if (!c.sent) continue;
    const LocalNotification& n = rec().sent[0];
    EXPECT_EQ(n.channelId, "channel_id_0");
    EXPECT_EQ(n.smallIcon, "icon_0");
    EXPECT_EQ(n.largeIcon, "icon_1");
    EXPECT_EQ(n.intentData, c.id);
    EXPECT_EQ(n.fireTime, DeviceTime(c.time));
  }
}

TEST_F(NotificationFiles, RemindersAreScheduledOnLeavingAndCancelledOnReturn) {
  Permit();
  const int64_t researchEnd = StartResearch();
  const int64_t testTime = FScript::GetCurrentTime() + 10 * kTicksPerMinute;
  bool answers = true;
  const Subscription test = game->noti().RegisterReminder([&]() -> std::optional<NotiReminder> {
    if (!answers) return std::nullopt;
    return NotiReminder{"test", "Test title", "Test text", testTime};
  });

  // Cancels are compared with this count because earlier steps may have cancelled too.
  const int cancelsBefore = rec().cancelAlls;
  Leave();
  EXPECT_EQ(rec().cancelAlls, cancelsBefore + 1) << "cleared before scheduling";
  // The game's own lab source is asked before the one registered here, so the research comes
  // first.
  ASSERT_EQ(rec().scheduled.size(), 2u);
  EXPECT_EQ(rec().scheduled[0].intentData, "lab_research");
  EXPECT_EQ(rec().scheduled[0].title, "Research complete");
  EXPECT_EQ(rec().scheduled[1].intentData, "test");
  EXPECT_EQ(rec().scheduled[1].text, "Test text");
  const int64_t deviceResearchEnd = DeviceTime(researchEnd);
  const int64_t deviceTestTime = DeviceTime(testTime);
  EXPECT_EQ(rec().scheduled[0].fireTime, deviceResearchEnd);
  EXPECT_EQ(rec().scheduled[1].fireTime, deviceTestTime);

  Return();
  // Only a lower bound, since a return may cancel more than once.
  EXPECT_GT(rec().cancelAlls, cancelsBefore + 1);
  EXPECT_TRUE(rec().scheduled.empty());

  // A source that answers nothing, or has been unregistered, schedules nothing.
  answers = false;
  Leave();
  // The research alone is left; its source still answers.
  EXPECT_EQ(rec().scheduled.size(), 1u);
  Return();
  answers = true;
  Subscription gone = game->noti().RegisterReminder([] {
    return NotiReminder{"gone", "", "", FScript::GetCurrentTime() + kTicksPerMinute};
  });
  // Were this source still asked, the list below would have three entries.
  gone.Reset();
  Leave();
  ASSERT_EQ(rec().scheduled.size(), 2u);
  EXPECT_EQ(rec().scheduled[1].intentData, "test");
}

TEST_F(NotificationFiles, TheNextDailyGiftIsRemindedOnceTodaysIsTaken) {
  Permit();
  auto& gift = DTCtr::GD().Common.DailyGiftManager;
  // The daily gift reminders scheduled: their titles and fire times.
  using Reminder = std::pair<std::string, int64_t>;
  // Filters by id, so reminders from other sources can't disturb the comparison.
  const auto giftReminders = [this] {
    std::vector<Reminder> found;
    for (const auto& n : rec().scheduled) {
      if (n.intentData == "daily_gift") found.emplace_back(n.title, n.fireTime);
    }
    return found;
  };
  // Locked, or open with a gift waiting: nothing to remind of.
  ASSERT_FALSE(gift.IsUnlock);
  Leave();
  EXPECT_TRUE(giftReminders().empty());
  Return();
  gift.CheckSetUnlock(true);
  Leave();
  EXPECT_TRUE(giftReminders().empty());
  Return();

  gift.SetClaim();
  ASSERT_FALSE(gift.CheckIsCanClaim());
  // The start of the next day on the game clock: at any hour of day 100 this gives 101 times the
  // ticks of a day.
  const int64_t midnight = (DayNumber(FScript::GetCurrentTime()) + 1) * kTicksPerDay;
  Leave();
  EXPECT_EQ(giftReminders(), (std::vector<Reminder>{{"Daily gift ready", DeviceTime(midnight)}}));
  Return();
}

TEST_F(NotificationFiles, TheStoresRemindersFollowItsCountdowns) {
  Permit();
  auto& store = DTCtr::GD().StorePage;
  using Reminder = std::pair<std::string, int64_t>;
  // Keeps the scheduled order, so the comparison below also requires the free gems before the
  // daily ones.
  const auto storeReminders = [this] {
    std::vector<Reminder> found;
    for (const auto& n : rec().scheduled) {
      if (n.intentData == "free_gems" || n.intentData == "daily_gems") {
        found.emplace_back(n.title, n.fireTime);
      }
    }
    return found;
  };
  // The free gems' cool-down runs while the page is still closed: nothing to remind of.
  ASSERT_FALSE(store.IsUnlock);
  // Claiming starts the cool-down, so a countdown exists and only the closed page can hold the
  // reminder back.
  store.FreeGem.SetClaim();
  ASSERT_FALSE(store.FreeGem.GetIsCanClaim());
  Leave();
  EXPECT_TRUE(storeReminders().empty());
  Return();

  // Open, with the cool-down running and today's daily gems taken: both ends are reminded.
  store.CheckSetUnlock(true);
  // Granting the pack uses up today's claim, which gives the second countdown an end to remind of.
  store.GrantProduct(StoreProduct::DailyGemPack);
  ASSERT_FALSE(store.DailyGemPack.GetIsCanClaim());
  Leave();
  EXPECT_EQ(
      storeReminders(),
      (std::vector<Reminder>{{"Free gems ready", DeviceTime(store.FreeGem.Time.timeTick)},
                             {"Daily gems ready", DeviceTime(store.DailyGemPack.Time.timeTick)}}));
  Return();
}

TEST_F(NotificationFiles, TheLaunchNotificationIsHandledOncePerLaunch) {
  struct Case {
    const char* intent;
    bool handled;
  };
  for (const Case& c : {Case{"", false}, Case{"id2", false}, Case{"id1", true}}) {
    SCOPED_TRACE(c.intent);
    // True means that the launch notification is still to be handled. The flag is static and
    // outlives a game, so each round sets it anew.
    NotiManager_Android::_checkGoTab = true;
    Permit();
    rec().launchIntent = c.intent;
    Leave();
    Return();
    EXPECT_EQ(NotiManager_Android::_checkGoTab, !c.handled);
  }
  // Handled: later returns no longer ask.
  const int calls = rec().calls;
  NotiCtr::AutoGoTab();
  EXPECT_EQ(rec().calls, calls);
}

TEST_F(NotificationFiles, TheFirstResearchStartedAsksOncePerRun) {
  PConfirmCtr& confirm = game->popups().confirm();
  ASSERT_FALSE(confirm.IsOpen());
  StartResearch();
  // No frame has run since the start, so the popup is opened within the call that starts the
  // research.
  EXPECT_TRUE(confirm.IsOpen());
  EXPECT_EQ(PConfirmCtr::_swConfirm, 0);
  game->driver()->RunRealSeconds(0.8);
  confirm.BtLeft();  // Not now.
  game->driver()->RunRealSeconds(0.8);
  ASSERT_FALSE(confirm.IsOpen());

  auto& slots = DTCtr::GD().LabPage.SlotManager;
  // Slot 0 is busy, so the second card needs another open slot.
  slots.GetSlot(1)->SetUnlock(true);
  slots.SetEqipACard(DTCtr::GD().LabPage.CardManager.GetCard(CardLabType::MageRevivalTime));
  // An IdCard of -1 marks an empty slot. Without this check the closed popup could just mean that
  // no research had started.
  ASSERT_NE(slots.GetSlot(1)->IdCard, -1) << "a second research runs";
  EXPECT_FALSE(confirm.IsOpen()) << "asked once per run";
}

}  // namespace

}  // namespace lanehold
