#include "localserver/JsonText.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"
#include "platform/codec/Codec.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

const std::string Player = "5f1a2b3c4d5e6f7a8b9c0d1e"; // the player fixture's id

// The "park" methods over the fixtures, driven through the dispatcher in one logged-in session.
class ParkHandlersTest : public ::testing::Test {
protected:
    ParkHandlersTest() {
        RegisterGameHandlers(rpc);
        const json infos = {{"client_version", "1.0"}, {"language", "en"},  {"platform", "linux"},
                            {"hardware", "Model"},     {"client_os", "OS"}, {"client_store", "none"}};
        EXPECT_EQ(Call("user", "loginAction", json::array({std::string(128, 'A'), infos}))["result"]["Auth"],
                  1);
    }

    json Call(const std::string& source, const std::string& method, const json& params) {
        return session.Call(source, method, params);
    }
    json Park(const std::string& method, const json& params) { return Call("park", method, params); }

    RpcDispatcher rpc{ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES)};
    RpcSession session{rpc};
};

TEST_F(ParkHandlersTest, PrototypesCarryAChecksumThatMatchesOnTheNextRequest) {
    const json full = Park("getGamePrototypes", {""})["result"];
    EXPECT_FALSE(full["checksum_matches"]);
    const std::string checksum = full["checksum"];
    EXPECT_EQ(checksum.size(), 32u);
    EXPECT_FALSE(full["parks"].empty());

    const json again = Park("getGamePrototypes", {checksum})["result"];
    EXPECT_TRUE(again["checksum_matches"]);
    EXPECT_FALSE(again.contains("parks")) << "a match sends no lists";
    EXPECT_FALSE(Park("getGamePrototypes", {"stale"})["result"]["checksum_matches"]);
}

TEST_F(ParkHandlersTest, RefusesWhatAnAuthoritativeServerRefuses) {
    struct Case {
        const char* method;
        json params;
    };
    const Case cases[] = {
        {"getGamePrototypes", json::array()},
        {"getGamePrototypes", {42}},
        {"getAllParksOfUser", {"someone-else"}},
        {"changeParkOfUser", {Player, "park_main"}},
        {"changeParkOfUser", {"someone-else", "park_main", "park_main"}},
        {"changeParkOfUser", {Player, "park_main", "park_island"}},         // offered, not unlocked
        {"changeParkOfUser", {Player, "park_nowhere", "park_main"}},        // not a park of the player
        {"changeParkOfUser", {Player, "park_main", "park_unknown"}},        // no such template
        {"changeToUnlockedParkOfUser", {Player, "park_main", "park_main"}}, // exists already
        {"getCompleteParkOfUser", {"no-such-player"}},
        {"getCompleteParkOfUser", {""}},
    };
    for (const Case& c : cases) {
        const json reply = Park(c.method, c.params);
        EXPECT_TRUE(reply.contains("error") && !reply["error"].is_null())
            << c.method << " " << c.params.dump();
    }
}

TEST_F(ParkHandlersTest, TheOwnParksAndAVisitablePlayersPark) {
    const json parks = Park("getAllParksOfUser", {Player})["result"]["Parks"];
    ASSERT_EQ(parks.size(), 1u);
    EXPECT_EQ(parks[0]["Buildings"].size(), 45u);

    const json change = Park("changeParkOfUser", {Player, "park_main", "park_main"})["result"];
    EXPECT_EQ(change["new_park"]["Buildings"].size(), 45u);
    EXPECT_EQ(change["park"]["Buildings"].size(), 45u);

    const json visit = Park("getCompleteParkOfUser", {"5f1a2b3c4d5e6f7a8b9c0f01"})["result"];
    EXPECT_EQ(visit["Park"]["Buildings"].size(), 6u);
}

