/*
 * Runs login, payment, statistics and batched command methods on an in-process dispatcher and
 * compares the replies with what its state then holds. A test first stores the JSON documents the
 * handlers read, then logs in to get a session cookie and hands that cookie to the calls that must
 * run as this account. Commands travel as a batch of one entry, and the account record is read
 * back afterwards to show what was booked or left alone. Documents must be in place before the
 * call that reads them, and each login through the helper replaces the whole accounts document.
 */
#include "localserver/handlers/GameHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "platform/codec/Codec.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// The game methods driven through the dispatcher, without HTTP.
class GameHandlersTest : public ::testing::Test {
protected:
    // `rpc` is declared at the end of the class but is already built here, because members are
    // initialised before the constructor body runs.
    GameHandlersTest() { RegisterGameHandlers(rpc); }

    // One call; with a session cookie it runs in that session, and a new session's cookie is
    // kept in `session`.
    json Call(const std::string& source, const std::string& method, const json& params) {
        // The cookie of this call ends up in a local that is dropped, so a login made through this
        // overload carries over to no later call.
        std::string none;
        return Call(source, method, params, none);
    }
    // `session` is both input and output: a client object is built anew for each call, so the
    // string is all that ties two calls to the same login. Pass the same variable again to stay
    // logged in.
    json Call(const std::string& source, const std::string& method, const json& params,
              std::string& session) {
        RpcSession client(rpc, session);
        json reply = client.Call(source, method, params);
        session = client.Cookie();
        return reply;
    }

    // A session logged in to account "acc-1" holding `record`.
    std::string LoggedIn(json record) {
        // Replaces the whole accounts document, so whatever an earlier login in the same test
        // changed is gone. Loops rely on this to start each case from a fresh record.
        SetDocument("accounts", {{"acc-1", {{"record", std::move(record)}}}});
        std::string session;
        // EXPECT and not ASSERT, because a fatal gtest assertion can only be used in a function
        // returning void.
        EXPECT_EQ(
            Call("user", "loginAction", json::array({"acc-1", Infos("1.0")}), session)["result"]["Auth"], 1);
        return session;
    }

    // The batch result of one command entry.
    json RunCommand(std::string& session, const json& entry) {
        // The entry is wrapped twice: the outer array is the parameter list of executeBatch, the
        // inner one its list of commands. With a single command sent, its answer is element 0 of
        // the batch.
        const json reply =
            Call("commands", "executeBatch", json::array({json::array({entry}), "b1"}), session);
        return reply["result"]["batch"][0];
    }

    // Copies the record out while inside WithState, so the caller holds a snapshot that later
    // calls do not change and that can be compared with a later state.
    json AccountRecord() {
        json record;
        rpc.WithState([&](ServerState& s) { record = s.documents["accounts"]["acc-1"]["record"]; });
        return record;
    }

    // The client description the login methods take as a parameter. Only the version varies
    // between tests; the other values are fixed fillers.
    static json Infos(const std::string& version) {
        return {{"client_version", version}, {"language", "en"},  {"platform", "linux"},
                {"hardware", "Model"},       {"client_os", "OS"}, {"client_store", "none"}};
    }

    // Sets one top-level document as a whole: an earlier one of the same name is replaced, not
    // merged.
    void SetDocument(const std::string& name, json document) {
        rpc.WithState([&](ServerState& s) { s.documents[name] = std::move(document); });
    }

    // Starts without any fixture files, so a test sees only the documents it sets itself. gtest
    // builds a new fixture object for each test, which keeps their states apart.
    RpcDispatcher rpc{ServerState{}};
};

