#pragma once

#include <memory>
#include <string>

#include "platform/environment.hpp"
#include "platform/notification_service.hpp"

namespace lanehold {

// The desktop's notifications through libnotify, timed by DesktopNotifications. Without a
// session bus (no DBUS_SESSION_BUS_ADDRESS), without a notification server on it, or when
// libnotify does not start, it logs one info line and answers a service that does nothing
// and never grants the permission, so the game runs on without notifications.
std::unique_ptr<NotificationService> MakeLibnotifyNotifications(const std::string& appName,
                                                                const EnvLookup& env = ProcessEnv);

}  // namespace lanehold
