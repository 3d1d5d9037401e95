/*
 * Drives the contest manager and the donation command through the rig's scripted remote, store,
 * clock, wallet and message bus. A test calls Start, triggers a request, answers it by method name
 * with Reply or Fail, and then looks at Sent, which lists the calls since the last Mark. The
 * fixture's subscriptions boil published messages down to sizes and rank lists. The donation tests
 * build on the same fixture and fetch a current contest first, because the command takes one;
 * their own traffic goes through the batch service instead of Sent.
 */
#include "social/guild/GuildMessages.h"
#include "social/guild/contests/GuildContestCommands.h"
#include "social/guild/contests/GuildContestMessages.h"
#include "social/guild/contests/GuildContestPopupData.h"
#include "social/guild/contests/GuildContestRig.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace mirelon::social::testing {
namespace {

constexpr const char* A = "5f1a2b3c4d5e6f7a8b9c3a01";

class GuildContestManagerTest : public ::testing::Test, public GuildContestRig {
protected:
    GuildContestManagerTest() {
        // These handlers add one entry for each message, so an empty vector means that nothing was
        // published, while an entry of 0 means that an empty list was.
        tokens.push_back(bus.Subscribe<GuildContestReceivedMessage>(
            [this](const GuildContestReceivedMessage& m) { current.push_back(m.Contests().size()); }));
        tokens.push_back(bus.Subscribe<GuildPastContestsReceivedMessage>(
            [this](const GuildPastContestsReceivedMessage& m) { past.push_back(m.PastContests().size()); }));
        tokens.push_back(bus.Subscribe<GuildContestRankingReceivedMessage>(
            [this](const GuildContestRankingReceivedMessage& m) {
                // The ranks stay in the order of the message, so comparing them also checks
                // sorting and finds doubled rows.
                std::vector<std::int32_t> ranks;
                for (const VOGuildScore& s : m.ScoreList()) {
                    ranks.push_back(s.Rank);
                }
                rankings.push_back(ranks);
                // -1 marks a ranking message without an end time; the initial 0 means that no
                // ranking message has come yet.
                validUntil = m.ValidUntil() ? m.ValidUntil()->ToLong() : -1;
            }));
    }

    // The three stamps are separate arguments so that a test can move one alone, as News(0, 0,
    // 500) does for the rewards.
    static json News(std::int64_t specific, std::int64_t all, std::int64_t rewards) {
        return {{"current_guild_id", kGuildId},
                {"last_guild_contest_update", specific},
                {"last_all_contest_update", all},
                {"last_contest_rewards_update", rewards}};
    }
    // Reads the news from JSON as an answer would be read, then hands it to the manager directly,
    // so no news request shows up in Sent.
    void Offer(const json& news) {
        GetGuildNewsResponse read;
        platform::json::Read(news, read);
        Contests().OnGuildNewsReceived(read);
    }
    // Builds an answer with the ranks first to last, both included. Rank 37 belongs to the fixture
    // guild, so a page such as 31 to 40 counts as the own guild's page. A score other than 10 lets
    // a test tell the rows of a later answer from those already cached.
    static json Page(std::int32_t first, std::int32_t last, std::int64_t validUntil,
                     std::int32_t score = 10) {
        json rankings = json::array();
        for (std::int32_t rank = first; rank <= last; ++rank) {
            rankings.push_back({{"guild_id", rank == 37 ? kGuildId : "g" + std::to_string(rank)},
                                {"guild_name", "G"},
                                {"score", score},
                                {"rank", rank}});
        }
        return {{"contest_id", A}, {"valid_until", validUntil}, {"rankings", rankings}};
    }