// Each pair is tried on both login methods. Versions are compared part by part as numbers: for
// 1.10.0 against 1.9.9 the first parts tie and 10 > 9 decides, so the client is too old, though as
// text "1.10.0" sorts first.
TEST_F(GameHandlersTest, LoginRefusesClientsOlderThanTheServersMinimum) {
    SetDocument("accounts", {{"acc-ok", {{"record", json::object()}}}});
    SetDocument("login_texts", {{"loadingscreen_version_title", "Update required"}});
    const struct {
        const char* minimum;
        const char* client;
        // The expected Auth value: -8 for a client below the minimum, 1 for a login that goes
        // through.
        int auth;
    } cases[] = {
        {"1.10.0", "1.9.9", -8}, // numeric, not text order
        {"1.9.0", "1.10.0", 1},
        {"1.2", "1.2.0", 1}, // missing parts count as 0
        {"1.2.0.1", "1.2", -8},
        {"2.0.0", "2.0.0", 1},
        {"007.1", "7.1", 1},                     // leading zeros
        {"1.1", "1.x", -8},                      // a part that is no number counts as 0
        {"1.0", "99999999999999999999999.0", 1}, // no overflow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.minimum) + " vs " + c.client);
        // The handlers were registered long before this, so the minimum has to be read at each
        // login for the new value to count.
        SetDocument("server", {{"min_client_version", c.minimum}});
        const json reply = Call("user", "loginAction", json::array({"acc-ok", Infos(c.client)}));
        // Stops here if the call failed, since the lines below index into `result` of a const
        // json, which is undefined for a missing key.
        ASSERT_TRUE(reply.contains("result")) << reply.dump();
        const json& answer = reply["result"];
        EXPECT_EQ(answer["Auth"], c.auth);
        // The texts come with a refusal as well as with a successful login, so a client that is
        // turned away can still show why.
        EXPECT_EQ(answer["loca"]["loadingscreen_version_title"], "Update required");
        // The portal login checks the version before the token.
        const json portal =
            Call("loginPortal", "login", json::array({"token", "secret", Infos(c.client)}))["result"];
        // The token is the same in each round and gets -3 once the version passes. An old client
        // getting -8 for it shows that the token check was not reached.
        EXPECT_EQ(portal["Auth"], c.auth == -8 ? -8 : -3);
    }
}

// With no server document there is no minimum, and even version 0 logs in. A minimum that is
// present but malformed fails the login with an error instead of being read as some number.
TEST_F(GameHandlersTest, LoginAcceptsEveryVersionWithoutAMinimumAndRejectsABadOne) {
    SetDocument("accounts", {{"acc-ok", {{"record", json::object()}}}});
    EXPECT_EQ(Call("user", "loginAction", json::array({"acc-ok", Infos("0")}))["result"]["Auth"], 1);

    // The minimum is held to a stricter form than the client's version, where "1.x" is accepted
    // and its odd part counts as 0. Here an empty part, a prefix, an empty text and a JSON number
    // in place of text are each refused.
    for (const json& bad : {json("1..2"), json("v1"), json(""), json(3)}) {
        SCOPED_TRACE(bad.dump());
        SetDocument("server", {{"min_client_version", bad}});
        const json reply = Call("user", "loginAction", json::array({"acc-ok", Infos("1.0")}));
        EXPECT_EQ(reply["error"]["code"], RpcFault::InternalError);
        // The message has to name the setting, so that whoever edits the fixture can find the
        // value at fault.
        EXPECT_NE(reply["error"]["message"].get<std::string>().find("min_client_version"), std::string::npos);
    }
}

TEST_F(GameHandlersTest, PlatformTicketLoginIsRefusedWithoutTouchingTheIdentity) {
    const json reply = Call("user", "loginActionSteam", json::array({"ticket", Infos("1.0"), "name"}));
    // The refusal is a regular answer with Auth 0, not an RPC error, and carries no user
    // identifier at all.
    EXPECT_EQ(reply["result"]["Auth"], 0);
    EXPECT_FALSE(reply["result"].contains("user_unique_identifier"));
    EXPECT_EQ(Call("user", "getUser", json::array())["error"]["code"], -2) << "no session was logged in";
    // With the client description and the name left out, the call fails on its parameters before
    // it gets as far as an Auth answer.
    EXPECT_EQ(Call("user", "loginActionSteam", json::array({"ticket"}))["error"]["code"],
              RpcFault::InvalidParams);
}

