#pragma once

#include "platform/core/Subscription.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildStamp.h"

#include <optional>
#include <string>
#include <vector>

namespace mirelon::social {

class GuildManager;

// The guild chat's caches and calls. The newest and the pinned list are each marked outdated by a
// later stamp of the "guild_news" block; the window asks for a list and gets the cache while it is
// current. The newest list's kept stamp is the time of the newest entry fetched, so a stamp the
// player's own send raises causes no second fetch while another member's later entry does.
class GuildNotificationManager : public IGuildNotificationManager {
public:
    static constexpr const char* PP_LAST_UPDATE = "notifications_last_update";
    static constexpr const char* PP_LAST_PINNED_UPDATE = "notifications_last_pinned_update";

    explicit GuildNotificationManager(GuildManager& manager);

    void Initialize(const GetGuildTemplatesResponse& templates) override;
    void DeInitialize() override;
    void OnGuildNewsReceived(const GetGuildNewsResponse& news) override;

    void FetchGuildNotifications(bool pinnedOnly, bool forceUpdate) override;
    void SendUserNotification(const std::string& message, GuildNotificationType messageType) override;
    void ShowWindow() override;
    void PinNotification(const std::string& notificationId, bool pin) override;
    void DeleteNotification(const std::string& notificationId) override;
    std::vector<std::string> GetUnlockedStickers() const override;
    const std::optional<std::vector<VOGuildNotification>>& PinnedNotifications() const override {
        return _pinnedNotifications;
    }
    bool NotificationsOutdatedAfterLogin() const override {
        return _notificationsOutdated && _notificationsOutdatedAfterLogin;
    }

    bool NotificationsOutdated() const { return _notificationsOutdated; }
    // The newest entries, then the pinned ones not among them; none when neither was fetched.
    std::optional<std::vector<VOGuildNotification>> MergedList() const;

private:
    void OnFetched(const GetNotificationsForGuildResponse& response);
    void PublishFetched();
    void RefetchAfterChange();
    std::string GuildId() const;

    GuildManager& _manager;
    std::optional<std::vector<VOGuildNotification>> _newestNotifications;
    std::optional<std::vector<VOGuildNotification>> _pinnedNotifications;
    GuildStamp _lastUpdate;
    GuildStamp _lastPinnedUpdate;
    bool _notificationsOutdated = false;
    bool _notificationsPinnedOutdated = false;
    bool _notificationsOutdatedAfterLogin = false;
    std::vector<VOGuildStickerPackTemplate> _stickerTemplates;
    std::vector<platform::Subscription> _subscriptions;
};

} // namespace mirelon::social
