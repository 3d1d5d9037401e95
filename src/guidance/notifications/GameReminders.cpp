/*
 * Turns plain values about running timers, rewards and the premium account into push
 * notifications, each with localised texts, a type, a fire time and an icon. The functions keep no
 * state: the caller passes in the current time and the localiser. Remaining seconds are added to
 * the device's present time, so a phone clock that is off does not change the length of the wait.
 * Upgrades, constructions and the till share one builder, fed by a row of constants per kind. The
 * lists come back in the order of their input; sorting, identifiers and badge numbers are left to
 * ScheduleReminders.
 */
#include "guidance/notifications/GameReminders.h"

#include <chrono>

namespace mirelon::guidance {

namespace {

using Type = VOPushNotification::PushNotificationType;

// The keys and icon of one kind of "done" reminder, and how long after the timer it fires.
struct FinishedKind {
    Type Kind;
    const char* TitleKey;
    const char* TextKey;
    const char* Icon;
    // Stands last and has a default, so a kind that fires right at the end of its timer can leave
    // it out.
    std::int64_t LateSeconds = 0;
};

// The fire time is now + seconds left + the kind's delay: a till with 600 seconds to go gives a
// reminder 630 seconds from now, an upgrade with the same time gives one at 600.
std::optional<VOPushNotification> FinishedReminder(const FinishingObject& object, const FinishedKind& kind,
                                                   kernel::UtcTime deviceNow, const ReminderText& localise) {
    // Tested before the delay is added. A till with 0 seconds left would otherwise still get a
    // reminder 30 seconds ahead. Callers also use 0 to say that no timer runs.
    if (object.RemainingSeconds <= 0) {
        return std::nullopt;
    }
    return VOPushNotification(
        localise(kind.TitleKey, {}),
        localise(kind.TextKey, {"building", localise(object.TemplateId + "_name", {})}), kind.Kind,
        deviceNow + std::chrono::seconds(object.RemainingSeconds + kind.LateSeconds), kind.Icon);
}

// Finished objects are left out, so the result can be shorter than the input and its positions
// need not match those of the objects.
std::vector<VOPushNotification> FinishedReminders(const std::vector<FinishingObject>& objects,
                                                  const FinishedKind& kind, kernel::UtcTime deviceNow,
                                                  const ReminderText& localise) {
    std::vector<VOPushNotification> reminders;
    for (const FinishingObject& object : objects) {
        if (auto reminder = FinishedReminder(object, kind, deviceNow, localise)) {
            reminders.push_back(std::move(*reminder));
        }
    }
    return reminders;
}

const FinishedKind Upgraded{Type::UpgradedReminder, "push_not_upgrade_finished_title",
                            "push_not_upgrade_finished_text", "push_upgrade_finished"};
const FinishedKind Constructed{Type::ConstructionReminder, "push_not_construction_finished_title",
                               "push_not_construction_finished_text", "push_construction_finished"};
// The closing 30 is LateSeconds, which the two rows above leave at 0.
const FinishedKind TillFull{Type::TicketOfficeReminder, "push_not_cash_full_title", "push_not_cash_full_text",
                            "push_cash_full", 30};

} // namespace

// Traced for a, b, c: the loop writes "a" and then ", b", the word adds " and ", and the last line
// adds "c". No comma stands before the word.
std::string RewardListText(const std::vector<std::string>& rewards, const std::string& andWord) {
    if (rewards.empty()) {
        return {};
    }
    std::string text;
    // Stops one short of the last reward. Writing i + 1 on the left avoids subtracting from an
    // unsigned size. A single reward skips both the loop and the word and comes back as it is.
    for (std::size_t i = 0; i + 1 < rewards.size(); ++i) {
        // The brackets matter: without them the sum would belong to the second branch alone and
        // the first reward would be lost.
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
        // The text names the rewards, so a template without one has nothing to say.
        if (templ.Rewards.empty()) {
            continue;
        }
        const std::string rewards = RewardListText(templ.Rewards, localise("and", {}));
        // A day here is exactly 24 hours: 3 days away means 72 hours from now, so the hour on the
        // wall clock can shift when daylight saving changes in between.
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
        // Remaining time is not tested here: -60 seconds gives a fire time one minute ago, and
        // ScheduleReminders then passes over it.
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
        // Looked up once because both the title and the text take the species name as a token.
        const std::string animal = localise(*breeding.MotherTemplateId + "_name", {});
        reminders.emplace_back(
            localise("push_not_breeding_finished_title", {"animal_name", animal}),
            localise("push_not_breeding_finished_text", {"animal_name", animal}), Type::BreedingReminder,
            deviceNow + std::chrono::seconds(breeding.RemainingSeconds + 30), "push_breeding_finished");
    }
    return reminders;
}

// With 5000 seconds of event left and drops at -5, 6000, 1200 and 900, the first two fail the
// range test and 900 replaces 1200. A drop at exactly 5000 is out as well. For an event that has
// ended no drop can be both above 0 and below its remaining time, so the result is empty.
std::optional<VOPushNotification> EventCurrencyReminder(std::int64_t eventRemainingSeconds,
                                                        const std::vector<std::int64_t>& dropRemainingSeconds,
                                                        kernel::UtcTime deviceNow,
                                                        const ReminderText& localise) {
    // Empty means that no drop has qualified yet, which spares a made-up largest value.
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

std::vector<VOPushNotification> UpgradeReminders(const std::vector<FinishingObject>& objects,
                                                 kernel::UtcTime deviceNow, const ReminderText& localise) {
    return FinishedReminders(objects, Upgraded, deviceNow, localise);
}

std::vector<VOPushNotification> ConstructionReminders(const std::vector<FinishingObject>& buildings,
                                                      kernel::UtcTime deviceNow,
                                                      const ReminderText& localise) {
    return FinishedReminders(buildings, Constructed, deviceNow, localise);
}

std::optional<VOPushNotification>
TicketOfficeReminder(const FinishingObject& office, kernel::UtcTime deviceNow, const ReminderText& localise) {
    return FinishedReminder(office, TillFull, deviceNow, localise);
}

std::vector<VOPushNotification> PremiumAccountReminders(const PremiumAccountReminderSource& account,
                                                        const PremiumAccountSwitches& switches,
                                                        kernel::UtcTime deviceNow, kernel::LocalTime localNow,
                                                        std::int32_t dailyBonusHour,
                                                        const ReminderText& localise) {
    std::vector<VOPushNotification> reminders;
    // A quest due exactly now still counts. ScheduleReminders also keeps a fire time equal to now,
    // so the two tests agree.
    if (switches.TaskReceived && account.NextQuestTime.has_value() && *account.NextQuestTime >= deviceNow) {
        reminders.emplace_back(localise("push_not_pma_task_received_title", {}),
                               localise("push_not_pma_task_received_text", {}), Type::PmaTaskReceivedReminder,
                               *account.NextQuestTime, "push_academy");
    }
    // An expiry already past is built too; the scheduling pass does not send it.
    if (switches.Expired && account.ExpireTime.has_value()) {
        reminders.emplace_back(localise("push_not_pma_expired_title", {}),
                               localise("push_not_pma_expired_text", {}), Type::PmaExpiredReminder,
                               *account.ExpireTime, "push_academy");
    }
    if (switches.DailyBonus && account.Enabled && account.Level != 0) {
        // The local hour as an instant: the same distance from now on both clocks.
        const kernel::LocalTime fire =
            DailyBonusFireTime(localNow, dailyBonusHour, account.DailyBonusCollectable);
        // With 14:00 local time and bonus hour 18 the distance is 4 hours, or 28 when the bonus
        // cannot be collected now. With bonus hour 10 it is 20 hours, to the next morning.
        reminders.emplace_back(localise("push_not_pma_daily_bonus_title", {}),
                               localise("push_not_pma_daily_bonus_text", {}), Type::PmaDailyBonusReminder,
                               deviceNow + (fire - localNow), "push_academy");
    }
    return reminders;
}

} // namespace mirelon::guidance