TEST_F(GameHandlersTest, SpecialOffersComeFromTheFixture) {
    // A missing document means no offers: the answer is an empty list and not an error.
    EXPECT_EQ(Call("payment", "getSpecialOffers", json::array())["result"], json::array());

    // An offer's fields come back exactly as stored, so the fixture decides what an offer looks
    // like.
    const json offers = json::array({{{"_id", "offer-1"}, {"price", 3}}});
    SetDocument("special_offers", offers);
    EXPECT_EQ(Call("payment", "getSpecialOffers", json::array())["result"], offers);

    // The method takes no parameters, and an extra one is refused instead of ignored.
    EXPECT_EQ(Call("payment", "getSpecialOffers", json::array({1}))["error"]["code"],
              RpcFault::InvalidParams);
    // A pair whose first element is text becomes a key and its value, so this stores an object.
    // Bad fixture data is an InternalError, while a bad call is InvalidParams.
    SetDocument("special_offers", {{"not", "a list"}});
    EXPECT_EQ(Call("payment", "getSpecialOffers", json::array())["error"]["code"], RpcFault::InternalError);
}

// Numbers a command sends are read within the range of the type they travel as: an out-of-range
// or fractional value fails the entry and changes nothing, where a conversion would have wrapped,
// truncated or been undefined.
TEST_F(GameHandlersTest, LevelUpReadsItsNumbersRangeChecked) {
    // Reaching level 2 takes 10 XP, so a command with level 2 and 10 XP is valid. The refused
    // entries below each depart from that valid command.
    SetDocument("levels", json::array({{{"level", 1}, {"needed_xp", 0}},
                                       {{"level", 2}, {"needed_xp", 10}},
                                       {{"level", 3}, {"needed_xp", 20}}}));
    const json record{{"current_level", 1}, {"current_xp", 0}};
    // Both numbers are taken as json so that a case can send a float, a huge integer or text
    // unchanged. Two gift ids fit a rise from 1 to 2; the rewards test below likewise sends one
    // more id than levels gained.
    const auto levelUp = [](json level, json xp) {
        return json{{"command_name", "levelUp"},
                    {"level", level},
                    {"client_xp", xp},
                    {"gift_selection_ids", {"a", "b"}}};
    };
    const struct {
        const char* what;
        json entry;
    } refused[] = {
        {"level 1e300", levelUp(1e300, 10)},
        {"level -1e300", levelUp(-1e300, 10)},
        {"level 2.5", levelUp(2.5, 10)},
        {"level 2^32 + 2 (wraps to 2)", levelUp(4294967298LL, 10)},
        {"level 2^64 - 1", levelUp(18446744073709551615ULL, 10)},
        {"level as text", levelUp("2", 10)},
        {"xp as text", levelUp(2, "10")},
        {"no level",
         json{{"command_name", "levelUp"}, {"client_xp", 10}, {"gift_selection_ids", {"a", "b"}}}},
        {"a stack id that is null",
         [&] {
             // Starts from the valid command and spoils only the stack ids, so nothing else in the
             // entry can be the cause of the refusal.
             json entry = levelUp(2, 10);
             entry["productIds"] = json::array({"s1", nullptr});
             return entry;
         }()},
        {"stack ids not in a list",
         [&] {
             // As above, but the ids are a bare text where a list belongs.
             json entry = levelUp(2, 10);
             entry["productIds"] = "s1";
             return entry;
         }()},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        // Logs in anew for each case, which also puts the record back, so one case cannot hide or
        // cause a failure in the next.
        std::string session = LoggedIn(record);
        json result = RunCommand(session, c.entry);
        EXPECT_FALSE(result["success"].get<bool>()) << result.dump();
        // A refused command is reported inside its batch entry, under `data`, and not as an error
        // of the whole call.
        EXPECT_EQ(result["data"]["code"], RpcFault::InvalidParams) << result.dump();
        EXPECT_EQ(AccountRecord(), record);
    }

    std::string session = LoggedIn(record);
    EXPECT_TRUE(
        RunCommand(session, levelUp(2.0, 10))["success"].get<bool>()); // a whole float is a whole number
    EXPECT_EQ(AccountRecord()["current_level"], 2);

    // A level table with a level beyond the 32-bit range is a broken fixture.
    SetDocument("levels", json::array({{{"level", 1e300}, {"needed_xp", 0}}}));
    // The successful command above raised the account to level 2, so the record is reset to level
    // 1 first. The same command that worked before now fails, and as an InternalError, because the
    // table is at fault and not the client.
    session = LoggedIn(record);
    EXPECT_EQ(RunCommand(session, levelUp(2, 10))["data"]["code"], RpcFault::InternalError);
}