    std::vector<std::size_t> current;
    std::vector<std::size_t> past;
    std::vector<std::vector<std::int32_t>> rankings;
    std::int64_t validUntil = 0;
};

TEST_F(GuildContestManagerTest, NewsStampsAskOnceAndTheRewardsStampIsStoredOnlyAfterItsAnswer) {
    Start();
    Offer(News(100, 100, 100));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"getCurrentContests", "getAllActiveContests",
                                                "getPendingContestRewards"}))
        << "a first start holds no stamps";
    // Both contest stamps are stored although neither request has been answered yet. The rewards
    // stamp has to wait for its answer: stored now, it would hide pending rewards for good if the
    // call failed.
    EXPECT_EQ(store.GetString(GuildContestManager::PP_LAST_SPECIFIC_UPDATE), "100");
    EXPECT_EQ(store.GetString(GuildContestManager::PP_LAST_ALL_UPDATE), "100");
    EXPECT_FALSE(store.Has(GuildContestManager::PP_LAST_REWARDS_UPDATE));
    EXPECT_EQ(remote.Params("getCurrentContests").front(), json::array({kGuildId}));

    Mark();
    // The store still has no rewards stamp here, so staying silent takes a memory of what this run
    // has already asked for, not just a look at the stored values.
    Offer(News(100, 100, 100));
    EXPECT_TRUE(Sent().empty()) << "stamps equal to the kept ones";

    // Fails the rewards request that has been open since the first offer.
    remote.Fail("getPendingContestRewards", "down");
    Offer(News(100, 100, 100));
    EXPECT_TRUE(Sent().empty()) << "a failed answer is not asked again in the same run";
    EXPECT_FALSE(store.Has(GuildContestManager::PP_LAST_REWARDS_UPDATE));

    // After a restart the stored older stamp asks again; its answer writes the stamp.
    Contests().DeInitialize();
    Contests().Initialize(GetGuildTemplatesResponse{});
    Offer(News(100, 100, 100));
    // The other two stamps were stored as 100 and match the news, so only the rewards call is
    // repeated after the restart.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"getPendingContestRewards"}));
    remote.Reply("getPendingContestRewards", json::array());
    EXPECT_EQ(store.GetString(GuildContestManager::PP_LAST_REWARDS_UPDATE), "100");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"getPendingContestRewards"})) << "no getGuild for no reward";
}

TEST_F(GuildContestManagerTest, CurrentContestsComeFromTheCacheUntilOneHasEndedOrForced) {
    Start();
    Contests().RefreshCurrentContest(false);
    // The second argument is the contest's end, which the cases below step up to and over.
    remote.Reply("getCurrentContests", json::array({Contest(A, kNow + 100)}));
    ASSERT_EQ(current, (std::vector<std::size_t>{1}));
    EXPECT_EQ(Contests().ActiveGuildContests().front()->Participants(), 4) << "read in any letter case";

    struct Case {
        std::int64_t at;
        bool force;
        bool asks;
    };
    // The contest ends at kNow + 100 and the cache still serves in that very second; at kNow + 101
    // the manager has to ask. Forcing asks even while the cache is good.
    const Case cases[] = {{kNow + 100, false, false}, {kNow + 100, true, true}, {kNow + 101, false, true}};
    for (const Case& c : cases) {
        now = c.at;
        Mark();
        current.clear();
        Contests().RefreshCurrentContest(c.force);
        EXPECT_EQ(!Sent().empty(), c.asks) << c.at << (c.force ? " forced" : "");
        // No request in this loop gets a reply, so current stays empty whenever one is sent. The
        // forced request of the second case is thus still open when the third case runs, and it
        // must not keep that case from asking.
        EXPECT_EQ(current.size(), c.asks ? 0u : 1u) << "a cache hit is published before the call returns";
    }
}

TEST_F(GuildContestManagerTest, PastContestsAreKeptForFiveMinutes) {
    Start();
    Contests().GetPastContests();
    remote.Reply("getAllPastContests", json::array({Contest(A, kNow - 10)}));
    struct Case {
        std::int64_t after;
        bool asks;
    };
    // The age of the list counts from its answer at kNow: 299 seconds later it is still served, at
    // 301 it is asked for again.
    for (const Case& c : {Case{299, false}, Case{301, true}}) {
        now = kNow + c.after;
        Mark();
        Contests().GetPastContests();
        EXPECT_EQ(!Sent().empty(), c.asks) << c.after << " s";
    }
    // One entry comes from the answer and one from the cache hit at 299 s. The request at 301 s is
    // never answered and adds none.
    EXPECT_EQ(past, (std::vector<std::size_t>{1, 1}));
}

