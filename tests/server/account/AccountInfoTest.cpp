/*
 * Tests the system log and the help tips. The log tests send a request through a recording remote,
 * answer it by hand and check the entries SystemLogManager makes of the reply, along with the
 * message it publishes on the bus. The help tests need no rig: they read tips from JSON and check
 * which categories are offered and under which title key.
 */
#include "kernel/seams/ILoca.h"
#include "kernel/services/MessageBus.h"
#include "platform/json/JsonError.h"
#include "server/account/Help.h"
#include "server/account/SystemLog.h"
#include "server/account/SystemLogManager.h"
#include "server/account/SystemLogMessages.h"
#include "server/account/UserService.h"
#include "support/LogCapture.h"
#include "support/RecordingRemote.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::server {
namespace {

using nlohmann::json;

// Falls back to the key itself, so a wrongly built text key shows up in the failed comparison.
class Loca : public kernel::ILoca {
public:
    std::string Get(std::string_view key) const override {
        const auto it = texts.find(std::string(key));
        return it != texts.end() ? it->second : std::string(key);
    }
    std::map<std::string, std::string> texts{
        {"log_level_reached", "Level $level$ reached"},
        {"log_premium_account_level_reached", "Premium level $level$"},
        {"log_task_active", "New: $task$"},
        {"log_task_started", "Started: $task$"},
        {"log_task_failed", "Failed: $task$"},
        {"log_task_redeemed", "Done: $task$"},
        {"task_feed_name", "Feed the herd"},
        {"daily_task_d7_name", "Daily seven"},
    };
};

// Members are built from top to bottom, and the later ones refer to the earlier: the user service
// needs the remote, the log needs the service and the bus, and the texts need loca.
struct LogRig {
    testing::RecordingRemote remote;
    kernel::MessageBus bus;
    UserService users{remote, nullptr};
    SystemLogManager log{users, bus};
    int received = 0;
    kernel::MessageSubscriptionToken token =
        bus.Subscribe<SystemLogReceivedMessage>([this](const SystemLogReceivedMessage&) { ++received; });
    Loca loca;
    // The predicate decides how a task's name is looked up. "task_feed" is accepted and uses
    // "task_feed_name"; "d7" is not and uses "daily_task_d7_name".
    SystemLogTexts texts{&loca, [](const kernel::MongoId& id) { return id == "task_feed"; }};
};

json Entry(const char* type, json params, std::int64_t created = 1767000000) {
    return {{"_id", "5f1a00000000000000000001"}, {"type", type}, {"created", created}, {"params", params}};
}

// Covers every kind of entry in one reply of seven. An entry whose type is not recognised is kept
// without data, so it still counts and keeps its time.
TEST(SystemLogManagerTest, RequestsWithTimestampAndCountAndTurnsEachEntryIntoItsMessage) {
    LogRig rig;
    rig.log.GetSystemlog(1767100000, 15);
    ASSERT_EQ(rig.remote.Params("getSystemlog"), (std::vector<json>{json::array({1767100000, 15})}));

    rig.remote.Reply("getSystemlog",
                     json::array({Entry("level_up", {{"level", "12"}}), Entry("LEVEL_UP", {{"level", 3}}),
                                  Entry("premium_account_level_up", {{"level", 2}}),
                                  Entry("task", {{"id", "task_feed"}, {"status", "Started"}}),
                                  Entry("task", {{"id", "d7"}, {"status", "declined"}}),
                                  Entry("task", {{"id", "task_feed"}, {"status", "FAILED"}}),
                                  Entry("friend_visit", {{"who", "x"}}, 1767000042)}));

    // One message for the whole reply, not one per entry.
    EXPECT_EQ(rig.received, 1);
    const auto& entries = rig.log.Entries();
    ASSERT_EQ(entries.size(), 7u);
    std::vector<std::string> messages;
    for (const SystemLogEntry& entry : entries) {
        // Data is null for "LEVEL_UP" and "friend_visit"; they stand as empty strings in the list
        // below.
        messages.push_back(entry.Data ? entry.Data->GetMessage(rig.texts) : "");
    }
    EXPECT_EQ(messages,
              (std::vector<std::string>{"Level 12 reached", "", "Premium level 2", "Started: Feed the herd",
                                        "Done: Daily seven", "Failed: Feed the herd", ""}))
        << "a type is matched exactly; its member name in any case";
    EXPECT_EQ(entries[3].SubType, "Started");
    EXPECT_FALSE(entries[6].SubType.has_value());
    EXPECT_EQ(entries[6].Time().ToLong(), 1767000042);
    EXPECT_EQ(entries[5].Data->GetIcon(), "icon_fail");
    // A declined task shares the "Done" text with redeemed ones but has no icon.
    EXPECT_EQ(entries[4].Data->GetIcon(), "");
    EXPECT_EQ(entries[0].GetData<LevelUpLogEntryData>()->Level, 12);
    // Asking an entry without data gives null, while asking for the wrong type of existing data
    // throws.
    EXPECT_EQ(entries[6].GetData<LevelUpLogEntryData>(), nullptr);
    EXPECT_THROW(entries[0].GetData<TaskLogEntryData>(), std::logic_error);

    // A new reply replaces the list.
    rig.log.GetSystemlog(1767100000, 15);
    rig.remote.Reply("getSystemlog", json::array({Entry("task", {{"id", "t"}, {"status", "redeemed"}})}));
    ASSERT_EQ(rig.log.Entries().size(), 1u);
    EXPECT_EQ(rig.log.Entries()[0].Data->GetIcon(), "icon_check");
    EXPECT_EQ(rig.received, 2);
}

// Four of the five entries are bad, each in its own way: a level that is no whole number, no level
// at all, an unknown status and a task without id. Each costs one warning, and the good one after
// them must survive.
TEST(SystemLogManagerTest, AnUnreadableEntryIsSkippedWithAWarningAndTheRestKept) {
    LogRig rig;
    testing::LogCapture capture;
    rig.log.GetSystemlog(1, 15);
    rig.remote.Reply(
        "getSystemlog",
        json::array({Entry("level_up", {{"level", "2.5"}}), Entry("level_up", json::object()),
                     Entry("task", {{"id", "t"}, {"status", "paused"}}),
                     Entry("task", {{"status", "active"}}), Entry("level_up", {{"level", "7"}})}));
    ASSERT_EQ(rig.log.Entries().size(), 1u);
    EXPECT_EQ(rig.log.Entries()[0].GetData<LevelUpLogEntryData>()->Level, 7);
    EXPECT_EQ(capture.Count(platform::LogType::Warning), 4u) << capture.Text();
}

TEST(SystemLogManagerTest, AFailedCallKeepsTheClearedListAndDeInitialisationStopsListening) {
    LogRig rig;
    rig.log.GetSystemlog(1, 15);
    rig.remote.Reply("getSystemlog", json::array({Entry("level_up", {{"level", "2"}})}));
    rig.log.ClearSystemlog();
    rig.log.GetSystemlog(1, 15);
    rig.remote.Fail("getSystemlog", "down");
    // The list was emptied by hand before the call. The failure must neither bring the old entry
    // back nor publish a message, so the count stays at the 1 from the first reply.
    EXPECT_TRUE(rig.log.Entries().empty());
    EXPECT_EQ(rig.received, 1);

    rig.log.Initialize();
    rig.log.DeInitialize();
    rig.log.GetSystemlog(1, 15);
    // The request still goes out after DeInitialize(), but its reply must leave the list and the
    // message count untouched.
    rig.remote.Reply("getSystemlog", json::array({Entry("level_up", {{"level", "2"}})}));
    EXPECT_TRUE(rig.log.Entries().empty());
    EXPECT_EQ(rig.received, 1);
}

TEST(HelpTest, CategoriesAreOfferedInEnumerationOrderOnlyWhenATipHasThem) {
    // Categories may come as a name in any case or as a number. The tip with 8 is the one that
    // brings in General, since the other two are both Guild.
    const std::vector<VOHelp> tips = ReadHelpTemplates(json::array({
        {{"_id", "g1"},
         {"category", "guild"},
         {"type", "tip"},
         {"steps", json::array({{{"step_id", "s1"}, {"image", "i1"}}})}},
        {{"_id", "x1"}, {"category", 8}, {"type", "tip"}},
        {{"_id", "g2"}, {"category", "GUILD"}, {"type", "tip"}},
    }));
    ASSERT_EQ(tips.size(), 3u);
    EXPECT_EQ(tips[0].Steps[0].Image, "i1");
    // General comes first although its tip stands second in the input. Two guild tips give one
    // Guild entry.
    EXPECT_EQ(OfferedHelpCategories(tips),
              (std::vector<HelpCategory>{HelpCategory::General, HelpCategory::Guild}));
    // Within a category the tips keep their input order, g1 before g2.
    const std::vector<VOHelp> guild = TipsOfCategory(tips, HelpCategory::Guild);
    ASSERT_EQ(guild.size(), 2u);
    EXPECT_EQ(guild[0].Id, "g1");
    EXPECT_EQ(guild[1].Id, "g2");
    EXPECT_TRUE(OfferedHelpCategories({}).empty());
    // An unknown category name fails the whole read instead of dropping the tip.
    EXPECT_THROW(ReadHelpTemplates(json::array({{{"category", "weather"}}})), platform::json::JsonError);
}

TEST(HelpTest, TileTitles) {
    // The category name goes into the key in lower case with no separator between its words.
    EXPECT_EQ(HelpCategoryTitleKey(HelpCategory::PremiumAccount), "help_category_premiumaccount_name");
    EXPECT_EQ(HelpCategoryTitleKey(HelpCategory::Animals), "help_category_animals_name");
}

} // namespace
} // namespace mirelon::server
