/*
 * Exercises the commands that finish or speed up construction, buy parks and claim support
 * rewards, all against one seeded account. Prototypes() supplies the templates and prices, Park()
 * the objects under construction, and each test sends commands through the session and then
 * inspects the record or a park object. Finishing removes an object's completion_time, which is
 * how the tests tell a finished site from a waiting one. Completion times are compared with the
 * real clock, so tests that need a certain time left set it relative to UnixNow().
 */
#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"
#include "platform/codec/Codec.h"
#include "platform/crypto/Crypto.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// Ids of the objects in Park() that the tests address by name.
constexpr const char* Shop = "b00000000000000000000001";
constexpr const char* Pen = "e00000000000000000000001";
constexpr const char* Egg = "a00000000000000000000001";

// The first park wraps its id in an $oid object while the others use plain text, so a lookup has
// to accept both. Only the jurassic park names a feature to unlock.
json Prototypes() {
    return {{"parks",
             {{{"_id", {{"$oid", "park_main"}}}, {"price", 0}, {"currency", "Default"}, {"level", 1}},
              {{"_id", "park_jurassic"},
               {"price", 250},
               {"currency", "Premium"},
               {"level", 20},
               {"Unlock", "parkjurassic"}},
              {{"_id", "park_island"}, {"price", 900}, {"currency", "Default"}, {"level", 2}}}},
            {"buildings", {{{"_id", "building_shop"}}}},
            {"enclosures", {{{"_id", "enclosure_small"}}}},
            {"animals", {{{"_id", "animal_rex"}, {"grow_duration", 3600}}}}};
}

// The account below is seeded without a park, so the objects the tests find for it come from this
// document. Small completion times are long past; 4000000000 lies in 2096 and keeps a site under
// construction.
json Park() {
    return {{"template_id", {{"$oid", "park_main"}}},
            {"Buildings",
             {{{"_id", Shop},
               {"cell_x", 0},
               {"cell_y", 0},
               {"building_id", "building_shop"},
               {"completion_time", 1}},
              // An older record: a plain number for its id, its time in extended milliseconds.
              {{"_id", 900147},
               {"cell_x", 4},
               {"cell_y", 0},
               {"building_id", "building_shop"},
               {"completion_time", {{"$numberLong", "1000"}}}},
              // The fixture's other forms: a fraction, and a numeric text.
              {{"_id", "b00000000000000000000002"},
               {"cell_x", 8},
               {"cell_y", 0},
               {"building_id", "building_shop"},
               {"completion_time", 5.75}},
              {{"_id", "b00000000000000000000003"},
               {"cell_x", 12},
               {"cell_y", 0},
               {"building_id", "building_shop"},
               {"completion_time", "4000000000"}}}},
            {"Enclosures",
             {{{"_id", Pen},
               {"cell_x", 10},
               {"cell_y", 10},
               {"enclosure_id", "enclosure_small"},
               {"completion_time", 4000000000}}}},
            {"Animals",
             {{{"_id", Egg},
               {"cell_x", 11},
               {"cell_y", 11},
               {"animal_id", "animal_rex"},
               {"completion_time", 2}}}}};
}

class ConstructionHandlersTest : public ::testing::Test {
protected:
    ConstructionHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            s.documents["game_prototypes"] = Prototypes();
            s.documents["complete_park"] = Park();
            // Chosen to sit at the edges: level 20 is exactly what the jurassic park asks, 300
            // premium covers its 250, and 500 coins fall short of the island's 900.
            s.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"current_level", 20},
                  {"balance", {{"balance_default", 500}, {"balance_premium", 300}}},
                  {"unlocked_parks", {"park_main"}},
                  {"available_parks", {"park_main"}},
                  {"support_rewards", {{{"_id", "sr1"}, {"fetched", false}}}}}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    json Call(const std::string& source, const std::string& method, const json& params) {
        return session.Call(source, method, params);
    }

    json Run(const json& entry) { return session.Run(entry); }

    json Record() {
        json record;
        rpc.WithState([&](ServerState& s) { record = s.documents["accounts"]["acc-1"]["record"]; });
        return record;
    }
    // Returns a copy of the object as it is now. The id must exist in the account's park, because
    // the lookup result is dereferenced at once.
    json Object(const std::string& id) {
        json found;
        rpc.WithState([&](ServerState& s) {
            ParkStore store = *ParkStore::ForAccount("acc-1", s);
            found = *store.FindObject(id).record;
        });
        return found;
    }

    // Writes through to the stored park, in Unix seconds, and replaces whatever form the time had
    // before.
    void SetCompletion(const std::string& id, std::int64_t completion) {
        rpc.WithState([&](ServerState& s) {
            ParkStore store = *ParkStore::ForAccount("acc-1", s);
            (*store.FindObject(id).record)["completion_time"] = completion;
        });
    }

    RpcDispatcher rpc;
    RpcSession session{rpc};
};