TEST_F(GuildContestManagerTest, AnUnknownContestKindIsLeftOutWithAWarning) {
    Start();
    LogCapture log;
    Contests().RefreshAllActiveContests();
    // One contest of a known kind, one of an unknown kind and one with no type at all. A bad entry
    // must cost only itself, not the whole list.
    remote.Reply(
        "getAllActiveContests",
        json::array({Contest(A, kNow + 100), Contest("c2", kNow + 100, "Class"), json{{"_id", "c3"}}}));
    EXPECT_TRUE(log.Contains("contest of unknown kind left out: \"Class\""));
    EXPECT_TRUE(log.Contains("contest of unknown kind left out: no type"));
    Mark();
    std::size_t held = 0;
    auto token = bus.Subscribe<GuildContestForParticipationReceivedMessage>(
        [&](const GuildContestForParticipationReceivedMessage& m) { held = m.Contests().size(); });
    // The subscription above came after the reply, so held is filled by this second call alone. It
    // is served from what the first answer left in the manager: 1 contest of 3.
    Contests().RefreshAllActiveContests();
    EXPECT_EQ(held, 1u);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(GuildContestManagerTest, OutsideAGuildTheCurrentContestsAreEmptyWithoutARequest) {
    Start(false);
    // Even a forced refresh sends nothing without a guild. One message with 0 contests is still
    // published, so a listener is not left waiting for an answer.
    Contests().RefreshCurrentContest(true);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(current, (std::vector<std::size_t>{0}));
}

TEST_F(GuildContestManagerTest, RankingPagesAreServedWhenBothEndsAreCachedAndMergeByRank) {
    Start();
    Contests().GetGlobalRankingForContest(A, 1, 10);
    remote.Reply("getGlobalRankingForContest", Page(1, 10, kNow + 60));
    ASSERT_EQ(rankings.size(), 1u);

    struct Case {
        std::int32_t start, n;
        bool cached;
    };
    // Ranks 1 to 10 are cached. A page of n ranks is served when both start and start + n - 1 are
    // held: 1+2 needs ranks 1 and 2, 10+1 needs only 10, 5+10 fails because 14 is not held, and
    // 11+10 has neither end.
    const Case cases[] = {{1, 10, true}, {1, 2, true}, {10, 1, true}, {5, 10, false}, {11, 10, false}};
    for (const Case& c : cases) {
        Mark();
        Contests().GetGlobalRankingForContest(A, c.start, c.n);
        EXPECT_EQ(Sent().empty(), c.cached) << c.start << "+" << c.n;
    }

    // The two misses of the loop are still open and take this reply and the next one. Merging goes
    // by the ranks inside an answer, not by the range asked for: the second reply brings just 5 to
    // 8 although each request was for ten.
    remote.Reply("getGlobalRankingForContest", Page(11, 20, kNow + 999));
    std::vector<std::int32_t> all;
    for (std::int32_t rank = 1; rank <= 20; ++rank) {
        all.push_back(rank);
    }
    EXPECT_EQ(rankings.back(), all);
    // The new page claims kNow + 999, but ranks 1 to 10 are only good until kNow + 60. Taking the
    // later time would keep the older rows alive too long.
    EXPECT_EQ(validUntil, kNow + 60) << "the cache keeps its ValidUntil";

    remote.Reply("getGlobalRankingForContest", Page(5, 8, kNow + 999, 77));
    EXPECT_EQ(rankings.back(), all) << "ranks 5 to 8 replaced, not doubled";
    // The cached ranks run from 1 without a gap, so index 4 is rank 5, the first replaced row, and
    // index 3 is rank 4, which keeps its old score.
    EXPECT_EQ(Contests().CachedRanking(A)->Rankings[4].Score, 77);
    EXPECT_EQ(Contests().CachedRanking(A)->Rankings[3].Score, 10);

    // Expired: the next answer replaces it whole.
    now = kNow + 61;
    Mark();
    Contests().GetGlobalRankingForContest(A, 1, 10);
    EXPECT_FALSE(Sent().empty());
    // The answer holds ranks far from the old 1 to 20, so any row left over from the expired cache
    // would show up in the list. A full replacement also takes over the new end time.
    remote.Reply("getGlobalRankingForContest", Page(31, 40, kNow + 200));
    EXPECT_EQ(rankings.back(), (std::vector<std::int32_t>{31, 32, 33, 34, 35, 36, 37, 38, 39, 40}));
    EXPECT_EQ(validUntil, kNow + 200);

    // The own guild's page is cached now (rank 37); forced it asks anyway.
    Mark();
    Contests().FetchRankingPageForUserGuild(A, 10, false);
    EXPECT_TRUE(Sent().empty());
    Contests().FetchRankingPageForUserGuild(A, 10, true);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"getRankingPageForUsersGuild"}));
}

