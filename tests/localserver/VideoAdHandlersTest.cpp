/*
 * Checks how watched video ads turn into points and how points turn into premium currency and
 * store bonus items. The fixture seeds one account, one pen under construction and small limits,
 * then logs in and sends commands through a single session. Each proof is a hash over a timestamp
 * and a constant that the test also stores in the server state, so both sides can compute it.
 * After a command, Record() fetches the account again to show what was booked or left alone.
 */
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

constexpr const char* Pen = "e00000000000000000000001";
// Goes both into the "server" document and into VideoHash(); if the two differed, the proofs meant
// to be accepted would fail.
constexpr const char* kProofConstant = "0123456789012345678901234567890123456789";

std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Lower-case hex of the MD5 over the decimal timestamp directly followed by the constant, with no
// separator between them.
std::string VideoHash(std::int64_t timestamp) {
    return platform::codec::HexLower(platform::crypto::Md5(std::to_string(timestamp) + kProofConstant));
}

class VideoAdHandlersTest : public ::testing::Test {
protected:
    VideoAdHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            s.documents["server"] = {{"video_proof_constant", kProofConstant}};
            // Small numbers keep the cases short: the third user video of a day is over the limit,
            // and three points buy one premium unit.
            s.documents["constants"] = {{"videoads_daily", 2},
                                        {"bonus_videoads_daily", 5},
                                        {"videos_per_premium", 3},
                                        {"bonus_video_ad_acceleration_time_minutes", 1}};
            s.documents["game_prototypes"] = {{"enclosures", {{{"_id", "enclosure_small"}}}}};
            // The completion time lies far in the future, so the pen is still being built and a
            // video can shorten the work.
            s.documents["complete_park"] = {{"Enclosures",
                                             {{{"_id", Pen},
                                               {"cell_x", 10},
                                               {"cell_y", 10},
                                               {"enclosure_id", "enclosure_small"},
                                               {"completion_time", 4000000000}}}}};
            // Seven points are two whole sets of three with one left over. The single "video_ads"
            // entry, 1, is one second after the Unix epoch and so long outside the current day.
            s.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"balance", {{"balance_premium", 4}}}, {"video_ad_points", 7}, {"video_ads", {1}}}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    // Returns a copy, so it must be called again after each command to see the new values.
    json Record() {
        json record;
        rpc.WithState([&](ServerState& s) { record = s.documents["accounts"]["acc-1"]["record"]; });
        return record;
    }
    json Receive(std::int64_t timestamp, const std::string& hash) {
        return session.Run(
            {{"command_name", "receiveVideoRewards"}, {"video_hash", hash}, {"timestamp", timestamp}});
    }

    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(VideoAdHandlersTest, AUserVideoCountsOnceWithinTheDailyLimitAndAProofPaysOnlyOnce) {
    // Read once, so that all proofs below are fixed offsets from the same second and none repeats
    // by accident.
    const std::int64_t now = UnixNow();
    // A proof used for a construction video is spent for the billboard too.
    ASSERT_EQ(session.Run({{"command_name", "accelerateEnclosureConstructionTime"},
                           {"instance_id", Pen},
                           {"video_hash", VideoHash(now)},
                           {"timestamp", now}})["success"],
              true);
    struct Case {
        const char* name;
        std::int64_t timestamp;
        std::string hash;
        bool success;
        std::int64_t points;
    };
    // The order matters, because the cases share one account and each builds on the ones before. A
    // refused attempt doesn't spend its timestamp: now + 1 fails with the hash of now + 2, then
    // succeeds with its own. The stale proof and the one over the limit carry correct hashes, so
    // their age and the daily count alone must refuse them.
    const Case cases[] = {
        {"spent on the construction", now, VideoHash(now), false, 7},
        {"wrong hash", now + 1, VideoHash(now + 2), false, 7},
        {"stale", now - 1000, VideoHash(now - 1000), false, 7},
        {"proven", now + 1, VideoHash(now + 1), true, 8},
        {"replayed", now + 1, VideoHash(now + 1), false, 8},
        {"second of the day", now + 2, VideoHash(now + 2), true, 9},
        {"over the daily limit", now + 3, VideoHash(now + 3), false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Receive(c.timestamp, c.hash)["success"], c.success);
        EXPECT_EQ(Record()["video_ad_points"], c.points);
    }
    // One old entry plus two rewarded videos would make three; the old one is dropped. The
    // construction video adds no entry either, which is why two user videos still fit under the
    // limit of 2.
    EXPECT_EQ(Record()["video_ads"].size(), 2u) << "the day-old entry is gone, the two new ones kept";
}

