#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"
#include "platform/codec/Codec.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

constexpr const char* Enclosure = "000000005f00000000000078";

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (const unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// A grass enclosure whose pieces cost 1000 coins, and a rock enclosure that has none.
class EnclosureHandlersTest : public ::testing::Test {
protected:
    EnclosureHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            s.documents["game_prototypes"] = {
                {"enclosures",
                 {{{"_id", "enclosure_grass"},
                   {"extension_price", {{"price", 1000}, {"Currency", "Default"}}}},
                  {{"_id", "enclosure_rock"}}}}};
            s.documents["complete_park"] = {
                {"Enclosures",
                 {{{"_id", Enclosure}, {"enclosure_id", "enclosure_grass"}, {"cell_x", 60}, {"cell_y", 10}},
                  {{"_id", "000000005f00000000000079"},
                   {"enclosure_id", "enclosure_rock"},
                   {"cell_x", 80},
                   {"cell_y", 10}}}}};
            s.documents["accounts"]["acc-1"] = {
                {"record", {{"current_level", 5}, {"balance", {{"balance_default", 1500}}}}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    json Extend(json paid, json id, json cells, json x = 60, json y = 10) {
        return session.Run({{"command_name", "extendEnclosure"},
                            {"price_payed", std::move(paid)},
                            {"instance_id", std::move(id)},
                            {"cells", std::move(cells)},
                            {"cell_x", std::move(x)},
                            {"cell_y", std::move(y)}});
    }
    json Account() {
        json account;
        rpc.WithState([&](ServerState& s) { account = s.documents["accounts"]["acc-1"]; });
        return account;
    }
    json EnclosureRecord() {
        const json account = Account();
        for (const json& record : account["park"]["Enclosures"]) {
            if (record["_id"] == Enclosure) {
                return record;
            }
        }
        return nullptr;
    }

    const std::string shape = Hex(platform::codec::DeflateRaw(std::string(40, '\x01')));
    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(EnclosureHandlersTest, APieceIsPaidAtTheTemplatesPriceAndTheShapeKept) {
    const json reply = Extend(1000, Enclosure, shape, 60, 6);
    ASSERT_EQ(reply["data"], (json{{"Result", 0}}));
    EXPECT_EQ(Account()["record"]["balance"]["balance_default"], 500);
    const json record = EnclosureRecord();
    EXPECT_EQ(record["cells"], shape);
    EXPECT_EQ(record["cell_y"], 6);
    EXPECT_EQ(record["extensions"], 1);

    // The next piece is more than the balance holds.
    EXPECT_EQ(Extend(1000, Enclosure, shape)["data"]["error_reason"], 2);
    EXPECT_EQ(Account()["record"]["balance"]["balance_default"], 500);
}

TEST_F(EnclosureHandlersTest, RefusalsChangeNothing) {
    struct Case {
        const char* what;
        json paid;
        std::string id;
        std::string cells;
        json x;
    };
    const Case cases[] = {
        {"not the price", 999, Enclosure, shape, 60},
        {"not an enclosure", 1000, "000000000000000000000000", shape, 60},
        {"no extensions for its template", 1000, "000000005f00000000000079", shape, 60},
        {"odd hex", 1000, Enclosure, shape + "0", 60},
        {"not hex", 1000, Enclosure, "zz" + shape.substr(2), 60},
        {"not deflate data", 1000, Enclosure, "ffff", 60},
        {"empty shape", 1000, Enclosure, "", 60},
        {"outside the park", 1000, Enclosure, shape, 512},
    };
    Extend(999, Enclosure, shape); // the park is copied from the fixture on first use
    const json before = Account();
    for (const Case& c : cases) {
        const json reply = Extend(c.paid, c.id, c.cells, c.x);
        EXPECT_EQ(reply["data"]["error_reason"], 4) << c.what;
        EXPECT_EQ(Account(), before) << c.what;
    }
    EXPECT_EQ(Extend("1000", Enclosure, shape)["success"], false);
}

} // namespace
} // namespace mirelon::localserver