// A level-up's XP that lags behind the XP the server already granted lowers nothing; one ahead of
// it is taken.
TEST_F(GameHandlersTest, LevelUpKeepsTheXpTheServerHolds) {
    SetDocument("levels", json::array({{{"level", 1}, {"needed_xp", 0}},
                                       {{"level", 2}, {"needed_xp", 10}},
                                       {{"level", 3}, {"needed_xp", 20}}}));
    // The larger of the two XP values is kept: 50.5 held against 12 claimed stays 50.5, fraction
    // included, while 5 held against 12 claimed becomes 12. The level rises in each case, as the
    // claimed 12 covers the 10 that level 2 needs.
    for (const auto& [held, claimed, kept] :
         {std::tuple{50.5, 12.0, 50.5}, std::tuple{5.0, 12.0, 12.0}, std::tuple{12.0, 12.0, 12.0}}) {
        SCOPED_TRACE(held);
        std::string session = LoggedIn({{"current_level", 1}, {"current_xp", held}});
        const json result = RunCommand(session, json{{"command_name", "levelUp"},
                                                     {"level", 2},
                                                     {"client_xp", claimed},
                                                     {"gift_selection_ids", {"a", "b"}}});
        ASSERT_TRUE(result["success"].get<bool>()) << result.dump();
        EXPECT_EQ(AccountRecord()["current_xp"], kept);
        EXPECT_EQ(AccountRecord()["current_level"], 2);
    }
}

