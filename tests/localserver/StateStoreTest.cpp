/*
 * Drives a local RPC server whose state is kept in an SQLite file and checks that the file holds
 * what the server holds in memory. The checks cover ordinary calls, restarts, files of older and
 * newer schemas, an unreadable file and a write that fails. The fixture gives a test its own
 * folder and database path, and Restart() builds a new dispatcher, store and session over that
 * path, so only what was written survives. InMemory() and InFile() give the two sides to compare.
 * Tests that alter the file themselves release the dispatcher first, and its store with it, then
 * open the file again.
 */
#include "localserver/store/StateStore.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/StoreFixtures.h"
#include "localserver/handlers/GameHandlers.h"
#include "localserver/handlers/PaymentServerHandlers.h"
#include "localserver/store/Sqlite.h"
#include "platform/core/Log.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace mirelon::localserver {
namespace {

using nlohmann::json;
using namespace store_fixtures;

// Players of the guild fixture: its Lead and a Member.
constexpr const char* LeadId = "5f1a2b3c4d5e6f7a8b9c0d1e";
constexpr const char* MemberId = "5f1a2b3c4d5e6f7a8b9c0f02";
constexpr const char* GuildId = "5f1a2b3c4d5e6f7a8b9c1a01";
constexpr const char* RaptorContest = "5f1a2b3c4d5e6f7a8b9c3a01";

// Loads the fixtures anew at each call, so a test may alter one copy and still compare the server
// with an untouched one.
ServerState ShippedFixtures() {
    return ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES);
}