// The park answers are written from the stored records rather than built as documents: what the
// client reads must still be exactly those records, with two parks in the list and a change between
// two different parks as well as within one.
TEST_F(ParkHandlersTest, ParkAnswersAreTheStoredRecords) {
    rpc.WithState([](ServerState& state) {
        for (auto& [id, account] : state.documents["accounts"].items()) {
            account["record"]["unlocked_parks"].push_back("park_jurassic");
        }
    });
    ASSERT_TRUE(Park("changeToUnlockedParkOfUser", {Player, "park_main", "park_jurassic"})["result"].contains(
        "park_unlocked"));
    json main;
    json jurassic;
    rpc.WithState([&](ServerState& state) {
        for (auto& [id, account] : state.documents["accounts"].items()) {
            main = account["park"];
            jurassic = account["other_parks"]["park_jurassic"];
        }
    });
    ASSERT_EQ(main["Buildings"].size(), 45u);
    ASSERT_EQ(jurassic["template_id"], "park_jurassic");

    EXPECT_EQ(Park("getAllParksOfUser", {Player})["result"], (json{{"Parks", {main, jurassic}}}));
    EXPECT_EQ(Park("changeParkOfUser", {Player, "park_jurassic", "park_main"})["result"],
              (json{{"new_park", main}, {"park", jurassic}}));
    EXPECT_EQ(Park("changeParkOfUser", {Player, "park_main", "park_main"})["result"],
              (json{{"new_park", main}, {"park", main}}));
    // A refused call is an error record, as from any handler.
    EXPECT_EQ(Park("getAllParksOfUser", {"someone-else"})["error"]["code"], RpcFault::InvalidParams);
}

// A new park opens the extensions its template opens from the start and has the pad to fly back
// with; the entrance paths are the client's to lay.
TEST_F(ParkHandlersTest, ANewParkHasItsTemplatesStartingExtensionsAndAHelicopterPad) {
    rpc.WithState([](ServerState& state) {
        for (auto& [id, account] : state.documents["accounts"].items()) {
            account["record"]["unlocked_parks"].push_back("park_jurassic");
        }
    });
    const json park =
        Park("changeToUnlockedParkOfUser", {Player, "park_main", "park_jurassic"})["result"]["park_unlocked"];
    EXPECT_EQ(park["unlocked_extensions"], (json{"ext_jurassic_base"}));
    EXPECT_TRUE(park["available_extensions"].empty());
    ASSERT_EQ(park["Buildings"].size(), 1u);
    EXPECT_EQ(park["Buildings"][0]["building_id"], "building_transport");
    EXPECT_TRUE(park["Grounds"].empty());
}

// The park texts are kept between answers: every kind of change must show in the next answer.
TEST_F(ParkHandlersTest, ParkAnswersFollowEveryChangeOfThePark) {
    const auto stored = [&] {
        json parks = json::array();
        rpc.ReadState([&](const ServerState& state) {
            for (const auto& [id, account] : state.documents["accounts"].items()) {
                if (!account.contains("park")) {
                    continue;
                }
                parks.push_back(account["park"]);
                if (account.contains("other_parks")) {
                    for (const auto& [template_id, park] : account["other_parks"].items()) {
                        parks.push_back(park);
                    }
                }
            }
        });
        return parks;
    };
    const json first = Park("getAllParksOfUser", {Player})["result"]["Parks"];
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(first == stored());
    std::string building;
    rpc.ReadState([&](const ServerState& state) {
        for (const auto& [id, account] : state.documents["accounts"].items()) {
            if (account.contains("park")) {
                building = account["park"]["Buildings"][0]["_id"].get<std::string>();
            }
        }
    });
    struct Case {
        const char* label;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a batch command",
         [&] {
             EXPECT_EQ(session.Run({{"command_name", "pathConnectionChanged"},
                                    {"instance_id", building},
                                    {"connected", false}})["success"],
                       true);
         }},
        {"the state changed from outside a call",
         [&] {
             rpc.WithState([](ServerState& state) {
                 for (auto& [id, account] : state.documents["accounts"].items()) {
                     account["park"]["current_food"] = 99;
                     account["record"]["unlocked_parks"].push_back("park_jurassic");
                 }
             });
         }},
        {"a park unlocked",
         [&] {
             EXPECT_TRUE(Park("changeToUnlockedParkOfUser", {Player, "park_main", "park_jurassic"})
                             .contains("result"));
         }},
        {"a refused answer",
         [&] { EXPECT_TRUE(Park("getAllParksOfUser", {"someone-else"}).contains("error")); }},
    };
    for (const Case& c : cases) {
        c.change();
        const json parks = stored();
        EXPECT_TRUE(Park("getAllParksOfUser", {Player})["result"]["Parks"] == parks) << c.label;
        EXPECT_TRUE(Park("changeParkOfUser", {Player, "park_main", "park_main"})["result"]["new_park"] ==
                    parks[0])
            << c.label;
    }
    EXPECT_EQ(stored()[0]["Buildings"][0]["connected_to_entrance"], false);
    EXPECT_EQ(stored()[0]["current_food"], 99);
}

