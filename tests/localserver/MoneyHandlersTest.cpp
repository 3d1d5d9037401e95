/*
 * Exercises the money and waste commands end to end: each test sends JSON commands through a
 * logged-in session and then checks the answers, and mostly also the account's balance, experience
 * or park in the server's documents. The fixture seeds prototypes, constants, a park and one
 * account, and gives the money handlers a clock that reads its `now` member, so a test moves time
 * by adding to it. Tills, used proofs, bin fill and experience carry over from one command to the
 * next, so the order of commands and of table rows matters.
 */
#include "localserver/handlers/MoneyHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/UserHandlers.h"
#include "platform/codec/Codec.h"
#include "platform/crypto/Crypto.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

constexpr const char* Store = "b00000000000000000000001";
constexpr const char* OfficeId = "b00000000000000000000002";
constexpr const char* BinId = "b00000000000000000000003";
// Goes to two places that must agree: the seeded server document and the hash built in Proven. If
// they differed, the video cases expected to succeed would be refused.
constexpr const char* kProofConstant = "0123456789012345678901234567890123456789";
// Seconds, like the till rates and the proof timestamps. Proofs are stamped relative to it, for
// example kStart - 1000 for the stale one.
constexpr std::int64_t kStart = 1'900'000'000;

// GoogleTest builds a new fixture for each test, so every test starts with 500 coins, untouched
// tills and no used proof.
class MoneyHandlersTest : public ::testing::Test {
protected:
    MoneyHandlersTest() {
        RegisterUserHandlers(rpc);
        // The lambda reads `now` on each call instead of copying it, so a change made in the
        // middle of a test reaches the next command. It captures `this`, which holds because the
        // dispatcher is a member of the same fixture.
        RegisterMoneyHandlers(rpc, [this] { return now; });
        rpc.WithState([](ServerState& s) {
            // A store with these values earns 10 coins every 5 s, so a day adds 86400 / 5 × 10 =
            // 172800.
            s.documents["game_prototypes"] = {
                {"buildings",
                 {{{"_id", "building_store"}, {"store_info", {{"money_increase", 10}, {"buy_duration", 5}}}},
                  {{"_id", "building_ticket_office"}},
                  {{"_id", "building_waste_bin"}, {"building_type", "waste_bin"}, {"waste_cap", 5}}}}};
            // With the 10 visitors set below, an office earns 0.1 × 10 = 1 coin a second. The
            // multiplier 0.5 makes a video worth half the collected sum, and each waste unit gives
            // 2 experience points.
            s.documents["constants"] = {{"office_money_per_second_per_visitor", 0.1},
                                        {"xp_per_collected_waste", 2},
                                        {"ticket_office_bonus_multiplier", 0.5},
                                        {"bonus_videoads_daily", 5}};
            s.documents["park_simulation"] = {{"max_visitors", 10}};
            s.documents["server"] = {{"video_proof_constant", kProofConstant}};
            // The account below is seeded without a park; the fills and the pending waste that
            // tests later find under its park start from these values. pending_waste counts
            // hundredths of a unit, so 250 is 2.5 units. The store's 122.5 is fractional on
            // purpose of the rounding checks: half a coin can't be claimed.
            s.documents["complete_park"] = {
                {"Buildings",
                 {{{"_id", Store},
                   {"building_id", "building_store"},
                   {"store_info", {{"money", 122.5}, {"money_cap", 200000}}}},
                  {{"_id", OfficeId},
                   {"building_id", "building_ticket_office"},
                   {"ticket_office_info", {{"money", 1000}, {"max_money", 100000000}}}},
                  {{"_id", BinId}, {"building_id", "building_waste_bin"}, {"current_waste", 1}}}},
                {"pending_waste", 250}};
            s.documents["accounts"]["acc-1"] = {{"record", {{"balance", {{"balance_default", 500}}}}}};
        });
        // Logging in comes after the seeding, as the session works on the account written above.
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // allow.
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    // Reads the balance from the server's own record rather than from a command's answer, so a
    // credit that an answer does not mention is still noticed. If the balance were missing, get
    // would throw instead of giving 0.
    std::int64_t Coins() {
        std::int64_t coins = 0;
        rpc.WithState([&](ServerState& s) {
            coins =
                s.documents["accounts"]["acc-1"]["record"]["balance"]["balance_default"].get<std::int64_t>();
        });
        return coins;
    }
    // Adds a video proof to a command: the lower-case hex MD5 of the decimal timestamp followed
    // directly by the constant. The entry is taken by value, so the caller's command stays
    // unproven. The timestamp is sent along, since the hash can't be checked without it.
    json Proven(json entry, std::int64_t timestamp) {
        entry["video_hash"] =
            platform::codec::HexLower(platform::crypto::Md5(std::to_string(timestamp) + kProofConstant));
        entry["timestamp"] = timestamp;
        return entry;
    }
    // Names no building, which is enough while the park has a single office. With several offices
    // such a command is refused, so tests with more than one add building_instance_id.
    static json Office(std::int64_t collected, std::int64_t bonus, bool watched) {
        return {{"command_name", "collectTicketOffice"},
                {"collected_money", collected},
                {"collected_bonus_money", bonus},
                {"video_watched", watched}};
    }

    // Declared before the dispatcher and the session, so it is initialised first and destroyed
    // last. The session in turn needs the dispatcher it refers to, so keep this order.
    std::int64_t now = kStart;
    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(MoneyHandlersTest, AStoreCollectionIsCreditedUpToWhatItsTillCanHold) {
    // First seen, the till may have earned a day's sales already: 122.5 + 86400 / 5 × 10.
    const auto store = [](std::int64_t money) {
        return json{
            {"command_name", "collectMoneyFromStore"}, {"building_instance_id", Store}, {"money", money}};
    };
    // The till holds 172922.5, so 172923 is the smallest whole claim above it. The refusal must
    // leave the till as it was, or the sums further down would be off.
    EXPECT_EQ(session.Run(store(172923))["success"], false) << "one coin more than the till holds";
    EXPECT_EQ(session.Run(store(122))["success"], true);
    EXPECT_EQ(Coins(), 622);
    // What was not collected stays; the till earns 10 every 5 s from now on.
    now += 10;
    // After taking 122 the till holds 172800.5, and 10 s add 2 × 10 = 20, giving 172820.5. A claim
    // of 172821 is therefore too much and 172820 fits, leaving half a coin, which is why even a
    // claim of 1 then fails.
    EXPECT_EQ(session.Run(store(172922 - 122 + 20 + 1))["success"], false);
    EXPECT_EQ(session.Run(store(172922 - 122 + 20))["success"], true);
    EXPECT_EQ(session.Run(store(1))["success"], false) << "the till is empty now";
    const json unknown = {{"command_name", "collectMoneyFromStore"},
                          {"building_instance_id", "b00000000000000000000009"},
                          {"money", 1}};
    EXPECT_EQ(session.Run(unknown)["success"], false);
}

TEST_F(MoneyHandlersTest, AnInflatedStoreClaimIsRefusedAndCreditsNothing) {
    // The claim is refused as a whole, not cut down to the till's content, so the balance stays at
    // 500. The answer's text must contain "holds", which ties the refusal to the till check rather
    // than to some other error.
    const json result = session.Run(
        {{"command_name", "collectMoneyFromStore"}, {"building_instance_id", Store}, {"money", 10000000}});
    EXPECT_EQ(result["success"], false);
    EXPECT_NE(result.dump().find("holds"), std::string::npos) << result.dump();
    EXPECT_EQ(Coins(), 500);
}

TEST_F(MoneyHandlersTest, ATicketOfficeBonusMustBeTheVideosAndNeedsAValidProof) {
    // First seen: 1000 + 86400 s × 0.1 × 10 visitors = 87400.
    struct Case {
        const char* name;
        json entry;
        bool success;
    };
    // The refused rows before the first success break one rule each: 1000 is well within the 87400
    // and 500 is the right half. The good video row takes 1000 and leaves 86400, so repeating it
    // fails because of the used proof, not for lack of money. After 86000 more, 400 remain and 401
    // is one too many. Bonuses are paid on top and do not drain the till.
    const Case cases[] = {
        {"more than the till", Office(87401, 0, false), false},
        {"a bonus without a video", Office(1000, 500, false), false},
        {"a proof without a video", Proven(Office(1000, 0, false), kStart), false},
        {"a video without proof", Office(1000, 500, true), false},
        {"a wrong bonus with a video", Proven(Office(1000, 501, true), kStart), false},
        {"a stale proof", Proven(Office(1000, 500, true), kStart - 1000), false},
        {"the video's half", Proven(Office(1000, 500, true), kStart), true},
        {"the same proof again", Proven(Office(1000, 500, true), kStart), false},
        {"without video", Office(86000, 0, false), true},
        {"the rest was taken", Office(401, 0, false), false},
    };
    std::int64_t coins = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json result = session.Run(c.entry);
        EXPECT_EQ(result["success"], c.success) << result.dump();
        // The expected balance grows on accepted rows alone and is compared after every row, so a
        // refused command that still credits something fails at its own row.
        if (c.success) {
            coins += c.entry["collected_money"].get<std::int64_t>() +
                     c.entry["collected_bonus_money"].get<std::int64_t>();
        }
        EXPECT_EQ(Coins(), coins);
    }
}

TEST_F(MoneyHandlersTest, ACollectionIsBookedOnTheTicketOfficeItNames) {
    // Three offices of different fills that earn nothing more: each till holds its record's money.
    constexpr const char* Small = "b00000000000000000000011";
    constexpr const char* Middle = "b00000000000000000000012";
    constexpr const char* Full = "b00000000000000000000013";
    rpc.WithState([&](ServerState& s) {
        // With a rate of 0 the first-seen day of earnings adds nothing, so the expected tills are
        // exactly the numbers seeded here.
        s.documents["constants"]["office_money_per_second_per_visitor"] = 0;
        json& buildings = s.documents["accounts"]["acc-1"]["park"]["Buildings"];
        buildings = s.documents["complete_park"]["Buildings"];
        // Index 1 is the seeded ticket office; the store and the bin stay. Reordering the
        // fixture's buildings would remove the wrong one.
        buildings.erase(1);
        for (const auto& [id, money] :
             {std::pair{Small, 1000}, std::pair{Middle, 5000}, std::pair{Full, 20000}}) {
            buildings.push_back({{"_id", id},
                                 {"building_id", "building_ticket_office"},
                                 {"ticket_office_info", {{"money", money}, {"max_money", 100000}}}});
        }
    });
    // Copies the tills out of the park record by building id. Buildings without
    // ticket_office_info, such as the store and the bin, are skipped, so the map can be compared
    // as a whole.
    const auto tills = [&] {
        std::map<std::string, std::int64_t> held;
        rpc.WithState([&](ServerState& s) {
            for (const json& building : s.documents["accounts"]["acc-1"]["park"]["Buildings"]) {
                if (building.contains("ticket_office_info")) {
                    held[building["_id"]] = building["ticket_office_info"]["money"].get<std::int64_t>();
                }
            }
        });
        return held;
    };
    const auto at = [](const char* office, std::int64_t collected) {
        json entry = Office(collected, 0, false);
        entry["building_instance_id"] = office;
        return entry;
    };
    struct Case {
        const char* name;
        json entry;
        bool success;
        std::int64_t small, middle, full; // the park record's tills after it
    };
    // Each row lists all three tills, so money booked on the wrong office shows even when the
    // balance is right. The nameless claim of 1000 is refused although the small office holds just
    // that. The last row takes 999 of 1000, yet the record's till goes to 0: a collection empties
    // the record, while the remainder is kept separately by the server.
    const Case cases[] = {
        {"the middle one, tapped", at(Middle, 5000), true, 1000, 0, 20000},
        {"the middle one again: its till was taken", at(Middle, 5000), false, 1000, 0, 20000},
        {"more than the full one holds", at(Full, 20001), false, 1000, 0, 20000},
        {"the full one", at(Full, 20000), true, 1000, 0, 0},
        {"several offices and no name", Office(1000, 0, false), false, 1000, 0, 0},
        {"a store is no office", at(Store, 100), false, 1000, 0, 0},
        {"the small one, the last", at(Small, 999), true, 0, 0, 0},
    };
    std::int64_t coins = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(session.Run(c.entry)["success"], c.success);
        coins += c.success ? c.entry["collected_money"].get<std::int64_t>() : 0;
        EXPECT_EQ(Coins(), coins);
        EXPECT_EQ(tills(), (std::map<std::string, std::int64_t>{
                               {Small, c.small}, {Middle, c.middle}, {Full, c.full}}));
    }
    // One coin can still be claimed though the park record shows 0, so the record's till is not
    // what limits a claim once the server has seen the office.
    EXPECT_EQ(session.Run(at(Small, 1))["success"], true)
        << "the coin left in the server's till of the small one";
}

