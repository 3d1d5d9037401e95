/*
 * Exercises friendships on the server from invitation to removal, along with messages, daily help,
 * waiting hearts, XP and the price of helping everyone. Several sessions share one dispatcher, so
 * what one player does is visible to the others through the same server state. Time comes from the
 * fixture's now member, which tests advance by 86400 seconds to start a new server day. Requests
 * go either through Call, whose replies Result unwraps, or through Run, which takes a command
 * entry. Tests seed their own prices and constants, and most steps rely on the relation state left
 * by earlier ones.
 */
#include "localserver/handlers/FriendHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/UserHandlers.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

constexpr const char* Ann = "aaaaaaaaaaaaaaaaaaaaaaaa";
constexpr const char* Ben = "bbbbbbbbbbbbbbbbbbbbbbbb";
constexpr const char* Cid = "cccccccccccccccccccccccc";
// 2030-03-12 12:00 UTC.
constexpr std::int64_t kNow = 1899892800;

// Two logged-in players, Ann and Ben, and Cid, known only from the fixtures.
class FriendHandlersTest : public ::testing::Test {
protected:
    FriendHandlersTest() {
        RegisterUserHandlers(rpc);
        // The handlers read now through this on every call, so a test moves the server's clock
        // just by changing the member.
        RegisterFriendHandlers(rpc, [this] { return now; });
        rpc.WithState([](ServerState& s) {
            // The limit of 2 is small enough for a test to reach with invitations to Ben and Cid.
            s.documents["accounts"]["acc-ann"] = {
                {"record", {{"_id", Ann}, {"username", "Ann"}, {"current_level", 4}, {"max_friends", 2}}}};
            // The name contains markup characters so that a test can see whether it comes back
            // unaltered.
            s.documents["accounts"]["acc-ben"] = {
                {"record", {{"_id", Ben}, {"username", "Ben<b>"}, {"current_level", 7}, {"max_friends", 5}}}};
            // Cid has no account and so can't log in, yet can still be invited, found and
            // suggested.
            s.documents["friend_players"] = {{Cid, {{"login", "Cid"}, {"current_level", 2}}}};
        });
        EXPECT_EQ(ann.LogIn("acc-ann")["result"]["Auth"], 1);
        EXPECT_EQ(ben.LogIn("acc-ben")["result"]["Auth"], 1);
    }

    // Gives the result if the reply has one and otherwise the whole reply, so a failed comparison
    // shows the error that came back.
    static json Result(const json& reply) { return reply.contains("result") ? reply["result"] : reply; }
    json Friends(RpcSession& session) {
        return Result(session.Call("friends", "getFriends", {16, 0}))["data"];
    }
    // Needs at least index + 1 relations in the player's list; callers create an invitation first.
    std::string Relation(RpcSession& session, std::size_t index = 0) {
        return Friends(session)[index]["relation"]["_id"];
    }
    // The state of the player's side and of the other's, as the relation holds them.
    static std::pair<int, int> Sides(const json& entry, const std::string& player) {
        // The two sides are matched by user id, so the result doesn't depend on the order in which
        // the relation stores them.
        const json& infos = entry["relation"]["Friends"];
        return infos[0]["user_id"] == player
                   ? std::pair{infos[0]["State"].get<int>(), infos[1]["State"].get<int>()}
                   : std::pair{infos[1]["State"].get<int>(), infos[0]["State"].get<int>()};
    }

    // Declared before the dispatcher and the sessions, so the clock has its value before anything
    // that may read it is built.
    std::int64_t now = kNow;
    RpcDispatcher rpc;
    RpcSession ann{rpc};
    RpcSession ben{rpc};
};