TEST_F(GuildContestManagerTest, AFailedCallIsLoggedAndChangesNothing) {
    Start();
    LogCapture log;
    std::vector<std::string> failed;
    auto token = bus.Subscribe<GuildRequestFailedMessage>(
        [&](const GuildRequestFailedMessage& m) { failed.push_back(m.Method()); });
    Contests().GetPastContests();
    remote.Fail("getAllPastContests", "boom");
    EXPECT_TRUE(log.Contains("Service error in GuildContestManager: boom"));
    // A failure is published under the name of the method that failed, in place of the message
    // with the past contests.
    EXPECT_EQ(failed, (std::vector<std::string>{"getAllPastContests"}));
    EXPECT_TRUE(past.empty());
}

TEST_F(GuildContestManagerTest, ASuccessfulParticipationRefetchesAndOpensTheContestWindow) {
    Start();
    Contests().ParticipateInContest(A);
    // The refusal arrives as an ordinary reply with another text, so the manager has to look at
    // the content of the answer; that the call went through proves nothing.
    remote.Reply("participateInContest", "insufficient_permissions");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"participateInContest"}));
    EXPECT_TRUE(windows.empty());

    Contests().ParticipateInContest(A);
    remote.Reply("participateInContest", "success");
    // Sent is not marked between the two tries, so the refused one is still listed first. The
    // window opens although getCurrentContests has not been answered yet.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"participateInContest", "participateInContest",
                                                "getCurrentContests"}));
    EXPECT_EQ(windows, (std::vector<std::string>{"GuildContestWindow"}));
}

// Rewards: each one not yet redeemed is run, shown and sent once; one "getGuild" for all.
TEST_F(GuildContestManagerTest, PendingRewardsAreRedeemedOnceEach) {
    Start();
    const auto reward = [](const char* id, bool redeemed) {
        return json{{"_id", id},
                    {"contest_id", A},
                    {"template_id", "contest_dna_hunt"},
                    {"rank", 2},
                    {"redeemed", redeemed},
                    {"reward", {{"type", "GrantBalanceAction"}, {"id", id}, {"amount", 100}}}};
    };
    Offer(News(0, 0, 500));
    // Clearing after the offer leaves only what the answer itself causes in Sent and popups.
    Mark();
    popups.clear();
    remote.Reply("getPendingContestRewards",
                 json::array({reward("r1", false), reward("r2", false), reward("r3", true)}));
    // r3 is already redeemed, so of the three rewards only r1 and r2 may give a popup, a run
    // action and a redeem command. Granting r3 again would pay it out twice.
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[0].type, "GuildContestRewardsNotification");
    ASSERT_EQ(actions.made.size(), 2u);
    EXPECT_EQ(actions.made[0]->executions, 1);
    EXPECT_EQ(actions.made[1]->what, "r2");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"getGuild"}));
    EXPECT_EQ(store.GetString(GuildContestManager::PP_LAST_REWARDS_UPDATE), "500");
    // The redeem commands travel in a batch, which is why Sent above shows getGuild alone.
    const json batch = Batch();
    ASSERT_EQ(batch.size(), 2u) << batch.dump();
    EXPECT_EQ(batch[0]["command_name"], "redeemContestReward");
    EXPECT_EQ(batch[0]["reward_id"], "r1");
    EXPECT_EQ(batch[1]["reward_id"], "r2");
    EXPECT_TRUE(batch[1].contains("action_params"));
}

