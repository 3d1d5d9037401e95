/*
 * Tests adding a piece to an enclosure and taking one away, where the client sends the whole new
 * shape and the server works out whether it differs by exactly one piece. Shapes are built here as
 * compressed bytes written in hexadecimal, the same form the record keeps, so a stored shape can
 * be compared as text. The account starts without a park of its own and gets a copy of the seeded
 * one with its first enclosure command, even a refused one. Tests that compare the account before
 * and after, or edit its park, must therefore send such a command first.
 */
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"
#include "platform/codec/Codec.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

constexpr const char* Enclosure = "000000005f00000000000078";

// Writes two lower-case digits per byte with the high half first, so the byte 0x4f becomes "4f"
// and the result has an even length.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    // The loop variable is unsigned because plain char may be signed; a byte above 127 would then
    // shift to a negative number and index before the digits.
    for (const unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// The hexadecimal stored form of a shape of rectangles (x, y, width, height).
std::string Shape(std::initializer_list<std::array<int, 4>> rectangles) {
    // The first byte is the number of rectangles, followed by four bytes for each of them. The 8 x
    // 8 square thus becomes 01 00 00 08 08 before compression. One byte per value limits counts,
    // positions and sizes to 255.
    std::string bytes(1, static_cast<char>(rectangles.size()));
    for (const auto& r : rectangles) {
        for (const int v : r) {
            bytes.push_back(static_cast<char>(v));
        }
    }
    return Hex(platform::codec::DeflateRaw(bytes));
}

// A grass enclosure of one 4 x 4 square with two pieces added (8 x 8 cells, space 40) whose pieces
// cost 1000 coins and refund 250, holding two animals needing 10 space each and a decoration
// needing 3 of its 4 + 2 x 2 decoration space; and a rock enclosure that has no pieces.
class EnclosureHandlersTest : public ::testing::Test {
protected:
    EnclosureHandlersTest() {
        RegisterGameHandlers(rpc);
        // The lambda captures this for the sake of eightByEight. Although declared further down,
        // that member already has its value, since members are initialised before the constructor
        // body runs.
        rpc.WithState([this](ServerState& s) {
            // This is the space that one piece adds or takes away, and the source of the 50 and 30
            // that the tests expect from the seeded 40.
            s.documents["constants"] = {{"enclosure_extension_space_added", 10}};
            s.documents["game_prototypes"] = {
                {"enclosures",
                 {{{"_id", "enclosure_grass"},
                   {"deco_space", 4},
                   {"deco_space_increase", 2},
                   {"extension_price", {{"price", 1000}, {"Currency", "Default"}}},
                   {"extension_sell_price", 250}},
                  {{"_id", "enclosure_rock"}}}},
                {"animals", {{{"_id", "rex"}, {"needed_space", 10}}}},
                {"enclosure_decos", {{{"_id", "rock_pile"}, {"needed_space", 3}}}}};
            s.documents["complete_park"] = {
                {"Enclosures",
                 {{{"_id", Enclosure},
                   {"enclosure_id", "enclosure_grass"},
                   {"cell_x", 60},
                   {"cell_y", 10},
                   {"cells", eightByEight},
                   {"Space", 40},
                   {"Extensions", 2}},
                  {{"_id", "000000005f00000000000079"},
                   {"enclosure_id", "enclosure_rock"},
                   {"cell_x", 80},
                   {"cell_y", 10}}}},
                {"Animals",
                 {{{"_id", "a1"}, {"animal_id", "rex"}, {"enclosure_instance_id", Enclosure}},
                  {{"_id", "a2"}, {"animal_id", "rex"}, {"enclosure_instance_id", Enclosure}}}},
                {"enclosure_decos",
                 {{{"_id", "d1"},
                   {"enclosure_deco_id", "rock_pile"},
                   {"enclosure_instance_id", Enclosure}}}}};
            s.documents["accounts"]["acc-1"] = {
                {"record", {{"current_level", 5}, {"balance", {{"balance_default", 1500}}}}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    // The arguments are json and not plain types so that a test can send a value of the wrong
    // type, such as a price as text. The default position is the one seeded for the grass
    // enclosure.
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
        // The account is kept in a named local because a range-for over part of a temporary would
        // leave the loop with a dangling reference before C++23. The account must already have its
        // park, since a const json object must not be indexed with a missing key.
        const json account = Account();
        for (const json& record : account["park"]["Enclosures"]) {
            if (record["_id"] == Enclosure) {
                return record;
            }
        }
        return nullptr;
    }

    json Remove(json id, json cells, json x = 60, json y = 10) {
        return session.Run({{"command_name", "removeEnclosureExtension"},
                            {"instance_id", std::move(id)},
                            {"cells", std::move(cells)},
                            {"cell_x", std::move(x)},
                            {"cell_y", std::move(y)}});
    }
    // Changes the account's own park and not the seeded one. The price of 999 gets the command
    // refused, so the copy is made without a piece being added or paid for.
    void Edit(const std::function<void(json& park)>& change) {
        Extend(999, Enclosure, shape); // the park is copied from the fixture on first use
        rpc.WithState([&](ServerState& s) { change(s.documents["accounts"]["acc-1"]["park"]); });
    }

    // The three shapes cover 64, 80 and 48 cells, so one 4 x 4 piece of 16 cells separates the
    // first from either of the others.
    const std::string eightByEight = Shape({{0, 0, 8, 8}});
    // One piece more: a 4 x 4 square on the right.
    const std::string shape = Shape({{0, 0, 8, 8}, {8, 0, 4, 4}});
    // One piece less: the top right square gone.
    const std::string smaller = Shape({{0, 0, 8, 4}, {0, 4, 4, 4}});
    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(EnclosureHandlersTest, APieceIsPaidAtTheTemplatesPriceAndTheShapeKept) {
    const json reply = Extend(1000, Enclosure, shape, 60, 6);
    // The data is compared as a whole, so an extra field in the reply would fail the test.
    ASSERT_EQ(reply["data"], (json{{"Result", 0}}));
    EXPECT_EQ(Account()["record"]["balance"]["balance_default"], 500);
    const json record = EnclosureRecord();
    EXPECT_EQ(record["cells"], shape);
    EXPECT_EQ(record["cell_y"], 6);
    EXPECT_EQ(record["Extensions"], 3);
    EXPECT_EQ(record["Space"], 50);

    // The next piece is more than the balance holds.
    EXPECT_EQ(Extend(1000, Enclosure, Shape({{0, 0, 12, 8}}))["data"]["error_reason"], 2);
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
    // The shape rows are built to fail at different steps. "ffff" is proper hexadecimal, but its
    // first bits announce a deflate block type that does not exist. The shape starting at x = 1
    // has the right 80 cells and only the wrong origin. The 40 bytes of 1 unpack without trouble,
    // but they announce one rectangle, which needs 5 bytes, and leave 35 over.
    const Case cases[] = {
        {"not the price", 999, Enclosure, shape, 60},
        {"not an enclosure", 1000, "000000000000000000000000", shape, 60},
        {"no extensions for its template", 1000, "000000005f00000000000079", shape, 60},
        {"odd hex", 1000, Enclosure, shape + "0", 60},
        {"not hex", 1000, Enclosure, "zz" + shape.substr(2), 60},
        {"not deflate data", 1000, Enclosure, "ffff", 60},
        {"empty shape", 1000, Enclosure, "", 60},
        {"outside the park", 1000, Enclosure, shape, 512},
        {"no piece more", 1000, Enclosure, eightByEight, 60},
        {"two pieces more", 1000, Enclosure, Shape({{0, 0, 12, 8}}), 60},
        {"not at (0, 0)", 1000, Enclosure, Shape({{1, 0, 8, 8}, {9, 0, 4, 4}}), 60},
        {"not a shape of cells", 1000, Enclosure, Hex(platform::codec::DeflateRaw(std::string(40, '\x01'))),
         60},
    };
    Extend(999, Enclosure, shape); // the park is copied from the fixture on first use
    // Taken only after the park has been copied; otherwise the copying itself would show up as a
    // change in the first row.
    const json before = Account();
    for (const Case& c : cases) {
        const json reply = Extend(c.paid, c.id, c.cells, c.x);
        EXPECT_EQ(reply["data"]["error_reason"], 4) << c.what;
        EXPECT_EQ(Account(), before) << c.what;
    }
    // A price sent as text is refused although its digits are right, and only the success flag is
    // checked here.
    EXPECT_EQ(Extend("1000", Enclosure, shape)["success"], false);
}

TEST_F(EnclosureHandlersTest, ARemovedPieceRefundsOnceAndKeepsTheSmallerShape) {
    const json reply = Remove(Enclosure, smaller, 60, 10);
    ASSERT_EQ(reply["success"], true) << reply.dump();
    // The refund of 250 is the template's extension_sell_price, a quarter of what a piece costs,
    // and brings 1500 to 1750.
    EXPECT_EQ(Account()["record"]["balance"]["balance_default"], 1750);
    const json record = EnclosureRecord();
    EXPECT_EQ(record["cells"], smaller);
    EXPECT_EQ(record["Extensions"], 1);
    EXPECT_EQ(record["Space"], 30);

    // The same shape again is no piece less than what the server keeps now.
    EXPECT_EQ(Remove(Enclosure, smaller)["success"], false);
    EXPECT_EQ(Account()["record"]["balance"]["balance_default"], 1750);
}

TEST_F(EnclosureHandlersTest, ARemovalTheRestCannotHoldIsRefusedAndChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(json& park)> change;
        std::string id;
        std::string cells;
    };
    // Both capacity rows are judged by what would remain after the removal. Space 35 loses 10 and
    // leaves 25, too little for three animals of 10. With one extension left the decoration space
    // is 4 + 1 × 2 = 6, too little for three decorations of 3. The seeded park would pass both
    // checks, as 20 fits into 30 and 3 into 6, so it is the change in the row that causes the
    // refusal.
    const Case cases[] = {
        {"no extensions left", [](json& park) { park["Enclosures"][0]["Extensions"] = 0; }, Enclosure,
         smaller},
        {"the animals need 30 of 25",
         [](json& park) {
             park["Enclosures"][0]["Space"] = 35;
             park["Animals"].push_back(
                 {{"_id", "a3"}, {"animal_id", "rex"}, {"enclosure_instance_id", Enclosure}});
         },
         Enclosure, smaller},
        {"the decorations need 9 of 6",
         [](json& park) {
             for (const char* id : {"d2", "d3"}) {
                 park["enclosure_decos"].push_back(
                     {{"_id", id}, {"enclosure_deco_id", "rock_pile"}, {"enclosure_instance_id", Enclosure}});
             }
         },
         Enclosure, smaller},
        {"no piece less", [](json&) {}, Enclosure, eightByEight},
        {"not an enclosure", [](json&) {}, "000000000000000000000000", smaller},
    };
    for (const Case& c : cases) {
        Edit(c.change);
        // Taken after the row's change, so the comparison shows only what the removal did.
        const json before = Account();
        const json reply = Remove(c.id, c.cells);
        EXPECT_EQ(reply["success"], false) << c.what;
        EXPECT_EQ(Account(), before) << c.what;
        // Each case starts from the fixture again.
        rpc.WithState([](ServerState& s) { s.documents["accounts"]["acc-1"].erase("park"); });
    }
}

} // namespace
} // namespace mirelon::localserver
