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

} // namespace mirelon::guidance