TEST_F(MoneyHandlersTest, CollectionsCountThePremiumAccountsBonusesAsTheClientDoes) {
    // Ticket office: bonus = premium part of the collected money, plus after a video
    // floor(0.5 × (collected + premium part)) in floats. Store: the claim is the till's part plus its bonus.
    rpc.WithState([](ServerState& s) {
        // At level 4 the office steps of levels 1 and 3 are reached and the one of level 8 is not.
        // The highest reached step replaces the lower ones: 25%, not 10 + 25. The source is
        // written as a name, a number and in lower case, and the number 1 must be read as the
        // ticket office for the 25% to count.
        s.documents["premium_account_templates"] = {
            {"level_templates", {{{"level", 0}}, {{"level", 10}}}},
            {"tier_templates", {{{"_id", "pma_tier"}, {"min_level", 0}}}},
            {"bonus_templates",
             {{{"_id", "pma_bonus_money"},
               {"definitions",
                {{{"level", 1},
                  {"bonus",
                   {{"type", "PremiumAccountBalanceBonus"},
                    {"source", "TicketOffice"},
                    {"balance_percent", 10}}}},
                 {{"level", 3},
                  {"bonus",
                   {{"type", "PremiumAccountBalanceBonus"}, {"source", 1}, {"balance_percent", 25}}}},
                 {{"level", 8},
                  {"bonus",
                   {{"type", "PremiumAccountBalanceBonus"},
                    {"source", "ticketoffice"},
                    {"balance_percent", 90}}}},
                 {{"level", 1},
                  {"bonus",
                   {{"type", "PremiumAccountBalanceBonus"},
                    {"source", "Store"},
                    {"balance_percent", 50}}}}}}}}}};
        json& record = s.documents["accounts"]["acc-1"]["record"];
        record["premium_account"] = {{"current_tier", "pma_tier"}, {"current_level", 4}};
        record["unlocked_objects"] = {"premiumaccount"};
    });
    struct Case {
        const char* name;
        json entry;
        bool success;
    };
    // 25% of 1000 is 250, and 25% of 3 is 0.75, which rounds down to 0. With a video the half is
    // taken of 1250, giving 625 on top of the 250. The last row uses kStart + 1 to have a fresh
    // proof, so that its wrong bonus is the reason for the refusal.
    const Case cases[] = {
        {"the bonus left out", Office(1000, 0, false), false},
        {"the level 1 step's 10%", Office(1000, 100, false), false},
        {"the level 3 step's 25%", Office(1000, 250, false), true},
        {"25% of 3 is none", Office(3, 0, false), true},
        {"a video on the premium part too", Proven(Office(1000, 250 + 625, true), kStart), true},
        {"a video on the collected money only", Proven(Office(1000, 250 + 500, true), kStart + 1), false},
    };
    std::int64_t coins = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(session.Run(c.entry)["success"], c.success);
        if (c.success) {
            coins += c.entry["collected_money"].get<std::int64_t>() +
                     c.entry["collected_bonus_money"].get<std::int64_t>();
        }
        EXPECT_EQ(Coins(), coins);
    }
    // A store claim is b + floor(b × 150 / 100) − b of the till's b: 5 is none (4 and 6 are), 7 takes 5
    // of the 172922.5 the till holds, which leaves 172917 whole: 259375, not 259377.
    const auto store = [](std::int64_t money) {
        return json{
            {"command_name", "collectMoneyFromStore"}, {"building_instance_id", Store}, {"money", money}};
    };
    EXPECT_EQ(session.Run(store(5))["success"], false);
    EXPECT_EQ(session.Run(store(7))["success"], true);
    // To reach 259377 the till would need 172918 coins, since 172918 × 1.5 = 259377, and it holds
    // half a coin less. The largest whole part is 172917, and 172917 × 1.5 = 259375.5 rounds down
    // to 259375.
    EXPECT_EQ(session.Run(store(259377))["success"], false);
    EXPECT_EQ(session.Run(store(259375))["success"], true);
    EXPECT_EQ(Coins(), coins + 7 + 259375);
}