// Gives the permission bits alone, since the mask 07777 cuts off the file type that st_mode also
// carries. A path that stat cannot read gives 0, so a missing file fails a comparison with 0600
// instead of passing.
unsigned Mode(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

class StateStoreTest : public ::testing::Test {
protected:
    StateStoreTest() {
        // The process id and the test's name go into the folder's name, so tests running side by
        // side in several processes do not share a database.
        folder = std::filesystem::path(::testing::TempDir()) /
                 ("state-" + std::to_string(::getpid()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier run with the same process id may have left. The folder is not
        // created here: the store makes it on opening, which the test of the modes relies on.
        std::filesystem::remove_all(folder);
        path = (folder / "state.db").string();
        Restart();
    }
    ~StateStoreTest() override {
        // The dispatcher holds the store, so it goes before the folder is deleted and the database
        // is closed by then.
        rpc.reset();
        std::filesystem::remove_all(folder);
    }

    // A new server process over the same file.
    void Restart(ServerState fixtures = Fixtures()) {
        session.reset();
        // The old dispatcher and its store are released before a new store opens the same path, as
        // they would be when a process ends.
        rpc.reset();
        rpc = std::make_unique<RpcDispatcher>(std::move(fixtures));
        RegisterGameHandlers(*rpc);
        // Documents already in the file take the place of those the dispatcher got from its
        // fixtures, and what the file lacks stays as the fixtures have it. From here on a call
        // that changes a kept document writes it to the file.
        rpc->KeepStateIn(std::make_unique<StateStore>(path));
        session = std::make_unique<RpcSession>(*rpc);
    }

    // The kept documents as the server holds them in memory.
    json InMemory() {
        json kept = json::object();
        rpc->ReadState([&](const ServerState& s) {
            for (const auto& [name, document] : s.documents.items()) {
                // Read-only fixture documents are left out because the store does not write them;
                // with them in, the result could not equal InFile().
                if (StateStore::Kept(name)) {
                    kept[name] = document;
                }
            }
        });
        return kept;
    }

    // What a restart would read: the file through a second connection.
    json InFile() { return StateStore(path).ReadBack(); }

    std::filesystem::path folder;
    // The database file. SQLite puts its write-ahead log and shared memory beside it, under this
    // name with "-wal" and "-shm" added.
    std::string path;
    std::unique_ptr<RpcDispatcher> rpc;
    std::unique_ptr<RpcSession> session;
};

// Reads the file before and after each call. Afterwards it must equal the memory state, and it
// must differ from before exactly when the step says so. A write left for later or a refused call
// that still writes would both fail here.
TEST_F(StateStoreTest, EveryAnsweredChangeIsInTheFileAndARefusedOneChangesNothing) {
    struct Step {
        const char* what;
        std::function<json(RpcSession&)> call;
        bool changes;
    };
    // The steps share one player and run in order: the refused placement needs the tile placed
    // before it, and the removal needs that same tile.
    const std::vector<Step> steps = {
        {"a new device's login", [](RpcSession& s) { return s.LogIn(Device)["result"]; }, true},
        {"the park's first use copies the fixture park",
         [](RpcSession& s) { return s.Call("park", "getAllParksOfUser", json::array({"p1"}))["result"]; },
         true},
        {"a placed path tile",
         [](RpcSession& s) { return s.Run(Place("createGround", "ground_path", 2, 2, "w-path", Tile)); },
         true},
        {"a placement on a taken cell",
         [](RpcSession& s) {
             // Uses the tile's id with its first character changed to "a", so the placement is
             // refused for the taken cell and not for a duplicate id.
             return s.Run(
                 Place("createGround", "ground_path", 2, 2, "w-path", "a" + std::string(Tile).substr(1)));
         },
         false},
        {"a moved enclosure takes its trough along",
         [](RpcSession& s) {
             // Moves the enclosure from (10, 10) to (4, 12), a shift of -6 and +2. The trough at
             // (11, 11) has to shift alike, which puts its cell_x at 5 for the check after the
             // loop.
             return s.Run({{"command_name", "updateEnclosure"},
                           {"instance_id", Enclosure},
                           {"prototype_id", "enclosure_small"},
                           {"cell_x", 4},
                           {"cell_y", 12},
                           {"rotation", 0},
                           {"scale", "1"}});
         },
         true},
        {"a removed tile goes back to its stack",
         [](RpcSession& s) {
             return s.Run(
                 {{"command_name", "removeGround"}, {"instance_id", Tile}, {"user_product_id", "w-path"}});
         },
         true},
        {"a sale credits the balance",
         [](RpcSession& s) {
             return s.Run({{"command_name", "sellItem"},
                           {"shop_type", "product"},
                           {"id", "product_ground_path"},
                           {"amount", 1},
                           {"user_product_id", "w-path"}});
         },
         true},
        {"an error report",
         [](RpcSession& s) {
             // The report itself goes into the kept state, so this counts as a change although the
             // player's record has nothing to do with it.
             return s.Call("Util", "throwException", json::array({"Error", "boom"}))["result"];
         },
         true},
        {"a call without a login",
         [](RpcSession& s) {
             // The logout is done on a copy, so the session handed to the step stays logged in.
             RpcSession stranger(s);
             stranger.LogOut();
             return stranger.Call("park", "getAllParksOfUser", json::array({"p1"}));
         },
         false},
    };
    for (const Step& step : steps) {
        const json before = InFile();
        const json answer = step.call(*session);
        const json after = InFile();
        EXPECT_EQ(after, InMemory()) << step.what << ": " << answer.dump();
        EXPECT_EQ(after != before, step.changes) << step.what << ": " << answer.dump();
    }
    // Only one device has logged in, so the first account is this player's and its key need not be
    // known.
    const json park = InMemory()["accounts"].begin().value()["park"];
    EXPECT_EQ(park["enclosure_objects"][0]["cell_x"], 5) << "the trough moved with its enclosure";
    EXPECT_EQ(park["Grounds"].size(), 0u);
}

// The login string is all that ties a player to an account: the same string after a restart finds
// the same user and park, another string makes a second account.
TEST_F(StateStoreTest, ARestartIsTheSamePlayerInTheSameParkAndAnotherDeviceANewOne) {
    ASSERT_EQ(session->LogIn(Device)["result"]["Auth"], 1);
    const json player = session->Call("user", "getUser", json::array())["result"];
    ASSERT_TRUE(session->Run(Place("createGround", "ground_path", 2, 2, "w-path", Tile))["success"]);
    const json saved = InMemory();

    // The new session knows no player, so each login after a restart has to find the account in
    // what was read from the file.
    Restart();
    EXPECT_EQ(InMemory(), saved);
    ASSERT_EQ(session->LogIn(Device)["result"]["Auth"], 1);
    EXPECT_EQ(session->Call("user", "getUser", json::array())["result"]["user_unique_identifier"],
              player["user_unique_identifier"]);
    const json parks = session->Call("park", "getAllParksOfUser", json::array({"p1"}))["result"]["Parks"];
    ASSERT_EQ(parks[0]["Grounds"].size(), 1u);
    EXPECT_EQ(parks[0]["Grounds"][0]["_id"], Tile);
    EXPECT_EQ(parks[0]["Grounds"][0]["cell_x"], 2);

    RpcSession other(*rpc);
    ASSERT_EQ(other.LogIn(OtherDevice)["result"]["Auth"], 1);
    EXPECT_NE(other.Call("user", "getUser", json::array())["result"]["user_unique_identifier"],
              player["user_unique_identifier"]);
    EXPECT_EQ(InMemory()["accounts"].size(), 2u);
}

// A park nobody has changed costs no object rows; the store refers to the fixture it came from.
// That fixture must itself be kept, or a later run with other fixtures would change the park of a
// returning player.
TEST_F(StateStoreTest, AnUntouchedNewParkIsReadBackAsAnsweredThoughTheFixtureChangedAndKeepsItsFirstChange) {
    // Opens a connection of its own for each count, so it sees what is committed and not what the
    // server holds.
    auto objectRows = [&] { return SqliteDatabase(path).Integer("SELECT count(*) FROM park_objects"); };
    auto enclosureX = [](const json& answer) { return answer["Parks"][0]["Enclosures"][0]["cell_x"]; };
    ASSERT_EQ(session->LogIn(Device)["result"]["Auth"], 1);
    const json first = session->Call("park", "getAllParksOfUser", json::array({"p1"}))["result"];
    ASSERT_EQ(enclosureX(first), 10);
    const json untouched = InMemory();
    EXPECT_EQ(InFile(), untouched);
    EXPECT_EQ(objectRows(), 0) << "the untouched park is kept as its fixture";

    // The next run's fixture has the enclosure elsewhere: a returning player still has the park
    // they were answered, and a new player the new fixture's.
    ServerState moved = Fixtures();
    // The new value 12 against the old 10 shows which fixture a park was made from.
    moved.documents["complete_park"]["Enclosures"][0]["cell_x"] = 12;
    // Passed as a copy, because the same moved fixtures serve the second restart below.
    Restart(moved);
    EXPECT_EQ(InMemory(), untouched);
    ASSERT_EQ(session->LogIn(Device)["result"]["Auth"], 1);
    EXPECT_EQ(session->Call("park", "getAllParksOfUser", json::array({"p1"}))["result"], first);
    // This one's park is first made by a batch whose only command finds nothing to remove.
    RpcSession other(*rpc);
    ASSERT_EQ(other.LogIn(OtherDevice)["result"]["Auth"], 1);
    EXPECT_FALSE(other.Run(
        {{"command_name", "removeGround"}, {"instance_id", Tile}, {"user_product_id", "w-path"}})["success"]);
    // A later player has an id of its own.
    const json otherId = other.Call("user", "getUser", json::array())["result"]["_id"];
    EXPECT_NE(otherId, "p1");
    // The two players now differ: this park comes from the new fixture and has 12, while the first
    // player's still has 10.
    EXPECT_EQ(enclosureX(other.Call("park", "getAllParksOfUser", json::array({otherId}))["result"]), 12);
    EXPECT_EQ(objectRows(), 0);

    // The first change writes the park's rows with it; the other player's park stays its fixture.
    ASSERT_TRUE(session->Run(Place("createGround", "ground_path", 2, 2, "w-path", Tile))["success"]);
    const json changed = InMemory();
    EXPECT_EQ(InFile(), changed);
    // The three rows are the enclosure, the trough and the new tile. The whole park is written at
    // its first change, not just the changed object, and the other player's park adds no row.
    EXPECT_EQ(objectRows(), 3);
    Restart(moved);
    EXPECT_EQ(InMemory(), changed);
    ASSERT_EQ(session->LogIn(Device)["result"]["Auth"], 1);
    const json parks = session->Call("park", "getAllParksOfUser", json::array({"p1"}))["result"]["Parks"];
    EXPECT_EQ(parks[0]["Enclosures"][0]["cell_x"], 10);
    ASSERT_EQ(parks[0]["Grounds"].size(), 1u);
    EXPECT_EQ(parks[0]["Grounds"][0]["_id"], Tile);
}

// Builds an old file by taking a current one and undoing by hand what later schemas changed, then
// lets a normal start migrate it.
TEST_F(StateStoreTest, AFileOfTheFirstSchemaIsMigratedWithItsPlayersKept) {
    ASSERT_EQ(session->LogIn(Device)["result"]["Auth"], 1);
    ASSERT_TRUE(session->Run(Place("createGround", "ground_path", 2, 2, "w-path", Tile))["success"]);
    const json saved = InMemory();
    rpc.reset();
    session.reset();
    {
        // The file as the first schema left it: its two object indexes back, its version 1.
        SqliteDatabase db(path);
        // user_version is a number SQLite keeps in the file for the application. The store goes by
        // it, so setting it back to 1 makes the next open run the migrations from there.
        db.Execute("CREATE INDEX park_objects_by_order ON park_objects(player, park, seq);"
                   "CREATE INDEX park_objects_by_id ON park_objects(id); PRAGMA user_version = 1;");
    }
    Restart();
    EXPECT_EQ(InMemory(), saved);
    SqliteDatabase db(path);
    EXPECT_EQ(db.Integer("PRAGMA user_version"), StateStore::SchemaVersion);
    EXPECT_EQ(
        db.Integer(
            "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'park_objects_by_%'"),
        0);
}

// A row's key must be the id that commands use. With a key such as "#900227" left in place, a move
// of "900227" would write a second row beside the old one, and the next start would read both.
TEST_F(StateStoreTest, AnObjectKeyedByItsJsonIdIsRekeyedSoAMoveDoesNotDoubleIt) {
    ASSERT_EQ(session->LogIn(Device)["result"]["Auth"], 1);
    ASSERT_TRUE(session->Run(Place("createGround", "ground_path", 2, 2, "w-path", Tile))["success"]);
    rpc.reset();
    session.reset();
    {
        // Rows as the second schema wrote an object with a whole-number id and one with {"$id"}.
        SqliteDatabase db(path);
        // Each insert borrows player and park from a row that is already there, which is why a
        // tile is placed first: an untouched park has no rows to borrow from. The bench with 90
        // reads back before the one with 91.
        db.Execute("INSERT INTO park_objects SELECT player, park, 'decoration', '#900227', 90, "
                   "'{\"_id\":900227,\"cell_x\":3,\"cell_y\":3,\"decoration_id\":\"deco_bench\"}' "
                   "FROM park_objects LIMIT 1;"
                   "INSERT INTO park_objects SELECT player, park, 'decoration', '#{\"$id\":\"d1\"}', 91, "
                   "'{\"_id\":{\"$id\":\"d1\"},\"cell_x\":5,\"cell_y\":3,\"decoration_id\":\"deco_bench\"}' "
                   "FROM park_objects LIMIT 1; PRAGMA user_version = 2;");
    }
    Restart();
    ASSERT_EQ(session->LogIn(Device)["result"]["Auth"], 1);
    // Both objects are addressed by plain text, whatever form the id has in their JSON. The moves
    // go from cell_x 3 to 4 and from 5 to 6.
    for (const auto& [id, x] : {std::pair{"900227", 4}, std::pair{"d1", 6}}) {
        ASSERT_TRUE(session->Run({{"command_name", "updateDecoration"},
                                  {"prototype_id", "deco_bench"},
                                  {"cell_x", x},
                                  {"cell_y", 3},
                                  {"rotation", 0},
                                  {"instance_id", id},
                                  {"scale", "1"}})["success"])
            << id;
    }
    // A doubled object might not show in memory, so the count is taken after the file has been
    // read once more.
    Restart();
    const json decorations = InMemory()["accounts"].begin()->at("park")["decoration"];
    ASSERT_EQ(decorations.size(), 2u) << decorations.dump();
    EXPECT_EQ(decorations[0]["cell_x"], 4);
    EXPECT_EQ(decorations[1]["cell_x"], 6);
}

// Refusing is the only answer that loses nothing: this server cannot know what a later schema
// means, and starting afresh would drop the players.
TEST_F(StateStoreTest, AFileFromANewerServerIsRefusedAndLeftAlone) {
    rpc.reset();
    { StateStore store(path); }
    {
        // Another connection marks the file as a later schema's.
        SqliteDatabase db(path);
        // One above the version this build knows, so the test still holds when SchemaVersion
        // grows.
        db.Execute(("PRAGMA user_version = " + std::to_string(StateStore::SchemaVersion + 1)).c_str());
    }
    try {
        StateStore store(path);
        FAIL() << "a newer schema was opened";
    } catch (const StateStoreError& e) {
        EXPECT_NE(std::string(e.what()).find("newer"), std::string::npos) << e.what();
    }
    // The file is sound, only too new, so it must not take the path of an unreadable file, which
    // is renamed with ".corrupt".
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
}

TEST_F(StateStoreTest, AnUnreadableFileIsMovedAsideAndAFreshStateBegins) {
    ASSERT_EQ(session->LogIn(Device)["result"]["Auth"], 1);
    rpc.reset();
    session.reset();
    // Log files left over could take part in SQLite's recovery and blur what is tested, so only
    // the main file remains. Removing a file that is already gone is no error.
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(4096, 'x'); }
    std::vector<std::string> warnings;
    // Has to be listening before Restart(), since the store warns while it opens the file.
    auto listening = platform::EngineLog::Listen([&](const platform::LogEntry& entry) {
        if (entry.type == platform::LogType::Warning) {
            warnings.push_back(entry.text);
        }
    });
    Restart();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("moved aside to '" + path + ".corrupt'"), std::string::npos) << warnings[0];
    // A fresh state may have no "accounts" at all, hence the empty object as the default.
    EXPECT_TRUE(InMemory().value("accounts", json::object()).empty());
    std::ifstream aside(path + ".corrupt", std::ios::binary);
    // The old bytes must survive unchanged under the new name, so that something could still be
    // recovered from them.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), std::string(4096, 'x'));
    ASSERT_EQ(session->LogIn(Device)["result"]["Auth"], 1);
    // The replacement is a working database: the login after the restart reaches the file.
    EXPECT_EQ(InFile()["accounts"].size(), 1u);
}

// Guards the split between kept and read-only documents from both sides. Calls of many kinds must
// show up in the kept ones, and the read-only ones must still equal the fixtures afterwards; a
// document put on the wrong side would lose its changes at a restart.
TEST_F(StateStoreTest, EveryDocumentACallWritesIsKeptAndARestartReadsItNotItsFixture) {
    Restart(ShippedFixtures());
    // The guild's Lead and a Member as accounts.
    rpc->WithState([](ServerState& s) {
        for (const char* id : {LeadId, MemberId}) {
            // The accounts are put in by hand under the ids the guild fixture already lists. The
            // redeem call below names its player by this portal_game_unr.
            s.documents["accounts"][id] = {
                {"record",
                 {{"_id", id}, {"portal_game_unr", 9000000123LL}, {"balance", {{"balance_default", 2000}}}}}};
        }
    });
    RpcSession lead(*rpc);
    RpcSession member(*rpc);
    ASSERT_EQ(lead.LogIn(LeadId)["result"]["Auth"], 1);
    ASSERT_EQ(member.LogIn(MemberId)["result"]["Auth"], 1);
    struct Step {
        const char* what;
        std::function<json()> call;
    };
    const std::vector<Step> steps = {
        {"a bonus code redeemed at the payment server",
         [&] {
             // The payment server answers with text; it is wrapped as JSON only to fit the step's
             // type and to be printed on failure.
             return json(
                 HandlePaymentServerPost(*rpc, "API/codes/redeem", "user=9000000123&code=WELCOME").body);
         }},
        {"a guild donation started",
         [&] {
             return lead.Call("guild", "startDonation", json::array({"donation_fountain_1", GuildId}));
         }},
        {"a guild chat line",
         [&] {
             return member.Call("guild", "sendUserNotification", json::array({GuildId, "hi", 1}));
         }},
        {"a guild contest entered",
         [&] { return lead.Call("guild", "participateInContest", json::array({RaptorContest})); }},
        {"a health report", [&] { return member.Call("HealthStats", "sendStatus", json{100}); }},
        {"an error report",
         [&] {
             return member.Call("Util", "throwException", json::array({"Error", "boom"}));
         }},
        {"a notification fetched",
         [&] {
             return member.Run({{"command_name", "setNotificationFetched"},
                                {"notification_id", "5f00000000000000000000a2"},
                                {"param", nullptr}});
         }},
    };
    for (const Step& step : steps) {
        const json before = InMemory();
        const json answer = step.call();
        // InMemory() shows kept documents only, so a call that wrote just a read-only one would
        // fail here as having changed nothing.
        EXPECT_NE(InMemory(), before) << step.what << " changed no document: " << answer.dump();
    }
    const json saved = InMemory();
    const ServerState fixtures = ShippedFixtures();
    rpc->ReadState([&](const ServerState& s) {
        for (const std::string& name : StateStore::ReadOnlyDocuments()) {
            EXPECT_EQ(s.documents.value(name, json()), fixtures.documents.value(name, json()))
                << "a call wrote \"" << name << "\", which the store takes for a read-only fixture";
        }
    });

    // The next run's fixtures differ in every document the store keeps: it reads the kept ones.
    ServerState changed = ShippedFixtures();
    // With every such document replaced by {"changed": true}, one that wrongly came from the
    // fixtures after the restart cannot pass for the kept one.
    for (auto& [name, document] : changed.documents.items()) {
        if (StateStore::Kept(name) && name != "accounts") {
            document = {{"changed", true}};
        }
    }
    Restart(changed);
    const json restarted = InMemory();
    for (const auto& [name, document] : saved.items()) {
        EXPECT_EQ(restarted.value(name, json()), document) << "\"" << name << "\" after a restart";
    }
    // The loop looks only at names that were saved; equal sizes rule out a document that appeared
    // in addition.
    EXPECT_EQ(restarted.size(), saved.size());
}

// Covers two steps of one migration: an array kept whole in a single row is split into a row for
// each entry, and a document the old file lacks is taken from the fixtures and written.
TEST_F(StateStoreTest, AFileOfTheLastSchemaGetsItsLogsARowAnEntryAndTheDocumentsItDidNotKeep) {
    ASSERT_EQ(session->LogIn(Device)["result"]["Auth"], 1);
    for (const char* text : {"first", "second"}) {
        session->Call("Util", "throwException", json::array({"Error", text}));
    }
    const json saved = InMemory();
    ASSERT_EQ(saved["error_reports"].size(), 2u);
    rpc.reset();
    session.reset();
    {
        // As the last schema kept them: an array whole in one row, and only some documents.
        SqliteDatabase db(path);
        // Replaces the rows the current schema wrote with the one row of the old form, whole = 1
        // and the full array as its text, before the version is set back to 4.
        db.Execute("DELETE FROM documents WHERE name = 'error_reports';");
        SqliteStatement whole(
            db, "INSERT INTO documents(name, whole, member, doc) VALUES('error_reports', 1, '', ?1)");
        whole.Bind(1, saved["error_reports"].dump()).Run();
        db.Execute("PRAGMA user_version = 4;");
    }
    // The next run's fixtures have a document the old file never kept.
    ServerState fixtures = Fixtures();
    fixtures.documents["payment_server"] = {{"bookings", json::array()}};
    Restart(fixtures);
    json expected = saved;
    // The old file says nothing about this document, so the fixture's value is expected both in
    // memory and in the file.
    expected["payment_server"] = fixtures.documents["payment_server"];
    EXPECT_EQ(InMemory(), expected);
    EXPECT_EQ(InFile(), expected);
    SqliteDatabase db(path);
    EXPECT_EQ(db.Integer("PRAGMA user_version"), StateStore::SchemaVersion);
    // Rows with whole = 2 hold one entry of an array each: "first" and "second" make two.
    EXPECT_EQ(db.Integer("SELECT count(*) FROM documents WHERE name = 'error_reports' AND whole = 2"), 2);

    // One more report writes one row more; the log reads back in its order.
    session->Call("Util", "throwException", json::array({"Error", "third"}));
    // Three is the two migrated rows and the new one. Were the array still written whole, the
    // count would not follow its length.
    EXPECT_EQ(db.Integer("SELECT count(*) FROM documents WHERE name = 'error_reports'"), 3);
    EXPECT_EQ(InFile()["error_reports"], InMemory()["error_reports"]);
}

// Each shape overwrites the one before it, so their order is part of the test. Going from three
// entries to two must delete a row, an empty array or object must not read back as a missing
// document, and a change between array, object and plain value must leave no rows of the old form.
TEST_F(StateStoreTest, DocumentsChangingShapeReadBackAsTheyAre) {
    const json shapes[] = {json::array({1, "two", json::object()}),
                           json::array({1, "two"}),
                           json::array(),
                           json{{"a", 1}},
                           json::object(),
                           json::array({json::array({3})}),
                           json{{"b", json::array()}},
                           json("text"),
                           json(nullptr),
                           json::array({false, 2.5, "x"})};
    for (const json& shape : shapes) {
        // Through a call's write, which only writes what changed since the last one.
        rpc->Register("test", "set", [shape](const json&, Session&, ServerState& s) {
            s.documents["guild_chat"] = shape;
            return json(true);
        });
        session->Call("test", "set", json::array());
        // The default "absent" is none of the shapes, so a document missing from the file is told
        // apart from one stored as null.
        EXPECT_EQ(InFile().value("guild_chat", json("absent")), shape) << shape.dump();
    }
}

TEST_F(StateStoreTest, TheStateFileAndTheFolderItMakesAreTheOwnersOnly) {
    // The login writes to the database, so the log files exist when their modes are read.
    ASSERT_EQ(session->LogIn(Device)["result"]["Auth"], 1);
    EXPECT_EQ(Mode(path), 0600u);
    EXPECT_EQ(Mode(path + "-wal"), 0600u);
    EXPECT_EQ(Mode(path + "-shm"), 0600u);
    EXPECT_EQ(Mode(folder.string()), 0700u);

    // A file made readable by others is tightened on the next open.
    rpc.reset();
    session.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        // SQLite usually removes its log files when the last connection closes, so they may be
        // gone by now.
        if (std::filesystem::exists(path + suffix)) {
            ::chmod((path + suffix).c_str(), 0644);
        }
    }
    Restart();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        EXPECT_EQ(Mode(path + suffix), 0600u) << suffix;
    }
    // The folders it makes are the owner's only; one that was there keeps its mode.
    ::chmod(folder.c_str(), 0755);
    // Two missing levels under an existing folder show that every folder made on the way gets
    // 0700, not just the innermost.
    const std::string nested = (folder / "a" / "b" / "state.db").string();
    { StateStore store(nested); }
    EXPECT_EQ(Mode(folder.string()), 0755u);
    EXPECT_EQ(Mode((folder / "a").string()), 0700u);
    EXPECT_EQ(Mode((folder / "a" / "b").string()), 0700u);
    EXPECT_EQ(Mode(nested), 0600u);
}