// These handlers are registered without a clock of their own, so the tests take the system time
// and leave enough margin for the seconds they run.
std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The video test stores this same text in the server document, so that both sides hash with one
// constant.
constexpr const char* kProofConstant = "0123456789012345678901234567890123456789";

// The proof is the lowercase hex MD5 of the decimal timestamp directly followed by the constant,
// with no separator. A proof for another timestamp therefore does not match.
std::string VideoHash(std::int64_t timestamp) {
    return platform::codec::HexLower(platform::crypto::Md5(std::to_string(timestamp) + kProofConstant));
}

TEST_F(ConstructionHandlersTest, FinishingNeedsAnOwnObjectOfTheKindWhoseTimeIsUp) {
    struct Case {
        const char* command;
        const char* id;
        bool success;
    };
    // The order matters: the shop is finished once and then refused. The id 900147 is sent as text
    // although the park stores it as a number, so the match cannot depend on the JSON type.
    const Case cases[] = {
        {"finishEnclosure", Pen, false}, // still under construction
        {"finishAnimal", Shop, false},   // not an animal
        {"finishBuilding", "b00000000000000000000009", false},
        {"finishBuilding", Shop, true},
        {"finishBuilding", Shop, false}, // already finished
        {"finishBuilding", "900147", true},
        {"finishBuilding", "b00000000000000000000002", true},
        {"finishBuilding", "b00000000000000000000003", false}, // still under construction
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.id);
        const json result = Run({{"command_name", c.command}, {"instance_id", c.id}});
        EXPECT_EQ(result["success"], c.success) << result.dump();
    }
    // A refused finish must leave the time in place, or the pen would count as built.
    EXPECT_FALSE(Object(Shop).contains("completion_time"));
    EXPECT_TRUE(Object(Pen).contains("completion_time"));
}

// The keys the client raises with each finish and each premium payment, after a run of finishes,
// a refused one, a paid finish and a bought park.
TEST_F(ConstructionHandlersTest, EachFinishCountsItsTemplateAndPremiumPaymentsCount) {
    rpc.WithState([](ServerState& s) {
        s.documents["buy_options"] =
            json::parse(R"([{"_id":"finish_enclosure_base","price":{"price":4,"Currency":"premium"}}])");
    });
    // One and a half hours left is charged as two started hours, 2 * 4 = 8, the price paid below.
    SetCompletion(Pen, UnixNow() + 5400);
    const json entries[] = {
        {{"command_name", "finishBuilding"}, {"instance_id", Shop}},
        {{"command_name", "finishBuilding"}, {"instance_id", "900147"}},
        {{"command_name", "finishBuilding"}, {"instance_id", "b00000000000000000000003"}}, // refused
        {{"command_name", "finishAnimal"}, {"instance_id", Egg}},
        {{"command_name", "accelerateEnclosure"}, {"instance_id", Pen}, {"price_payed", 8}},
        {{"command_name", "buyPark"}, {"template_id", "park_jurassic"}, {"price_payed", 250}},
        {{"command_name", "buyPark"}, {"template_id", "park_island"}, {"price_payed", 900}}, // coins
    };
    // The replies are ignored; the totals afterwards show which entries counted.
    for (const json& entry : entries) {
        Run(entry);
    }
    // The whole object is compared, so an unexpected extra key fails as well. Two shops finish and
    // the third is refused. The cashback is 8 + 250 = 258; the island adds nothing, as it costs
    // coins and the account has too few.
    EXPECT_EQ(Record()["statistics"], json({{"building_shop_finished", 2},
                                            {"animal_rex_finished", 1},
                                            {"frozen_finished", 1},
                                            {"enclosure_small_finished", 1},
                                            {"cashback_premium_count", 258}}));
    EXPECT_EQ(Record()["balance"]["balance_premium"], 300 - 258);
}

TEST_F(ConstructionHandlersTest, AHatchedBabyGrowsUpAfterItsTemplatesDuration) {
    const json result = Run({{"command_name", "finishAnimal"}, {"instance_id", Egg}, {"baby", true}});
    ASSERT_EQ(result["success"], true);
    const json egg = Object(Egg);
    EXPECT_FALSE(egg.contains("completion_time"));
    // Must stop the test here if the key is absent, since reading a missing key from a const json
    // object is undefined.
    ASSERT_TRUE(egg.contains("adult_time"));
    // The stored value is a point in time, not the duration: a bare 3600 would fail here, while
    // the current time plus 3600 passes.
    EXPECT_GT(egg["adult_time"].get<std::int64_t>(), 3600);
    EXPECT_EQ(Run({{"command_name", "finishAnimal"}, {"instance_id", Egg}, {"baby", "yes"}})["success"],
              false);
}

