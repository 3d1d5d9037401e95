/*
 * Tests how the ranking manager decides between the entries it holds and a request to the server,
 * and how it merges the answers. The rig puts the player in a guild and records the cached flag of
 * each ranking message and the method of each failed request. A test asks for a page, replies or
 * fails by hand, and then reads those records, the request counts and the ranks held. The last
 * test covers the paging and row helpers on their own.
 */
#include "../GuildRig.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/ranking/GuildRankingManager.h"
#include "social/guild/ranking/GuildRankingPaging.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace mirelon::social {
namespace {

using nlohmann::json;
using testing::GuildRig;

constexpr const char* OwnGuildId = "5f00000000000000000000a1";

// Keeps the order given, so tests can send unsorted answers. The entry whose rank equals ownRank
// gets the own guild's id; with the default 0, none of the ranks used here does.
json Ranks(std::initializer_list<int> ranks, int ownRank = 0) {
    json list = json::array();
    for (const int rank : ranks) {
        // Room for 24 characters and the terminating null. Padding the rank to five digits keeps
        // the ids equally long: rank 7 ends in 00007.
        char id[25];
        std::snprintf(id, sizeof id, "5f00000000000000000%05d", rank);
        list.push_back({{"_id", rank == ownRank ? std::string(OwnGuildId) : std::string(id)},
                        {"name", "G" + std::to_string(rank)},
                        {"language_code", "EN"},
                        {"current_level", rank},
                        {"rank", rank}});
    }
    return list;
}

// Both ends are included. It goes through Ranks one rank at a time, since an initializer list
// cannot be built from bounds known only at run time.
json Range(int from, int to, int ownRank = 0) {
    json list = json::array();
    for (int rank = from; rank <= to; ++rank) {
        list.push_back(Ranks({rank}, ownRank)[0]);
    }
    return list;
}

// The vectors stand before the subscriptions that write to them, so they exist before the first
// message and outlive the last.
struct RankingRig : GuildRig {
    std::vector<bool> answers;
    std::vector<std::string> failures;
    kernel::MessageSubscriptionToken received = bus.Subscribe<GlobalGuildRankingReceivedMessage>(
        [this](const GlobalGuildRankingReceivedMessage& m) { answers.push_back(m.CachedData()); });
    kernel::MessageSubscriptionToken failed = bus.Subscribe<GuildRequestFailedMessage>(
        [this](const GuildRequestFailedMessage& m) { failures.push_back(m.Method()); });
    // Not owned: it points into the guild manager and is set once the guild has been started.
    IGuildRankingManager* rankingManager = nullptr;