TEST_F(MoneyHandlersTest, TheServerKeepsTheBinsFillAndGrantsOnlyItsOwnExperience) {
    const auto add = [](std::int64_t amount) {
        return json{{"command_name", "addWasteToBin"}, {"instance_id", BinId}, {"amount", amount}};
    };
    const auto collect = [](std::int64_t xp) {
        return json{{"command_name", "collectWasteBin"}, {"instance_id", BinId}, {"client_xp", xp}};
    };
    // The bin starts with 1 unit, so 5 more would make 6. Adding 3 gives 4, and 4 × 2 = 8 is the
    // one experience claim tested here that passes; 9 is refused without emptying the bin.
    EXPECT_EQ(session.Run(add(5))["success"], false) << "beyond the cap of 5";
    EXPECT_EQ(session.Run(add(0))["success"], false);
    EXPECT_EQ(session.Run(add(3))["success"], true);
    EXPECT_EQ(session.Run(collect(9))["success"], false) << "4 units give 8";
    EXPECT_EQ(session.Run(collect(8))["success"], true);
    EXPECT_EQ(session.Run(collect(0))["success"], false) << "empty now";
    rpc.WithState([](ServerState& s) {
        EXPECT_EQ(s.documents["accounts"]["acc-1"]["record"]["current_xp"], 8);
        // 2.5 units were pending; the 3 dropped take them all and no more.
        EXPECT_EQ(s.documents["accounts"]["acc-1"]["park"]["pending_waste"].get<double>(), 0.0);
    });
}

