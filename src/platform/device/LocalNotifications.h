#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::platform {

// The channel the app's notifications are shown on.
struct NotificationChannel {
    std::string Id;
    std::string Name;
    std::string Description;
    // 4: high.
    std::int32_t Importance = 4;
    bool CanBypassDoNotDisturb = false;
    bool ShowsBadge = false;
    bool EnableLights = false;
    bool EnableVibration = false;
    // 0: private.
    std::int32_t LockScreenVisibility = 0;
};

// One notification the phone shows at its fire time while the app is in the background.
struct LocalNotification {
    std::string Title;
    std::string Text;
    std::string SmallIcon;
    std::string LargeIcon;
    // Unix seconds, UTC.
    std::int64_t FireTime = 0;
    std::int32_t Number = 0;
    std::uint8_t Red = 0, Green = 0, Blue = 0, Alpha = 255;
};

// The phone's local-notification service: a run-time permission, one channel, scheduling, and
// cancelling everything.
class ILocalNotifications {
public:
    virtual ~ILocalNotifications() = default;
    virtual bool HasPermission(std::string_view permission) const = 0;
    // The answer comes later, if at all; a refusal makes the phone drop the notifications.
    virtual void RequestPermission(std::string_view permission) = 0;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual void Schedule(const LocalNotification& notification, std::string_view channelId) = 0;
    virtual void CancelAllDisplayed() = 0;
    virtual void CancelAllScheduled() = 0;
    virtual void CancelAll() = 0;
};

// The desktop's stand-in: it keeps what would be scheduled and logs it, so a run's log and the
// tests can see it, and grants every permission asked for.
class LocalNotificationSandbox final : public ILocalNotifications {
public:
    struct Scheduled {
        LocalNotification Notification;
        std::string ChannelId;
    };

    bool HasPermission(std::string_view permission) const override;
    void RequestPermission(std::string_view permission) override;
    void RegisterChannel(const NotificationChannel& channel) override;
    // A notification for a channel that was never registered is dropped with a warning, as the
    // phone would drop it.
    void Schedule(const LocalNotification& notification, std::string_view channelId) override;
    void CancelAllDisplayed() override {}
    // Both log how many scheduled ones they dropped, when there were any.
    void CancelAllScheduled() override;
    void CancelAll() override;

    const std::vector<Scheduled>& ScheduledNotifications() const { return _scheduled; }
    const std::vector<NotificationChannel>& Channels() const { return _channels; }
    const std::vector<std::string>& Requested() const { return _requested; }

private:
    std::vector<Scheduled> _scheduled;
    std::vector<NotificationChannel> _channels;
    std::vector<std::string> _requested;
};

} // namespace mirelon::platform
