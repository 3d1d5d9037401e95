/*
 * Checks the three gift commands from the side of one logged-in player: collecting what a friend
 * sent, choosing a product from a pending gift, and rerolling that gift's offer. The fixture
 * writes accounts, products and one friend relation straight into the server state, then logs Ann
 * in. Tests send commands through her session and read the outcome back with Record, News and
 * StackOf, which look at the state afresh on each call. Most checks come in pairs: a command
 * succeeds once, and repeating it must change nothing.
 */
#include "localserver/handlers/FriendGiftHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/FriendHandlers.h"
#include "localserver/handlers/UserHandlers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

constexpr const char* Ann = "aaaaaaaaaaaaaaaaaaaaaaaa";
constexpr const char* Ben = "bbbbbbbbbbbbbbbbbbbbbbbb";
constexpr const char* Gift = "6c00000000000000000000b1";
constexpr const char* Relation = "6a00000000000000000000a1";
constexpr const char* Stack = "6d00000000000000000000e1";

// Ann holds one pending gift and, from her friend Ben, three received products (two of one template).
class FriendGiftHandlersTest : public ::testing::Test {
protected:
    FriendGiftHandlersTest() {
        RegisterUserHandlers(rpc);
        // The clock is fixed at the same time that News passes to FriendNews, so both work on one
        // server day.
        RegisterFriendHandlers(rpc, [] { return std::int64_t{1899892800}; });
        RegisterFriendGiftHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            // One premium pays for exactly one reroll, and the stack of two hay lets a test tell
            // adding to a stack from creating a second one.
            s.documents["accounts"]["acc-ann"] = {
                {"record",
                 {{"_id", Ann},
                  {"username", "Ann"},
                  {"balance", {{"balance_premium", 1}}},
                  {"pending_friend_gifts",
                   {{{"_id", Gift}, {"level", 1}, {"product_ids", {"hay", "bench"}}}}},
                  {"warehouse", {{{"_id", Stack}, {"product_id", "hay"}, {"count", 2}}}}}}};
            s.documents["accounts"]["acc-ben"] = {{"record", {{"_id", Ben}, {"username", "Ben"}}}};
            // Four products share the product_deco_ prefix while an offer holds three, so a reroll
            // can be filled from them alone; hay is there as a product that must not turn up in
            // it.
            s.documents["products"] = json::array({{{"_id", "product_deco_a"}},
                                                   {{"_id", "product_deco_b"}},
                                                   {{"_id", "product_deco_c"}},
                                                   {{"_id", "product_deco_d"}},
                                                   {{"_id", "hay"}}});
            s.documents["friend_relations"] = json::array(
                {{{"_id", Relation},
                  {"Friends",
                   {{{"user_id", Ann}, {"State", 3}, {"received_products", {"flower", "flower", "hay"}}},
                    {{"user_id", Ben}, {"State", 3}}}},
                  {"Created", 1}}});
        });
        ann.LogIn("acc-ann");
    }

    json Record() {
        json record;
        rpc.ReadState([&](const ServerState& s) { record = s.documents["accounts"]["acc-ann"]["record"]; });
        return record;
    }
    // The record is copied out first, so the two state callbacks run one after the other instead
    // of nested.
    json News() {
        json news;
        const json record = Record();
        rpc.WithState([&](ServerState& s) { news = FriendNews(record, s, 1899892800); });
        return news["received_gifts"];
    }
    json StackOf(const std::string& product) {
        const json record = Record();
        for (const json& stack : record["warehouse"]) {
            if (stack["product_id"] == product) {
                return stack;
            }
        }
        // A product without a stack gives a JSON null, not an error.
        return nullptr;
    }

    RpcDispatcher rpc;
    RpcSession ann{rpc};
};

