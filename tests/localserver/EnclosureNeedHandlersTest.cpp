/*
 * Covers feeding, cleaning and playing with the animals of an enclosure: when a need is due, what
 * it costs, and how much XP it brings with park, event and premium account bonuses. The client
 * states the XP it expects and the server accepts only its own figure, so many tests send a wrong
 * amount first and the right one afterwards. That works because a refused command leaves the need
 * due. The first command also gives the account its own copy of the seeded park, and a need that
 * was met is due again only after its duration. The last test runs every row on a dispatcher of
 * its own for that reason.
 */
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"

#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// Two animals live in the first pen and none in the second, which is otherwise just as due for
// feeding.
constexpr const char* Pen = "000000005f00000000000078";
constexpr const char* EmptyPen = "000000005f00000000000079";

// Whole seconds since 1970 on the system clock, the unit in which the fixture writes the need
// times.
std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Two trex in a pen whose feeding and cleaning are due and whose playing is an hour away; the
// species thrives in jurassic parks only.
class EnclosureNeedHandlersTest : public ::testing::Test {
protected:
    // The default argument is needed because gtest builds the fixture without arguments, while a
    // derived fixture can pass another park type. The type decides whether the species' park bonus
    // applies.
    explicit EnclosureNeedHandlersTest(const char* parkType = "main") {
        RegisterGameHandlers(rpc);
        // Taken relative to the current time, so that playing stays out of reach however late the
        // tests are run.
        const std::int64_t later = Now() + 3600;
        rpc.WithState([&](ServerState& s) {
            // The three needs are spelled differently on purpose to the reader: need_type or
            // needtype, a name or a number, upper or lower case fields. The tests for feeding and
            // cleaning succeed only if the first two spellings are understood.
            s.documents["game_prototypes"] = {
                {"parks", {{{"_id", "park_a"}, {"type", parkType}}}},
                {"animals",
                 {{{"_id", "animal_trex"},
                   {"needs_info",
                    {{{"need_type", "Food"}, {"Duration", 3600}, {"Xp", 5}, {"base_price", 500}},
                     {{"need_type", 0}, {"Duration", 7200}, {"Xp", 3}},
                     {{"needtype", "Play"}, {"duration", 1800}, {"xp", 2}}}},
                   {"buffed_parks", {6}}}}}};
            // One time is a number and the other a text, and both lie far in the past, so feeding
            // and cleaning are due from the start.
            s.documents["complete_park"] = {
                {"template_id", "park_a"},
                {"Enclosures",
                 {{{"_id", Pen}, {"food_time", 1000}, {"care_time", "1000"}, {"play_time", later}},
                  {{"_id", EmptyPen}, {"food_time", 1000}}}},
                {"Animals",
                 {{{"_id", "a1"}, {"animal_id", "animal_trex"}, {"enclosure_instance_id", Pen}},
                  {{"_id", "a2"}, {"animal_id", "animal_trex"}, {"enclosure_instance_id", Pen}}}}};
            s.documents["buy_options"] = {
                {{"_id", "accelerate_feeding_base"}, {"price", {{"price", 2}, {"Currency", "premium"}}}}};
            s.documents["constants"] = {{"park_xp_bonus_percentage", 20}};
            s.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"current_xp", 100}, {"balance", {{"balance_default", 5000}, {"balance_premium", 10}}}}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    json Run(json entry) { return session.Run(std::move(entry)); }
    json Account() {
        json account;
        rpc.WithState([&](ServerState& s) { account = s.documents["accounts"]["acc-1"]; });
        return account;
    }
    // Indexing works on a copy that is not const, so an account without a park yields null here
    // and the stored account stays untouched. Callers that need the pen have to send a command
    // first.
    json PenRecord() { return Account()["park"]["Enclosures"][0]; }

    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(EnclosureNeedHandlersTest, AMetNeedIsPaidGrantsItsXpAndIsDueAgainAfterItsDuration) {
    // Read before the first command, so that the later checks for "at least" hold even when the
    // clock moves on during the test.
    const std::int64_t before = Now();
    // A fractional XP record keeps its fraction.
    rpc.WithState([](ServerState& s) { s.documents["accounts"]["acc-1"]["record"]["current_xp"] = 100.5; });
    // Two trex at a base price of 500 make 1000 coins. Their 5 XP each make 10, and normal food
    // doubles that to 20.
    const json fed = Run({{"command_name", "feedEnclosure"},
                          {"price_payed", 1000},
                          {"instance_id", Pen},
                          {"food_type", "normal"},
                          {"client_xp", 20}});
    ASSERT_EQ(fed["data"]["Result"], 0) << fed.dump();
    EXPECT_EQ(Account()["record"]["balance"]["balance_default"], 4000);
    EXPECT_EQ(Account()["record"]["current_xp"], 120.5);
    EXPECT_GE(PenRecord()["food_time"].get<std::int64_t>(), before + 3600);

    // Cleaning carries no price and brings 2 × 3 = 6 XP, with no factor for food.
    const json cleaned = Run({{"command_name", "cleanEnclosure"}, {"instance_id", Pen}, {"client_xp", 6}});
    EXPECT_EQ(cleaned["success"], true) << cleaned.dump();
    EXPECT_EQ(Account()["record"]["current_xp"], 126.5);
    EXPECT_GE(PenRecord()["care_time"].get<std::int64_t>(), before + 7200);
}

// The park records keep times as numbers, fractions, texts and {"$numberLong": milliseconds}: a
// past time in each form lets the need be met, a future one does not.
TEST_F(EnclosureNeedHandlersTest, ReadsTheNeedTimeInEachFormTheRecordsKeep) {
    const std::int64_t past = Now() - 60;
    const std::int64_t future = Now() + 3600;
    struct Case {
        const char* form;
        json time;
        bool met;
    };
    // The last row shows that a time which cannot be read counts as not due, so a damaged record
    // does not hand out XP.
    const std::vector<Case> cases{
        {"whole seconds", past, true},
        {"fraction", static_cast<double>(past) + 0.25, true},
        {"text", std::to_string(past), true},
        {"milliseconds", {{"$numberLong", std::to_string(past * 1000)}}, true},
        {"future milliseconds", {{"$numberLong", std::to_string(future * 1000)}}, false},
        {"future fraction", static_cast<double>(future) + 0.5, false},
        {"unreadable milliseconds", {{"$numberLong", "soon"}}, false},
    };
    // A refused call gives the player a park of their own to change.
    ASSERT_EQ(Run({{"command_name", "playWithAnimals"}, {"instance_id", Pen}, {"client_xp", 2}})["success"],
              false);
    // Confirms that the copy exists; otherwise the writes below would create a park with nothing
    // but a care_time, and the rows would fail for the wrong reason.
    ASSERT_TRUE(PenRecord().is_object());
    for (const Case& c : cases) {
        // Writing the time anew for every row also replaces the due time that a successful
        // cleaning in the row before has set.
        rpc.WithState([&](ServerState& s) {
            s.documents["accounts"]["acc-1"]["park"]["Enclosures"][0]["care_time"] = c.time;
        });
        const json reply = Run({{"command_name", "cleanEnclosure"}, {"instance_id", Pen}, {"client_xp", 6}});
        EXPECT_EQ(reply["success"], c.met) << c.form << ": " << reply.dump();
    }
}

TEST_F(EnclosureNeedHandlersTest, AccelerationsPayTheBuyOptionAndGrantThePremiumFoodFactor) {
    // No client_xp is sent here. The buy option's 2 premium are taken from 10, and the XP is 2 × 5
    // = 10 times 3 for premium food, which makes 130 with the starting 100.
    const json reply = Run({{"command_name", "accelerateFeeding"}, {"price_payed", 2}, {"instance_id", Pen}});
    ASSERT_EQ(reply["data"]["Result"], 0) << reply.dump();
    EXPECT_EQ(Account()["record"]["balance"]["balance_premium"], 8);
    EXPECT_EQ(Account()["record"]["current_xp"], 130);
    // No buy option for playing, and playing is not due anyway.
    EXPECT_EQ(Run({{"command_name", "acceleratePlaying"},
                   {"price_payed", 2},
                   {"instance_id", Pen}})["data"]["error_reason"],
              4);
}

TEST_F(EnclosureNeedHandlersTest, RefusalsChangeNothing) {
    // The flag tells which kind of reply to expect: feeding answers with an error_reason in its
    // data, while cleaning and playing are checked by the success flag alone.
    struct Case {
        const char* what;
        json entry;
        bool paid;
    };
    // Apart from the fault in its name, a row is meant to be correct. The premium row states the
    // right 30 XP, so only its price of 0 is wrong, and the playing row states the right 2 × 2 = 4
    // XP, so only the time stands against it. The id "a1" does exist, but as an animal.
    const std::vector<Case> cases{
        {"another client_xp",
         {{"command_name", "feedEnclosure"},
          {"price_payed", 1000},
          {"instance_id", Pen},
          {"food_type", "normal"},
          {"client_xp", 21}},
         true},
        {"another price",
         {{"command_name", "feedEnclosure"},
          {"price_payed", 0},
          {"instance_id", Pen},
          {"food_type", "premium"},
          {"client_xp", 30}},
         true},
        {"no animals",
         {{"command_name", "feedEnclosure"},
          {"price_payed", 0},
          {"instance_id", EmptyPen},
          {"food_type", "free"},
          {"client_xp", 0}},
         true},
        {"not due", {{"command_name", "playWithAnimals"}, {"instance_id", Pen}, {"client_xp", 4}}, false},
        {"no such enclosure",
         {{"command_name", "cleanEnclosure"}, {"instance_id", "a1"}, {"client_xp", 6}},
         false},
    };
    Run({{"command_name", "cleanEnclosure"}, {"instance_id", Pen}, {"client_xp", 0}}); // copies the park
    const json before = Account();
    for (const Case& c : cases) {
        const json reply = Run(c.entry);
        if (c.paid) {
            EXPECT_EQ(reply["data"]["error_reason"], 4) << c.what << reply.dump();
        } else {
            EXPECT_EQ(reply["success"], false) << c.what << reply.dump();
        }
        EXPECT_EQ(Account(), before) << c.what;
    }
}

// Only the park type differs from the base fixture. The tests of the base class are not run again
// for it, since gtest ties a test to the fixture it names.
class NativeNeedHandlersTest : public EnclosureNeedHandlersTest {
protected:
    NativeNeedHandlersTest() : EnclosureNeedHandlersTest("jurassic") {}
};

// 6 XP in a native park with a 20 % bonus: trunc(6 × 120 / 100) = 7.
TEST_F(NativeNeedHandlersTest, ANativeParkAddsItsBonusToNeedsMetByHand) {
    // The amount without the bonus is refused, which shows that the bonus is owed and not
    // optional. The pen is still dirty afterwards, so the second call can succeed.
    EXPECT_EQ(Run({{"command_name", "cleanEnclosure"}, {"instance_id", Pen}, {"client_xp", 6}})["success"],
              false);
    EXPECT_EQ(Run({{"command_name", "cleanEnclosure"}, {"instance_id", Pen}, {"client_xp", 7}})["success"],
              true);
    EXPECT_EQ(Account()["record"]["current_xp"], 107);
}

} // namespace
} // namespace mirelon::localserver

