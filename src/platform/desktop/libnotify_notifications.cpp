#include "platform/desktop/libnotify_notifications.hpp"

#include <libnotify/notify.h>

#include <utility>
#include <vector>

#include "platform/desktop/desktop_notifications.hpp"
#include "platform/system/system_device_clock.hpp"
#include "util/log.hpp"

namespace lanehold {

namespace {

NotifyUrgency UrgencyOf(int importance) {
  if (importance <= 2) return NOTIFY_URGENCY_LOW;
  if (importance >= 5) return NOTIFY_URGENCY_CRITICAL;
  return NOTIFY_URGENCY_NORMAL;
}

// Asks the bus for the notification server (starting it if the bus knows how).
bool HasServer() {
  char* name = nullptr;
  char* vendor = nullptr;
  char* version = nullptr;
  char* specVersion = nullptr;
  const bool found = notify_get_server_info(&name, &vendor, &version, &specVersion) != FALSE;
  g_free(name);
  g_free(vendor);
  g_free(version);
  g_free(specVersion);
  return found;
}

// Owns libnotify from notify_init to notify_uninit and the notifications it has shown.
class LibnotifyPoster final : public NotificationPoster {
 public:
  ~LibnotifyPoster() override {
    Release();
    notify_uninit();
  }

  void Post(const LocalNotification& notification, int importance) override {
    // The icon names are the game's own, which the desktop's icon theme may not know; the
    // server then shows its default icon.
    NotifyNotification* shown = notify_notification_new(
        notification.title.c_str(), notification.text.c_str(), notification.largeIcon.c_str());
    notify_notification_set_urgency(shown, UrgencyOf(importance));
    GError* error = nullptr;
    if (notify_notification_show(shown, &error) == FALSE) {
      log::Warning(std::string("desktop notification not shown: ") +
                   (error != nullptr ? error->message : "no reason given"));
      if (error != nullptr) g_error_free(error);
      g_object_unref(shown);
      return;
    }
    shown_.push_back(shown);
  }

  void CloseAll() override {
    for (NotifyNotification* shown : shown_) {
      // One the player or the server has closed already fails harmlessly.
      GError* error = nullptr;
      notify_notification_close(shown, &error);
      if (error != nullptr) g_error_free(error);
    }
    Release();
  }

 private:
  void Release() {
    for (NotifyNotification* shown : shown_) g_object_unref(shown);
    shown_.clear();
  }

  std::vector<NotifyNotification*> shown_;
};

}  // namespace

std::unique_ptr<NotificationService> MakeLibnotifyNotifications(const std::string& appName,
                                                                const EnvLookup& env) {
  std::unique_ptr<NotificationPoster> poster;
  if (env("DBUS_SESSION_BUS_ADDRESS").empty()) {
    log::Info("desktop notifications off: no session bus");
  } else if (notify_init(appName.c_str()) == FALSE) {
    log::Info("desktop notifications off: libnotify did not start");
  } else if (!HasServer()) {
    notify_uninit();
    log::Info("desktop notifications off: no notification server on the session bus");
  } else {
    poster = std::make_unique<LibnotifyPoster>();
  }
  auto clock = std::make_shared<SystemDeviceClock>();
  return std::make_unique<DesktopNotifications>(std::move(poster),
                                                [clock] { return clock->LocalNowTicks(); });
}

}  // namespace lanehold