// Adds a helper that makes and executes one donation, and a reader for the coin balance that
// donations are paid from.
class ContestDonationTest : public GuildContestManagerTest {
protected:
    // The map says how many animals leave each warehouse entry; bought says how many more are paid
    // for at 800 coins each. The current contests are fetched first because the command takes the
    // contest itself and front() needs a list that is not empty. The command is returned so that a
    // test can feed it a result by hand.
    std::shared_ptr<DonateToContestCommand> Donate(std::map<std::string, std::int32_t> products,
                                                   std::uint32_t bought) {
        Contests().RefreshCurrentContest(false);
        remote.Reply("getCurrentContests", json::array({Contest(A, kNow + 100)}));
        auto command = std::make_shared<DonateToContestCommand>(
            Contests(), Contests().ActiveGuildContests().front(), std::move(products),
            server::VOPrice(800, server::Currency::Default), bought);
        command->Execute();
        return command;
    }
    std::int64_t Coins() const { return wallet.Balance().GetBalance(server::Currency::Default); }
};

TEST_F(ContestDonationTest, OnlyBoughtAnimalsAreChargedAndAllAreCounted) {
    struct Case {
        std::map<std::string, std::int32_t> products;
        std::uint32_t bought;
        std::int64_t charged;
        float counted;
        std::vector<std::string> removed;
    };
    // In the first case 1 + 2 animals from the warehouse and 2 bought ones count as 5, and 2 * 800
    // = 1600 coins are charged. In the second nothing is bought, so it costs 0 and counts 2.
    const Case cases[] = {
        {{{"s1", 1}, {"s2", 2}}, 2, 1600, 5, {"remove s1 1", "remove s2 2"}},
        {{{"s1", 2}}, 0, 0, 2, {"remove s1 2"}},
    };
    for (const Case& c : cases) {
        Start();
        warehouse.journal.clear();
        statistics.stats.clear();
        batchService.sent.clear();
        // The charge is measured as a difference, so the balance the wallet starts with does not
        // matter.
        const std::int64_t before = Coins();
        Donate(c.products, c.bought);
        EXPECT_EQ(before - Coins(), c.charged);
        EXPECT_EQ(statistics.stats["guild_contest_cards_donated"], c.counted);
        EXPECT_EQ(warehouse.journal, c.removed);
        const json batch = Batch();
        ASSERT_EQ(batch.size(), 1u);
        const json entry = batch.back();
        EXPECT_EQ(entry["command_name"], "donateToContest");
        EXPECT_EQ(entry["price_payed"], c.charged) << "sent even when nothing is bought";
        EXPECT_EQ(entry["contest_id"], A);
        EXPECT_EQ(entry["bought_amount"], c.bought);
        EXPECT_EQ(entry["donatedProducts"].size(), c.products.size());
        // Answering the batch settles this donation before the next case starts.
        batchService.ReplyJson(
            {{"batch", {{{"action", "donateToContest"}, {"success", true}, {"data", {{"Result", 0}}}}}},
             {"batch_id", batchService.sent.back().batchId},
             {"exception", nullptr}});
    }
}

