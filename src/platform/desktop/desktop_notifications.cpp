/*
 * Public calls change the queue, the channels or a flag under mutex_, while the timer thread in
 * Run does all the posting and closing. Run handles one job per turn, a requested close before a
 * due notification, then sleeps until the next fire time or the end of the period. It drops the
 * lock around poster calls and looks at the shared state afresh afterwards.
 */
#include "platform/desktop/desktop_notifications.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

namespace lanehold {

namespace {

constexpr int64_t kTicksPerMillisecond = 10'000;

}  // namespace

DesktopNotifications::DesktopNotifications(std::unique_ptr<NotificationPoster> poster,
                                           std::function<int64_t()> localNow,
                                           int periodMilliseconds)
    : poster_(std::move(poster)),
      localNow_(std::move(localNow)),
      periodMilliseconds_(std::max(1, periodMilliseconds)) {
  if (poster_) timer_ = std::thread([this] { Run(); });
}

DesktopNotifications::~DesktopNotifications() {
  if (!timer_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  timer_.join();
}

void DesktopNotifications::RegisterChannel(const NotificationChannel& channel) {
  if (!poster_) return;
  const std::lock_guard lock(mutex_);
  // Registering an id again replaces the earlier channel. The timer needs no wake, since channels
  // are read only when a notification is posted.
  std::erase_if(channels_, [&](const NotificationChannel& c) { return c.id == channel.id; });
  channels_.push_back(channel);
}

void DesktopNotifications::CancelAll() {
  if (!poster_) return;
  {
    const std::lock_guard lock(mutex_);
    pending_.clear();
    // The closing is left to the timer, which keeps the poster on one thread. Run checks this flag
    // first, so a notification scheduled after this call is not posted before the old ones are
    // closed.
    closeShown_ = true;
  }
  wake_.notify_all();
}

void DesktopNotifications::Schedule(const LocalNotification& notification) {
  if (!poster_) return;
  {
    const std::lock_guard lock(mutex_);
    pending_.push_back(notification);
  }
  wake_.notify_all();
}

size_t DesktopNotifications::PendingCount() const {
  const std::lock_guard lock(mutex_);
  return pending_.size();
}

void DesktopNotifications::Run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    if (closeShown_) {
      closeShown_ = false;
      lock.unlock();
      poster_->CloseAll();
      lock.lock();
      continue;
    }
    const int64_t now = localNow_();
    const auto due = std::find_if(pending_.begin(), pending_.end(),
                                  [now](const LocalNotification& n) { return n.fireTime <= now; });
    if (due != pending_.end()) {
      // Taken out of the queue before the lock is released, because Schedule or CancelAll may
      // change the vector during the post.
      const LocalNotification notification = std::move(*due);
      pending_.erase(due);
      // Used when no registered channel has the notification's id.
      int importance = 3;
      for (const NotificationChannel& c : channels_) {
        if (c.id == notification.channelId) importance = c.importance;
      }
      // Posting may wait on the desktop's notification server: never under the lock.
      lock.unlock();
      poster_->Post(notification, importance);
      lock.lock();
      continue;
    }
    int64_t waitTicks = int64_t{periodMilliseconds_} * kTicksPerMillisecond;
    // The nearest fire time shortens the wait. Rounding up to whole milliseconds avoids waking
    // just too early: 15,000 ticks give 2 ms, not 1.
    for (const LocalNotification& n : pending_) waitTicks = std::min(waitTicks, n.fireTime - now);
    wake_.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(
                             1, (waitTicks + kTicksPerMillisecond - 1) / kTicksPerMillisecond)));
  }
}

}  // namespace lanehold