TEST_F(FriendGiftHandlersTest, ReceivedGiftsAreInTheNewsAndCollectedOnceIntoOneRecordPerTemplate) {
    const json news = News();
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0]["invite_id"], Relation);
    EXPECT_EQ(news[0]["user_name"], "Ben");
    ASSERT_EQ(news[0]["product_ids"].size(), 3u);

    // The news entries are sent back unchanged as the gifts to collect, so this also checks that
    // the format the news gives is the one the command takes.
    const json collect = {{"command_name", "collectFriendGifts"}, {"received_gifts", news}};
    const json answer = ann.Run(collect);
    ASSERT_TRUE(answer["success"].get<bool>()) << answer.dump();
    EXPECT_EQ(answer["data"]["hay"], Stack) << "the existing stack takes the unit";
    // The stack held 2 and one hay was received: 2 + 1 = 3.
    EXPECT_EQ(StackOf("hay")["count"], 3);
    EXPECT_EQ(StackOf("flower")["count"], 2) << "two received products of one template, two units";
    EXPECT_EQ(answer["data"]["flower"], StackOf("flower")["_id"]);
    EXPECT_TRUE(News().empty());
    // The same request is sent again with the old news, which now names products that are no
    // longer waiting.
    EXPECT_FALSE(ann.Run(collect)["success"].get<bool>()) << "nothing is booked twice";
    EXPECT_EQ(StackOf("flower")["count"], 2);
}

TEST_F(FriendGiftHandlersTest, AChoiceTakesOnlyAProductOfAPendingGiftOnce) {
    const auto choose = [&](const char* product) {
        // The caller supplies the id for the new stack in user_product_id, and the stack created
        // by the choice must carry it.
        return ann.Run({{"command_name", "chooseFriendGift"},
                        {"id", Gift},
                        {"chosen_product", product},
                        {"user_product_id", "6d00000000000000000000e9"}});
    };
    // Has to come before the valid choice: the gift is still pending here, so the refusal can only
    // be due to the product.
    EXPECT_FALSE(choose("flower")["success"].get<bool>()) << "not in the offer";
    EXPECT_TRUE(choose("bench")["success"].get<bool>());
    EXPECT_EQ(StackOf("bench")["_id"], "6d00000000000000000000e9");
    EXPECT_EQ(StackOf("bench")["count"], 1);
    EXPECT_TRUE(Record()["pending_friend_gifts"].empty());
    EXPECT_FALSE(choose("bench")["success"].get<bool>()) << "the gift is no longer pending";
    EXPECT_EQ(StackOf("bench")["count"], 1);
}

TEST_F(FriendGiftHandlersTest, ARerollCostsOnePremiumAndAnswersANewOffer) {
    const json reroll = {{"command_name", "rerollFriendGifts"}, {"price_payed", 1}, {"id", Gift}};
    const json answer = ann.Run(reroll);
    ASSERT_TRUE(answer["success"].get<bool>());
    EXPECT_EQ(answer["data"]["Result"], 0);
    const json offer = answer["data"]["data"];
    ASSERT_EQ(offer.size(), 3u);
    for (const json& id : offer) {
        EXPECT_EQ(id.get<std::string>().rfind("product_deco_", 0), 0u) << id;
    }
    // The new offer replaces the old one in the stored gift, so a later choice is made from what
    // the player was shown.
    EXPECT_EQ(Record()["pending_friend_gifts"][0]["product_ids"], offer);
    EXPECT_EQ(Record()["balance"]["balance_premium"], 0);
    // The first reroll took the balance from 1 to 0, so the same request now fails with Result 1.
    EXPECT_EQ(ann.Run(reroll)["data"]["Result"], 1) << "no premium left";
    // Offering a price of 0 does not get round the empty balance; it is refused with the same
    // Result.
    EXPECT_EQ(
        ann.Run({{"command_name", "rerollFriendGifts"}, {"price_payed", 0}, {"id", Gift}})["data"]["Result"],
        1);
}

} // namespace
} // namespace mirelon::localserver
