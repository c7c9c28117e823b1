/*
 * Runs the notification timer against a fake poster and a clock moved by hand, then the libnotify
 * service with no session bus. Posts and closes arrive through the poster in a shared Desktop,
 * where the test waits for them under its mutex. Because the clock is an atomic the test advances,
 * hours pass without real waiting.
 */
#include "platform/desktop/desktop_notifications.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/desktop/libnotify_notifications.hpp"

namespace lanehold {

namespace {

constexpr int64_t kSecond = 10'000'000;

// Remembers what the timer posted and closed; the test thread waits for it.
struct Desktop {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> posted;
  std::vector<int> importances;
  int closes = 0;

  // Waits (at most a generous while) until `done` holds.
  template <class Done>
  bool WaitFor(Done done) {
    // The predicate is checked under the lock before sleeping, so a post made before the wait
    // began is not missed. After ten seconds the result is false and the caller's assertion fails
    // instead of hanging.
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return done(); });
  }
};

class FakePoster final : public NotificationPoster {
 public:
  explicit FakePoster(Desktop& desktop) : desktop_(desktop) {}
  void Post(const LocalNotification& n, int importance) override {
    const std::lock_guard lock(desktop_.mutex);
    desktop_.posted.push_back(n.intentData);
    desktop_.importances.push_back(importance);
    desktop_.changed.notify_all();
  }
  void CloseAll() override {
    const std::lock_guard lock(desktop_.mutex);
    ++desktop_.closes;
    desktop_.changed.notify_all();
  }

 private:
  Desktop& desktop_;
};

LocalNotification At(const std::string& id, int64_t fireTime) {
  LocalNotification n;
  n.channelId = "channel_id_0";
  n.title = "title";
  // The id travels in intentData, the one text FakePoster records, so posts can be told apart.
  n.intentData = id;
  n.fireTime = fireTime;
  return n;
}

TEST(DesktopNotifications, EachFiresAtItsTimeAndCancelAllDropsThePendingAndClosesTheShown) {
  // Desktop and clock are declared before the service and so destroyed after it, since the poster
  // and the clock function hold references to them.
  Desktop desktop;
  std::atomic<int64_t> now{1000 * kSecond};
  DesktopNotifications service(
      std::make_unique<FakePoster>(desktop), [&] { return now.load(); }, 5);
  EXPECT_TRUE(service.IsPermissionGranted());
  service.RegisterChannel({"channel_id_0", "Notification Channel", "Reminder notifications", 4});
  service.Schedule(At("later", now + 3600 * kSecond));
  service.Schedule(At("soon", now + 60 * kSecond));
  service.Schedule(At("past", now - kSecond));

  // A time already past posts at once; the others wait for the clock.
  ASSERT_TRUE(desktop.WaitFor([&] { return desktop.posted.size() == 1; }));
  EXPECT_EQ(desktop.posted[0], "past");
  EXPECT_EQ(desktop.importances[0], 4) << "its channel's importance";
  EXPECT_EQ(service.PendingCount(), 2u);

  // 61 seconds passes "soon" (due at 60) but not "later" (due at 3600).
  now += 61 * kSecond;
  ASSERT_TRUE(desktop.WaitFor([&] { return desktop.posted.size() == 2; }));
  EXPECT_EQ(desktop.posted[1], "soon");
  EXPECT_EQ(service.PendingCount(), 1u);

  service.CancelAll();
  EXPECT_EQ(service.PendingCount(), 0u);
  ASSERT_TRUE(desktop.WaitFor([&] { return desktop.closes == 1; }));
  // The clock now stands 7261 seconds after the start, well past the 3600 of "later", so had it
  // survived CancelAll it would be due before "after".
  now += 7200 * kSecond;
  service.Schedule(At("after", now + 7200 * kSecond));
  // "later" was cancelled: a notification scheduled after it proves the timer looked again.
  now += 7201 * kSecond;
  ASSERT_TRUE(desktop.WaitFor([&] { return desktop.posted.size() == 3; }));
  EXPECT_EQ(desktop.posted[2], "after");
}

TEST(LibnotifyNotifications, WithoutASessionBusEveryCallIsSilent) {
  // The lookup finds nothing whatever the machine's real session is, so the result is the same
  // with or without a desktop.
  const auto service =
      MakeLibnotifyNotifications("lanehold-test", [](const char*) { return std::string(); });
  ASSERT_NE(service, nullptr);
  EXPECT_FALSE(service->IsPermissionGranted());
  service->RequestPermission();
  EXPECT_FALSE(service->IsPermissionGranted());
  service->RegisterChannel({"channel_id_0", "Notification Channel", "Reminder notifications", 3});
  service->Schedule(At("id1", 0));
  service->CancelAll();
  EXPECT_EQ(service->LaunchIntentData(), "");
}

}  // namespace

}  // namespace lanehold
