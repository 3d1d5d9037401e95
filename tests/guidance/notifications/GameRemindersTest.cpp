#include "guidance/notifications/GameReminders.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::guidance {
namespace {

using Type = VOPushNotification::PushNotificationType;

constexpr std::int64_t Now = 1'900'000'000;

kernel::UtcTime At(std::int64_t seconds) {
    return kernel::DateUtils::FromUnixTime(seconds);
}

// Keys as they are, each token appended as "|name=value".
std::string Text(const std::string& key, const std::vector<std::string>& tokens) {
    std::string text = key;
    for (std::size_t i = 0; i + 1 < tokens.size(); i += 2) {
        text += "|" + tokens[i] + "=" + tokens[i + 1];
    }
    return text;
}

TEST(GameRemindersTest, RewardsAreListedWithCommasAndTheLastJoinedByAnd) {
    struct Case {
        std::vector<std::string> rewards;
        const char* text;
    };
    const Case cases[] = {
        {{}, ""},
        {{"100 coins"}, "100 coins"},
        {{"100 coins", "5 gems"}, "100 coins and 5 gems"},
        {{"100 coins", "5 gems", "1x bench"}, "100 coins, 5 gems and 1x bench"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RewardListText(c.rewards, "and"), c.text);
    }
}

// A login reward reminds after its days away with its rewards named; one without rewards does not.
TEST(GameRemindersTest, LoginRewardsRemindAfterTheirDaysAway) {
    const auto reminders = LoginReminders({{2, {"100 coins", "5 gems"}}, {3, {}}}, At(Now), Text);
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0].Type, Type::LoginReminder);
    EXPECT_EQ(reminders[0].FireTime, At(Now + 2 * 86400));
    EXPECT_EQ(reminders[0].Text, "push_not_login_reminder_text|rewards=100 coins and 5 gems");
    EXPECT_EQ(reminders[0].Icon, "push_login_reward");
}

TEST(GameRemindersTest, AnExpiringTaskRemindsWhenTheServerSaysItEnds) {
    const auto reminders = TaskExpiredReminders({{"Feed the raptors", 3600}}, At(Now), Text);
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0].Type, Type::TaskExpiredReminder);
    EXPECT_EQ(reminders[0].FireTime, At(Now + 3600));
    EXPECT_EQ(reminders[0].Text, "push_not_task_ended_text|task=Feed the raptors");
}

// A breeding reminds 30 s after it ends and names the mother's species; one without its mother
// or without time left does not.
TEST(GameRemindersTest, ABreedingRemindsAfterItEndsNamingTheMother) {
    const auto reminders =
        BreedingReminders({{"animal_raptor", 600}, {std::nullopt, 600}, {"animal_trex", 0}}, At(Now), Text);
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0].Type, Type::BreedingReminder);
    EXPECT_EQ(reminders[0].FireTime, At(Now + 630));
    EXPECT_EQ(reminders[0].Text, "push_not_breeding_finished_text|animal_name=animal_raptor_name");
}

// The soonest drop before the event's end; a drop after the end, a due one, or an event that has
// ended give none.
TEST(GameRemindersTest, TheEventCurrencyRemindsOfTheSoonestDropBeforeTheEnd) {
    struct Case {
        std::int64_t eventLeft;
        std::vector<std::int64_t> drops;
        std::optional<std::int64_t> fire;
    };
    const Case cases[] = {
        {7200, {3000, 600, 0, 9000}, Now + 600},
        {7200, {9000}, std::nullopt},
        {7200, {0, -5}, std::nullopt},
        {0, {600}, std::nullopt},
        {7200, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto reminder = EventCurrencyReminder(c.eventLeft, c.drops, At(Now), Text);
        ASSERT_EQ(reminder.has_value(), c.fire.has_value()) << c.eventLeft;
        if (reminder) {
            EXPECT_EQ(reminder->FireTime, At(*c.fire));
            EXPECT_EQ(reminder->Type, Type::EventCurrencyReminder);
        }
    }
}

} // namespace
} // namespace mirelon::guidance
