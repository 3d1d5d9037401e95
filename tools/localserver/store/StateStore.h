#pragma once

#include "localserver/ServerState.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::localserver {

class SqliteDatabase;

// A database the server cannot use as it is: written by a newer server, or not readable at all
// where it cannot be moved aside.
class StateStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failed use of the state file at `path` in words its owner can act on: a full disk, a read-only
// file or folder; otherwise `detail`. `code` is SQLite's primary result code (0 for a failed call
// of the system), `systemError` the errno behind it (0 for none).
std::string StateFileFailure(const std::string& path, int code, int systemError, const std::string& detail);

// The server's state in one SQLite file, so that players and their parks outlive a run. It keeps
// the same JSON documents the handlers work on, one row per record:
// - players: the account document (player record, flags, park headers) with the parks' object
//   lists left empty; key: the account id;
// - park_objects: one row per placed object; key: player, park ("/park", "/other_parks/<id>"),
//   list, object id; "seq" keeps the list's order;
// - fixture_parks, fixture_park_uses: a park that is still the fixture park it was made from (a new
//   player's, until its first change) has no object rows; it links to one stored copy of the
//   fixture's text, from which a restart reads its objects back;
// - devices: the device identity -> account links;
// - documents: every other document but the read-only fixtures ("notifications_fetched" by
//   account, "payment_server", "error_reports", ...), an object one row per member, an array one
//   row per element.
//
// The store writes after a call: the players it is told about are compared with what was last
// written, the park objects it is told about (ParkStore notes every object it hands out) are
// written as they are, and the other documents are compared. Everything a call changed goes in
// one transaction. WAL with synchronous=NORMAL: a killed process keeps every committed call.
// A park new to the store whose object lists are the fixture park's (its answered text is the
// fixture's, or its lists compare equal) is kept as a link to the fixture; the first noted change
// of such a park writes its rows, in that change's transaction.
class StateStore {
public:
    // ":memory:" keeps the state for the store's lifetime only. A file from a newer schema throws
    // StateStoreError; a file SQLite cannot read is moved aside to "<path>.corrupt" (with a warning
    // in the engine log) and a fresh state begins.
    explicit StateStore(const std::string& path);
    ~StateStore();
    StateStore(const StateStore&) = delete;
    StateStore& operator=(const StateStore&) = delete;

    static constexpr std::int64_t SchemaVersion = 5;
    // The fixture documents no handler writes, read from their files each run; the store keeps
    // every other document, a fixture that handlers change from the first run on.
    static const std::set<std::string>& ReadOnlyDocuments();
    static bool Kept(const std::string& name);

    // A fresh database takes the state's kept documents as its first contents; a database that
    // holds a state replaces them in `state`, and takes a kept document it lacks as `state` holds
    // it (from its fixture). Loading again (after a failed write) drops a kept document the file
    // lacks.
    void Load(ServerState& state);

    // Writes what a call changed: the accounts named (the session's before and after the call),
    // the objects noted in `state.changedObjects` (then cleared) and the other kept documents.
    void Commit(ServerState& state, const std::vector<std::string>& accounts);
    // As Commit, with every account compared (a change that may touch any of them).
    void CommitEveryAccount(ServerState& state);
    // Writes the whole state anew (after a test changed it directly).
    void CommitAll(ServerState& state);
    // Stores the fixture park's text (found by its bytes when the file has it already) and drops
    // the copies of earlier fixtures no park uses; null drops every unused copy. Run whenever the
    // fixture text is made, so that a new player's first answer only links to it.
    void KeepFixturePark(const std::shared_ptr<const std::string>& text);

    // The kept documents as the database holds them, read afresh (for checks).
    nlohmann::json ReadBack();

    const std::string& Path() const { return _path; }

private:
    struct ParkRows {
        bool split = true; // objects in park_objects; else the header holds the lists
        std::int64_t nextSeq = 0;
        std::int64_t fixture = 0; // not 0: no object rows; the objects are this stored fixture's
    };
    struct StoredFixture {
        std::shared_ptr<const std::string> text;
        std::int64_t id = 0;
    };
    struct PlayerRows {
        nlohmann::json header; // as last written
        std::map<std::string, ParkRows> parks;
    };

    void Open();
    void Migrate();
    void Prepare();
    bool SameHeader(const nlohmann::json& account, const PlayerRows& rows) const;
    void WriteHeader(const std::string& id, const nlohmann::json& account, PlayerRows& rows);
    void WritePark(const std::string& player, const std::string& pointer, const nlohmann::json& park);
    // The fixture's text when `park` holds the fixture park's objects; else null.
    static std::shared_ptr<const std::string> FixtureText(const ServerState& state,
                                                          const nlohmann::json& park);
    void StoreFixture(const std::shared_ptr<const std::string>& text);
    void LinkFixturePark(const std::string& player, const std::string& pointer,
                         const std::shared_ptr<const std::string>& text);
    void DeletePlayer(const std::string& id);
    // `begin` opens the transaction before the first write.
    void WriteDocuments(const ServerState& state, bool whole, const std::function<void()>& begin);
    // `current` null: the document is gone; `stored` null: its rows are written anew.
    void WriteDocument(const std::string& name, const nlohmann::json* current, const nlohmann::json* stored);
    void WriteDevices(const nlohmann::json* current, const nlohmann::json* stored);

    std::string _path;
    std::unique_ptr<SqliteDatabase> _db;
    struct Statements;
    std::unique_ptr<Statements> _statements;
    std::map<std::string, PlayerRows> _players;
    std::map<std::string, nlohmann::json> _documents; // as last written
    StoredFixture _fixture;                           // the current fixture's copy in the file
    bool _fresh = false;
    bool _loaded = false;
};

} // namespace mirelon::localserver
