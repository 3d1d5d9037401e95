#pragma once

#include "guidance/notifications/PushNotificationManager.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::guidance {

// A localised text of a key with its tokens as name, value pairs.
using ReminderText =
    std::function<std::string(const std::string& key, const std::vector<std::string>& tokens)>;

// The rewards of a login reminder as one text: "a", "a and b", "a, b and c".
std::string RewardListText(const std::vector<std::string>& rewards, const std::string& andWord);

// A login-reward template as the reminders see it: its days away and its rewards' texts.
struct LoginReminderSource {
    std::int32_t DaysNotPlayed = 0;
    std::vector<std::string> Rewards;
};

// One reminder per template with a reward, at device now + its days away.
std::vector<VOPushNotification> LoginReminders(const std::vector<LoginReminderSource>& templates,
                                               kernel::UtcTime deviceNow, const ReminderText& localise);

// A started challenge or event task that expires, seen from the server's clock.
struct ExpiringTask {
    std::string Name;
    std::int64_t RemainingSeconds = 0;
};

// One reminder per task at device now + its remaining server seconds (a task already due gives a
// reminder in the past, which is not sent).
std::vector<VOPushNotification> TaskExpiredReminders(const std::vector<ExpiringTask>& tasks,
                                                     kernel::UtcTime deviceNow, const ReminderText& localise);

// A running breeding of a slot not in cool-down: its mother's species (none when she is gone) and
// its remaining server seconds.
struct RunningBreeding {
    std::optional<std::string> MotherTemplateId;
    std::int64_t RemainingSeconds = 0;
};

// One reminder per breeding with time left and a mother, 30 s after it ends, naming her species
// ("animal_name" = the localised template id + "_name").
std::vector<VOPushNotification> BreedingReminders(const std::vector<RunningBreeding>& breedings,
                                                  kernel::UtcTime deviceNow, const ReminderText& localise);

// At most one reminder for the event currency: the soonest drop among the decorations that comes
// before the event's end (both in remaining server seconds). None without such a drop.
std::optional<VOPushNotification> EventCurrencyReminder(std::int64_t eventRemainingSeconds,
                                                        const std::vector<std::int64_t>& dropRemainingSeconds,
                                                        kernel::UtcTime deviceNow,
                                                        const ReminderText& localise);

// A park object whose timer runs (an upgrade, a construction, a till filling): its template id,
// whose key + "_name" names it, and the seconds left on the server's clock.
struct FinishingObject {
    std::string TemplateId;
    std::int64_t RemainingSeconds = 0;
};

// One reminder per object with time left, when its upgrade is done ("building" = its name).
std::vector<VOPushNotification> UpgradeReminders(const std::vector<FinishingObject>& objects,
                                                 kernel::UtcTime deviceNow, const ReminderText& localise);

// One reminder per building with time left, when its construction is done.
std::vector<VOPushNotification> ConstructionReminders(const std::vector<FinishingObject>& buildings,
                                                      kernel::UtcTime deviceNow,
                                                      const ReminderText& localise);

// The ticket office's till full, 30 s after it fills; none while it will not fill.
std::optional<VOPushNotification>
TicketOfficeReminder(const FinishingObject& office, kernel::UtcTime deviceNow, const ReminderText& localise);

// The premium account as its reminders see it. The quest and expiry times are the server's values
// as they are.
struct PremiumAccountReminderSource {
    std::optional<kernel::UtcTime> NextQuestTime;
    std::optional<kernel::UtcTime> ExpireTime;
    bool Enabled = false;
    std::uint32_t Level = 0;
    bool DailyBonusCollectable = false;
};

// The player's switches of the three premium-account reminders.
struct PremiumAccountSwitches {
    bool TaskReceived = false;
    bool Expired = false;
    bool DailyBonus = false;
};

// A new quest (while its time lies ahead), the expiry, and the daily bonus at the local hour
// (today, or tomorrow when that has passed or the bonus cannot be collected now; only for an
// enabled account above level 0). localNow is deviceNow on the phone's wall clock.
std::vector<VOPushNotification> PremiumAccountReminders(const PremiumAccountReminderSource& account,
                                                        const PremiumAccountSwitches& switches,
                                                        kernel::UtcTime deviceNow, kernel::LocalTime localNow,
                                                        std::int32_t dailyBonusHour,
                                                        const ReminderText& localise);

} // namespace mirelon::guidance