// Follows one relation through its whole life. The side states seen on the way are 3 for accepted,
// 0 for open and 4 after that side has ended the friendship; the order of steps matters, since
// each one needs the state the last one left.
TEST_F(FriendHandlersTest, InviteAcceptMessageAndRemoveBetweenTwoPlayers) {
    EXPECT_EQ(Result(ann.Call("friends", "createInvite", {Ben, "id"})), "ok");
    // The user name is matched without regard to case: "ben<B>" finds "Ben<b>", and the invitation
    // made just before makes the answer "exists".
    EXPECT_EQ(Result(ann.Call("friends", "createInvite", {"ben<B>", "username"})), "exists");
    EXPECT_EQ(Result(ann.Call("friends", "createInvite", {Ann, "id"})), "self");
    EXPECT_EQ(Result(ann.Call("friends", "createInvite", {"nobody", "username"})), "not_found");

    const json annSees = Friends(ann);
    ASSERT_EQ(annSees.size(), 1u);
    EXPECT_EQ(annSees[0]["login"], "Ben<b>") << "the name as the player chose it; escaping is the client's";
    EXPECT_EQ(Sides(annSees[0], Ann), (std::pair{3, 0}))
        << "the inviter's side accepted, the addressee's open";
    const std::string relation = annSees[0]["relation"]["_id"];
    EXPECT_EQ(Result(ann.Call("friends", "acceptInvite", {relation})), "not_invited")
        << "only the addressee accepts";
    // Ben sees the invitation in the news, accepts it, and both then see a friendship.
    json record;
    // The record is copied in one callback and handed to FriendNews in the next, because
    // FriendNews takes the record and the state as separate arguments.
    rpc.ReadState([&](const ServerState& s) { record = s.documents["accounts"]["acc-ben"]["record"]; });
    rpc.WithState([&](ServerState& s) { EXPECT_EQ(FriendNews(record, s, now)["current_invites"], 1); });
    EXPECT_EQ(Result(ben.Call("friends", "acceptInvite", {relation})), "ok");
    EXPECT_EQ(Sides(Friends(ben)[0], Ben), (std::pair{3, 3}));

    // The answers are codes: 1 for a message that was sent, 7 for a repeat of the same text, 0 for
    // one that is blank, and 2 further down once the friendship has ended.
    EXPECT_EQ(Result(ann.Call("friends", "sendMessage", {relation, "<color=red>hi</color>"})), 1);
    EXPECT_EQ(Result(ann.Call("friends", "sendMessage", {relation, "<color=red>hi</color>"})), 7) << "twice";
    EXPECT_EQ(Result(ann.Call("friends", "sendMessage", {relation, "   "})), 0);
    // Without an id the answer is a list with an entry per friend; with an id, as in the next
    // call, it is that single entry.
    EXPECT_EQ(Result(ben.Call("friends", "getMessageCount", json::array())),
              json::array({{{"friendId", Ann}, {"count", 1}}}));
    EXPECT_EQ(Result(ben.Call("friends", "getMessageCount", {Ann})), (json{{"friendId", Ann}, {"count", 1}}));
    // Fetching has a side effect: it marks the messages as read, so the count has to be checked
    // before this call as well as after it.
    const json messages = Result(ben.Call("friends", "getMessages", {relation}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["message"], "<color=red>hi</color>");
    EXPECT_EQ(messages[0]["sender"], Ann);
    EXPECT_EQ(Result(ben.Call("friends", "getMessageCount", {Ann}))["count"], 0) << "read once fetched";

    EXPECT_EQ(Result(ben.Call("friends", "removeInvite", {relation})), "ok");
    // Ben's removal changes his own side to 4 and leaves Ann's at 3. The relation stays in her
    // list instead of disappearing.
    EXPECT_EQ(Sides(Friends(ann)[0], Ann), (std::pair{3, 4}));
    EXPECT_EQ(Result(ann.Call("friends", "sendMessage", {relation, "still there?"})), 2);
    // The ended friendship no longer blocks a new invitation.
    EXPECT_EQ(Result(ann.Call("friends", "createInvite", {Ben, "id"})), "ok");
}

TEST_F(FriendHandlersTest, OnlyMembersReadARelationAndTheFriendLimitHolds) {
    EXPECT_EQ(Result(ann.Call("friends", "createInvite", {Ben, "id"})), "ok");
    EXPECT_EQ(Result(ann.Call("friends", "createInvite", {Cid, "id"})), "ok");
    const std::string relation = Relation(ann);
    // Eve takes no part in any relation here, which makes her the outsider for the access checks.
    // Her account must be in the state before she logs in.
    RpcSession eve{rpc};
    rpc.WithState([](ServerState& s) {
        s.documents["accounts"]["acc-eve"] = {
            {"record", {{"_id", "eeeeeeeeeeeeeeeeeeeeeeee"}, {"max_friends", 5}}}};
    });
    eve.LogIn("acc-eve");
    // Reading messages as an outsider is answered with an error, whereas removing and accepting
    // answer "not_found", just as for a relation that doesn't exist.
    EXPECT_TRUE(eve.Call("friends", "getMessages", {relation}).contains("error"));
    EXPECT_EQ(Result(eve.Call("friends", "removeInvite", {relation})), "not_found");
    EXPECT_EQ(Result(eve.Call("friends", "acceptInvite", {relation})), "not_found");
    // Ann's limit of two is reached by her two open invitations.
    EXPECT_EQ(Result(ann.Call("friends", "createInvite", {"eeeeeeeeeeeeeeeeeeeeeeee", "id"})), "limit");
    // Suggestions leave out the player and her live relations.
    const json suggestions = Result(eve.Call("friends", "getFriendSuggestions", json::array()));
    // Eve has no relations, so she is offered everyone but herself: Ann and Ben from the accounts
    // and Cid from the fixture players.
    ASSERT_EQ(suggestions.size(), 3u);
    // The lower-case fragment "ci" is enough to find Cid and matches nobody else.
    EXPECT_EQ(Result(eve.Call("friends", "searchInvite", {"ci"})).size(), 1u);
    const json forAnn = Result(ann.Call("friends", "getFriendSuggestions", json::array()));
    // Ben and Cid already have open invitations from Ann, which leaves Eve.
    ASSERT_EQ(forAnn.size(), 1u);
    EXPECT_EQ(forAnn[0]["_id"], "eeeeeeeeeeeeeeeeeeeeeeee");
}

TEST_F(FriendHandlersTest, HelpDaysAndWaitingHeartsFromTheFixture) {
    rpc.WithState([](ServerState& s) {
        // One side gives its state as text and the other as a number, and help is dated in days
        // before today; the server has to turn such entries into the form the client gets.
        s.documents["friend_relations"] = json::array(
            {{{"_id", "r1"},
              {"Friends",
               {{{"user_id", Ann}, {"State", "Accepted"}, {"job_done_days_ago", 1}, {"received_points", 3.5}},
                {{"user_id", Cid}, {"State", 3}, {"job_done_days_ago", 0}}}}}});
    });
    const json entry = Friends(ann)[0];
    const json& infos = entry["relation"]["Friends"];
    EXPECT_EQ(infos[1]["job_done_date"], kNow) << "today: now";
    // Dividing by 86400 gives the UTC day number, so the check accepts any time yesterday: kNow
    // falls on day 21989 and the help must fall on day 21988.
    EXPECT_EQ(infos[0]["job_done_date"].get<std::int64_t>() / 86400, kNow / 86400 - 1)
        << "yesterday's UTC day";
    json record;
    rpc.ReadState([&](const ServerState& s) { record = s.documents["accounts"]["acc-ann"]["record"]; });
    rpc.WithState([&](ServerState& s) {
        // Only whole hearts are offered: of the 3.5 received, 3 can be fetched.
        EXPECT_EQ(FriendNews(record, s, now)["points"],
                  json::array({{{"invite_id", "r1"}, {"received", 3}, {"collected", 0}}}));
    });

    const auto fetch = [&](int amount) {
        return ann.Run({{"command_name", "fetchReceivedPoints"}, {"invite_id", "r1"}, {"amount", amount}});
    };
    // The order counts: asking for 4 must fail without using up the 3 that the next call fetches.
    EXPECT_FALSE(fetch(4)["success"].get<bool>()) << "more than waits";
    EXPECT_TRUE(fetch(3)["success"].get<bool>());
    EXPECT_FALSE(fetch(3)["success"].get<bool>()) << "booked once";
    rpc.ReadState([&](const ServerState& s) {
        // The account was seeded without a balance, so the booking has to start from zero.
        EXPECT_EQ(s.documents["accounts"]["acc-ann"]["record"]["balance"]["balance_friend_point"], 3);
    });
}

// Helps one friend on three server days, twice by play and once by paying for help-all. The cap of
// 2 and a starting balance of 1 mean that the first help still adds a friend point and the second
// doesn't.
TEST_F(FriendHandlersTest, AHelpIsBookedOnBothSidesOncePerFriendAndServerDay) {
    rpc.WithState([](ServerState& s) {
        s.documents["constants"] = {{"friend_points_cap", 2}};
        s.documents["buy_options"] = json::array(
            {{{"_id", "complete_friend_jobs"}, {"price", {{"price", 10}, {"Currency", "premium"}}}},
             {{"_id", "complete_all_friend_jobs"}, {"price", {{"price", 3}, {"Currency", "premium"}}}}});
        s.documents["accounts"]["acc-ann"]["record"]["balance"] = {{"balance_premium", 20},
                                                                   {"balance_friend_point", 1}};
    });
    EXPECT_EQ(Result(ann.Call("friends", "createInvite", {Ben, "id"})), "ok");
    const std::string relation = Relation(ann);
    const json help = {
        {"command_name", "friendJobDone"}, {"invite_id", relation}, {"count", 1}, {"game_type", "fossils"}};
    EXPECT_FALSE(ann.Run(help)["success"].get<bool>()) << "an invitation is no friend yet";
    EXPECT_EQ(Result(ben.Call("friends", "acceptInvite", {relation})), "ok");
    // The same command that was refused a moment ago now works, because Ben's acceptance is the
    // only thing that changed.
    EXPECT_TRUE(ann.Run(help)["success"].get<bool>());
    EXPECT_FALSE(ann.Run(help)["success"].get<bool>()) << "once a day";
    const json annSide = Friends(ann)[0]["relation"]["Friends"];
    // Picks each side by user id, as the order within the relation isn't assumed.
    const json& mine = annSide[0]["user_id"] == Ann ? annSide[0] : annSide[1];
    const json& bens = annSide[0]["user_id"] == Ann ? annSide[1] : annSide[0];
    EXPECT_EQ(mine["collected_points"], 1);
    EXPECT_EQ(mine["job_done_date"], kNow);
    EXPECT_EQ(bens["received_points"], 1.0) << "Ben's heart waits for his fetch";
    // A new server day lets Ann help again, her friend point now at its cap.
    json annRecord;
    rpc.ReadState([&](const ServerState& st) { annRecord = st.documents["accounts"]["acc-ann"]["record"]; });
    EXPECT_EQ(annRecord["balance"]["balance_friend_point"], 2);
    now += 86400;
    EXPECT_TRUE(ann.Run(help)["success"].get<bool>());
    rpc.ReadState([&](const ServerState& st) { annRecord = st.documents["accounts"]["acc-ann"]["record"]; });
    EXPECT_EQ(annRecord["balance"]["balance_friend_point"], 2) << "capped by friend_points_cap";
    // The second help is counted even though its point was lost to the cap, so the statistic is no
    // measure of the balance.
    EXPECT_EQ(annRecord["statistics"]["friends_helped"], 2);

    // Help-all: the server counts the friends and refuses another price.
    now += 86400;
    const json all = {{"command_name", "completeAllFriendJobs"}, {"price_payed", 6}};
    // The refused price must not use up today's help, or the correct price in the next call would
    // fail too.
    EXPECT_EQ(ann.Run(all)["data"]["Result"], 1) << "one friend to help: 3, not 6";
    EXPECT_EQ(ann.Run({{"command_name", "completeAllFriendJobs"}, {"price_payed", 3}})["data"]["Result"], 0);
    // Play and help-all share the one help per friend and day.
    EXPECT_FALSE(ann.Run(help)["success"].get<bool>()) << "helped for today by help-all";
    rpc.ReadState([&](const ServerState& st) { annRecord = st.documents["accounts"]["acc-ann"]["record"]; });
    // One help-all at 3 is the only charge: 20 - 3 = 17. The refused attempt at 6 cost nothing.
    EXPECT_EQ(annRecord["balance"]["balance_premium"], 17);
}

// A help by play or by paying for the game earns the XP the client grants for it: floor(base +
// increase x (level - 1)); a refused payment earns none.
TEST_F(FriendHandlersTest, AHelpEarnsTheXpOfThePlayersLevel) {
    // A way of helping, the fields it changes in Ann's record beforehand, the price offered and
    // the total XP expected afterwards. The price is used only by the command that pays.
    struct Case {
        const char* name;
        const char* command;
        json record;
        std::int64_t paid;
        double xp;
    };
    // With base 10.5 and increase 2.5, level 1 earns floor(10.5) = 10, so 5 becomes 15. Level 4
    // earns floor(10.5 + 2.5 x 3) = 18, so 160.5 becomes 178.5. The cut applies to what is earned,
    // not to the total, whose half survives. Paying 9 instead of 10, or being at the top level,
    // leaves 160.5.
    const Case cases[] = {
        {"played at level 1: the base, cut",
         "friendJobDone",
         {{"current_level", 1}, {"current_xp", 5}},
         0,
         15},
        {"played at level 4", "friendJobDone", {{"current_level", 4}, {"current_xp", 160.5}}, 0, 178.5},
        {"paid at level 4", "completeFriendJobs", {{"current_level", 4}, {"current_xp", 160.5}}, 10, 178.5},
        {"paid too little", "completeFriendJobs", {{"current_level", 4}, {"current_xp", 160.5}}, 9, 160.5},
        {"at the top level",
         "friendJobDone",
         {{"current_level", 4}, {"current_xp", 160.5}, {"MaxLevelReached", true}},
         0,
         160.5},
    };
    rpc.WithState([](ServerState& s) {
        s.documents["constants"] = {{"friend_help_xp_base", 10.5}, {"friend_help_xp_increase", 2.5}};
        s.documents["buy_options"] = json::array(
            {{{"_id", "complete_friend_jobs"}, {"price", {{"price", 10}, {"Currency", "premium"}}}}});
    });
    EXPECT_EQ(Result(ann.Call("friends", "createInvite", {Ben, "id"})), "ok");
    const std::string relation = Relation(ann);
    EXPECT_EQ(Result(ben.Call("friends", "acceptInvite", {relation})), "ok");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A friend can be helped once a day, so without a new day each case after the first
        // success would be refused.
        now += 86400;
        rpc.WithState([&](ServerState& s) {
            json& record = s.documents["accounts"]["acc-ann"]["record"];
            // Merges the case's fields into the record and keeps the others, such as the id that
            // the relation refers to.
            record.update(c.record);
            record["balance"] = {{"balance_premium", 100}};
        });
        // The two commands name the friend differently: playing gives the relation's id, paying
        // gives the friend's user id.
        const json entry = std::string(c.command) == "friendJobDone"
                               ? json{{"command_name", c.command}, {"invite_id", relation}, {"count", 1}}
                               : json{{"command_name", c.command},
                                      {"friend_id", Ben},
                                      {"jobs_done", 1},
                                      {"price_payed", c.paid}};
        // The answer isn't checked, since one case is meant to be refused; the XP in the record
        // decides.
        ann.Run(entry);
        rpc.ReadState([&](const ServerState& s) {
            EXPECT_EQ(s.documents["accounts"]["acc-ann"]["record"]["current_xp"], c.xp);
        });
        // Merging never removes a key, so the flag has to be erased or it would stop the XP of any
        // case added after this one.
        rpc.WithState(
            [](ServerState& s) { s.documents["accounts"]["acc-ann"]["record"].erase("MaxLevelReached"); });
    }
}

