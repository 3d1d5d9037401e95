/*
 * Tests how guild log requests are filtered, how replies become entries and how paging and filter
 * choices are worked out. The fixture registers three categories with a GuildHistory and sets up a
 * GuildDonationHistory on the same bus and service. A test calls GetLog, answers through the
 * recording remote, then reads the entries or the counts announced on the bus. The paging and
 * filter rules are tested without the fixture.
 */
#include "social/guild/history/GuildHistory.h"

#include "kernel/services/MessageBus.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "kernel/values/json/MongoIdJson.h"
#include "platform/json/Reader.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildService.h"
#include "social/guild/history/GuildHistoryWindows.h"
#include "support/RecordingRemote.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::social {
namespace {

using nlohmann::json;

// A category with the given sub-types that marks the parameters it prepared.
class Provider : public IEntryDataProvider {
public:
    Provider(std::string category, std::vector<std::string> subTypes)
        : _category(std::move(category)), _subTypes(std::move(subTypes)) {}
    std::string Category() const override { return _category; }
    std::vector<std::string> SubTypes() const override { return _subTypes; }
    json PreprocessEntryData(const std::string& subType, const json& data) const override {
        json prepared = data;
        prepared["seen"] = subType;
        return prepared;
    }

private:
    std::string _category;
    std::vector<std::string> _subTypes;
};

// Records share one id, so tests tell them apart by type, and entries with equal ids have to be
// kept side by side.
json Record(const char* type, std::int64_t created, json params = json::object()) {
    return {{"_id", "5f00000000000000000000a1"}, {"type", type}, {"created", created}, {"params", params}};
}

class GuildHistoryTest : public ::testing::Test {
protected:
    GuildHistoryTest() {
        // The history refers to the providers rather than owning them; they are members declared
        // before it and so outlive it. They are registered before Initialize.
        history.RegisterEntryDataProvider(guild);
        history.RegisterEntryDataProvider(invites);
        history.RegisterEntryDataProvider(contest);
        history.Initialize();
        donations.Initialize();
        tokens.push_back(bus.Subscribe<GuildHistoryReceivedMessage>(
            [this](const GuildHistoryReceivedMessage& m) { counts.push_back(m.Count()); }));
    }
    // The reply names page 0 even when it answers a later page, so whether entries are appended or
    // replaced follows from the request and not from this field.
    void ReplyWith(std::vector<json> records) {
        remote.Reply("getGuildHistory", {{"Logs", records}, {"Page", 0}});
    }