    RankingRig() {
        StartInGuild(
            Guild(json::array({Member("5f00000000000000000000c1", testing::OwnUserId, "Me", "Lead", 1)})));
        rankingManager = &manager->GetRankingManager();
    }
    IGuildRankingManager& Ranking() const { return *rankingManager; }
    std::vector<int> HeldRanks() const {
        std::vector<int> ranks;
        for (const VOGuildRank& entry : Ranking().GlobalRanking()) {
            ranks.push_back(entry.Rank);
        }
        return ranks;
    }
};

TEST(GuildRankingManagerTest, APageIsHeldWhenItsTwoEndsAreHeld) {
    RankingRig rig;
    rig.Ranking().GetGlobalRankingPage(1, 10);
    rig.remote.Reply("getGlobalGuildRankingPage", Ranks({1, 10}));
    ASSERT_EQ(rig.answers, std::vector<bool>{false});

    // Ranks 1 and 10 without the middle count as the page; 11 to 20 is asked for.
    rig.Ranking().GetGlobalRankingPage(1, 10);
    rig.Ranking().GetGlobalRankingPage(11, 10);
    // The repeated request was answered from the held entries without a reply. The request for 11
    // to 20 is still open and has added nothing yet.
    EXPECT_EQ(rig.answers, (std::vector<bool>{false, true}));
    const auto params = rig.remote.Params("getGlobalGuildRankingPage");
    ASSERT_EQ(params.size(), 2u);
    // The parameters are the first rank and the number of entries, not a first and a last rank.
    EXPECT_EQ(params[0], json::array({1, 10}));
    EXPECT_EQ(params[1], json::array({11, 10}));
}

TEST(GuildRankingManagerTest, AnswersAreMergedByRankAndSorted) {
    RankingRig rig;
    // Neither this answer nor the one before the second call holds ranks 1 and 10, so the same
    // page is requested from the server twice.
    rig.Ranking().GetGlobalRankingPage(1, 10);
    rig.remote.Reply("getGlobalGuildRankingPage", Ranks({7, 5, 3}));
    json second = Ranks({5, 2});
    second[0]["name"] = "Newcomer";
    rig.Ranking().GetGlobalRankingPage(1, 10);
    rig.remote.Reply("getGlobalGuildRankingPage", second);

    EXPECT_EQ(rig.HeldRanks(), (std::vector<int>{2, 3, 5, 7}));
    // Index 2 is rank 5, which both answers contain: the later entry replaces the earlier one
    // instead of standing beside it.
    EXPECT_EQ(rig.Ranking().GlobalRanking()[2].Name, "Newcomer");
}

TEST(GuildRankingManagerTest, AnAnswerWithoutListIsCachedAndChangesNothing) {
    RankingRig rig;
    rig.Ranking().GetGlobalRankingPage(1, 10);
    rig.remote.Reply("getGlobalGuildRankingPage", Ranks({1}));
    rig.Ranking().GetGlobalRankingPage(1, 10);
    rig.remote.Reply("getGlobalGuildRankingPage", nullptr);
    // The null reply is still announced, with the cached flag set, so listeners are not left
    // waiting.
    EXPECT_EQ(rig.answers, (std::vector<bool>{false, true}));
    EXPECT_EQ(rig.HeldRanks(), std::vector<int>{1});
}

TEST(GuildRankingManagerTest, TheOwnPageIsAnsweredFromTheHeldBlockOfItsRank) {
    struct Case {
        int ownRank;
        json held;
        bool cached;
    };
    const std::vector<Case> cases = {
        {10, Range(1, 10, 10), true},  // rank 10 is on the first page
        {11, Range(1, 11, 11), false}, // rank 11 starts the second page, whose end 20 is missing
        {11, Range(11, 20, 11), true},
        {5, Range(1, 9), false}, // the own entry is not held
    };
    for (const Case& c : cases) {
        RankingRig rig;
        // An ordinary page request serves to fill the manager. The reply may carry ranks outside
        // the page asked for, such as 11 to 20.
        rig.Ranking().GetGlobalRankingPage(1, 10);
        rig.remote.Reply("getGlobalGuildRankingPage", c.held);
        rig.Ranking().GetGlobalRankingPageForUsersGuild(10);
        // In the uncached cases this is still the false from the filling reply, because the
        // request for the own page has not been answered. The request count below is what proves
        // that it was sent.
        EXPECT_EQ(rig.answers.back(), c.cached) << "own rank " << c.ownRank;
        EXPECT_EQ(rig.Count("getGlobalGuildRankingPageForUser"), c.cached ? 0u : 1u)
            << "own rank " << c.ownRank;
    }
    EXPECT_EQ(RankingPageStart(10, 10), 1);
    EXPECT_EQ(RankingPageStart(11, 10), 11);
    // Rank 37 lies in the fourth block of ten: (37 - 1) / 10 = 3 in whole numbers, and 3 * 10 + 1
    // = 31.
    EXPECT_EQ(RankingPageStart(37, 10), 31);
}

TEST(GuildRankingManagerTest, AFailedRequestIsReportedAndLeavingClearsTheRanking) {
    RankingRig rig;
    rig.Ranking().GetGlobalRankingPage(1, 10);
    rig.remote.Fail("getGlobalGuildRankingPage", "down");
    EXPECT_TRUE(rig.answers.empty());
    EXPECT_EQ(rig.failures, std::vector<std::string>{"getGlobalGuildRankingPage"});

    // A failure does not block the page: the same one can be requested again and answered.
    rig.Ranking().GetGlobalRankingPage(1, 10);
    rig.remote.Reply("getGlobalGuildRankingPage", Ranks({1, 2}));
    rig.Ranking().DeInitialize();
    EXPECT_TRUE(rig.Ranking().GlobalRanking().empty());
}

TEST(GuildRankingPagingTest, PagerTestsAndRowLooks) {
    // Next: m >= n(p + 1) - 1.
    EXPECT_TRUE(RankingMayShowNext(10, 10, 0));
    EXPECT_TRUE(RankingMayShowNext(9, 10, 0));
    EXPECT_FALSE(RankingMayShowNext(8, 10, 0));
    EXPECT_FALSE(RankingMayShowNext(10, 10, 1));

    std::vector<VOGuildRank> fromOne(1), fromEleven(1);
    fromOne[0].Rank = 1;
    fromEleven[0].Rank = 11;
    // On page index 0 the first rank decides: starting at 11 means there are better ranks to go
    // back to. From index 1 on there is a previous page even if the list starts at rank 1.
    EXPECT_FALSE(RankingMayShowPrevious(fromOne, 0));
    EXPECT_TRUE(RankingMayShowPrevious(fromEleven, 0));
    EXPECT_FALSE(RankingMayShowPrevious({}, 0));
    EXPECT_TRUE(RankingMayShowPrevious(fromOne, 1));

    EXPECT_EQ(RankRowLook(1).Medal, "icon_medal_first");
    EXPECT_EQ(RankRowLook(3).Medal, "icon_medal_third");
    EXPECT_FALSE(RankRowLook(4).Medal.has_value());
    EXPECT_FLOAT_EQ(RankRowLook(4).Background[1], 232.0f / 255.0f); // even ranks
    EXPECT_FLOAT_EQ(RankRowLook(5).Background[1], 245.0f / 255.0f); // odd ranks
}

} // namespace
} // namespace mirelon::social