TEST_F(MoneyHandlersTest, WasteExperienceAddsToAFractionalExperience) {
    // A need bonus of 150 % leaves the player with half points.
    rpc.WithState([](ServerState& s) { s.documents["accounts"]["acc-1"]["record"]["current_xp"] = 139.5; });
    const json item = {{"command_name", "collectWaste"}, {"collected_waste", 1.0}, {"client_xp", 2}};
    EXPECT_EQ(session.Run(item)["success"], true);
    const json bin = {{"command_name", "collectWasteBin"}, {"instance_id", BinId}, {"client_xp", 2}};
    const json result = session.Run(bin);
    EXPECT_EQ(result["success"], true) << "the bin's one unit: " << result.dump();
    rpc.WithState([](ServerState& s) {
        EXPECT_EQ(s.documents["accounts"]["acc-1"]["record"]["current_xp"].get<double>(), 143.5);
        s.documents["accounts"]["acc-1"]["record"]["current_xp"] = "lots";
    });
    // The check is "not true" instead of "false", so an error answer without a success field
    // passes too. The pending waste stays at 150, what the first item left of 250, so a failing
    // entry must not take waste before the experience is known to be addable.
    EXPECT_NE(session.Run(item)["success"], true) << "a broken record fails the entry";
    rpc.WithState([](ServerState& s) {
        EXPECT_EQ(s.documents["accounts"]["acc-1"]["park"]["pending_waste"].get<double>(), 150.0)
            << "and changes nothing";
    });
}

TEST_F(MoneyHandlersTest, CollectedPathWasteIsCountedAgainstThePendingWasteAndItsExperience) {
    const auto collect = [](double items, std::int64_t xp) {
        return json{{"command_name", "collectWaste"}, {"collected_waste", items}, {"client_xp", xp}};
    };
    struct Case {
        const char* name;
        json entry;
        bool success;
    };
    // 2.5 units are pending: two whole items may be collected, at 2 XP each.
    const Case cases[] = {
        {"more experience than an item gives", collect(1.0, 3), false},
        {"two items at once", collect(2.0, 4), false},
        {"one item", collect(1.0, 2), true},
        {"another", collect(1.0, 2), true},
        {"half a unit is left", collect(1.0, 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(session.Run(c.entry)["success"], c.success);
    }
    rpc.WithState([](ServerState& s) {
        EXPECT_EQ(s.documents["accounts"]["acc-1"]["record"]["current_xp"], 4);
        EXPECT_EQ(s.documents["accounts"]["acc-1"]["park"]["pending_waste"].get<double>(), 50.0);
    });
}

} // namespace
} // namespace mirelon::localserver
