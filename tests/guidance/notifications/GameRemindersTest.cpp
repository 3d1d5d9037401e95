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

// Upgrades and constructions remind when they are done, the ticket office 30 s after its till is
// full; each names the building, and one without time left gives none.
TEST(GameRemindersTest, FinishingObjectsRemindWhenTheyAreDoneNamingTheBuilding) {
    const std::vector<FinishingObject> objects{
        {"building_shop", 600}, {"building_kiosk", 0}, {"building_hut", -5}};
    const auto upgrades = UpgradeReminders(objects, At(Now), Text);
    ASSERT_EQ(upgrades.size(), 1u);
    EXPECT_EQ(upgrades[0].Type, Type::UpgradedReminder);
    EXPECT_EQ(upgrades[0].FireTime, At(Now + 600));
    EXPECT_EQ(upgrades[0].Title, "push_not_upgrade_finished_title");
    EXPECT_EQ(upgrades[0].Text, "push_not_upgrade_finished_text|building=building_shop_name");
    EXPECT_EQ(upgrades[0].Icon, "push_upgrade_finished");

    const auto constructions = ConstructionReminders(objects, At(Now), Text);
    ASSERT_EQ(constructions.size(), 1u);
    EXPECT_EQ(constructions[0].Type, Type::ConstructionReminder);
    EXPECT_EQ(constructions[0].Text, "push_not_construction_finished_text|building=building_shop_name");
    EXPECT_EQ(constructions[0].Icon, "push_construction_finished");

    const auto full = TicketOfficeReminder({"building_ticket", 120}, At(Now), Text);
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->Type, Type::TicketOfficeReminder);
    EXPECT_EQ(full->FireTime, At(Now + 150));
    EXPECT_EQ(full->Text, "push_not_cash_full_text|building=building_ticket_name");
    EXPECT_EQ(full->Icon, "push_cash_full");
    EXPECT_FALSE(TicketOfficeReminder({"building_ticket", 0}, At(Now), Text).has_value())
        << "a full till or one that does not fill";
}

// The premium account's three reminders, each behind its switch: a quest ahead (not a past one),
// the expiry (also a past one, which the pass then skips), and the daily bonus for an enabled
// account above level 0.
TEST(GameRemindersTest, ThePremiumAccountRemindsOfItsQuestExpiryAndDailyBonus) {
    const PremiumAccountSwitches all{true, true, true};
    struct Case {
        const char* name;
        PremiumAccountReminderSource account;
        PremiumAccountSwitches switches;
        std::vector<Type> types;
    };
    const Case cases[] = {
        {"all three",
         {At(Now + 60), At(Now + 86400), true, 2, true},
         all,
         {Type::PmaTaskReceivedReminder, Type::PmaExpiredReminder, Type::PmaDailyBonusReminder}},
        {"past quest, past expiry",
         {At(Now - 60), At(Now - 60), false, 2, true},
         all,
         {Type::PmaExpiredReminder}},
        {"no times, level 0", {std::nullopt, std::nullopt, true, 0, true}, all, {}},
        {"switches off", {At(Now + 60), At(Now + 86400), true, 2, true}, {false, false, false}, {}},
        {"only the bonus",
         {At(Now + 60), At(Now + 86400), true, 2, true},
         {false, false, true},
         {Type::PmaDailyBonusReminder}},
    };
    const kernel::LocalTime localNow{(At(Now) + std::chrono::hours(2)).time_since_epoch()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reminders = PremiumAccountReminders(c.account, c.switches, At(Now), localNow, 18, Text);
        std::vector<Type> types;
        for (const auto& reminder : reminders) {
            types.push_back(reminder.Type);
            EXPECT_EQ(reminder.Icon, "push_academy");
        }
        EXPECT_EQ(types, c.types);
    }
}

// The daily bonus fires at the local hour, which becomes an instant by the phone's offset: at
// 20:00 local (UTC+2) with the hour 18 it is 22 h ahead, at 10:00 local 8 h ahead.
TEST(GameRemindersTest, TheDailyBonusLocalHourIsComparedAsAnInstant) {
    const auto midnightUtc = std::chrono::floor<std::chrono::days>(At(Now));
    struct Case {
        std::chrono::hours localHour;
        bool collectable;
        std::chrono::hours ahead;
    };
    for (const Case& c : {Case{std::chrono::hours(20), true, std::chrono::hours(22)},
                          Case{std::chrono::hours(10), true, std::chrono::hours(8)},
                          Case{std::chrono::hours(10), false, std::chrono::hours(32)}}) {
        SCOPED_TRACE(c.localHour.count());
        // Local wall time = UTC + 2 h.
        const kernel::UtcTime deviceNow = midnightUtc + c.localHour - std::chrono::hours(2);
        const kernel::LocalTime localNow{(deviceNow + std::chrono::hours(2)).time_since_epoch()};
        const auto reminders = PremiumAccountReminders({std::nullopt, std::nullopt, true, 1, c.collectable},
                                                       {false, false, true}, deviceNow, localNow, 18, Text);
        ASSERT_EQ(reminders.size(), 1u);
        EXPECT_EQ(reminders[0].FireTime, deviceNow + c.ahead);
    }
}

} // namespace
} // namespace mirelon::guidance
