/*
 * Tests how reminders are built and scheduled, first through free functions fed with plain data
 * and then through the manager driven by bus messages. Rule functions such as ConfigReminders and
 * StartReminders turn templates or start times into candidates; ScheduleReminders then sorts them,
 * caps them, drops past ones, numbers the rest and passes each to a callback. Expected times are
 * offsets from one fixed instant, so nothing depends on the real clock. ManagerRig joins the
 * manager to in-memory sources; Initialize has to run before a pause or resume is published. The
 * key-value store carries state from pass to pass: a mark for each template whose start has gone
 * by.
 */
#include "guidance/notifications/PushNotificationManager.h"

#include "kernel/messages/GameStateMessages.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "platform/device/LocalNotifications.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "server/account/AccountFakes.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/IStorePaymentManager.h"
#include "support/FakeGameConstants.h"
#include "support/RecordingRemote.h"
#include "ui/settings/IPremiumAccountManager.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::guidance {
namespace {

using Type = VOPushNotification::PushNotificationType;
using json = nlohmann::json;
using namespace std::chrono_literals;

// Expected times are written as offsets from this instant. It lies 64,000 seconds into its UTC
// day, a figure the daily bonus check in the last test depends on.
constexpr std::int64_t NowSeconds = 1'900'000'000;

kernel::UtcTime At(std::int64_t seconds) {
    return kernel::DateUtils::FromUnixTime(seconds);
}

// Only type and fire time vary, because the order, the identifier and the badge number are worked
// out from those two and the position.
VOPushNotification Reminder(Type type, std::int64_t fire) {
    return VOPushNotification("t", "x", type, At(fire), "icon");
}

TEST(PushNotificationsTest, TheEarliest450AreConsideredThePastSkippedAndTheRestNumberedByPosition) {
    std::vector<VOPushNotification> candidates;
    // Built in an order the sort must undo: 500 reminders, the first three already past.
    for (int i = 499; i >= 0; --i) {
        // Here i is the position the sort has to restore. The fire time is NowSeconds - 3 + i, so
        // 0, 1 and 2 are past, while 3 falls exactly on now and still counts as sendable.
        candidates.push_back(
            Reminder(i == 7 ? Type::BreedingReminder : Type::LoginReminder, NowSeconds - 3 + i));
    }
    std::vector<std::string> sentIds;
    // The callback runs after the identifier has been set, which is why the ids can be collected
    // from inside it. The argument before it is the badge offset, 0 in this call and 2 in the one
    // below.
    const auto sent = ScheduleReminders(
        candidates, At(NowSeconds), 0, [&](const VOPushNotification& r) { sentIds.push_back(r.Identifier); });
    // The cap is applied before past reminders are dropped, so 450 - 3 = 447 remain. Dropping
    // first would leave 497 to choose from and send a full 450.
    ASSERT_EQ(sent.size(), 447u) << "450 considered, 3 of them past";
    EXPECT_EQ(sentIds.front(), "LoginReminder_3") << "past ones keep their positions";
    EXPECT_EQ(sent.front().BadgeNumber, 3);
    // The fifth reminder sent has position 3 + 4 = 7, which is the single breeding reminder. The
    // number therefore counts across all types and does not restart for each type.
    EXPECT_EQ(sentIds[4], "BreedingReminder_7");
    EXPECT_EQ(sentIds.back(), "LoginReminder_449");
    EXPECT_EQ(kernel::DateUtils::ToUnixTime(sent.back().FireTime), NowSeconds - 3 + 449);

    // Equal instants keep the order they were built in.
    const auto tied = ScheduleReminders(
        {Reminder(Type::ConfigReminder, NowSeconds + 5), Reminder(Type::BoosterReminder, NowSeconds + 5)},
        At(NowSeconds), 2, [](const VOPushNotification&) {});
    ASSERT_EQ(tied.size(), 2u);
    // The position is part of the identifier, so a sort that swapped equal times would also change
    // both names.
    EXPECT_EQ(tied[0].Identifier, "ConfigReminder_0");
    EXPECT_EQ(tied[1].Identifier, "BoosterReminder_1");
    // Position 1 plus the offset 2 gives 3.
    EXPECT_EQ(tied[1].BadgeNumber, 3) << "the platform's badge offset is added";
}

// Title and text are derived from the id so that a reminder can be traced back to its template;
// its own identifier holds only type and position. Without a start the optional stays empty and
// the hours decide the fire time.
server::VOPushNotificationConfigTemplate Template(std::string id, std::int32_t maxLevel, std::int32_t hours,
                                                  std::optional<std::int64_t> start = std::nullopt) {
    server::VOPushNotificationConfigTemplate templ;
    templ.Id = std::move(id);
    // Reads templ.Id and not the parameter, which was moved from on the line above.
    templ.Title = templ.Id + "_title";
    templ.Text = templ.Id + "_text";
    templ.MaxLevel = maxLevel;
    templ.HoursAfterLogin = hours;
    if (start) {
        templ.StartTime = kernel::EpochTime(*start);
    }
    return templ;
}

TEST(PushNotificationsTest, TemplatesFollowTheirLevelCapAndAStartTimeAheadIsNotYetWatched) {
    platform::MemoryKeyValueStore settings;
    // The text lookup returns its key unchanged, so the expected titles are the strings set by
    // Template.
    const auto same = [](const std::string& key) { return key; };
    const std::vector templates{Template("capped", 10, 24), Template("event", 60, 0, NowSeconds + 7200)};

    auto at10 = ConfigReminders(templates, 10, settings, At(NowSeconds), same);
    ASSERT_EQ(at10.size(), 2u) << "max_lvl 10 is used at level 10";
    // Without a start time the reminder fires the given hours after the instant passed in: 24 ×
    // 3600 = 86,400 seconds later. The event template has 0 hours and a start, and there the start
    // decides.
    EXPECT_EQ(at10[0].FireTime, At(NowSeconds + 24 * 3600));
    EXPECT_EQ(at10[0].Title, "capped_title");
    EXPECT_EQ(at10[0].Icon, "push_placeholder");
    EXPECT_EQ(at10[1].FireTime, At(NowSeconds + 7200));
    // A mark written this early would stop the reminder from being built at the next pause,
    // although its start had not come yet.
    EXPECT_FALSE(settings.Has(WatchedKey("event"))) << "not watched while its start lies ahead";

    const auto at11 = ConfigReminders(templates, 11, settings, At(NowSeconds), same);
    ASSERT_EQ(at11.size(), 1u) << "capped is above its level at 11";
    EXPECT_EQ(at11[0].Title, "event_title");
}

TEST(PushNotificationsTest, OffersAndBoostersSharingAStartGiveOneReminderAtTheServersTimeLeft) {
    // The phone runs 100 s ahead of the server.
    const auto reminders =
        StartReminders({At(NowSeconds + 60), At(NowSeconds + 60), At(NowSeconds - 5), At(NowSeconds + 600)},
                       At(NowSeconds), At(NowSeconds + 100), Type::BoosterReminder, "t", "x", "i");
    // Four starts become two: the pair at +60 merges, and the one at -5 has already begun by the
    // server's clock.
    ASSERT_EQ(reminders.size(), 2u);
    // The time left is measured on the server's clock and then added to the phone's: 60 + 100 =
    // 160. The server's instant used directly would already lie 40 seconds in the phone's past.
    EXPECT_EQ(reminders[0].FireTime, At(NowSeconds + 160));
    EXPECT_EQ(reminders[1].FireTime, At(NowSeconds + 700));
}

TEST(PushNotificationsTest, TheDailyBonusIsRemindedAtTheLocalHourTodayOrTomorrow) {
    // Midnight of a day 20,000 days after the zero of LocalTime. Adding hours to it gives a time
    // of day without any zone conversion.
    const kernel::LocalTime day{std::chrono::floor<std::chrono::days>(kernel::LocalTime{} + 20000 * 24h)};
    struct Case {
        std::chrono::hours now;
        bool collectable;
        kernel::LocalTime expected;
    };
    // With the reminder hour at 18, a clock at 20:00 has missed it and moves to tomorrow, 42 hours
    // after this midnight. At 10:00 a collectable bonus is reminded today, but one that cannot be
    // collected waits until tomorrow even though 18:00 is still ahead.
    for (const Case& c :
         {Case{20h, true, day + 24h + 18h}, Case{10h, true, day + 18h}, Case{10h, false, day + 24h + 18h}}) {
        SCOPED_TRACE(c.now.count());
        EXPECT_EQ(DailyBonusFireTime(day + c.now, 18, c.collectable), c.expected);
    }
}

TEST(PushNotificationsTest, AStartTimeReminderSurvivesAResumeUntilItsStartHasPassed) {
    platform::LocalNotificationSandbox phone;
    // The channel has to be registered before anything is scheduled on it. Without this line the
    // sandbox would drop both notifications and the count of 2 below would fail.
    phone.RegisterChannel({PushNotificationManager::ChannelId, "n", "d"});
    platform::MemoryKeyValueStore settings;
    std::vector<server::VOPushNotificationConfigTemplate> templates{
        Template("come_back", 60, 24), Template("event", 60, 0, NowSeconds + 7200)};
    // Every rule without its data builds nothing.
    EXPECT_TRUE(ScheduleReminders(
                    ConfigReminders({}, 1, settings, At(NowSeconds), [](const std::string& k) { return k; }),
                    At(NowSeconds), 0, [](const VOPushNotification&) {})
                    .empty());

    const auto sent = ScheduleReminders(
        ConfigReminders(templates, 1, settings, At(NowSeconds), [](const std::string& k) { return k; }),
        At(NowSeconds), 0, [&](const VOPushNotification& r) {
            platform::LocalNotification n;
            n.Title = r.Title;
            n.FireTime = kernel::DateUtils::ToUnixTime(r.FireTime);
            phone.Schedule(n, PushNotificationManager::ChannelId);
        });
    ASSERT_EQ(sent.size(), 2u);
    // Position 0 goes to the event although its template is listed second: it fires at +7,200
    // seconds and come_back at +86,400.
    EXPECT_EQ(sent[0].Identifier, "ConfigReminder_0");
    EXPECT_EQ(sent[0].Title, "event_title") << "the start time two hours ahead comes first";
    ASSERT_EQ(phone.ScheduledNotifications().size(), 2u);
    phone.CancelAll();
    EXPECT_TRUE(phone.ScheduledNotifications().empty());
    // The resume cancelled both; the next pause, its start still ahead, builds it again.
    const auto again =
        ConfigReminders(templates, 1, settings, At(NowSeconds + 60), [](const std::string& k) { return k; });
    ASSERT_EQ(again.size(), 2u);
    EXPECT_FALSE(settings.Has(WatchedKey("event")));
    // Once its start has passed it is marked watched and never built again.
    const auto past = ConfigReminders(templates, 1, settings, At(NowSeconds + 7300),
                                      [](const std::string& k) { return k; });
    ASSERT_EQ(past.size(), 1u);
    EXPECT_EQ(past[0].Title, "come_back_title");
    EXPECT_EQ(settings.GetInt(WatchedKey("event")), 1);
    // The same id now has a start 90,000 seconds ahead, yet nothing is built. The mark is kept
    // under the template's id, so a later start under that id does not bring the reminder back.
    EXPECT_TRUE(ConfigReminders({Template("event", 60, 0, NowSeconds + 90000)}, 1, settings, At(NowSeconds),
                                [](const std::string& k) { return k; })
                    .empty())
        << "a watched template stays watched";
}

TEST(PushNotificationsTest, TheSandboxDropsNotificationsOfAnUnknownChannel) {
    platform::LocalNotificationSandbox phone;
    // The sandbox drops the notification without throwing, so a forgotten channel shows only as an
    // empty schedule.
    phone.Schedule(platform::LocalNotification{}, "nowhere");
    EXPECT_TRUE(phone.ScheduledNotifications().empty());
    // Permission starts out refused and is granted as soon as it is requested, so tests need no
    // step for the player's answer.
    EXPECT_FALSE(phone.HasPermission("p"));
    phone.RequestPermission("p");
    EXPECT_TRUE(phone.HasPermission("p"));
}

class SwitchesDouble : public server::ISettingsManager {
public:
    // Hands out the shared object itself and not a copy. A test can flip a switch through it after
    // Initialize, and the next pass sees the change.
    std::shared_ptr<server::Settings> Settings() const override { return settings; }
    void Settings(std::shared_ptr<server::Settings> value) override { settings = std::move(value); }
    void SaveSettings(std::shared_ptr<server::Settings> value) override { settings = std::move(value); }
    std::shared_ptr<server::Settings> settings = std::make_shared<server::Settings>();
};

class StoreDouble : public server::IStorePaymentManager {
public:
    bool PaymentModuleInitialized() const override { return true; }
    void OpenPaymentWindow() override {}
    void OpenPaymentWindow(const kernel::Navigate&) override {}
    // Returns the starts as the test set them, with duplicates and past ones, so removing those is
    // left to the manager's pass.
    std::vector<kernel::UtcTime> PaymentItemStarts() const override { return starts; }
    std::vector<kernel::UtcTime> starts;
};

class PremiumDouble : public ui::IPremiumAccountManager,
                      public ui::IPremiumAccount,
                      public ui::IPremiumAccountLevelManager {
public:
    // One object plays the premium manager, the account and the level manager by returning itself
    // for each. The times are handed out by reference to the members below, so a test can set them
    // at any point before a pass.
    const ui::IPremiumAccount* GetPremiumAccount() const override { return this; }
    bool IsFeatureUnlocked() const override { return true; }
    bool IsAccountEnabled() const override { return true; }
    void SetQuestTimeStamp() override {}
    ui::IPremiumAccountLevelManager& GetLevelManager() override { return *this; }
    const std::optional<kernel::EpochTime>& NextQuestTime() const override { return quest; }
    const std::optional<kernel::EpochTime>& ExpireTime() const override { return expire; }
    std::uint32_t CurrentLevel() const override { return 2; }
    bool DailyBonusCollectable() const override { return true; }
    void GrantXp(std::int32_t) override {}
    void ShowOverviewWindow() override {}
    std::optional<kernel::EpochTime> quest;
    std::optional<kernel::EpochTime> expire;
};

// The manager with every source it reads: the player's switches (all off), no store offers, a
// premium account at level 2 with its daily bonus collectable, and no game constants.
struct ManagerRig {
    // The order of these members matters. The manager's initializer takes references to those
    // above it, and destruction runs in reverse, so the manager goes away before the bus and the
    // sources it refers to.
    kernel::MessageBus bus;
    mirelon::testing::RecordingRemote remote;
    server::UtilService util{remote};
    platform::LocalNotificationSandbox phone;
    platform::MemoryKeyValueStore settings;
    // 17:46:40 UTC, and the phone's zone is UTC.
    kernel::DateUtils clock{[] { return At(NowSeconds); }, [] { return kernel::TimeSpan{}; }};
    mirelon::testing::FakeUserManager users;
    SwitchesDouble switches;
    StoreDouble store;
    PremiumDouble premium;
    mirelon::testing::GameConstantsTable constants;
    // The four arguments left as {} get no object from this rig. The passes below run without them
    // and draw on the sources that are supplied.
    PushNotificationManager manager{bus,
                                    util,
                                    kernel::Later<platform::ILocalNotifications>(phone),
                                    kernel::Later<platform::IKeyValueStore>(settings),
                                    kernel::Later<kernel::DateUtils>(clock),
                                    kernel::Later<server::IUserManager>(users),
                                    kernel::Later<server::ISettingsManager>(switches),
                                    {},
                                    {},
                                    {},
                                    {},
                                    kernel::Later<server::IStorePaymentManager>(store),
                                    kernel::Later<ui::IPremiumAccountManager>(premium),
                                    kernel::Later<kernel::IGameConstants>(constants)};
};

TEST(PushNotificationsTest, TheManagerAsksForItsTemplatesAtStartSchedulesOnPauseAndCancelsOnResume) {
    ManagerRig rig;
    // Before any game message arrives, this asks for the permission, registers the channel and
    // requests the templates.
    rig.manager.Initialize();
    EXPECT_TRUE(rig.phone.HasPermission(PushNotificationManager::Permission));
    ASSERT_EQ(rig.phone.Channels().size(), 1u);
    EXPECT_EQ(rig.phone.Channels()[0].Id, "Mirelon");
    EXPECT_EQ(rig.remote.Methods(), std::vector<std::string>{"getPushNotificationConfig"});

    kernel::MessageSender sender{&rig.manager};
    // The templates come with a later reply, so a pause can arrive before them and has to pass
    // without scheduling.
    rig.bus.Publish(kernel::GamePausedMessage(sender));
    EXPECT_TRUE(rig.phone.ScheduledNotifications().empty()) << "no templates yet: nothing to schedule";

    // The first record gives hours and no start, so its 24 becomes the fire time checked below.
    // The second gives no hours and a start 10 seconds ago.
    rig.remote.Reply("getPushNotificationConfig", json::array({{{"_id", "come_back"},
                                                                {"Title", "t"},
                                                                {"Text", "x"},
                                                                {"hours_after_logout", 24},
                                                                {"max_lvl", 60}},
                                                               {{"_id", "old"},
                                                                {"Title", "t"},
                                                                {"Text", "x"},
                                                                {"max_lvl", 60},
                                                                {"start_time", NowSeconds - 10}}}));
    // The template whose start has passed is kept as well. Whether it may be sent is decided at
    // each pause, against the clock of that moment.
    ASSERT_EQ(rig.manager.Templates().size(), 2u);
    rig.bus.Publish(kernel::GamePausedMessage(sender));
    ASSERT_EQ(rig.phone.ScheduledNotifications().size(), 1u) << "the past start time is not sent";
    const platform::LocalNotification& sent = rig.phone.ScheduledNotifications()[0].Notification;
    EXPECT_EQ(sent.FireTime, NowSeconds + 24 * 3600);
    EXPECT_EQ(sent.SmallIcon, "push_app");
    EXPECT_EQ(sent.LargeIcon, "push_placeholder");
    EXPECT_EQ(sent.Red, 174);
    // The pass that left this template out also marked it, so later passes skip it because of the
    // mark.
    EXPECT_EQ(rig.settings.GetInt(WatchedKey("old")), 1);

    rig.bus.Publish(kernel::GameResumedMessage(sender));
    EXPECT_TRUE(rig.phone.ScheduledNotifications().empty());
}

// Store offers (one per distinct start) and the premium account's reminders join the pass behind
// the player's switches, sorted with the rest; the daily bonus needs its hour constant.
TEST(PushNotificationsTest, StoreOffersAndThePremiumAccountAreRemindedBehindTheirSwitches) {
    ManagerRig rig;
    // Holds a duplicate and a start already gone by, so two offers are expected, at +60 and +600.
    rig.store.starts = {At(NowSeconds + 60), At(NowSeconds + 60), At(NowSeconds + 600), At(NowSeconds - 5)};
    rig.premium.quest = kernel::EpochTime(NowSeconds + 300);
    rig.premium.expire = kernel::EpochTime(NowSeconds + 86400);
    // The hour is looked up again in each pass, so clearing the table further down takes effect
    // without a new manager.
    rig.constants.numbers[PushNotificationManager::DailyBonusHourConstant] = 18;
    rig.manager.Initialize();
    // Each call runs a whole pass. Joining the identifier with the seconds from now lets one
    // string check type, position and fire time together.
    const auto ids = [&] {
        std::vector<std::string> sent;
        for (const auto& reminder : rig.manager.ScheduleNotifications()) {
            sent.push_back(reminder.Identifier + "@" +
                           std::to_string(kernel::DateUtils::ToUnixTime(reminder.FireTime) - NowSeconds));
        }
        return sent;
    };

    // The quest time, the expiry and the bonus hour are already set, so the switches alone hold
    // the three premium reminders back.
    EXPECT_EQ(ids(), (std::vector<std::string>{"PaymentItemReminder_0@60", "PaymentItemReminder_1@600"}))
        << "every premium switch is off";

    rig.switches.settings->PmaTaskReceivedReminder(true);
    rig.switches.settings->PmaExpiredReminder(true);
    rig.switches.settings->PmaDailyBonusReminder(true);
    // Positions run across all kinds, so the second store offer moves from 1 to 2. The daily bonus
    // is due at 18:00, second 64,800 of the day, and now is second 64,000, which gives 800.
    EXPECT_EQ(ids(), (std::vector<std::string>{"PaymentItemReminder_0@60", "PmaTaskReceivedReminder_1@300",
                                               "PaymentItemReminder_2@600", "PmaDailyBonusReminder_3@800",
                                               "PmaExpiredReminder_4@86400"}));

    // The bonus is the only one of the five that needs a constant, so the other four stay.
    rig.constants.numbers.clear();
    EXPECT_EQ(ids().size(), 4u) << "no hour constant: no daily bonus, and no exception out of the pause";
}

} // namespace
} // namespace mirelon::guidance
