/*
 * Plays guild contests through the RPC methods as four different users: listing, joining, ranking,
 * donating and redeeming rewards. The server state is loaded from fixture files, and the four
 * accounts are then overwritten with known balances and stacks so that the sums can be worked out.
 * Each step logs in as the user it needs, calls a guild method or runs a command, and checks the
 * answer together with the account record or the guild's contest score. The guild has to join the
 * contest before a donation can count, so most donation tests begin with the lead joining.
 */
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcFault.h"
#include "localserver/RpcSession.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/GameHandlers.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// Players of the guild fixture by role, and one outside every guild.
constexpr const char* LeadId = "5f1a2b3c4d5e6f7a8b9c0d1e";
constexpr const char* CoLeadId = "5f1a2b3c4d5e6f7a8b9c0f01";
constexpr const char* MemberId = "5f1a2b3c4d5e6f7a8b9c0f02";
constexpr const char* OutsiderId = "5f1a2b3c4d5e6f7a8b9c0f03";
constexpr const char* GuildId = "5f1a2b3c4d5e6f7a8b9c1a01";
// The contest fixture: a raptor and a stego contest running, a trex contest past.
constexpr const char* RaptorContest = "5f1a2b3c4d5e6f7a8b9c3a01";
constexpr const char* StegoContest = "5f1a2b3c4d5e6f7a8b9c3a02";
constexpr const char* PastContest = "5f1a2b3c4d5e6f7a8b9c3a03";
// These stack ids are the same in the warehouse of every test account, so a donation can name them
// whoever makes it.
constexpr const char* RaptorStack = "5f1a2b3c4d5e6f7a8b9c4a01";
constexpr const char* StegoStack = "5f1a2b3c4d5e6f7a8b9c4a02";

class GuildContestHandlersTest : public ::testing::Test {
protected:
    // Replaces each account's entry completely, so nothing the fixture files say about these users
    // remains. The raptor stack comes first, which is why the tests read it as `warehouse[0]`.
    GuildContestHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            for (const char* id : {LeadId, CoLeadId, MemberId, OutsiderId}) {
                s.documents["accounts"][id] = {
                    {"record",
                     {{"_id", id},
                      {"balance", {{"balance_default", 2000}, {"balance_premium", 10}}},
                      {"warehouse",
                       {{{"_id", RaptorStack}, {"product_id", "product_animal_raptor_red"}, {"count", 3}},
                        {{"_id", StegoStack}, {"product_id", "product_animal_stego"}, {"count", 2}}}}}}};
            }
        });
    }

    // Opens a new session for each call, even for a user who already has one. The reference stays
    // usable for the rest of the test, so one user's session can be held while others log in.
    RpcSession& As(const char* userId) {
        sessions.emplace_back(rpc);
        EXPECT_EQ(sessions.back().LogIn(userId)["result"]["Auth"], 1);
        return sessions.back();
    }
    json Participate(const char* who, const char* contestId) {
        return As(who).Call("guild", "participateInContest", json::array({contestId}))["result"];
    }
    // Returns a copy taken inside WithState, so it does not follow later changes.
    json Record(const char* who) {
        json record;
        rpc.WithState([&](ServerState& s) { record = s.documents["accounts"][who]["record"]; });
        return record;
    }
    // `products` maps stack ids to the number given from each, and `bought` is what is paid for on
    // top. The contest is fixed to the raptor one, so cases vary only what is donated and paid.
    json Donation(std::int64_t paid, json products, std::int64_t bought) {
        return {{"command_name", "donateToContest"},
                {"price_payed", paid},
                {"contest_id", RaptorContest},
                {"donatedProducts", std::move(products)},
                {"bought_amount", bought}};
    }

    // Declared before `sessions`, so it exists before them and outlives them; the sessions are
    // made from it.
    RpcDispatcher rpc{ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES)};
    // A deque because adding at its end leaves references to the elements valid. A vector could
    // move them when it grows and break the references that As() handed out.
    std::deque<RpcSession> sessions;
};

