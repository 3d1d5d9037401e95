/*
 * Stands in for a phone's notification service by recording requests in memory and logging them. A
 * channel has to be registered before anything is scheduled on it, because Schedule looks the id
 * up and drops what names an unknown one. A permission counts as held once it has been requested,
 * and Schedule does not consult permissions.
 */
#include "platform/device/LocalNotifications.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace mirelon::platform {

bool LocalNotificationSandbox::HasPermission(std::string_view permission) const {
    return std::find(_requested.begin(), _requested.end(), permission) != _requested.end();
}

void LocalNotificationSandbox::RequestPermission(std::string_view permission) {
    if (!HasPermission(permission)) {
        _requested.emplace_back(permission);
    }
}

void LocalNotificationSandbox::RegisterChannel(const NotificationChannel& channel) {
    // Registering an id again overwrites the earlier entry in its place, so each id occurs once in
    // the list.
    const auto same = std::find_if(_channels.begin(), _channels.end(),
                                   [&](const NotificationChannel& known) { return known.Id == channel.Id; });
    if (same != _channels.end()) {
        *same = channel;
    } else {
        _channels.push_back(channel);
    }
}

void LocalNotificationSandbox::Schedule(const LocalNotification& notification, std::string_view channelId) {
    const bool known =
        std::any_of(_channels.begin(), _channels.end(),
                    [&](const NotificationChannel& channel) { return channel.Id == channelId; });
    if (!known) {
        EngineLog::Warning("[Device] no notification channel '" + std::string(channelId) + "': '" +
                           notification.Title + "' dropped");
        return;
    }
    _scheduled.push_back({notification, std::string(channelId)});
    // The number is the list's size after the push, so the first notification logs as 1, and
    // counting restarts at 1 after a cancel.
    EngineLog::Info("[Device] notification " + std::to_string(_scheduled.size()) + " scheduled on '" +
                    std::string(channelId) + "' for " + std::to_string(notification.FireTime) + " (badge " +
                    std::to_string(notification.Number) + ", icon " + notification.LargeIcon +
                    "): " + notification.Title + " / " + notification.Text);
}

void LocalNotificationSandbox::CancelAllScheduled() {
    if (!_scheduled.empty()) {
        EngineLog::Info("[Device] " + std::to_string(_scheduled.size()) +
                        " scheduled notification(s) cancelled");
    }
    _scheduled.clear();
}

void LocalNotificationSandbox::CancelAll() {
    // Nothing is ever displayed here, so cancelling the scheduled ones covers everything.
    CancelAllScheduled();
}

} // namespace mirelon::platform