TEST_F(VideoAdHandlersTest, RedeemingPaysWholeSetsAndRefusesBonusItemsItNeverGranted) {
    // The parameters are in turn missing, a string, and a list naming an item that no rule grants.
    // Seven points would be enough to redeem, so only the parameters can cause the refusal.
    for (const json& bad :
         {json{{"command_name", "redeemVideoPoints"}},
          json{{"command_name", "redeemVideoPoints"}, {"action_params", "all"}},
          json{{"command_name", "redeemVideoPoints"}, {"action_params", {{{"item", 1}}}}}}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_EQ(session.Run(bad)["success"], false);
        EXPECT_EQ(Record()["video_ad_points"], 7) << "nothing changes";
    }
    // An explicit null is accepted as "no bonus items", unlike a missing key. 7 / 3 gives 2 whole
    // sets: 6 points go, 1 stays, and the balance rises from 4 to 6.
    ASSERT_EQ(session.Run({{"command_name", "redeemVideoPoints"}, {"action_params", nullptr}})["success"],
              true);
    EXPECT_EQ(Record()["video_ad_points"], 1);
    EXPECT_EQ(Record()["balance"]["balance_premium"], 4 + 2);
    // An empty list is as good as null, and redeeming with too few points still reports success.
    ASSERT_EQ(
        session.Run({{"command_name", "redeemVideoPoints"}, {"action_params", json::array()}})["success"],
        true);
    EXPECT_EQ(Record()["balance"]["balance_premium"], 6) << "one point buys nothing";
}

// A running store rule for 2 units and more attaches two pieces of a bonus item: the client's
// "action_params" must name exactly those two grants, and the server books them.
TEST_F(VideoAdHandlersTest, RedeemingBooksTheStoreRulesBonusItemsUnderTheClientsParams) {
    const json piece = {{"user_product_id", "5f00000000000000000000aa"}};
    struct Case {
        const char* what;
        // Offsets in seconds, added to the current time when the case runs.
        std::int64_t ruleStart, ruleEnd; // from now
        json params;
        bool success;
        std::int64_t pieces;
    };
    // Seven points buy two units in every case, which meets the rule's minimum of 2. While the
    // rule runs, exactly two pieces must be named, and both may carry the same id. Outside its
    // time span nothing is granted: naming none succeeds with no pieces, while naming two is
    // refused.
    const Case cases[] = {
        {"both pieces named", -60, 3600, json::array({piece, piece}), true, 2},
        {"none named", -60, 3600, nullptr, false, 0},
        {"one piece short", -60, 3600, json::array({piece}), false, 0},
        {"one piece too many", -60, 3600, json::array({piece, piece, piece}), false, 0},
        {"the rule has ended", -3600, -60, nullptr, true, 0},
        {"the rule has not started", 60, 3600, json::array({piece, piece}), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int64_t now = UnixNow();
        rpc.WithState([&](ServerState& s) {
            // One item rewards one bench, and the rule attaches that item twice, hence two pieces.
            // With "coins_max" at 0 the two units still qualify, so 0 doesn't act as an upper
            // bound.
            s.documents["payment_prototypes"] = {
                {"payment_items",
                 {{{"_id", "5f00000000000000000000b1"},
                   {"reward",
                    {{"type", "AddProductAction"}, {"product_id", "product_deco_bench"}, {"amount", 1}}}}}},
                {"payment_item_configs",
                 {{{"_id", "5f00000000000000000000c1"},
                   {"start", now + c.ruleStart},
                   {"end", now + c.ruleEnd},
                   {"coins_min", 2},
                   {"coins_max", 0},
                   {"items", {{{{"id", "5f00000000000000000000b1"}, {"amount", 2}}}}}}}}};
            json& record = s.documents["accounts"]["acc-1"]["record"];
            // Points and warehouse start afresh for each case. The premium balance is not reset
            // and runs on, so it isn't checked here.
            record["video_ad_points"] = 7;
            record["warehouse"] = json::array();
        });
        EXPECT_EQ(
            session.Run({{"command_name", "redeemVideoPoints"}, {"action_params", c.params}})["success"],
            c.success);
        const json record = Record();
        // A refused redemption must not take any points; an accepted one leaves 7 - 6 = 1.
        EXPECT_EQ(record["video_ad_points"], c.success ? 1 : 7);
        // Adding up the stacks makes the check independent of whether the pieces are booked as one
        // stack of 2 or as two of 1.
        std::int64_t pieces = 0;
        for (const json& stack : record["warehouse"]) {
            if (stack.value("product_id", "") == "product_deco_bench") {
                pieces += stack.value("count", std::int64_t{0});
            }
        }
        EXPECT_EQ(pieces, c.pieces);
    }
}

} // namespace
} // namespace mirelon::localserver