TEST_F(GuildContestHandlersTest, ListsSplitByEndDateAndTheGuildsOwnScoresTravelWithItsContests) {
    RpcSession& lead = As(LeadId);
    const json active = lead.Call("guild", "getAllActiveContests", json::array())["result"];
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0]["_id"], RaptorContest);
    EXPECT_EQ(active[0]["type"], "AnimalContest");
    EXPECT_EQ(active[0]["Participants"], 12);
    EXPECT_FALSE(active[0].contains("score")) << "the guild is not in it";

    const json past = lead.Call("guild", "getAllPastContests", json::array())["result"];
    ASSERT_EQ(past.size(), 1u);
    EXPECT_EQ(past[0]["_id"], PastContest);
    // Scores are keyed by member id. They appear here because the guild took part in this contest,
    // while the running one above has no score key.
    EXPECT_EQ(past[0]["score"][LeadId], 25);

    // The guild's only contest is over, so it has no current one. The answer is an empty list,
    // whereas someone outside the guild gets an error.
    EXPECT_TRUE(lead.Call("guild", "getCurrentContests", json::array({GuildId}))["result"].empty());
    EXPECT_EQ(As(OutsiderId).Call("guild", "getCurrentContests", json::array({GuildId}))["error"]["message"],
              "no_member");
}

// Only a Lead or CoLead enters the guild, into one current contest at a time.
TEST_F(GuildContestHandlersTest, ParticipationByRole) {
    struct Case {
        const char* who;
        const char* contest;
        const char* answer;
    };
    // The order matters. The first four attempts must leave no trace, or the co-lead's entry could
    // not succeed, and the last two are refused only because of that entry.
    const Case cases[] = {
        {OutsiderId, RaptorContest, "no_member"},
        {MemberId, RaptorContest, "insufficient_permissions"},
        {LeadId, PastContest, "contest_not_found"},
        {LeadId, "5f1a2b3c4d5e6f7a8b9c3aff", "contest_not_found"},
        {CoLeadId, RaptorContest, "success"},
        {LeadId, StegoContest, "already_participating"},
        {LeadId, RaptorContest, "already_participating"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Participate(c.who, c.contest), c.answer) << c.who << " in " << c.contest;
    }
    // Read by a plain member, who may not enter the guild but sees its entry, since taking part
    // belongs to the guild and not to the user who joined it.
    const json current = As(MemberId).Call("guild", "getCurrentContests", json::array({GuildId}))["result"];
    ASSERT_EQ(current.size(), 1u);
    EXPECT_EQ(current[0]["_id"], RaptorContest);
    // The twelve guilds already in the contest plus this one.
    EXPECT_EQ(current[0]["Participants"], 13);
    EXPECT_EQ(current[0]["score"], json::object());
}

TEST_F(GuildContestHandlersTest, RankingPagesAndTheBlockHoldingTheOwnGuild) {
    RpcSession& lead = As(LeadId);
    // Asks for ten places from rank 11 on. With twelve guilds only ranks 11 and 12 are left, so a
    // page may be shorter than asked.
    const json second =
        lead.Call("guild", "getGlobalRankingForContest", json::array({RaptorContest, 11, 10}))["result"];
    EXPECT_EQ(second["contest_id"], RaptorContest);
    EXPECT_TRUE(second["valid_until"].is_number_integer());
    ASSERT_EQ(second["rankings"].size(), 2u) << "twelve guilds";
    EXPECT_EQ(second["rankings"][0]["rank"], 11);
    EXPECT_EQ(second["rankings"][1]["guild_name"], "Tail Waggers");

    ASSERT_EQ(Participate(LeadId, RaptorContest), "success");
    // Having just joined with a score of 0, the guild is thirteenth. In blocks of five, 1 to 5, 6
    // to 10 and 11 to 15, it falls into the third, which starts at rank 11 and has three entries
    // so far.
    const json own =
        lead.Call("guild", "getRankingPageForUsersGuild", json::array({RaptorContest, 5}))["result"];
    ASSERT_EQ(own["rankings"].size(), 3u) << "ranks 11 to 13";
    EXPECT_EQ(own["rankings"][0]["rank"], 11);
    EXPECT_EQ(own["rankings"][2]["guild_id"], GuildId);
    EXPECT_EQ(own["rankings"][2]["score"], 0);
}