TEST_F(FriendHandlersTest, HelpAllCostsWhatTheClientShowsWithThePremiumAccountsBonus) {
    // 40 for the one friend, less the help-all bonus: amount × (percent + 100) / 100 − amount.
    struct Case {
        const char* name;
        json premium;
        bool unlocked;
        std::int64_t price;
    };
    // The bonus for 40 is 40 x 105 / 100 - 40 = 2 at the 5% step and 40 x 110 / 100 - 40 = 4 at
    // the 10% step, giving 38 and 36. A level between two steps takes the lower one, so level 3
    // gets the step defined at level 1.
    const Case cases[] = {
        {"no premium account", json(), true, 40},
        {"level 3 reaches the 5% step", {{"current_tier", "pma_low"}, {"current_level", 3}}, true, 38},
        {"level 6 reaches the 10% step", {{"current_tier", "pma_top"}, {"current_level", 6}}, true, 36},
        {"the low tier tops out at level 5", {{"current_tier", "pma_low"}, {"current_level", 9}}, true, 38},
        {"the feature still locked", {{"current_tier", "pma_top"}, {"current_level", 6}}, false, 40},
        {"no tier", {{"current_tier", ""}, {"current_level", 6}}, true, 40},
    };
    rpc.WithState([](ServerState& s) {
        s.documents["buy_options"] = json::array(
            {{{"_id", "complete_all_friend_jobs"}, {"price", {{"price", 40}, {"Currency", "premium"}}}}});
        // The low tier ends where the top tier begins, at level 6, so a record at level 9 in it
        // counts as level 5 and stays on the 5% step. The two sources differ in case on purpose of
        // the lookup: both must match for the expected prices to hold.
        s.documents["premium_account_templates"] = {
            {"level_templates", {{{"level", 0}}, {{"level", 9}}}},
            {"tier_templates",
             {{{"_id", "pma_low"}, {"min_level", 0}}, {{"_id", "pma_top"}, {"min_level", 6}}}},
            {"bonus_templates",
             {{{"_id", "pma_bonus_help_friends"},
               {"definitions",
                {{{"level", 1},
                  {"bonus",
                   {{"type", "PremiumAccountBalanceBonus"},
                    {"source", "helpallfriends"},
                    {"balance_percent", 5}}}},
                 {{"level", 6},
                  {"bonus",
                   {{"type", "PremiumAccountBalanceBonus"},
                    {"source", "HelpAllFriends"},
                    {"balance_percent", 10}}}}}}}}}};
    });
    EXPECT_EQ(Result(ann.Call("friends", "createInvite", {Ben, "id"})), "ok");
    EXPECT_EQ(Result(ben.Call("friends", "acceptInvite", {Relation(ann)})), "ok");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Help-all needs a friend not yet helped today, so each case gets its own day.
        now += 86400;
        rpc.WithState([&](ServerState& s) {
            json& record = s.documents["accounts"]["acc-ann"]["record"];
            record["balance"] = {{"balance_premium", 100}};
            record["premium_account"] = c.premium;
            // The bonus depends on this unlock as well as on the tier and level; without it the
            // full 40 is due.
            record["unlocked_objects"] = c.unlocked ? json::array({"premiumaccount"}) : json::array();
        });
        const auto all = [](std::int64_t price) {
            return json{{"command_name", "completeAllFriendJobs"}, {"price_payed", price}};
        };
        // One premium too much is tried first and must be refused, which shows that the price has
        // to match exactly and not merely be covered. It must also leave the day's help open for
        // the correct price that follows.
        EXPECT_EQ(ann.Run(all(c.price + 1))["data"]["Result"], 1);
        EXPECT_EQ(ann.Run(all(c.price))["data"]["Result"], 0);
        rpc.ReadState([&](const ServerState& s) {
            // The balance was reset to 100 for this case, so the difference is exactly the one
            // accepted payment.
            EXPECT_EQ(s.documents["accounts"]["acc-ann"]["record"]["balance"]["balance_premium"],
                      100 - c.price);
        });
    }
}

} // namespace
} // namespace mirelon::localserver
