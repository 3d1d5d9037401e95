#pragma once

#include "features/buildings/money/IPushNotificationManager.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceManager.h"
#include "kernel/values/DateUtils.h"
#include "platform/core/Subscription.h"
#include "server/util/UtilService.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::kernel {
class IGameConstants;
class IMessageBus;
class ServiceCatalog;
} // namespace mirelon::kernel
namespace mirelon::platform {
class IKeyValueStore;
class ILocalNotifications;
} // namespace mirelon::platform
namespace mirelon::server {
class IEventManager;
class ISettingsManager;
class IStorePaymentManager;
class Settings;
class IUserManager;
} // namespace mirelon::server

namespace mirelon::ui {
class IPremiumAccountManager;
} // namespace mirelon::ui

namespace mirelon::features {
class IBreedingManager;
}
namespace mirelon::park {
class IInstanceManager;
}
namespace mirelon::tasks {
class ITaskManager;
}

namespace mirelon::guidance {

// One reminder of a scheduling pass.
struct VOPushNotification {
    enum class PushNotificationType : std::int32_t {
        LoginReminder = 0,
        ConfigReminder = 1,
        TaskExpiredReminder = 2,
        UpgradedReminder = 3,
        ConstructionReminder = 4,
        TicketOfficeReminder = 5,
        BreedingReminder = 6,
        PaymentItemReminder = 7,
        BoosterReminder = 8,
        EventCurrencyReminder = 9,
        PmaTaskReceivedReminder = 10,
        PmaExpiredReminder = 11,
        PmaDailyBonusReminder = 12,
        All = 13,
    };

    VOPushNotification(std::string title, std::string text, PushNotificationType type,
                       kernel::UtcTime fireTime, std::string icon)
        : Title(std::move(title)), Text(std::move(text)), Type(type), FireTime(fireTime),
          Icon(std::move(icon)) {}