// A refused purchase is still a successful command; the refusal is in Result, with error_reason
// telling why. Reason 4 covers an unknown park, an owned one and a wrong price, 2 a lack of coins
// and 1 too low a level.
TEST_F(ConstructionHandlersTest, BuyingAParkChecksTemplatePriceLevelBalanceAndOwnership) {
    struct Case {
        const char* name;
        const char* templateId;
        int paid;
        int result;
        int errorReason;
    };
    // The cases share one account, so the purchase has to come before the attempt to buy the same
    // park twice.
    const Case cases[] = {
        {"unknown park", "park_moon", 250, 1, 4},
        {"already owned", "park_main", 0, 1, 4},
        {"discount the server does not know", "park_jurassic", 200, 1, 4},
        {"too little coin", "park_island", 900, 1, 2},
        {"bought", "park_jurassic", 250, 0, 0},
        {"bought twice", "park_jurassic", 250, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json result =
            Run({{"command_name", "buyPark"}, {"price_payed", c.paid}, {"template_id", c.templateId}});
        ASSERT_EQ(result["success"], true);
        EXPECT_EQ(result["data"]["Result"], c.result) << result.dump();
        // The reason is compared for refusals alone; the 0 in the bought row is not checked.
        if (c.result == 1) {
            EXPECT_EQ(result["data"]["error_reason"], c.errorReason);
        }
    }
    const json record = Record();
    // 300 - 250 = 50, so the refusals around the one purchase took nothing.
    EXPECT_EQ(record["balance"]["balance_premium"], 50);
    EXPECT_EQ(record["balance"]["balance_default"], 500);
    EXPECT_EQ(record["unlocked_parks"], (json{"park_main", "park_jurassic"}));
    EXPECT_EQ(record["available_parks"], (json{"park_main", "park_jurassic"}));
    EXPECT_EQ(record.value("unlocked_objects", json()), (json{"parkjurassic"}))
        << "the feature the bought park's template names, as the client unlocks it with the park";

    // At level 1 the player fails both the island's level 2 and its price of 900 against 500
    // coins. Reason 1 shows that the level is reported first.
    rpc.WithState([](ServerState& s) { s.documents["accounts"]["acc-1"]["record"]["current_level"] = 1; });
    const json low = Run({{"command_name", "buyPark"}, {"price_payed", 900}, {"template_id", "park_island"}});
    EXPECT_EQ(low["data"]["error_reason"], 1);
    // A price sent as text is a malformed command, so here the command itself fails instead of
    // returning a refused payment.
    EXPECT_EQ(
        Run({{"command_name", "buyPark"}, {"price_payed", "250"}, {"template_id", "park_island"}})["success"],
        false);
}

// The claim sets the reward's fetched flag and that flag blocks the second claim. An id the record
// does not list is refused too.
TEST_F(ConstructionHandlersTest, ASupportRewardIsClaimedOnceAndOnlyWhenGranted) {
    const json claim = {{"command_name", "fetchSupportReward"},
                        {"support_reward_id", "sr1"},
                        {"action_params", json::array()}};
    EXPECT_EQ(Run(claim)["success"], true);
    EXPECT_EQ(Run(claim)["success"], false);
    EXPECT_EQ(Run({{"command_name", "fetchSupportReward"},
                   {"support_reward_id", "sr9"},
                   {"action_params", json::array()}})["success"],
              false);
    EXPECT_EQ(Record()["support_rewards"][0]["fetched"], true);
}

TEST_F(ConstructionHandlersTest, APaidFinishCostsTheServersStartedHoursAndFinishesTheSite) {
    rpc.WithState([](ServerState& s) {
        s.documents["buy_options"] =
            json::parse(R"([{"_id":"finish_enclosure_base","price":{"price":4,"Currency":"premium"}}])");
    });
    // Half an hour of slack remains before the price would drop to one hour, so a slow run still
    // costs 2 * 4 = 8.
    SetCompletion(Pen, UnixNow() + 5400); // two hours started
    struct Case {
        int paid;
        int result; // 0 paid, 1 refused
    };
    // Paying for one hour (4) and overpaying (13) are both refused, so the amount must match
    // exactly. The second 8 fails because the site is finished by then.
    for (const Case& c : {Case{4, 1}, Case{13, 1}, Case{8, 0}, Case{8, 1}}) {
        SCOPED_TRACE(c.paid);
        const json answer =
            Run({{"command_name", "accelerateEnclosure"}, {"instance_id", Pen}, {"price_payed", c.paid}});
        ASSERT_EQ(answer["success"], true) << answer.dump();
        EXPECT_EQ(answer["data"]["Result"], c.result) << answer.dump();
    }
    EXPECT_FALSE(Object(Pen).contains("completion_time"));
    // Just one of the four payments was taken.
    EXPECT_EQ(Record()["balance"]["balance_premium"], 300 - 8);
    EXPECT_EQ(Run({{"command_name", "accelerateBuilding"},
                   {"instance_id", Pen},
                   {"price_payed", 8}})["data"]["Result"],
              1)
        << "not a building";
}

// Each accepted video takes 30 minutes off, with two allowed a day. The pen starts with 3000
// seconds: the first video leaves 1200, and the second covers more than that and finishes it.
TEST_F(ConstructionHandlersTest, AVideoProofIsCheckedUsedOnceAndCountedAgainstTheDailyLimit) {
    // Read once and reused, so the replayed case sends exactly the timestamp and hash that were
    // accepted before.
    const std::int64_t now = UnixNow();
    rpc.WithState([](ServerState& s) {
        s.documents["server"] = {{"video_proof_constant", kProofConstant}};
        s.documents["constants"] = {{"bonus_video_ad_acceleration_time_minutes", 30},
                                    {"bonus_videoads_daily", 2}};
    });
    SetCompletion(Pen, now + 3000);
    SetCompletion(Shop, now + 3000);
    struct Case {
        const char* name;
        const char* command;
        const char* id;
        std::int64_t timestamp;
        std::string hash;
        bool success;
    };
    // The rows build on each other. The wrong hash does not use up its timestamp, since the next
    // row succeeds with the same one. Three refusals precede the second accepted video, so
    // refusals do not count towards the limit of two. The stale row has a correct hash and fails
    // on age.
    const Case cases[] = {
        {"wrong hash", "accelerateEnclosureConstructionTime", Pen, now, VideoHash(now + 1), false},
        {"proven", "accelerateEnclosureConstructionTime", Pen, now, VideoHash(now), true},
        {"replayed", "accelerateEnclosureConstructionTime", Pen, now, VideoHash(now), false},
        {"stale", "accelerateEnclosureConstructionTime", Pen, now - 1000, VideoHash(now - 1000), false},
        {"finishes the rest", "accelerateEnclosureConstructionTime", Pen, now + 1, VideoHash(now + 1), true},
        {"over the daily limit", "accelerateBuildingConstructionTime", Shop, now + 2, VideoHash(now + 2),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json answer = Run({{"command_name", c.command},
                                 {"instance_id", c.id},
                                 {"video_hash", c.hash},
                                 {"timestamp", c.timestamp}});
        EXPECT_EQ(answer["success"], c.success) << answer.dump();
        // Selected by the row's name, so renaming that row would silently skip this check. The
        // std::string makes it compare text and not pointers.
        if (std::string(c.name) == "proven") {
            EXPECT_EQ(Object(Pen)["completion_time"], now + 3000 - 1800);
        }
    }
    EXPECT_FALSE(Object(Pen).contains("completion_time"));
    // The refused third video must not shorten the shop's time.
    EXPECT_EQ(Object(Shop)["completion_time"], now + 3000);
}

TEST_F(ConstructionHandlersTest, AParkSaleOfThatParksTypeOrOfNoTypeLowersItsPrice) {
    // Replaces all events with one sale running from 0 to the year 2100, so it is active whenever
    // the test runs. The discount is captured by reference, which relies on WithState running its
    // callback before it returns.
    const auto sale = [this](json discount) {
        rpc.WithState([&discount](ServerState& s) {
            s.documents["user_events"] = json::array({{{"_id", "event_parks"},
                                                       {"type", "DiscountEvent"},
                                                       {"start_date", 0},
                                                       {"end_date", 4102444800},
                                                       {"discounts", json::array({discount})}}});
        });
    };
    const auto buy = [this](int paid) {
        return Run({{"command_name", "buyPark"},
                    {"price_payed", paid},
                    {"template_id", "park_island"}})["data"]["Result"];
    };
    // Half of 900 is 450, which the 500 coins can pay. The same offer of 450 is refused under the
    // first sale and accepted under the second, so only the sale's park type decides.
    sale({{"type", "ParkUnlockDiscount"}, {"percent", 50}, {"park_type", "jurassic"}});
    EXPECT_EQ(buy(450), 1) << "a sale of another park type leaves the island at 900";
    sale({{"type", "ParkUnlockDiscount"}, {"percent", 50}});
    // With the sale on, the full price no longer matches and is refused.
    EXPECT_EQ(buy(900), 1) << "a sale of every park";
    EXPECT_EQ(buy(450), 0);
}

} // namespace
} // namespace mirelon::localserver