    kernel::MessageBus bus;
    testing::RecordingRemote remote;
    GuildService service{remote};
    Provider guild{"guild", {"created", "level_up", "member_deleted", "invite_admin"}};
    Provider invites{"invites", {"accepted", "declined", "accepted_by_applicant", "declined_by_applicant"}};
    Provider contest{"contest", {"donation", "reward"}};
    GuildHistory history{bus, service, kernel::Later<IGuildManager>()};
    GuildDonationHistory donations{bus, service, kernel::Later<IGuildManager>()};
    std::vector<std::int32_t> counts;
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

TEST_F(GuildHistoryTest, ParametersAreFlattenedToPlainTexts) {
    // Texts and whole numbers survive, with username renamed to name and 5 turned into "5". The
    // fraction, the boolean, the null and the nested object are dropped; in particular the inner
    // amount 7 does not replace the outer 5.
    const json flat = GuildHistory::FlattenParams({{"username", "Fern"},
                                                   {"currency", "premium"},
                                                   {"amount", 5},
                                                   {"share", 0.5},
                                                   {"done", true},
                                                   {"nothing", nullptr},
                                                   {"reward", {{"amount", 7}, {"currency", "default"}}}});
    EXPECT_EQ(flat, (json{{"name", "Fern"}, {"currency", "premium"}, {"amount", "5"}}));
}

TEST_F(GuildHistoryTest, ARecordBecomesALineThroughItsCategorysProvider) {
    // The type contest_donation is split into the category contest and its sub-type donation. The
    // entry's username stays empty even though the parameters contain one.
    const Entry entry = history.ToEntry(platform::json::Read<VOLogEntry>(
        Record("contest_donation", 1767000000, {{"username", "Fern"}, {"amount", 5}})));
    EXPECT_EQ(entry.Type(), "contest_donation");
    EXPECT_EQ(entry.Time()->ToLong(), 1767000000);
    EXPECT_EQ(entry.Username(), "");
    // Without a text table the key comes back as it is.
    EXPECT_EQ(entry.Message(), "log_guild_contest_donation");
}

TEST_F(GuildHistoryTest, FiltersAreSentOnlyForASubsetOfTheCategories) {
    std::vector<std::string> all;
    for (const IEntryDataProvider* provider : history.Providers()) {
        for (const std::string& sub : provider->SubTypes()) {
            all.push_back(provider->Category() + "_" + sub);
        }
    }
    ASSERT_EQ(all.size(), 10u);
    // All 10 types together mean no restriction, so null is sent in place of the list. The
    // donation history treats its three types the same way, while a shorter list is sent as given.
    history.GetLog(all, 1767000000, 15, true);
    history.GetLog({"guild_created"}, 1767000000, 15, true);
    donations.GetLog({"donated", "started", "redeemed"}, 1767000000, 15, true);
    donations.GetLog({"donated", "redeemed"}, 1767000000, 15, true);

    const auto general = remote.Params("getGuildHistory");
    ASSERT_EQ(general.size(), 2u);
    // Index 1 of the recorded parameters is the filter; the start time and the number of records
    // follow it.
    EXPECT_TRUE(general[0][1].is_null());
    EXPECT_EQ(general[1], (json{"", {"guild_created"}, 1767000000, 15}));
    const auto donation = remote.Params("getGuildDonationHistory");
    ASSERT_EQ(donation.size(), 2u);
    EXPECT_TRUE(donation[0][1].is_null());
    EXPECT_EQ(donation[1][1], (json{"donated", "redeemed"}));
}

TEST_F(GuildHistoryTest, LaterPagesAppendAndAFullRefreshReplaces) {
    history.GetLog({}, 1767000100, 15, true);
    ReplyWith({Record("guild_created", 1767000050), Record("guild_level_up", 1767000040)});
    // The last argument separates a later page (false), which is added to the 2 entries held, from
    // a full refresh (true), which discards all 3.
    history.GetLog({}, 1767000040, 14, false);
    ReplyWith({Record("invites_accepted", 1767000030)});
    ASSERT_EQ(history.Entries().size(), 3u);
    EXPECT_EQ(history.Entries().back().Type(), "invites_accepted");

    history.GetLog({}, 1767000100, 15, true);
    ReplyWith({Record("guild_member_deleted", 1767000060)});
    ASSERT_EQ(history.Entries().size(), 1u);
    EXPECT_EQ(history.Entries().front().Type(), "guild_member_deleted");
    // Each message counts the records of its own reply, not the entries held: the second one says
    // 1 although 3 are then in the list.
    EXPECT_EQ(counts, (std::vector<std::int32_t>{2, 1, 1}));
}

TEST_F(GuildHistoryTest, AnEmptyFullRefreshClearsTheEntriesAnEmptyLaterPageKeepsThem) {
    history.GetLog({}, 1767000100, 15, true);
    ReplyWith({Record("guild_created", 1767000050)});
    history.GetLog({}, 1767000050, 14, false);
    // An empty reply is announced too, with a count of 0, so listeners learn that the request has
    // ended.
    ReplyWith({});
    EXPECT_EQ(history.Entries().size(), 1u);
    history.GetLog({"invites_accepted"}, 1767000100, 15, true);
    ReplyWith({});
    EXPECT_TRUE(history.Entries().empty());
    EXPECT_EQ(counts, (std::vector<std::int32_t>{1, 0, 0}));
}

TEST(HistoryPaging, TheNextPageFollowsOnlyFullAnswers) {
    const HistoryPaging paging;
    // The first page brings 15 entries and each later one 14, so full answers add up to 15, 29 and
    // 43. Any other number means the last answer was short: 16 is 15 plus a page of 1, and 30 is
    // 29 plus 1.
    for (const std::size_t held : {15u, 29u, 43u}) {
        EXPECT_TRUE(paging.WantsNextPage(held)) << held;
    }
    for (const std::size_t held : {10u, 16u, 30u}) {
        EXPECT_FALSE(paging.WantsNextPage(held)) << held;
    }
    // Either flag alone blocks the next page, even at 15 entries, where one would otherwise be
    // requested.
    HistoryPaging loading;
    loading.Loading = true;
    HistoryPaging ended;
    ended.EndReached = true;
    EXPECT_FALSE(loading.WantsNextPage(15));
    EXPECT_FALSE(ended.WantsNextPage(15));
}

TEST(HistoryFilters, TheChosenOptionsAskForTheirRecordTypes) {
    const std::vector<LogCategory> categories = {
        {"guild", {"created", "level_up"}}, {"invites", {"accepted"}}, {"donated", {}}};
    struct Case {
        std::vector<std::int32_t> chosen;
        std::vector<std::string> filters;
    };
    // A type is the category and the sub-type joined by an underscore; a category without
    // sub-types, like donated, asks for its bare name. The result follows the order of choice, so
    // {2, 0} starts with donated. The indices -1 and 3 lie outside the three categories and are
    // skipped.
    const std::vector<Case> cases = {
        {{0, 1, 2}, {"guild_created", "guild_level_up", "invites_accepted", "donated"}},
        {{2, 0}, {"donated", "guild_created", "guild_level_up"}},
        {{1}, {"invites_accepted"}},
        {{}, {}},
        {{-1, 3, 2}, {"donated"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ActiveLogFilters(categories, c.chosen), c.filters) << ::testing::PrintToString(c.chosen);
    }
}

TEST_F(GuildHistoryTest, ACategoryRegisteredTwiceIsRefused) {
    // The fixture has already registered guild. The name alone makes it a duplicate, as this
    // provider has no sub-types that could clash.
    Provider again{"guild", {}};
    EXPECT_THROW(history.RegisterEntryDataProvider(again), std::invalid_argument);
}

} // namespace
} // namespace mirelon::social
