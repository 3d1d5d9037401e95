#include "guidance/notifications/GameReminders.h"

#include <chrono>

namespace mirelon::guidance {

namespace {

using Type = VOPushNotification::PushNotificationType;

} // namespace

std::string RewardListText(const std::vector<std::string>& rewards, const std::string& andWord) {
    if (rewards.empty()) {
        return {};
    }
    std::string text;
    for (std::size_t i = 0; i + 1 < rewards.size(); ++i) {
        text += (i == 0 ? "" : ", ") + rewards[i];
    }
    if (rewards.size() > 1) {
        text += " " + andWord + " ";
    }
    return text + rewards.back();
}

std::vector<VOPushNotification> LoginReminders(const std::vector<LoginReminderSource>& templates,
                                               kernel::UtcTime deviceNow, const ReminderText& localise) {
    std::vector<VOPushNotification> reminders;
    for (const LoginReminderSource& templ : templates) {
        if (templ.Rewards.empty()) {
            continue;
        }
        const std::string rewards = RewardListText(templ.Rewards, localise("and", {}));
        reminders.emplace_back(localise("push_not_login_reminder_title", {}),
                               localise("push_not_login_reminder_text", {"rewards", rewards}),
                               Type::LoginReminder, deviceNow + std::chrono::days(templ.DaysNotPlayed),
                               "push_login_reward");
    }
    return reminders;
}

std::vector<VOPushNotification> TaskExpiredReminders(const std::vector<ExpiringTask>& tasks,
                                                     kernel::UtcTime deviceNow,
                                                     const ReminderText& localise) {
    std::vector<VOPushNotification> reminders;
    for (const ExpiringTask& task : tasks) {
        reminders.emplace_back(localise("push_not_task_ended_title", {}),
                               localise("push_not_task_ended_text", {"task", task.Name}),
                               Type::TaskExpiredReminder,
                               deviceNow + std::chrono::seconds(task.RemainingSeconds), "push_task_ended");
    }
    return reminders;
}

std::vector<VOPushNotification> BreedingReminders(const std::vector<RunningBreeding>& breedings,
                                                  kernel::UtcTime deviceNow, const ReminderText& localise) {
    std::vector<VOPushNotification> reminders;
    for (const RunningBreeding& breeding : breedings) {
        // The text names the mother's species: without her there is nothing to name.
        if (breeding.RemainingSeconds <= 0 || !breeding.MotherTemplateId.has_value()) {
            continue;
        }
        const std::string animal = localise(*breeding.MotherTemplateId + "_name", {});
        reminders.emplace_back(
            localise("push_not_breeding_finished_title", {"animal_name", animal}),
            localise("push_not_breeding_finished_text", {"animal_name", animal}), Type::BreedingReminder,
            deviceNow + std::chrono::seconds(breeding.RemainingSeconds + 30), "push_breeding_finished");
    }
    return reminders;
}

std::optional<VOPushNotification> EventCurrencyReminder(std::int64_t eventRemainingSeconds,
                                                        const std::vector<std::int64_t>& dropRemainingSeconds,
                                                        kernel::UtcTime deviceNow,
                                                        const ReminderText& localise) {
    std::optional<std::int64_t> soonest;
    for (const std::int64_t drop : dropRemainingSeconds) {
        // A drop after the event's end never comes, and a due one needs no reminder.
        if (drop > 0 && drop < eventRemainingSeconds && (!soonest || drop < *soonest)) {
            soonest = drop;
        }
    }
    if (!soonest) {
        return std::nullopt;
    }
    return VOPushNotification(localise("push_not_event_currency_title", {}),
                              localise("push_not_event_currency_text", {}), Type::EventCurrencyReminder,
                              deviceNow + std::chrono::seconds(*soonest), "push_event_currency");
}

} // namespace mirelon::guidance