    std::string Title;
    std::string Text;
    PushNotificationType Type;
    // Set when scheduled: the type's name, "_" and the position in the sorted list.
    std::string Identifier;
    kernel::UtcTime FireTime;
    std::string Icon;
    std::int32_t BadgeNumber = 0;
};

std::string_view PushNotificationTypeName(VOPushNotification::PushNotificationType type);

// The most reminders handed to the phone in one pass.
inline constexpr std::size_t MaxScheduledReminders = 450;

// Sorts the reminders by fire instant (equal instants keep their order), then sends those among
// the first 450 whose instant is not before now, each numbered by its position (identifier and
// badge); the past ones keep their position. Answers the sent ones.
std::vector<VOPushNotification> ScheduleReminders(std::vector<VOPushNotification> reminders,
                                                  kernel::UtcTime now, std::int32_t badgeOffset,
                                                  const std::function<void(const VOPushNotification&)>& send);

// The server templates' reminders at the player's level: a template above its "max_lvl" is left
// out; one with a "start_time" is built for that instant on every pass while it lies ahead, and
// once it has passed its "_watched" device setting is written and it is never built again; the
// others are built for device now + "hours_after_logout".
std::vector<VOPushNotification>
ConfigReminders(const std::vector<server::VOPushNotificationConfigTemplate>& templates,
                std::int32_t playerLevel, platform::IKeyValueStore& settings, kernel::UtcTime deviceNow,
                const std::function<std::string(const std::string&)>& localise);

// "pushnotification_" + id + "_watched".
std::string WatchedKey(const std::string& templateId);

// One reminder per distinct start among the starts after server now, at device now + the time
// left on the server's clock (offers and boosters).
std::vector<VOPushNotification> StartReminders(const std::vector<kernel::UtcTime>& starts,
                                               kernel::UtcTime serverNow, kernel::UtcTime deviceNow,
                                               VOPushNotification::PushNotificationType type,
                                               const std::string& title, const std::string& text,
                                               const std::string& icon);

// The daily bonus reminder's local instant: today at the hour, or a day later when that moment
// has passed or the bonus cannot be collected now.
kernel::LocalTime DailyBonusFireTime(kernel::LocalTime localNow, std::int32_t hour, bool collectableNow);

class PushNotificationManager : public kernel::InitializableService,
                                public features::IPushNotificationManager {
public:
    using Inject =
        kernel::Inject<kernel::IMessageBus, server::UtilService, kernel::Later<platform::ILocalNotifications>,
                       kernel::Later<platform::IKeyValueStore>, kernel::Later<kernel::DateUtils>,
                       kernel::Later<server::IUserManager>, kernel::Later<server::ISettingsManager>,
                       kernel::Later<tasks::ITaskManager>, kernel::Later<server::IEventManager>,
                       kernel::Later<park::IInstanceManager>, kernel::Later<features::IBreedingManager>,
                       kernel::Later<server::IStorePaymentManager>, kernel::Later<ui::IPremiumAccountManager>,
                       kernel::Later<kernel::IGameConstants>>;

    static constexpr const char* DailyBonusHourConstant = kernel::constkeys::DailyBonusNotificationLocalHour;

    static constexpr const char* ChannelId = "Mirelon";
    static constexpr const char* Permission = "android.permission.POST_NOTIFICATIONS";

    PushNotificationManager(kernel::IMessageBus& bus, server::UtilService& util,
                            kernel::Later<platform::ILocalNotifications> phone,
                            kernel::Later<platform::IKeyValueStore> settings,
                            kernel::Later<kernel::DateUtils> clock, kernel::Later<server::IUserManager> users,
                            kernel::Later<server::ISettingsManager> playerSettings = {},
                            kernel::Later<tasks::ITaskManager> tasks = {},
                            kernel::Later<server::IEventManager> events = {},
                            kernel::Later<park::IInstanceManager> parks = {},
                            kernel::Later<features::IBreedingManager> breeding = {},
                            kernel::Later<server::IStorePaymentManager> store = {},
                            kernel::Later<ui::IPremiumAccountManager> premiumAccount = {},
                            kernel::Later<kernel::IGameConstants> constants = {});
    ~PushNotificationManager() override;

    void SendNotificationAuth() override {}
    void ClearNotifications() override;
    // The pass run on every pause; answers what was handed to the phone.
    std::vector<VOPushNotification> ScheduleNotifications();

    // The booster starts, once the booster area's configuration has arrived.
    void BoosterStarts(std::vector<kernel::UtcTime> starts) { _boosterStarts = std::move(starts); }
    const std::vector<server::VOPushNotificationConfigTemplate>& Templates() const { return _templates; }

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    std::vector<VOPushNotification> BuildReminders() const;
    // The soonest event-currency drop of the own park's decorations before the first decoration
    // event's end.
    std::optional<VOPushNotification> EventCurrencyReminderNow(kernel::UtcTime deviceNow) const;
    // The upgrades, constructions and the ticket office of the park shown, by their switches.
    std::vector<VOPushNotification> FinishingReminders(const server::Settings& switches,
                                                       kernel::UtcTime deviceNow) const;
    std::vector<VOPushNotification> PremiumAccountRemindersNow(const server::Settings& switches,
                                                               kernel::UtcTime deviceNow) const;

    kernel::IMessageBus& _bus;
    server::UtilService& _util;
    kernel::Later<platform::ILocalNotifications> _phone;
    kernel::Later<platform::IKeyValueStore> _settings;
    kernel::Later<kernel::DateUtils> _clock;
    kernel::Later<server::IUserManager> _users;
    kernel::Later<server::ISettingsManager> _playerSettings;
    kernel::Later<tasks::ITaskManager> _tasks;
    kernel::Later<server::IEventManager> _events;
    kernel::Later<park::IInstanceManager> _parks;
    kernel::Later<features::IBreedingManager> _breeding;
    kernel::Later<server::IStorePaymentManager> _store;
    kernel::Later<ui::IPremiumAccountManager> _premiumAccount;
    kernel::Later<kernel::IGameConstants> _constants;
    std::vector<server::VOPushNotificationConfigTemplate> _templates;
    std::optional<std::vector<kernel::UtcTime>> _boosterStarts;
    std::vector<platform::Subscription> _calls;
    kernel::MessageSubscriptionToken _paused;
    kernel::MessageSubscriptionToken _resumed;
};

// Registers the manager under "IPushNotificationManager" and the desktop's notification sandbox.
void AddPushNotificationServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::guidance