namespace mirelon::localserver {
namespace {

// A running XP event raises the XP of the needs it covers, as the client adds it: two trex fed
// normal food make 20, and a 150 % food bonus adds 10; a bonus for another species, a
// past event, another need and a long event for another species add nothing.
TEST_F(EnclosureNeedHandlersTest, RunningXpEventsRaiseTheXpOfTheNeedsTheyCover) {
    const std::int64_t now = Now();
    // Without ids the entry has no animal_ids field at all, which makes the bonus count for every
    // species; it is not written as null.
    const auto bonus = [](json need, json ids = nullptr) {
        json entry = {
            {"type", "AnimalNeedXpBonus"}, {"xp_percent", 150}, {"need", need}, {"enclosure_type", "null"}};
        if (!ids.is_null()) {
            entry["animal_ids"] = ids;
        }
        return entry;
    };
    // Of the five bonuses only the first counts: it is running, for food, and not tied to a
    // species. The percentage stands for the total and not for the increase, so 150 turns 20 into
    // 30.
    rpc.WithState([&](ServerState& s) {
        s.documents["user_events"] = json::array(
            {{{"type", "XpEvent"},
              {"start_date", now - 60},
              {"end_date", now + 3600},
              {"xp_bonuses", {bonus("Food"), bonus("Food", json::array({"animal_raptor"})), bonus("Play")}}},
             {{"type", "XpEvent"},
              {"start_date", now - 600},
              {"end_date", now - 60},
              {"xp_bonuses", {bonus("Food")}}},
             // Dates past 2038 are read whole, not refused.
             {{"type", "XpEvent"},
              {"start_date", now - 60},
              {"end_date", 4102444800},
              {"xp_bonuses", {bonus("Care", json::array({"animal_raptor"}))}}}});
    });
    const json feed = {{"command_name", "feedEnclosure"},
                       {"price_payed", 1000},
                       {"instance_id", Pen},
                       {"food_type", "normal"}};
    // Both requests are copies of one base and differ only in client_xp, so the refusal can come
    // only from the missing 10 XP.
    json without = feed;
    without["client_xp"] = 20;
    EXPECT_EQ(Run(without)["data"]["error_reason"], 4) << "the bonus is owed";
    json with = feed;
    with["client_xp"] = 30;
    const json fed = Run(with);
    ASSERT_EQ(fed["data"]["Result"], 0) << fed.dump();
    EXPECT_EQ(Account()["record"]["current_xp"], 130);
    EXPECT_EQ(Run({{"command_name", "cleanEnclosure"}, {"instance_id", Pen}, {"client_xp", 6}})["success"],
              true)
        << "no bonus covers care";
}

// The premium account's need bonus of the pen's ground is owed on the XP with the events' bonus:
// normal food for two trex makes 20, with a 150 % food event 30; cleaning makes 6.
TEST_F(EnclosureNeedHandlersTest, ThePremiumAccountsNeedBonusIsOwedForThePensGround) {
    struct Case {
        const char* name;
        const char* ground;
        bool event;
        std::int64_t feedXp;
        std::int64_t cleanXp;
    };
    // The first row adds 20 percent to both needs: 20 becomes 24, and 6 becomes 7.2, cut to 7. In
    // the last row the event applies first and the account's 20 percent is taken from its result,
    // so 30 becomes 36; adding both bonuses to the base of 20 would give only 34. Cleaning stays
    // at 7 there because the event covers food alone.
    const Case cases[] = {
        {"the pen's ground", "grass", false, 24, 7},
        {"another ground", "water", false, 20, 6},
        {"with an event, each from the events' sum", "grass", true, 36, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Feeding moves the due time and raises the XP, so a second row on the same state would
        // find the pen already fed.
        RpcDispatcher fresh;
        RegisterGameHandlers(fresh);
        const std::int64_t now = Now();
        // Copies the fixture's whole state into the new dispatcher. The fixture's own dispatcher
        // receives no commands in this test, so every row copies the same starting state. The
        // handlers are not part of that state and are registered separately above.
        rpc.WithState([&](ServerState& s) { fresh.WithState([&](ServerState& f) { f = s; }); });
        fresh.WithState([&](ServerState& s) {
            // The ground is found through the pen's enclosure_id, which the fixture leaves out, so
            // the link and the prototype have to be added together.
            s.documents["game_prototypes"]["enclosures"] = {{{"_id", "pen"}, {"type", "grass"}}};
            // Changing the seeded park is enough because the account has no copy yet; the first
            // command below takes this version.
            s.documents["complete_park"]["Enclosures"][0]["enclosure_id"] = "pen";
            // The step starts at level 0 and the account below is at level 1, so it applies. One
            // source covers both feeding and cleaning, which is why a single entry changes both
            // amounts.
            s.documents["premium_account_templates"] = {{"bonus_templates",
                                                         {{{"definitions",
                                                            {{{"level", 0},
                                                              {"bonus",
                                                               {{"type", "PremiumAccountXpBonus"},
                                                                {"source", "PlayCareFood"},
                                                                {"xp_percent", 20},
                                                                {"enclosure_type", c.ground}}}}}}}}}};
            s.documents["accounts"]["acc-1"]["record"]["premium_account"] = {{"current_tier", "gold"},
                                                                             {"current_level", 1}};
            s.documents["accounts"]["acc-1"]["record"]["unlocked_objects"] = {"premiumaccount"};
            if (c.event) {
                s.documents["user_events"] = json::array({{{"type", "XpEvent"},
                                                           {"start_date", now - 60},
                                                           {"end_date", now + 3600},
                                                           {"xp_bonuses",
                                                            {{{"type", "AnimalNeedXpBonus"},
                                                              {"xp_percent", 150},
                                                              {"need", "Food"},
                                                              {"enclosure_type", "null"}}}}}});
            }
        });
        // The fixture's session belongs to the other dispatcher, so a new one has to log in here,
        // after the accounts have been copied.
        RpcSession client(fresh);
        ASSERT_EQ(client.LogIn("acc-1")["result"]["Auth"], 1);
        const json feed = {{"command_name", "feedEnclosure"},
                           {"price_payed", 1000},
                           {"instance_id", Pen},
                           {"food_type", "normal"}};
        // The underscore is there because short is a keyword. One XP less than owed must be
        // refused, which together with the accepted amount shows that a bonus is not rounded down
        // further than expected.
        json short_ = feed;
        short_["client_xp"] = c.feedXp - 1;
        EXPECT_EQ(client.Run(short_)["data"]["error_reason"], 4) << "the bonus is owed in full";
        json owed = feed;
        owed["client_xp"] = c.feedXp;
        EXPECT_EQ(client.Run(owed)["data"]["Result"], 0);
        EXPECT_EQ(client.Run({{"command_name", "cleanEnclosure"},
                              {"instance_id", Pen},
                              {"client_xp", c.cleanXp}})["success"],
                  true);
        json xp;
        fresh.WithState(
            [&](ServerState& s) { xp = s.documents["accounts"]["acc-1"]["record"]["current_xp"]; });
        // For the first row this is 100 + 24 + 7 = 131, so the refused request before it must have
        // added nothing.
        EXPECT_EQ(xp, 100 + c.feedXp + c.cleanXp);
    }
}

} // namespace
} // namespace mirelon::localserver