TEST_F(GuildContestHandlersTest, ADonationIsCheckedAgainstWarehouseAndShopPriceAndCounts) {
    RpcSession& member = As(MemberId);
    // Taken after the login above, so anything a login might write there is part of the baseline
    // and not blamed on the donation.
    const json statisticsBefore = Record(MemberId).value("statistics", json::object());
    // The raptor would be a fitting gift, so the refusal comes from the guild not having joined
    // yet. That is why this runs before the lead joins.
    EXPECT_EQ(member.Run(Donation(0, {{RaptorStack, 1}}, 0))["data"]["message"], "guild_not_participating");
    ASSERT_EQ(Participate(LeadId, RaptorContest), "success");

    struct Refusal {
        json entry;
        const char* why;
    };
    // Each entry breaks one rule: the wrong animal, 4 from a stack of 3, an unknown stack, and a
    // donation with neither products nor purchases.
    const Refusal refusals[] = {
        {Donation(0, {{StegoStack, 1}}, 0), "a stego for a raptor contest"},
        {Donation(0, {{RaptorStack, 4}}, 0), "more than the stack holds"},
        {Donation(0, {{"5f1a2b3c4d5e6f7a8b9c4aff", 1}}, 0), "no such stack"},
        {Donation(0, json::object(), 0), "nothing"},
    };
    for (const Refusal& r : refusals) {
        EXPECT_EQ(member.Run(r.entry)["success"], false) << r.why;
    }
    // A bought raptor costs 800, so 800 covers one of the two. The three from the stack are valid,
    // yet they are not taken either: a donation goes through whole or not at all.
    const json cheap = member.Run(Donation(800, {{RaptorStack, 3}}, 2));
    EXPECT_EQ(cheap["data"]["Result"], 1) << "two raptors cost 1600";
    EXPECT_EQ(Record(MemberId)["warehouse"][0]["count"], 3) << "a refusal changes nothing";

    // 3 given and 2 bought make 5 cards, worth 50 experience. The price leaves 2000 - 1600 = 400
    // coins.
    const json done = member.Run(Donation(1600, {{RaptorStack, 3}}, 2));
    ASSERT_EQ(done["success"], true);
    EXPECT_EQ(done["data"]["cards"], 5);
    EXPECT_EQ(done["data"]["member_xp"], 50);
    const json record = Record(MemberId);
    EXPECT_EQ(record["balance"]["balance_default"], 400);
    // The emptied stack stays in the warehouse with a count of 0 instead of being removed.
    EXPECT_EQ(record["warehouse"][0]["count"], 0);
    // Only the donation that went through counts its cards; coins paid are no premium spent.
    json statistics = statisticsBefore;
    // Compares the whole statistics object with the baseline plus these 5 cards, so a count from
    // one of the refused tries or in another field would show.
    statistics["guild_contest_cards_donated"] = statisticsBefore.value("guild_contest_cards_donated", 0) + 5;
    EXPECT_EQ(record["statistics"], statistics);
    const json current = member.Call("guild", "getCurrentContests", json::array({GuildId}))["result"];
    EXPECT_EQ(current[0]["score"][MemberId], 5);
}

// The fixture's member ranks need 0, 100 and 250 experience; each card is worth 10.
TEST_F(GuildContestHandlersTest, TheExperienceOfADonationRaisesTheMembersRankAsFarAsItReaches) {
    ASSERT_EQ(Participate(LeadId, RaptorContest), "success");
    struct Case {
        std::int64_t xp;
        std::int64_t rank;
        std::int64_t cards;
        std::int64_t rankAfter;
    };
    // The cases do not build on each other, because experience and rank are set afresh before each
    // donation.
    const Case cases[] = {
        {20, 1, 1, 1},  // 30: still below the second rank
        {90, 1, 1, 2},  // 100: exactly the second rank
        {90, 1, 3, 2},  // 120
        {240, 1, 2, 3}, // 260: two ranks at once
        {300, 3, 1, 3}, // the top rank stays
        {20, 5, 1, 5},  // a rank the templates do not reach is not lowered
    };
    for (const Case& c : cases) {
        rpc.WithState([&](ServerState& s) {
            // Index 2 is this member's place in the fixture's guild. The answer is later searched
            // by user id, so a different order in the fixture would make the checks fail.
            json& member = s.documents["guilds"][GuildId]["guild_members"][2];
            member["current_xp"] = c.xp;
            member["current_level"] = c.rank;
        });
        const json done = As(MemberId).Run(Donation(0, {{RaptorStack, c.cards}}, 0));
        ASSERT_EQ(done["success"], true) << done.dump();
        // Fills the stack up again. The cases give 9 raptors in total, and without this the third
        // would ask for 3 when only 1 is left.
        rpc.WithState([&](ServerState& s) {
            s.documents["accounts"][MemberId]["record"]["warehouse"][0]["count"] = 3;
        });
        const json members =
            As(MemberId).Call("guild", "getGuildMemberData", json::array({GuildId}))["result"];
        const auto fern = std::find_if(members.begin(), members.end(),
                                       [](const json& m) { return m["user_id"] == MemberId; });
        // Must be fatal, since the lines below dereference the iterator.
        ASSERT_NE(fern, members.end());
        EXPECT_EQ((*fern)["current_xp"], c.xp + 10 * c.cards) << c.xp << " + " << c.cards << " cards";
        EXPECT_EQ((*fern)["current_level"], c.rankAfter) << c.xp << " + " << c.cards << " cards";
    }
}