// A call succeeds only once its change is written. If the write fails, the caller gets an error
// and memory goes back to what it was, so the two never drift apart.
TEST_F(StateStoreTest, AChangeTheFileCannotTakeIsNotAnsweredAndNotKeptInMemory) {
    ASSERT_EQ(session->LogIn(Device)["result"]["Auth"], 1);
    const json saved = InMemory();
    // Another connection holds the file's write lock: the next write fails at once.
    SqliteDatabase other(path);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write. The
    // ROLLBACK after the call releases it and changes nothing.
    other.Execute("BEGIN IMMEDIATE");
    const json failed = session->Call("Util", "throwException", json::array({"Error", "boom"}));
    other.Execute("ROLLBACK");
    EXPECT_EQ(failed["error"]["code"], RpcFault::InternalError) << failed.dump();
    EXPECT_EQ(InMemory(), saved) << "the refused report stays out of the state";
    // The payment server answers its own paths from the state too: it does not book what it
    // cannot keep.
    rpc->WithState([](ServerState& s) { s.documents["payment_server"]["codes"]["X"] = {{"message", "hi"}}; });
    // Taken after the code was added, so it is the state that the failed redemption has to leave
    // behind.
    const json withCode = InMemory();
    other.Execute("BEGIN IMMEDIATE");
    const PaymentServerReply redeemed = HandlePaymentServerPost(*rpc, "API/codes/redeem", "user=1&code=X");
    other.Execute("ROLLBACK");
    EXPECT_EQ(redeemed.status, 500) << redeemed.body;
    EXPECT_EQ(InMemory(), withCode);
    // The same request succeeds once the lock is free. A code marked as used by the failed attempt
    // would be refused here.
    EXPECT_EQ(json::parse(HandlePaymentServerPost(*rpc, "API/codes/redeem", "user=1&code=X").body)["Result"],
              true)
        << "the code was not taken by the failed write";
}

} // namespace
} // namespace mirelon::localserver
