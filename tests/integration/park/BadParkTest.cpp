/*
 * These tests replace the server's answers during start-up with damaged ones and check how much of
 * the park the client still spawns, what it logs and what it sends back. StartRun builds a new
 * client, a scripted reply is queued, and StepUntil runs frames until a message sets spawned or
 * terminated. The table test first plays the undamaged park to learn the object count, the usual
 * commands and the stored parks, then measures each damaged copy against them. The last tests
 * damage the list of parks instead, where the client must ask again or end the game.
 */
#include "app/GameClient.h"
#include "kernel/messages/TerminateGameMessage.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/LocalServer.h"
#include "localserver/RpcDispatcher.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IParkManager.h"
#include "park/managers/ParkManager.h"
#include "park/spawning/ParkMessages.h"
#include "park/spawning/ParkSpawner.h"
#include "platform/json/ObjectModel.h"
#include "server/commands/IBatchManager.h"
#include "support/ClientFixture.h"
#include "support/LogCapture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::app {
namespace {

using nlohmann::json;

// Reads the file anew on each call, so a caller can spoil its copy without touching another's.
json FixturePark() {
    std::ifstream file(std::filesystem::path(localserver::LocalServerOptions::DefaultFixturesDir()) /
                       "complete_park.json");
    std::stringstream text;
    text << file.rdbuf();
    return platform::json::Parse(text.str());
}

// Turns each three bytes into four digits of six bits and pads the rest with '='. The two bytes 0
// and 2, for example, give n = 512 and so "AAI=". Empty input gives an empty string.
std::string Base64(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // The bound is written as i + 2 < size because size() is unsigned: size() - 2 would wrap round
    // for input shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // Each char goes through uint8_t first. Where char is signed, a byte such as 0xFE would
        // otherwise widen to a negative number and set all the higher bits of n.
        const auto n = (std::uint32_t(std::uint8_t(bytes[i])) << 16) |
                       (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8) | std::uint8_t(bytes[i + 2]);
        // n has 24 bits at most, so n >> 18 is below 64 without a mask; the other three digits
        // need theirs.
        out += {digits[n >> 18], digits[(n >> 12) & 63], digits[(n >> 6) & 63], digits[n & 63]};
    }
    // The loop leaves i at the first byte not yet encoded. With 17 bytes it stops at 15, two are
    // left, and the second branch writes three digits and one '='.
    if (i + 1 == bytes.size()) {
        const auto n = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        out += {digits[n >> 18], digits[(n >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const auto n =
            (std::uint32_t(std::uint8_t(bytes[i])) << 16) | (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8);
        out += {digits[n >> 18], digits[(n >> 12) & 63], digits[(n >> 6) & 63], '='};
    }
    return out;
}

// Terrain bytes of `count` copies of one rectangle at (x, y), w x h, in map coordinates.
std::string TerrainRectangles(int count, int x, int y, int w, int h) {
    // One zero byte comes first, then the count in four bytes, then six bytes for each rectangle.
    // Two rectangles make 1 + 4 + 12 = 17 bytes.
    std::string bytes(1, '\0');
    // The count is written lowest byte first: 2000 is 0x7D0 and becomes D0 07 00 00.
    for (int shift = 0; shift < 32; shift += 8) {
        bytes += static_cast<char>((count >> shift) & 0xFF);
    }
    for (int i = 0; i < count; ++i) {
        // x and y take two bytes each, low byte first, so 510 becomes FE 01. Width and height have
        // a single byte, so 255 is the largest that can be written.
        bytes += {static_cast<char>(x & 0xFF), static_cast<char>((x >> 8) & 0xFF),
                  static_cast<char>(y & 0xFF), static_cast<char>((y >> 8) & 0xFF),
                  static_cast<char>(w),        static_cast<char>(h)};
    }
    return bytes;
}

// The client against the local server, whose park answer a test replaces.
class BadParkTest : public testing::ClientFixture {
protected:
    BadParkTest() { pace = {.frame = 1.0f / 30.0f, .pause = std::chrono::microseconds(200)}; }

    // Can be called many times in one test: each call replaces the client, while the server and
    // its documents stay. Replies are scripted after it and before the next StepUntil.
    void StartRun() {
        // The tokens of the previous run are dropped before the client they were subscribed
        // through. The flags are cleared too, because a spawned left true would end the next
        // StepUntil before the new park has come.
        tokens.clear();
        client.reset();
        spawned = false;
        terminated = false;
        StartClient();
        tokens.push_back(
            Bus().Subscribe<park::CompleteParkHandledMessage>([this](const auto&) { spawned = true; }));
        tokens.push_back(
            Bus().Subscribe<kernel::TerminateGameMessage>([this](const auto&) { terminated = true; }));
    }

    // The report belongs to the client now running, so the reference must not be used after
    // another StartRun. The cast is to a reference and throws std::bad_cast if the manager is of
    // another type.
    const park::SpawnReport& Report() {
        auto& manager = client->Root().Services().GetService<park::IInstanceManager>()->Own().ParkManager();
        return dynamic_cast<const park::ParkManager&>(manager).LastSpawn();
    }

    // The stored park of every account, and the fixture they start from. The simulation clock is
    // left out: a run slow enough to reach the client's periodic simulation report moves it, and
    // that report changes no object of the park.
    json StoredParks() {
        json parks = json::array();
        server.Rpc().WithState([&](localserver::ServerState& state) {
            // A std::function is used because the lambda calls itself. It descends through objects
            // only and does not look inside a park it has found.
            const std::function<void(const json&)> walk = [&](const json& value) {
                if (!value.is_object()) {
                    return;
                }
                for (auto it = value.begin(); it != value.end(); ++it) {
                    if (it.key() == "park" && it->is_object()) {
                        // The clock fields are erased from a copy, so the server's documents stay
                        // as they are.
                        json park = *it;
                        park.erase("last_sim_update");
                        park.erase("last_sim_tick");
                        parks.push_back(std::move(park));
                    } else {
                        walk(*it);
                    }
                }
            };
            walk(state.documents);
        });
        return parks;
    }

    std::size_t Calls(const char* method) { return server.Rpc().Calls("park", method).size(); }

    // The names of the batch commands the client sent, once the lazy batch has had time to go.
    std::multiset<std::string> SentCommands() {
        // Without a batch manager the wait below is over at once.
        auto* batches = client->Root().Services().GetService<server::IBatchManager>();
        // 90 frames of 1/30 s make 3 s.
        for (int i = 0; i < 90; ++i) { // past the lazy batch's period of 2 s
            client->Loop().Step(pace.frame);
        }
        EXPECT_TRUE(StepUntil([&] { return batches == nullptr || !batches->BatchesPending(); }));
        std::multiset<std::string> names;
        // Every call since the last ClearCalls is read. The first parameter of executeBatch is the
        // list of commands, so one call can add several names.
        for (const localserver::CallRecord& call : server.Rpc().Calls("commands", "executeBatch")) {
            for (const json& entry : call.params.at(0)) {
                names.insert(entry.value("command_name", "?"));
            }
        }
        return names;
    }

    std::vector<kernel::MessageSubscriptionToken> tokens;
    bool spawned = false;
    bool terminated = false;
};

// The reply carries two parks: new_park, which the tests damage, and park, for which they pass the
// untouched fixture.
localserver::ScriptedReply ParkAnswer(const json& newPark, const json& oldPark) {
    localserver::ScriptedReply reply;
    reply.body =
        json{{"jsonrpc", "2.0"}, {"id", 1}, {"result", {{"new_park", newPark}, {"park", oldPark}}}}.dump();
    return reply;
}

// One row of the table: spoil damages a fresh copy of the fixture, and the other fields say what
// the client must make of it. With lost at 1 and refusals unset, one object is missing and one
// refusal is reported. Buildings that are no list lose 45 objects but give a single refusal, so
// that row sets refusals to 1.
struct BadPark {
    const char* name;
    std::function<void(json&)> spoil;
    int lost;                          // objects that do not spawn
    std::vector<std::string> warnings; // fragments of the log
    // Lines of the spawn report: one per refused object unless given (a list that is no list is
    // one line, a mended park field one more).
    std::optional<int> refusals = std::nullopt;
};

// at() throws on a missing list or index instead of adding one, so a case cannot quietly spoil an
// object the fixture does not have.
json& Object(json& park, const char* list, std::size_t index) {
    return park.at(list).at(index);
}

// An enclosure's instance id as its contents name it.
std::string EnclosureId(const json& park, std::size_t index) {
    return park.at("Enclosures").at(index).at("_id").get<std::string>();
}

// Counts the objects that are lost along with their enclosure. One that has no
// enclosure_instance_id reads as "" and does not match a real id.
int Contents(const json& park, const std::string& enclosure) {
    int count = 0;
    for (const char* list : {"Animals", "enclosure_objects", "enclosure_decos"}) {
        for (const json& object : park.at(list)) {
            count += object.value("enclosure_instance_id", "") == enclosure ? 1 : 0;
        }
    }
    return count;
}

TEST_F(BadParkTest, EachBadObjectIsRefusedWithItsWarningAndTheRestOfTheParkSpawns) {
    const json fixture = FixturePark();
    const std::string firstEnclosure = EnclosureId(fixture, 0);
    const int contentsOfFirst = Contents(fixture, firstEnclosure);
    // The case that uses this text moves building 1 to cell_x 5000 and leaves its cell_y alone, so
    // the expected warning takes cell_y from the fixture.
    const std::string offGrid = "cell (5000, " +
                                std::to_string(fixture.at("Buildings").at(1).at("cell_y").get<int>()) +
                                ") is off the grid";
    // Damage to one object costs that object, and damage to an enclosure costs its contents too,
    // hence 1 + contentsOfFirst. Damage to a park field or to the terrain costs no object. Terrain
    // refusals are looked for in the log alone, since those rows expect no line in the report. Of
    // the terrain rows, the first puts x = 510 with width 5 at 515, past the 512 wide map; the
    // second asks for 2000 times 255 x 255 cells, where five such rectangles, 325125 cells,
    // already pass the budget of 262144.
    const std::vector<BadPark> cases = {
        {"well formed", [](json&) {}, 0, {}},
        {"a building's cell_x is text",
         [](json& p) { Object(p, "Buildings", 0)["cell_x"] = "ten"; },
         1,
         {"[Park] Buildings object 000000005f0000000000008c refused: field cell_x"}},
        {"a decoration's rotation is an object",
         [](json& p) { Object(p, "decoration", 0)["Rotation"] = json::object(); },
         1,
         {"decoration object 000000005f000000000000b9 refused: field Rotation"}},
        {"an animal's level is text",
         [](json& p) { Object(p, "Animals", 0)["level"] = "high"; },
         1,
         {"Animals object", "refused: field level"}},
        {"an enclosure decoration's cell_y is a list",
         [](json& p) { Object(p, "enclosure_decos", 0)["cell_y"] = json::array({1}); },
         1,
         {"enclosure_decos object", "refused: field cell_y"}},
        {"a path tile's upgrade list is a number",
         [](json& p) { Object(p, "Grounds", 5)["Upgrades"] = 7; },
         1,
         {"Grounds object", "refused: field Upgrades"}},
        {"buildings is no list", [](json& p) { p["Buildings"] = "none"; }, 45, {"Buildings is no list"}, 1},
        {"a building off the grid",
         [](json& p) { Object(p, "Buildings", 1)["cell_x"] = 5000; },
         1,
         {"Buildings object 000000005f0000000000008d (template", offGrid}},
        {"a decoration at a negative cell off the grid",
         [](json& p) { Object(p, "decoration", 1)["cell_y"] = -21; },
         1,
         {"is off the grid"}},
        {"a building on another building's cells",
         [](json& p) {
             // Both buildings now name the same cell, and just one of them may be refused for it:
             // lost is 1, not 2.
             Object(p, "Buildings", 1)["cell_x"] = Object(p, "Buildings", 0)["cell_x"];
             Object(p, "Buildings", 1)["cell_y"] = Object(p, "Buildings", 0)["cell_y"];
         },
         1,
         {"is held by another object"}},
        {"a duplicate id",
         [](json& p) { Object(p, "decoration", 2)["_id"] = Object(p, "decoration", 1)["_id"]; },
         1,
         {"refused: duplicate id"}},
        {"an animal naming no enclosure",
         [](json& p) { Object(p, "Animals", 0)["enclosure_instance_id"] = "00000000ffffffffffffffff"; },
         1,
         {"enclosure_instance_id \"00000000ffffffffffffffff\" names no enclosure of the park"}},
        {"an enclosure object naming no enclosure",
         [](json& p) { Object(p, "enclosure_objects", 0)["enclosure_instance_id"] = ""; },
         1,
         {"EnclosureObjects object", "names no enclosure"}},
        {"an enclosure with negative space, and so its contents",
         [](json& p) { Object(p, "Enclosures", 0)["Space"] = -5; },
         1 + contentsOfFirst,
         {"field Space is -5, below zero", "\"" + firstEnclosure + "\" names no enclosure"}},
        {"negative food and population",
         [](json& p) {
             // Three fields are negative, so three refusals are expected although no object is
             // lost. The warnings name two of them; max_food is covered by the count.
             p["current_food"] = -3;
             p["max_food"] = -1;
             p["current_population"] = -7;
         },
         0,
         {"park field current_food -3 below zero", "park field current_population -7 below zero"},
         3},
        {"terrain outside the map",
         [](json& p) { p["terrain"]["terrain_water"] = Base64(TerrainRectangles(2, 510, 500, 5, 1)); },
         0,
         {"[Terrain] park park_main: terrain refused", "2 rectangles outside the 512 x 512 map"}},
        {"terrain beyond the cell budget",
         [](json& p) { p["terrain"]["terrain_water"] = Base64(TerrainRectangles(2000, 0, 0, 255, 255)); },
         0,
         {"rectangles beyond the budget of 262144 cells"}},
        {"terrain that is no base64",
         [](json& p) { p["terrain"]["terrain_water"] = "!!not base64!!"; },
         0,
         {"[Park] terrain terrain_water refused"}},
        {"a null object in a list",
         [](json& p) { p["decoration"][3] = nullptr; },
         1,
         {"decoration object ? refused"}},
        // A bad park field takes its default alone; the park and its objects stay.
        {"last_sim_tick is text",
         [](json& p) { p["last_sim_tick"] = "soon"; },
         0,
         {"[Park] park field last_sim_tick refused: ", "it keeps its default"},
         1},
        {"current_population is an object",
         [](json& p) { p["current_population"] = json::object(); },
         0,
         {"[Park] park field current_population refused"},
         1},
        {"current_population is beyond its range",
         [](json& p) { p["current_population"] = 18446744073709551615u; },
         0,
         {"[Park] park field current_population refused"},
         1},
        {"employee_teams is no list",
         [](json& p) { p["employee_teams"] = 5; },
         0,
         {"[Park] park field employee_teams refused"},
         1},
        {"one employee team is text",
         [](json& p) { p["employee_teams"][0] = "team"; },
         0,
         {"[Park] park field employee_teams[0] refused", "the item employee_teams[0] is left out"},
         1},
        {"purchase_info is text",
         [](json& p) { p["purchase_info"] = "none"; },
         0,
         {"[Park] park field purchase_info refused"},
         1},
        {"pending_waste and max_food are lists",
         [](json& p) {
             // A filled list and an empty one are both of the wrong type for a number, which makes
             // two refusals.
             p["pending_waste"] = json::array({1});
             p["max_food"] = json::array();
         },
         0,
         {"[Park] park field pending_waste refused", "[Park] park field max_food refused"},
         2},
        {"an unlocked extension is an object",
         [](json& p) { p["unlocked_extensions"].push_back(json::object()); },
         0,
         {"[Park] park field unlocked_extensions[2] refused"},
         1},
        // An enclosure whose shape is unknown is refused with its contents, which are then never
        // moved into a footprint that is not their enclosure.
        {"an enclosure's cells are empty",
         [](json& p) { Object(p, "Enclosures", 0)["cells"] = ""; },
         1 + contentsOfFirst,
         {"field cells is empty or null: the shape is unknown"}},
        {"an enclosure's cells are null",
         [](json& p) { Object(p, "Enclosures", 0)["cells"] = nullptr; },
         1 + contentsOfFirst,
         {"field cells is empty or null: the shape is unknown"}},
        {"an enclosure's cells are of odd length",
         [](json& p) { Object(p, "Enclosures", 0)["cells"] = "636460e0e0000"; },
         1 + contentsOfFirst,
         {"field cells refused: "}},
    };

    // The first run plays the undamaged fixture and gives the figures the cases are compared with.
    StartRun();
    server.Rpc().Script("park", "changeParkOfUser", ParkAnswer(fixture, fixture));
    ASSERT_TRUE(StepUntil([&] { return spawned; }));
    // Copied out as plain numbers, because StartRun will replace the client that the report comes
    // from.
    const int objects = Report().Total();
    const std::size_t refusedBefore = Report().Refusals.size();
    ASSERT_EQ(Report().Skipped, 0);
    // gtest evaluates the streamed message only when the assertion fails, so front() is not called
    // on an empty list.
    ASSERT_TRUE(Report().Refusals.empty())
        << "the fixture park keeps the rules: " << Report().Refusals.front();
    const std::multiset<std::string> commandsOfAGoodPark = SentCommands();
    // Taken after the good run and its commands, so whatever that run stored is already part of
    // the comparison.
    const json parksBefore = StoredParks();

    for (const BadPark& c : cases) {
        // Names the case in every failure below, since all of them share the same lines.
        SCOPED_TRACE(c.name);
        json park = fixture;
        c.spoil(park);
        // The capture starts before the client does and ends with the case, so a warning cannot be
        // found in the log of an earlier one.
        testing::LogCapture log;
        // SentCommands reads all recorded calls, so those of the previous case have to go first.
        server.Rpc().ClearCalls();
        StartRun();
        server.Rpc().Script("park", "changeParkOfUser", ParkAnswer(park, fixture));
        ASSERT_TRUE(StepUntil([&] { return spawned; })) << log.Text();
        const park::SpawnReport& report = Report();
        // With no explicit number, each lost object counts as one refusal. For negative Space this
        // means the enclosure and each of its contents have a line of their own.
        EXPECT_EQ(report.Refusals.size(),
                  refusedBefore + static_cast<std::size_t>(c.refusals.value_or(c.lost)));
        EXPECT_EQ(report.Total(), objects - c.lost);
        for (const std::string& warning : c.warnings) {
            EXPECT_TRUE(log.Contains(warning)) << warning << "\n" << log.Text();
        }
        EXPECT_TRUE(log.Contains("[Park] spawned " + std::to_string(report.Total()) + " of ")) << log.Text();
        // Only the names are compared, not how often they occur: a damaged park may send fewer
        // commands than the good one, but no new kind.
        for (const std::string& command : SentCommands()) {
            EXPECT_TRUE(commandsOfAGoodPark.contains(command)) << command << " is sent for a bad park only";
        }
        // Checked after SentCommands, which has given the client time to send its batches, so a
        // change they made would show here.
        EXPECT_EQ(StoredParks(), parksBefore) << "the server's park is unchanged";
    }
}

// Without the park's buildings its visitors find no store: the purchases waiting on the server
// must not expire for that.
TEST_F(BadParkTest, BuildingsThatAreNoListTakeNoPurchaseOfTheVisitors) {
    json park = FixturePark();
    park["Buildings"] = "none";
    testing::LogCapture log;
    StartRun();
    server.Rpc().Script("park", "changeParkOfUser", ParkAnswer(park, FixturePark()));
    ASSERT_TRUE(StepUntil([&] { return spawned; })) << log.Text();
    // The frames are stepped by hand because the test looks for something that must not happen, so
    // there is no event to wait for. 900 steps of 0.1 s make the 90 s.
    for (int i = 0; i < 900; ++i) { // a minute and a half of visitors looking for stores
        client->Loop().Step(0.1f);
    }
    const std::multiset<std::string> sent = SentCommands();
    EXPECT_EQ(sent.count("purchaseExpired"), 0u) << log.Text();
    EXPECT_EQ(sent.count("performPurchase"), 0u);
    // The zero counts would also hold if no visitor had tried to buy; this line shows that the
    // client chose to leave the purchases alone.
    EXPECT_TRUE(log.Contains("[Visitors] the park's Buildings were refused: its purchases are left alone"))
        << log.Text();
}

TEST_F(BadParkTest, ANullParkIsAnErrorLineAndNothingSpawns) {
    testing::LogCapture log;
    StartRun();
    server.Rpc().Script("park", "changeParkOfUser", ParkAnswer(nullptr, FixturePark()));
    // The wait is meant to run out, so the limit of 4 s is spent each time the test passes.
    EXPECT_FALSE(
        StepUntil([&] { return spawned; }, {.frame = 1.0f / 30.0f, .limit = std::chrono::seconds(4)}));
    EXPECT_TRUE(log.Contains("[Park] the park answer holds no park (null); nothing spawned")) << log.Text();
    // Contains() looks at the text alone, so the entries are searched for one that has both the
    // text and the Error type.
    bool error = false;
    for (const auto& entry : log.entries) {
        error = error || (entry.type == platform::LogType::Error &&
                          entry.text.find("holds no park") != std::string::npos);
    }
    EXPECT_TRUE(error) << "logged at Error";
}

// A well-formed JSON-RPC answer that carries an error in place of a result.
localserver::ScriptedReply RpcError() {
    localserver::ScriptedReply reply;
    reply.body = R"({"jsonrpc":"2.0","id":1,"error":{"code":-32000,"message":"database away"}})";
    return reply;
}

// The body breaks off inside a string, so it is no valid JSON and the failure lies in reading it,
// not in an error the server reports.
localserver::ScriptedReply CutReply() {
    localserver::ScriptedReply reply;
    reply.body = R"({"jsonrpc":"2.0","id":1,"result":{"Parks":[{"type":"main","template_id":"park_ma)";
    return reply;
}

// Without the player's list of parks the client cannot tell a change of park from an unlock: it
// asks again, and failing still ends the game, but never sends a call that changes a park.
class FailedParkListTest : public BadParkTest {
protected:
    // Queues the failing reply the given number of times, then expects one of two ends: the park
    // spawns, or the game is terminated. For the second, failures must cover every attempt the
    // client makes; otherwise a good answer gets through and the park loads.
    void Run(const localserver::ScriptedReply& reply, int failures, bool spawns) {
        testing::LogCapture log;
        StartRun();
        for (int i = 0; i < failures; ++i) {
            server.Rpc().Script("park", "getAllParksOfUser", reply);
        }
        // Waits for either end, so a run that ends the wrong way fails at the checks below and not
        // by running out of time.
        ASSERT_TRUE(StepUntil([&] { return spawned || terminated; })) << log.Text();
        // A few frames more: nothing may follow the end.
        for (int i = 0; i < 30; ++i) {
            client->Loop().Step(pace.frame);
        }
        // Both flags are checked, since a run that spawned the park and then ended the game would
        // pass with one alone.
        EXPECT_EQ(spawned, spawns) << log.Text();
        EXPECT_EQ(terminated, !spawns) << log.Text();
        EXPECT_EQ(Calls("changeToUnlockedParkOfUser"), 0u) << "no unlock is sent for a park the player has";
        // The park is requested exactly once when the list was read in the end, and not at all
        // when it never was.
        EXPECT_EQ(Calls("changeParkOfUser"), spawns ? 1u : 0u);
        // The first read is counted as well, so two calls mean at least one repeat.
        EXPECT_GE(Calls("getAllParksOfUser"), 2u) << "the read is asked again";
        EXPECT_TRUE(log.Contains("reading the player's parks failed")) << log.Text();
    }
};

TEST_F(FailedParkListTest, OneRpcErrorIsAskedAgainAndTheParkLoads) {
    // One failure is followed by the server's normal answer, so the second read succeeds and the
    // park loads.
    Run(RpcError(), 1, true);
}

TEST_F(FailedParkListTest, RpcErrorsEveryTimeEndTheGameWithNoParkCall) {
    Run(RpcError(), 12, false);
}

TEST_F(FailedParkListTest, CutRepliesEveryTimeEndTheGameWithNoParkCall) {
    // Expects the same end as for RPC errors, so a reply that cannot be parsed has to count as a
    // failed read and not as an empty list.
    Run(CutReply(), 12, false);
}

} // namespace
} // namespace mirelon::app