TEST_F(GuildContestHandlersTest, ABrokenMemberRankTemplateFailsTheDonationWithNothingTaken) {
    ASSERT_EQ(Participate(LeadId, RaptorContest), "success");
    // Adds a rank that has a level but no experience value. It is done after the guild has joined,
    // so only the donation meets the broken template.
    rpc.WithState([](ServerState& s) {
        s.documents["guild_templates"]["member_level_templates"].push_back({{"level", 4}});
    });
    const json failed = As(MemberId).Run(Donation(0, {{RaptorStack, 1}}, 0));
    EXPECT_EQ(failed["success"], false);
    EXPECT_EQ(failed["data"]["code"], RpcFault::InternalError) << failed.dump();
    // The stack is still full and the score still empty, so the template must be read before
    // anything is taken or counted.
    EXPECT_EQ(Record(MemberId)["warehouse"][0]["count"], 3);
    const json current = As(MemberId).Call("guild", "getCurrentContests", json::array({GuildId}))["result"];
    EXPECT_EQ(current[0]["score"], json::object());
}

TEST_F(GuildContestHandlersTest, EachRewardIsRedeemedOnceByItsWinner) {
    rpc.WithState([](ServerState& s) {
        // Replaces the whole list of rewards, leaving one unredeemed reward that belongs to the
        // lead.
        s.documents["guild_contests"]["rewards"] = {
            {{"_id", "5f1a2b3c4d5e6f7a8b9c5a01"},
             {"contest_id", PastContest},
             {"template_id", "contest_dna_hunt"},
             {"user_id", LeadId},
             {"product_id", "product_animal_trex"},
             {"redeemed", false},
             {"rank", 2},
             {"reward", {{"type", "GrantBalanceAction"}, {"amount", 150}, {"currency", "default"}}}}};
    });
    EXPECT_TRUE(As(MemberId).Call("guild", "getPendingContestRewards", json::array())["result"].empty());
    RpcSession& lead = As(LeadId);
    ASSERT_EQ(lead.Call("guild", "getPendingContestRewards", json::array())["result"].size(), 1u);
    const json redeem = {{"command_name", "redeemContestReward"},
                         {"reward_id", "5f1a2b3c4d5e6f7a8b9c5a01"},
                         {"action_params", json::object()}};
    // Tried before the winner redeems, so the refusal cannot come from the reward being used up
    // already.
    EXPECT_EQ(As(MemberId).Run(redeem)["success"], false) << "not the member's reward";
    EXPECT_EQ(lead.Run(redeem)["success"], true);
    // The start balance of 2000 plus the reward's 150.
    EXPECT_EQ(Record(LeadId)["balance"]["balance_default"], 2150);
    // The identical command in the same session is refused the second time, and the balance below
    // shows that it did not pay out again.
    EXPECT_EQ(lead.Run(redeem)["data"]["message"], "already_redeemed");
    EXPECT_EQ(Record(LeadId)["balance"]["balance_default"], 2150);
    // A redeemed reward also disappears from the pending list, where it was still counted before.
    EXPECT_TRUE(lead.Call("guild", "getPendingContestRewards", json::array())["result"].empty());
}

} // namespace
} // namespace mirelon::localserver