// A new player's park starts as a copy of the fixture park, and its first answer takes the text
// made of the fixture: the answers must still be the stored park when the very call that made the
// park changed it, and after the fixture itself has changed.
TEST_F(ParkHandlersTest, ANewPlayersParkReadsAsTheFixtureOnlyWhileItIsOne) {
    const auto document = [&](const std::function<json(const ServerState&)>& read) {
        json found;
        rpc.ReadState([&](const ServerState& state) { found = read(state); });
        return found;
    };
    const auto storedPark = [](const ServerState& state) {
        json park;
        for (const auto& [id, account] : state.documents["accounts"].items()) {
            if (account.contains("park")) {
                EXPECT_TRUE(park.is_null()) << "one player has a park";
                park = account["park"];
            }
        }
        return park;
    };
    const std::string building = document(
        [](const ServerState& state) { return state.documents["complete_park"]["Buildings"][0]["_id"]; });

    // The first call of this player is a command: it makes the park from the fixture and changes it.
    EXPECT_EQ(session.Run({{"command_name", "pathConnectionChanged"},
                           {"instance_id", building},
                           {"connected", false}})["success"],
              true);
    const json first = Park("getAllParksOfUser", {Player})["result"]["Parks"][0];
    EXPECT_EQ(first["Buildings"][0]["connected_to_entrance"], false);
    EXPECT_TRUE(first == document(storedPark));

    // The fixture changed from outside a call: the next new player's park is the new fixture.
    rpc.WithState([](ServerState& state) { state.documents["complete_park"]["current_food"] = 77; });
    RpcSession newcomer{rpc};
    ASSERT_EQ(newcomer.LogIn(std::string(128, 'B'))["result"]["Auth"], 1);
    const json newcomerId = newcomer.Call("user", "getUser", json::array())["result"]["_id"];
    const json parks =
        newcomer.Call("park", "getAllParksOfUser", json::array({newcomerId}))["result"]["Parks"];
    ASSERT_EQ(parks.size(), 1u);
    EXPECT_EQ(parks[0]["current_food"], 77);
    EXPECT_TRUE(parks[0] ==
                document([](const ServerState& state) { return state.documents["complete_park"]; }));
    EXPECT_EQ(newcomer.Call("park", "changeParkOfUser",
                            json::array({newcomerId, "park_main", "park_main"}))["result"]["park"],
              parks[0]);
}

// Over loopback a park answer of megabytes goes out in stored gzip blocks, a small reply compressed:
// both are gzip and give the answer's exact text back.
TEST_F(ParkHandlersTest, LargeAnswersTravelAsStoredGzipSmallOnesCompressed) {
    const auto raw = [&](const json& params) {
        IncomingRequest request;
        request.body =
            json{{"source", "park"}, {"method", "getAllParksOfUser"}, {"params", params}, {"id", 1}}.dump();
        request.headers.emplace_back("Cookie", session.Cookie());
        return rpc.Handle(request);
    };
    const OutgoingReply small = raw({Player});
    rpc.WithState([](ServerState& state) {
        for (auto& [id, account] : state.documents["accounts"].items()) {
            json& buildings = account["park"]["Buildings"];
            const json sample = buildings;
            for (int copy = 0; copy < 40; ++copy) {
                buildings.insert(buildings.end(), sample.begin(), sample.end());
            }
        }
    });
    const OutgoingReply large = raw({Player});
    for (const OutgoingReply* reply : {&small, &large}) {
        ASSERT_TRUE(reply->gzip);
        ASSERT_GE(reply->body.size(), 18u);
        EXPECT_EQ(reply->body.substr(0, 2), "\x1f\x8b");
    }
    const std::string smallText = platform::codec::GzipDecompressOrPassThrough(small.body);
    const std::string largeText = platform::codec::GzipDecompressOrPassThrough(large.body);
    EXPECT_LT(small.body.size(), smallText.size() / 3) << "a small reply is compressed";
    EXPECT_GT(largeText.size(), 256u * 1024);
    EXPECT_GT(large.body.size(), largeText.size()) << "a large one is stored";
    EXPECT_EQ(json::parse(largeText)["result"]["Parks"][0]["Buildings"].size(), 45u * 41);
    json park;
    rpc.ReadState([&](const ServerState& state) {
        for (const auto& [id, account] : state.documents["accounts"].items()) {
            if (account.contains("park")) {
                park = account["park"];
            }
        }
    });
    EXPECT_TRUE(largeText == R"({"id":"1","jsonrpc":"2.0","result":{"Parks":[)" + DumpJson(park) + "]}}");
}

} // namespace
} // namespace mirelon::localserver