TEST_F(GameHandlersTest, LevelUpBooksTheRewardsOfEveryLevelReached) {
    // The levels are listed out of order, 1, 4, 2, 3, so rewards must be found by their level
    // number and not by position. Level 4 carries both a default grant of 999 and an action list,
    // to show that the list replaces the grant.
    SetDocument(
        "levels",
        json::array(
            {{{"level", 1}, {"needed_xp", 0}},
             {{"level", 4},
              {"needed_xp", 40},
              {"granted_default", 999},
              {"Actions", json::array({{{"type", "GrantBalanceAction"}, {"currency", 2}, {"amount", 5}}})}},
             {{"level", 2}, {"needed_xp", 10}, {"granted_default", 100.9}, {"granted_premium", 0}},
             {{"level", 3},
              {"needed_xp", 20},
              {"granted_premium", 2},
              {"Products", json::array({{{"product_id", "hay"}, {"Amount", 2}}})}}}));
    // The id of the hay stack the account already owns; a case sends it as `user_product_id` to
    // have the reward added to that stack.
    const std::string hayStack = "aaaaaaaaaaaaaaaaaaaaaaaa";
    // Start values for the sums below: going from 1 to 3 adds 100 coins to 10, 2 premium to 1 and
    // 2 hay to 1, which gives 110, 3 and 3.
    const json record{{"current_level", 1},
                      {"current_xp", 0},
                      {"balance", {{"balance_default", 10}, {"balance_premium", 1}, {"balance_amber", 0}}},
                      {"warehouse", json::array({{{"_id", hayStack}, {"product_id", "hay"}, {"count", 1}}})}};
    const struct {
        const char* what;
        int from;
        int to;
        // One inner list per level gained, in rising order. In the two-level case level 2 sends
        // one object, and level 3 sends two, the second naming the stack for its product. Null
        // means the field is not sent.
        json params;
        int wantDefault;
        int wantPremium;
        int wantAmber;
        int wantHay;
    } cases[] = {
        // The default balance is cut to a whole number, as the client grants it.
        {"one level of balances", 1, 2, json::array({json::array({json::object()})}), 110, 1, 0, 1},
        {"two levels at once, the product on the client's stack", 1, 3,
         json::array(
             {json::array({json::object()}), json::array({json::object(), {{"user_product_id", hayStack}}})}),
         110, 3, 0, 3},
        // A level with its own action list grants only those actions.
        {"a level of actions", 3, 4, json::array({json::array({json::object()})}), 10, 1, 5, 1},
        {"no action parameters sent", 1, 3, nullptr, 110, 3, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json start = record;
        start["current_level"] = c.from;
        std::string session = LoggedIn(start);
        // XP of 45 covers the 40 that level 4 needs, so one value serves all cases. The number of
        // gift ids follows the levels: a rise from 1 to 3 sends 3 - 1 + 1 = 3.
        json entry{{"command_name", "levelUp"},
                   {"level", c.to},
                   {"client_xp", 45},
                   {"gift_selection_ids",
                    json(std::vector<std::string>(static_cast<std::size_t>(c.to - c.from + 1), "g"))}};
        // Leaves the key out altogether, which is a different input from sending it with a null
        // value.
        if (!c.params.is_null()) {
            entry["actions_params"] = c.params;
        }
        const json result = RunCommand(session, entry);
        ASSERT_TRUE(result["success"].get<bool>()) << result.dump();
        const json kept = AccountRecord();
        EXPECT_EQ(kept["current_level"], c.to);
        EXPECT_EQ(kept["balance"]["balance_default"], c.wantDefault);
        EXPECT_EQ(kept["balance"]["balance_premium"], c.wantPremium);
        EXPECT_EQ(kept["balance"]["balance_amber"], c.wantAmber);
        // Hay is summed over all stacks, because without a stack id from the client the product
        // need not land on the existing one. The total has to be the same either way.
        int hay = 0;
        for (const json& stack : kept["warehouse"]) {
            if (stack["product_id"] == "hay") {
                hay += stack["count"].get<int>();
            }
        }
        EXPECT_EQ(hay, c.wantHay);
    }
}

TEST_F(GameHandlersTest, CollectCalendarRewardBooksTodaysDoor) {
    // `login_days` counts from 1 into the rewards list: day 1 is the coins, day 2 amber, day 3
    // hay, day 4 boosters. A day past the four entries gets `default_reward`.
    SetDocument(
        "calendar_months",
        json::array(
            {{{"_id", 11},
              {"rewards", json::array({{{"type", "GrantBalanceAction"}, {"info", "default"}, {"amount", 100}},
                                       {{"type", "GrantBalanceAction"}, {"info", "amber"}, {"amount", 5}},
                                       {{"type", "AddProductAction"}, {"info", "hay"}, {"amount", 3}},
                                       {{"type", "AddBoosterAction"}, {"info", "speed"}, {"amount", 2}}})},
              {"default_reward", {{"type", "GrantBalanceAction"}, {"info", "premium"}, {"amount", 7}}}}}));
    const std::string hayStack = "bbbbbbbbbbbbbbbbbbbbbbbb";
    // There is no boosters list to begin with, so the booster case also covers its creation.
    const json record{
        {"balance", {{"balance_default", 10}, {"balance_premium", 0}, {"balance_amber", 0}}},
        {"warehouse", json::array({{{"_id", hayStack}, {"product_id", "hay"}, {"count", 10}}})}};
    const struct {
        const char* what;
        json calendar;
        json params;
        int wantDefault;
        int wantPremium;
        int wantAmber;
        int wantHay;
        // The number of entries in the list, not an amount inside one entry: a reward of 2
        // boosters adds two entries.
        std::size_t wantBoosters;
    } cases[] = {
        {"first day", {{"month", 11}, {"login_days", 1}}, json::object(), 110, 0, 0, 10, 0},
        {"a day not counted yet is the first",
         {{"month", 11}, {"login_days", 0}},
         json::object(),
         110,
         0,
         0,
         10,
         0},
        {"amber", {{"month", 11}, {"login_days", 2}}, json::object(), 10, 0, 5, 10, 0},
        {"a product on the client's stack",
         {{"month", 11}, {"login_days", 3}},
         {{"user_product_id", hayStack}},
         10,
         0,
         0,
         13,
         0},
        {"boosters", {{"month", 11}, {"login_days", 4}}, json::object(), 10, 0, 0, 10, 2},
        {"past the list, the default reward",
         {{"month", 11}, {"login_days", 9}},
         json::object(),
         10,
         7,
         0,
         10,
         0},
        {"an unknown month grants nothing",
         {{"month", 5}, {"login_days", 1}},
         json::object(),
         10,
         0,
         0,
         10,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json start = record;
        start["calendar"] = c.calendar;
        // Set after the calendar is copied in, since that assignment replaces the whole object.
        // The flag is what allows a collection, so each case starts with an open door.
        start["calendar"]["reward_collectible"] = true;
        std::string session = LoggedIn(start);
        // A single reward takes one plain object under `action_params`, unlike the nested lists a
        // level-up sends under `actions_params`.
        const json entry{{"command_name", "collectCalendarReward"}, {"action_params", c.params}};
        const json result = RunCommand(session, entry);
        ASSERT_TRUE(result["success"].get<bool>()) << result.dump();
        const json kept = AccountRecord();
        // The door closes even when the month is unknown and nothing was granted, so that case
        // cannot be repeated either.
        EXPECT_EQ(kept["calendar"]["reward_collectible"], false);
        EXPECT_EQ(kept["balance"]["balance_default"], c.wantDefault);
        EXPECT_EQ(kept["balance"]["balance_premium"], c.wantPremium);
        EXPECT_EQ(kept["balance"]["balance_amber"], c.wantAmber);
        // Still one stack: the hay reward was added to the stack the client named, 10 + 3 = 13,
        // and did not open a second one. The assertion also guards the index below.
        ASSERT_EQ(kept["warehouse"].size(), 1U);
        EXPECT_EQ(kept["warehouse"][0]["count"], c.wantHay);
        // Read with a fallback, because the key is absent in the cases that grant no boosters.
        EXPECT_EQ(kept.value("boosters", json::array()).size(), c.wantBoosters);

        // The door is collected once: a second collection is refused and books nothing.
        EXPECT_FALSE(RunCommand(session, entry)["success"].get<bool>());
        // Compares the complete record with the copy taken after the first collection, so a change
        // in any field would show, not only in the balances.
        EXPECT_EQ(AccountRecord(), kept);
    }
}

TEST_F(GameHandlersTest, ExchangeDiamondsReadsItsNumbersRangeChecked) {
    const json record{{"balance", {{"balance_premium", 50}, {"balance_default", 0}}}};
    SetDocument("constants", {{"default_to_premium_factor", 100}});
    // Amount and price are separate arguments so that a case can spoil one of them alone.
    const auto exchange = [](json amount, json paid) {
        return json{{"command_name", "exchangeDiamonds"}, {"diamond_amount", amount}, {"price_payed", paid}};
    };
    // The values are picked so that a careless conversion could look valid: 4294967301 is 2^32 + 5
    // and would wrap to 5, which is an exchange the account can afford, and 9.5 would be cut to 9.
    const struct {
        const char* what;
        json entry;
    } refused[] = {
        {"amount 1e300", exchange(1e300, 1e300)},
        {"amount 9.5", exchange(9.5, 9.5)},
        {"amount beyond 32 bits", exchange(4294967301LL, 4294967301LL)},
        {"amount 2^64 - 1", exchange(18446744073709551615ULL, 18446744073709551615ULL)},
        {"paid 1e300", exchange(5, 1e300)},
        {"no price", json{{"command_name", "exchangeDiamonds"}, {"diamond_amount", 5}}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        std::string session = LoggedIn(record);
        json result = RunCommand(session, c.entry);
        EXPECT_FALSE(result["success"].get<bool>()) << result.dump();
        EXPECT_EQ(result["data"]["code"], RpcFault::InvalidParams) << result.dump();
        EXPECT_EQ(AccountRecord(), record);
    }

    // Fixtures whose numbers the exchange cannot use fail the entry and leave the balances alone.
    const struct {
        const char* what;
        json factor;
        json balance;
    } broken[] = {
        {"factor beyond single precision", 1e300, record["balance"]},
        {"coins would pass 2^63", 100, {{"balance_premium", 50}, {"balance_default", 9223372036854775500LL}}},
        {"premium beyond the signed range", 100, {{"balance_premium", 18446744073709551615ULL}}},
        {"premium as a fraction", 100, {{"balance_premium", 50.5}}},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.what);
        SetDocument("constants", {{"default_to_premium_factor", c.factor}});
        // Two of the balances have no `balance_default`, so comparing with the stored record also
        // shows that a failed exchange does not create the key.
        const json stored{{"balance", c.balance}};
        std::string session = LoggedIn(stored);
        json result = RunCommand(session, exchange(5, 5));
        EXPECT_FALSE(result["success"].get<bool>()) << result.dump();
        // InternalError and not InvalidParams: the client sent a proper request, and the fixture
        // could not serve it.
        EXPECT_EQ(result["data"]["code"], RpcFault::InternalError) << result.dump();
        EXPECT_EQ(AccountRecord(), stored);
    }

    SetDocument("constants", {{"default_to_premium_factor", 100}});
    std::string session = LoggedIn(record);
    const json done = RunCommand(session, exchange(5, 5));
    EXPECT_EQ(done["data"]["Result"], 0) << done.dump();
    // 50 - 5 = 45 premium, and 5 * 100 = 500 coins. The extra parentheses keep the macro from
    // splitting its arguments at the commas inside the braces.
    EXPECT_EQ(AccountRecord()["balance"], (json{{"balance_premium", 45}, {"balance_default", 500}}));
}

TEST_F(GameHandlersTest, APhotoShareIsCountedAndAPayloadRefused) {
    // `photos_shared` is missing at first, so the first share has to count from 0. The other
    // statistic is there to show that it is left alone.
    std::string session = LoggedIn(json{{"statistics", {{"xp_pins_collected", 7}}}});
    const json shared = RunCommand(session, json{{"command_name", "photoShared"}});
    EXPECT_TRUE(shared["success"].get<bool>()) << shared.dump();
    EXPECT_EQ(shared["data"]["Result"], 0) << shared.dump();
    RunCommand(session, json{{"command_name", "photoShared"}});
    EXPECT_EQ(AccountRecord()["statistics"], (json{{"xp_pins_collected", 7}, {"photos_shared", 2}}));

    // The command takes no payload: an extra key gives Result 1, and the count stays at 2.
    const json refused = RunCommand(session, json{{"command_name", "photoShared"}, {"photo", "x"}});
    EXPECT_EQ(refused["data"]["Result"], 1) << refused.dump();
    EXPECT_EQ(AccountRecord()["statistics"]["photos_shared"], 2);
}

// Fractions are cut towards zero, so -7.9 gives -7 and not -8. A number outside the range is an
// error, whereas a stored text is answered as 0.
TEST_F(GameHandlersTest, StatisticFieldsAnswerWithinThe32BitRange) {
    const struct {
        json stored;
        json answer; // null: refused as a broken record
    } cases[] = {
        {7, 7},
        {7.9, 7},
        {-7.9, -7},
        {2147483647, 2147483647},
        {-2147483648LL, -2147483648LL},
        {2147483648LL, nullptr},
        {1e300, nullptr},
        {"text", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        std::string session = LoggedIn({{"statistics", {{"visits", c.stored}}}});
        // This method is called directly and not through a batch, so a failure arrives as the
        // error of the whole reply.
        const json reply = Call("user", "getStatisticField", json::array({"visits"}), session);
        if (c.answer.is_null()) {
            EXPECT_EQ(reply["error"]["code"], RpcFault::InternalError) << reply.dump();
        } else {
            EXPECT_EQ(reply["result"], c.answer) << reply.dump();
        }
    }
}

} // namespace
} // namespace mirelon::localserver