// Donated animals free the shop's buy limit again: the contest animal's stack loses as many
// purchases, never going below none.
TEST_F(ContestDonationTest, DonatedAnimalsLowerTheContestAnimalsBuyCount) {
    struct Case {
        std::optional<std::int32_t> buyCount;
        std::vector<std::int32_t> updates;
    };
    // Each donated entry gives one update. From 5, taking 1 and then 3 leaves 4 and 1; from 3 it
    // leaves 2 and then 0 instead of -1. Without a stack there is nothing to update.
    const Case cases[] = {
        {5, {4, 1}},
        {3, {2, 0}},
        {std::nullopt, {}},
    };
    for (const Case& c : cases) {
        Start();
        // A new object drops the stack, the updates and the asked products of the case before.
        purchases = ContestPurchases();
        if (c.buyCount) {
            purchases.stack.emplace();
            purchases.stack->buyCount = *c.buyCount;
        }
        warehouse.journal.clear();
        Donate({{"s1", 1}, {"s2", 3}}, 0);
        EXPECT_EQ(purchases.updates, c.updates);
        for (const std::string& asked : purchases.asked) {
            EXPECT_EQ(asked, "product_animal_raptor") << "the contest animal's stack, not the donated ones";
        }
        EXPECT_EQ(warehouse.journal, (std::vector<std::string>{"remove s1 1", "remove s2 3"}))
            << "the animals leave the warehouse with or without a shop stack";
    }
}

TEST_F(ContestDonationTest, SuccessShowsTheCardsAndRefreshesTheMembers) {
    Start();
    auto command = Donate({{"s1", 3}}, 2);
    Mark();
    popups.clear();
    // Calls the success handler directly instead of answering the batch. Popups and Sent were
    // cleared after the donation, so what they show next comes from this handler alone.
    command->ActionDone(server::ExecutionBatchResult("donateToContest", true,
                                                     {{"Result", 0}, {"cards", 5}, {"member_xp", 50}}));
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].data->Priority, kernel::PopupPriority::PRIORITY_ERROR);
    EXPECT_EQ(popups[0].data->ImageName, "icon_guild_contest_colour");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"getGuildMemberData"}));
}

TEST_F(ContestDonationTest, ARefusalGivesBackThePriceTheAnimalsAndTheBuyCountAndUncountsIt) {
    Start();
    purchases.stack.emplace();
    purchases.stack->buyCount = 2;
    const std::int64_t before = Coins();
    auto command = Donate({{"s1", 3}}, 2);
    // Three animals were donated but the count was only 2, so the floor at zero let the donation
    // take just 2. The command has to remember that 2: giving back 3 would leave the count at 3,
    // one more than before.
    EXPECT_EQ(purchases.stack->buyCount, 0);
    warehouse.journal.clear();
    LogCapture log;
    command->ActionFailed(server::ExecutionBatchResult("donateToContest", false, {{"message", "no"}}));
    EXPECT_EQ(Coins(), before);
    // The 3 animals come back under the contest animal's product id, not under the entry s1 they
    // left from. The 2 bought ones are settled by the 1600 coins, so they must not be returned as
    // animals too.
    EXPECT_EQ(warehouse.journal, (std::vector<std::string>{"return product_animal_raptor 3"}));
    EXPECT_EQ(purchases.stack->buyCount, 2) << "only what the donation took is given back";
    EXPECT_EQ(statistics.stats["guild_contest_cards_donated"], 0) << "5 counted, 5 taken back";
}

TEST_F(ContestDonationTest, AnEmptyDonationIsRefusedBeforeAnythingChanges) {
    Start();
    const std::int64_t before = Coins();
    // The map has an entry, but its amount is 0. The refusal therefore has to go by the number of
    // animals, not by whether the map is empty.
    auto command = Donate({{"s1", 0}}, 0);
    EXPECT_FALSE(command->Executed());
    EXPECT_EQ(Coins(), before);
    EXPECT_TRUE(warehouse.journal.empty());
    EXPECT_TRUE(batchService.sent.empty());
}

} // namespace
} // namespace mirelon::social::testing
