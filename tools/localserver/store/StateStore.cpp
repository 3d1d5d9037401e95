#include "localserver/store/StateStore.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/store/Sqlite.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <filesystem>
#include <sqlite3.h>
#include <tuple>
#include <unordered_set>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

constexpr const char* kTag = "[LocalServer] ";
constexpr const char* kMainPark = "/park";

// Each step takes the schema from the version before it to its own number (index + 1).
constexpr const char* kMigrations[] = {
    R"sql(
    CREATE TABLE players(id TEXT PRIMARY KEY NOT NULL, doc TEXT NOT NULL) WITHOUT ROWID;
    CREATE TABLE park_objects(
        player TEXT NOT NULL, park TEXT NOT NULL, list TEXT NOT NULL, id TEXT NOT NULL,
        seq INTEGER NOT NULL, doc TEXT NOT NULL,
        PRIMARY KEY(player, park, list, id)) WITHOUT ROWID;
    CREATE INDEX park_objects_by_order ON park_objects(player, park, seq);
    CREATE INDEX park_objects_by_id ON park_objects(id);
    CREATE TABLE devices(identity TEXT PRIMARY KEY NOT NULL, player TEXT NOT NULL, doc TEXT NOT NULL)
        WITHOUT ROWID;
    CREATE INDEX devices_by_player ON devices(player);
    CREATE TABLE documents(
        name TEXT NOT NULL, whole INTEGER NOT NULL, member TEXT NOT NULL, doc TEXT NOT NULL,
        PRIMARY KEY(name, whole, member)) WITHOUT ROWID;
    )sql",
    // Every write of an object kept two more trees up to date that no query needs: a player's
    // objects are read in one pass at start-up and sorted then.
    R"sql(
    DROP INDEX park_objects_by_order;
    DROP INDEX park_objects_by_id;
    )sql",
    // Objects whose id is a whole number or {"$id": text} were keyed by their JSON ("#900227")
    // until such ids were read as their text; a later write under the text key would have left
    // the old row beside it, and the object twice in the park.
    R"sql(
    UPDATE OR IGNORE park_objects SET id = CASE
        WHEN json_type(doc, '$._id') = 'integer' THEN CAST(json_extract(doc, '$._id') AS TEXT)
        WHEN json_type(doc, '$._id."$id"') = 'text' THEN json_extract(doc, '$._id."$id"')
        ELSE id END
    WHERE id LIKE '#%' AND json_valid(doc);
    )sql",
    // A new player's park is the fixture park until its first change. Writing a row per object
    // held up the answer that made it (about 45 ms for 5,000 objects); such a park is now a link to
    // one stored copy of the fixture's text, which all of them share. The first change writes the
    // park's rows, as for any park, and drops the link in the same transaction.
    R"sql(
    CREATE TABLE IF NOT EXISTS fixture_parks(id INTEGER PRIMARY KEY, size INTEGER NOT NULL, doc TEXT NOT NULL);
    CREATE TABLE IF NOT EXISTS fixture_park_uses(
        player TEXT NOT NULL, park TEXT NOT NULL, fixture INTEGER NOT NULL,
        PRIMARY KEY(player, park)) WITHOUT ROWID;
    )sql",
};
static_assert(std::size(kMigrations) == StateStore::SchemaVersion);

bool IsObjectList(const std::string& key) {
    const auto& kinds = ParkObjectKinds();
    return std::any_of(kinds.begin(), kinds.end(),
                       [&](const ParkObjectKind& kind) { return key == kind.parkList; });
}

std::string ObjectId(const json& record) {
    return ParkStore::ObjectKey(record);
}

// Parks whose objects all have an id, unique in their list, are kept one row an object; any
// other park stays whole in the player's row.
bool Splittable(const json& park) {
    for (const auto& [key, list] : park.items()) {
        if (!IsObjectList(key)) {
            continue;
        }
        if (!list.is_array()) {
            return false;
        }
        std::unordered_set<std::string> ids;
        for (const json& record : list) {
            const std::string id = ObjectId(record);
            if (id.empty() || !ids.insert(id).second) {
                return false;
            }
        }
    }
    return true;
}

json ParkHeader(const json& park) {
    json header = json::object();
    for (const auto& [key, value] : park.items()) {
        header[key] = IsObjectList(key) && value.is_array() ? json::array() : value;
    }
    return header;
}

bool SameParkHeader(const json& park, const json& header) {
    if (!park.is_object() || !header.is_object() || park.size() != header.size()) {
        return false;
    }
    auto a = park.begin();
    auto b = header.begin();
    for (; a != park.end(); ++a, ++b) {
        if (a.key() != b.key()) {
            return false;
        }
        if (IsObjectList(a.key()) && a->is_array()) {
            if (!b->is_array() || !b->empty()) {
                return false;
            }
        } else if (*a != *b) {
            return false;
        }
    }
    return true;
}

std::string OtherParkPointer(const std::string& key) {
    return (json::json_pointer("/other_parks") / key).to_string();
}

// The account's parks by pointer: the main park and the parks unlocked later.
std::vector<std::pair<std::string, const json*>> Parks(const json& account) {
    std::vector<std::pair<std::string, const json*>> parks;
    if (const auto park = account.find("park"); park != account.end() && park->is_object()) {
        parks.emplace_back(kMainPark, &*park);
    }
    if (const auto others = account.find("other_parks"); others != account.end() && others->is_object()) {
        for (const auto& [key, park] : others->items()) {
            if (park.is_object()) {
                parks.emplace_back(OtherParkPointer(key), &park);
            }
        }
    }
    return parks;
}

const json* AccountsOf(const ServerState& state) {
    const auto it = state.documents.find("accounts");
    return it != state.documents.end() && it->is_object() ? &*it : nullptr;
}

} // namespace

struct StateStore::Statements {
    explicit Statements(SqliteDatabase& db)
        : upsertPlayer(db, "INSERT INTO players(id, doc) VALUES(?1, ?2) "
                           "ON CONFLICT(id) DO UPDATE SET doc = excluded.doc"),
          deletePlayer(db, "DELETE FROM players WHERE id = ?1"),
          deletePlayerObjects(db, "DELETE FROM park_objects WHERE player = ?1"),
          deleteParkObjects(db, "DELETE FROM park_objects WHERE player = ?1 AND park = ?2"),
          findFixture(db, "SELECT id FROM fixture_parks WHERE size = ?1 AND doc = ?2"),
          insertFixture(db, "INSERT INTO fixture_parks(size, doc) VALUES(?1, ?2) RETURNING id"),
          linkFixture(db, "INSERT INTO fixture_park_uses(player, park, fixture) VALUES(?1, ?2, ?3) "
                          "ON CONFLICT(player, park) DO UPDATE SET fixture = excluded.fixture"),
          unlinkFixture(db, "DELETE FROM fixture_park_uses WHERE player = ?1 AND park = ?2"),
          unlinkPlayerFixtures(db, "DELETE FROM fixture_park_uses WHERE player = ?1"),
          dropUnusedFixtures(db, "DELETE FROM fixture_parks WHERE id <> ?1 AND "
                                 "id NOT IN (SELECT fixture FROM fixture_park_uses)"),
          upsertObject(db, "INSERT INTO park_objects(player, park, list, id, seq, doc) "
                           "VALUES(?1, ?2, ?3, ?4, ?5, ?6) "
                           "ON CONFLICT(player, park, list, id) DO UPDATE SET doc = excluded.doc"),
          deleteObject(db,
                       "DELETE FROM park_objects WHERE player = ?1 AND park = ?2 AND list = ?3 AND id = ?4"),
          upsertDevice(db,
                       "INSERT INTO devices(identity, player, doc) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(identity) DO UPDATE SET player = excluded.player, doc = excluded.doc"),
          deleteDevice(db, "DELETE FROM devices WHERE identity = ?1"),
          clearDevices(db, "DELETE FROM devices"),
          upsertDocument(db, "INSERT INTO documents(name, whole, member, doc) VALUES(?1, ?2, ?3, ?4) "
                             "ON CONFLICT(name, whole, member) DO UPDATE SET doc = excluded.doc"),
          deleteMember(db, "DELETE FROM documents WHERE name = ?1 AND whole = 0 AND member = ?2"),
          clearDocument(db, "DELETE FROM documents WHERE name = ?1") {}

    SqliteStatement upsertPlayer;
    SqliteStatement deletePlayer;
    SqliteStatement deletePlayerObjects;
    SqliteStatement deleteParkObjects;
    SqliteStatement findFixture;
    SqliteStatement insertFixture;
    SqliteStatement linkFixture;
    SqliteStatement unlinkFixture;
    SqliteStatement unlinkPlayerFixtures;
    SqliteStatement dropUnusedFixtures;
    SqliteStatement upsertObject;
    SqliteStatement deleteObject;
    SqliteStatement upsertDevice;
    SqliteStatement deleteDevice;
    SqliteStatement clearDevices;
    SqliteStatement upsertDocument;
    SqliteStatement deleteMember;
    SqliteStatement clearDocument;
};

const std::vector<std::string>& StateStore::KeptDocuments() {
    static const std::vector<std::string> names = {
        "accounts",        "devices", "notifications_fetched", "error_reports", "friend_relations",
        "friend_messages", "guilds",  "guild_invites"};
    return names;
}

StateStore::StateStore(const std::string& path) : _path(path) {
    Open();
}

StateStore::~StateStore() {
    // Statements first: a connection closes only once its statements are finalised, and its last
    // close folds the WAL back into the file.
    _statements.reset();
    _db.reset();
}

void StateStore::Open() {
    const bool file = _path != ":memory:" && !_path.empty();
    if (file) {
        std::error_code ec;
        const auto folder = std::filesystem::path(_path).parent_path();
        if (!folder.empty()) {
            std::filesystem::create_directories(folder, ec);
        }
    }
    for (int attempt = 0;; ++attempt) {
        try {
            _db = std::make_unique<SqliteDatabase>(_path.empty() ? ":memory:" : _path);
            if (file) {
                _db->Execute("PRAGMA journal_mode = WAL");
                _db->Execute("PRAGMA synchronous = NORMAL");
                // A checkpoint waits for the disk; one every 4,000 pages (16 MB of log) instead of
                // 1,000 keeps that wait off most calls.
                _db->Execute("PRAGMA wal_autocheckpoint = 4000");
                const std::string check = _db->Text("PRAGMA quick_check");
                if (check != "ok") {
                    throw SqliteError(SQLITE_CORRUPT, "quick_check: " + check);
                }
            }
            Migrate();
            Prepare();
            return;
        } catch (const SqliteError& e) {
            _statements.reset();
            _db.reset();
            const bool unreadable = e.Code() == SQLITE_CORRUPT || e.Code() == SQLITE_NOTADB;
            if (!file || !unreadable || attempt > 0) {
                throw StateStoreError("state file " + _path + ": " + e.what());
            }
            const std::string aside = _path + ".corrupt";
            std::error_code ec;
            std::filesystem::rename(_path, aside, ec);
            for (const char* suffix : {"-wal", "-shm"}) {
                std::error_code ignored;
                std::filesystem::rename(_path + suffix, aside + suffix, ignored);
            }
            if (ec) {
                throw StateStoreError("state file " + _path + " is unreadable (" + e.what() +
                                      ") and cannot be moved aside: " + ec.message());
            }
            platform::EngineLog::Warning(std::string(kTag) + "state file '" + _path + "' is unreadable (" +
                                         e.what() + "); moved aside to '" + aside +
                                         "', starting with a fresh state");
        }
    }
}

void StateStore::Migrate() {
    const std::int64_t version = _db->Integer("PRAGMA user_version");
    if (version > SchemaVersion) {
        throw StateStoreError("state file " + _path + " has schema version " + std::to_string(version) +
                              ", newer than this server's " + std::to_string(SchemaVersion) +
                              "; use a newer server or another --state file");
    }
    if (version < 0) {
        throw StateStoreError("state file " + _path + " has an invalid schema version " +
                              std::to_string(version));
    }
    _fresh = version == 0;
    for (std::int64_t step = version; step < SchemaVersion; ++step) {
        _db->Execute("BEGIN");
        try {
            _db->Execute(kMigrations[step]);
            _db->Execute(("PRAGMA user_version = " + std::to_string(step + 1)).c_str());
            _db->Execute("COMMIT");
        } catch (...) {
            _db->Execute("ROLLBACK");
            throw;
        }
    }
}

void StateStore::Prepare() {
    _statements = std::make_unique<Statements>(*_db);
}

void StateStore::Load(ServerState& state) {
    state.changedObjects.clear();
    _fixture = {};
    if (_fresh) {
        CommitAll(state);
        _fresh = false;
        return;
    }
    json kept;
    try {
        kept = ReadBack();
    } catch (const json::exception& e) {
        throw StateStoreError("state file " + _path + " holds a record that is not JSON: " + e.what());
    }
    _players.clear();
    _documents.clear();
    // The shadows are what the rows hold: headers as stored, parks split where they have rows or
    // hold no objects in the header.
    SqliteStatement headers(*_db, "SELECT id, doc FROM players");
    while (headers.Step()) {
        PlayerRows& rows = _players[std::string(headers.Column(0))];
        rows.header = json::parse(headers.Column(1));
        for (const auto& [pointer, park] : Parks(rows.header)) {
            bool empty = true;
            for (const auto& [key, list] : park->items()) {
                empty = empty && (!IsObjectList(key) || (list.is_array() && list.empty()));
            }
            rows.parks[pointer] = ParkRows{empty, 0, 0};
        }
    }
    SqliteStatement seqs(*_db, "SELECT player, park, MAX(seq) FROM park_objects GROUP BY player, park");
    while (seqs.Step()) {
        const auto player = _players.find(std::string(seqs.Column(0)));
        if (player != _players.end()) {
            ParkRows& park = player->second.parks[std::string(seqs.Column(1))];
            park.split = true;
            park.nextSeq = seqs.ColumnInteger(2) + 1;
        }
    }
    SqliteStatement links(*_db, "SELECT player, park, fixture FROM fixture_park_uses");
    while (links.Step()) {
        const auto player = _players.find(std::string(links.Column(0)));
        if (player != _players.end()) {
            player->second.parks[std::string(links.Column(1))] = ParkRows{true, 0, links.ColumnInteger(2)};
        }
    }
    for (const std::string& name : KeptDocuments()) {
        if (kept.contains(name)) {
            state.documents[name] = kept[name];
            if (name != "accounts") {
                _documents[name] = kept[name];
            }
        } else {
            state.documents.erase(name);
        }
    }
}

json StateStore::ReadBack() {
    json kept = json::object();
    json accounts = json::object();
    SqliteStatement players(*_db, "SELECT id, doc FROM players");
    while (players.Step()) {
        accounts[std::string(players.Column(0))] = json::parse(players.Column(1));
    }
    SqliteStatement objects(*_db,
                            "SELECT player, park, list, doc FROM park_objects ORDER BY player, park, seq");
    while (objects.Step()) {
        const auto account = accounts.find(std::string(objects.Column(0)));
        if (account == accounts.end()) {
            continue;
        }
        const json::json_pointer list =
            json::json_pointer(std::string(objects.Column(1))) / std::string(objects.Column(2));
        (*account)[list].push_back(json::parse(objects.Column(3)));
    }
    // A park that is still its fixture takes the object lists of the fixture's stored text (parsed
    // once however many parks share it); the rest of the park is in its player's row.
    SqliteStatement links(*_db, "SELECT u.player, u.park, u.fixture, f.doc FROM fixture_park_uses u "
                                "LEFT JOIN fixture_parks f ON f.id = u.fixture ORDER BY u.fixture");
    std::int64_t parsedId = 0;
    json fixture;
    while (links.Step()) {
        const std::string player(links.Column(0));
        const auto account = accounts.find(player);
        const json::json_pointer pointer(std::string(links.Column(1)));
        if (account == accounts.end() || !account->contains(pointer) || !(*account)[pointer].is_object()) {
            continue;
        }
        const std::int64_t id = links.ColumnInteger(2);
        if (id != parsedId) {
            if (links.Column(3).data() == nullptr) {
                throw StateStoreError("state file " + _path + ": the park " + pointer.to_string() + " of " +
                                      player + " is kept as fixture park " + std::to_string(id) +
                                      ", which the file does not hold");
            }
            fixture = json::parse(links.Column(3));
            parsedId = id;
        }
        json& park = (*account)[pointer];
        for (const auto& [key, list] : fixture.items()) {
            const auto slot = park.find(key);
            if (IsObjectList(key) && list.is_array() && slot != park.end() && slot->is_array() &&
                slot->empty()) {
                *slot = list;
            }
        }
    }
    kept["accounts"] = std::move(accounts);

    // A whole document comes before its members (only an empty object has both).
    SqliteStatement documents(*_db,
                              "SELECT name, whole, member, doc FROM documents ORDER BY name, whole DESC");
    while (documents.Step()) {
        const std::string name(documents.Column(0));
        json value = json::parse(documents.Column(3));
        if (documents.ColumnInteger(1) != 0) {
            kept[name] = std::move(value);
        } else {
            kept[name][std::string(documents.Column(2))] = std::move(value);
        }
    }
    SqliteStatement devices(*_db, "SELECT identity, doc FROM devices");
    while (devices.Step()) {
        kept["devices"][std::string(devices.Column(0))] = json::parse(devices.Column(1));
    }
    return kept;
}

namespace {

// Begins a transaction on the first write of a call, so that a call changing nothing writes nothing.
class Transaction {
public:
    explicit Transaction(SqliteDatabase& db) : _db(db) {}
    ~Transaction() {
        if (_open) {
            try {
                _db.Execute("ROLLBACK");
            } catch (...) {
            }
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Begin() {
        if (!_open) {
            _db.Execute("BEGIN");
            _open = true;
        }
    }
    void Commit() {
        if (_open) {
            _db.Execute("COMMIT");
            _open = false;
        }
    }

private:
    SqliteDatabase& _db;
    bool _open = false;
};

} // namespace

void StateStore::Commit(ServerState& state, const std::vector<std::string>& accounts) {
    Transaction transaction(*_db);
    const json* all = AccountsOf(state);

    std::set<std::string> touched;
    for (const std::string& id : accounts) {
        if (!id.empty()) {
            touched.insert(id);
        }
    }
    // An object noted on an account other than the session's (a visit that changes something)
    // makes that account one to write too.
    std::map<const json*, std::string> ids;
    std::set<std::string> noted;
    for (const ObjectChange& change : state.changedObjects) {
        if (all == nullptr || ids.count(change.account) != 0) {
            continue;
        }
        for (const auto& [id, account] : all->items()) {
            if (&account == change.account) {
                ids[change.account] = id;
                touched.insert(id);
                noted.insert(id);
                break;
            }
        }
    }

    std::set<std::pair<std::string, std::string>> writtenWhole;
    for (const std::string& id : touched) {
        const json* account = nullptr;
        if (all != nullptr) {
            if (const auto it = all->find(id); it != all->end()) {
                account = &*it;
            }
        }
        if (account == nullptr) {
            if (_players.count(id) != 0) {
                transaction.Begin();
                DeletePlayer(id);
            }
            continue;
        }
        PlayerRows& rows = _players[id];
        const auto parks = Parks(*account);
        std::set<std::string> current;
        for (const auto& [pointer, park] : parks) {
            current.insert(pointer);
        }
        for (auto it = rows.parks.begin(); it != rows.parks.end();) {
            if (current.count(it->first) == 0) {
                transaction.Begin();
                _statements->deleteParkObjects.Bind(1, id).Bind(2, it->first).Run();
                _statements->unlinkFixture.Bind(1, id).Bind(2, it->first).Run();
                it = rows.parks.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto& [pointer, park] : parks) {
            const auto known = rows.parks.find(pointer);
            if (known == rows.parks.end()) {
                transaction.Begin();
                if (const auto fixture = FixtureText(state, *park)) {
                    LinkFixturePark(id, pointer, fixture);
                } else {
                    WritePark(id, pointer, *park);
                }
                writtenWhole.emplace(id, pointer);
            } else if (known->second.fixture != 0 && pointer == kMainPark && noted.count(id) != 0) {
                // The first change of a park that was the fixture: its rows, as of now.
                transaction.Begin();
                WritePark(id, pointer, *park);
                writtenWhole.emplace(id, pointer);
            }
        }
        if (!SameHeader(*account, rows)) {
            transaction.Begin();
            WriteHeader(id, *account, rows);
        }
    }

    // Each noted object once: written as it is now, or deleted when it is gone.
    std::set<std::tuple<std::string, std::string, std::string>> done;
    for (const ObjectChange& change : state.changedObjects) {
        const auto id = ids.find(change.account);
        if (id == ids.end() || change.id.empty() || writtenWhole.count({id->second, kMainPark}) != 0 ||
            !done.emplace(id->second, change.list, change.id).second) {
            continue;
        }
        const auto player = _players.find(id->second);
        if (player == _players.end()) {
            continue;
        }
        const auto park = player->second.parks.find(kMainPark);
        if (park == player->second.parks.end() || !park->second.split || park->second.fixture != 0) {
            continue;
        }
        const json& account = *change.account;
        const json* found = nullptr;
        const auto main = account.find("park");
        const auto list =
            main != account.end() && main->is_object() ? main->find(change.list) : json::const_iterator{};
        if (main != account.end() && main->is_object() && list != main->end() && list->is_array()) {
            for (const json& record : *list) {
                if (ObjectId(record) == change.id) {
                    found = &record;
                    break;
                }
            }
        }
        transaction.Begin();
        if (found != nullptr) {
            _statements->upsertObject.Bind(1, id->second)
                .Bind(2, kMainPark)
                .Bind(3, change.list)
                .Bind(4, change.id)
                .Bind(5, park->second.nextSeq++)
                .Bind(6, DumpJson(*found))
                .Run();
        } else {
            _statements->deleteObject.Bind(1, id->second)
                .Bind(2, kMainPark)
                .Bind(3, change.list)
                .Bind(4, change.id)
                .Run();
        }
    }
    state.changedObjects.clear();

    WriteDocuments(state, false, [&] { transaction.Begin(); });
    transaction.Commit();
}

void StateStore::CommitAll(ServerState& state) {
    Transaction transaction(*_db);
    transaction.Begin();
    // The fixture copies stay: the parks are written whole, and KeepFixturePark drops the unused.
    _db->Execute("DELETE FROM players; DELETE FROM park_objects; DELETE FROM fixture_park_uses; "
                 "DELETE FROM devices; DELETE FROM documents;");
    _players.clear();
    _documents.clear();
    if (const json* all = AccountsOf(state)) {
        for (const auto& [id, account] : all->items()) {
            PlayerRows& rows = _players[id];
            for (const auto& [pointer, park] : Parks(account)) {
                WritePark(id, pointer, *park);
            }
            WriteHeader(id, account, rows);
        }
    }
    state.changedObjects.clear();
    WriteDocuments(state, true, [] {});
    transaction.Commit();
}

bool StateStore::SameHeader(const json& account, const PlayerRows& rows) const {
    const json& header = rows.header;
    if (!account.is_object() || !header.is_object() || account.size() != header.size()) {
        return false;
    }
    auto a = account.begin();
    auto b = header.begin();
    for (; a != account.end(); ++a, ++b) {
        if (a.key() != b.key()) {
            return false;
        }
        if (a.key() == "park" && a->is_object()) {
            const auto park = rows.parks.find(kMainPark);
            if (park != rows.parks.end() && park->second.split ? !SameParkHeader(*a, *b) : *a != *b) {
                return false;
            }
        } else if (a.key() == "other_parks" && a->is_object() && b->is_object()) {
            if (a->size() != b->size()) {
                return false;
            }
            auto c = a->begin();
            auto d = b->begin();
            for (; c != a->end(); ++c, ++d) {
                if (c.key() != d.key()) {
                    return false;
                }
                const auto park = rows.parks.find(OtherParkPointer(c.key()));
                if (park != rows.parks.end() && park->second.split && c->is_object() ? !SameParkHeader(*c, *d)
                                                                                     : *c != *d) {
                    return false;
                }
            }
        } else if (*a != *b) {
            return false;
        }
    }
    return true;
}

void StateStore::WriteHeader(const std::string& id, const json& account, PlayerRows& rows) {
    json header = json::object();
    for (const auto& [key, value] : account.items()) {
        if (key == "park" && value.is_object()) {
            const auto park = rows.parks.find(kMainPark);
            header[key] = park != rows.parks.end() && park->second.split ? ParkHeader(value) : value;
        } else if (key == "other_parks" && value.is_object()) {
            json others = json::object();
            for (const auto& [parkKey, park] : value.items()) {
                const auto rowsOf = rows.parks.find(OtherParkPointer(parkKey));
                others[parkKey] = rowsOf != rows.parks.end() && rowsOf->second.split && park.is_object()
                                      ? ParkHeader(park)
                                      : park;
            }
            header[key] = std::move(others);
        } else {
            header[key] = value;
        }
    }
    _statements->upsertPlayer.Bind(1, id).Bind(2, DumpJson(header)).Run();
    rows.header = std::move(header);
}

void StateStore::WritePark(const std::string& player, const std::string& pointer, const json& park) {
    ParkRows rows{Splittable(park), 0, 0};
    _statements->deleteParkObjects.Bind(1, player).Bind(2, pointer).Run();
    _statements->unlinkFixture.Bind(1, player).Bind(2, pointer).Run();
    if (rows.split) {
        for (const auto& kind : ParkObjectKinds()) {
            const auto list = park.find(kind.parkList);
            if (list == park.end()) {
                continue;
            }
            for (const json& record : *list) {
                _statements->upsertObject.Bind(1, player)
                    .Bind(2, pointer)
                    .Bind(3, kind.parkList)
                    .Bind(4, ObjectId(record))
                    .Bind(5, rows.nextSeq++)
                    .Bind(6, DumpJson(record))
                    .Run();
            }
        }
    }
    _players[player].parks[pointer] = rows;
}

std::shared_ptr<const std::string> StateStore::FixtureText(const ServerState& state, const json& park) {
    const auto fixture = state.documents.find("complete_park");
    if (state.fixtureParkText == nullptr || fixture == state.documents.end() || !fixture->is_object() ||
        !park.is_object()) {
        return nullptr;
    }
    // A text the answers still hold is the park as it is; else (a call that may change parks made
    // it) its object lists are compared.
    const auto text = state.parkTexts.find(&park);
    if (text != state.parkTexts.end()) {
        return text->second == state.fixtureParkText ? text->second : nullptr;
    }
    for (const json* side : {&park, &*fixture}) {
        const json& other = side == &park ? *fixture : park;
        for (const auto& [key, list] : side->items()) {
            const auto same = other.find(key);
            if (IsObjectList(key) && (same == other.end() || *same != list)) {
                return nullptr;
            }
        }
    }
    return state.fixtureParkText;
}

void StateStore::KeepFixturePark(const std::shared_ptr<const std::string>& text) {
    if (text != nullptr && _fixture.text != nullptr && *_fixture.text == *text) {
        // The same fixture made anew (every WithState does): its copy is in the file already.
        _fixture.text = text;
        return;
    }
    Transaction transaction(*_db);
    transaction.Begin();
    if (text != nullptr) {
        StoreFixture(text);
    }
    // Copies of earlier fixtures that no park uses any more (each such park has changed since).
    _statements->dropUnusedFixtures.Bind(1, text != nullptr ? _fixture.id : 0).Run();
    transaction.Commit();
}

void StateStore::StoreFixture(const std::shared_ptr<const std::string>& text) {
    if (_fixture.text != text) {
        // Found by its bytes: every run makes its own copy of the text, and the fixture may have
        // changed since the last run.
        const auto size = static_cast<std::int64_t>(text->size());
        std::int64_t id = 0;
        if (_statements->findFixture.Bind(1, size).Bind(2, *text).Step()) {
            id = _statements->findFixture.ColumnInteger(0);
            _statements->findFixture.Reset();
        } else if (_statements->insertFixture.Bind(1, size).Bind(2, *text).Step()) {
            id = _statements->insertFixture.ColumnInteger(0);
            _statements->insertFixture.Run();
        }
        if (id == 0) {
            throw StateStoreError("state file " + _path + ": the fixture park could not be stored");
        }
        _fixture = {text, id};
    }
}

void StateStore::LinkFixturePark(const std::string& player, const std::string& pointer,
                                 const std::shared_ptr<const std::string>& text) {
    StoreFixture(text);
    _statements->deleteParkObjects.Bind(1, player).Bind(2, pointer).Run();
    _statements->linkFixture.Bind(1, player).Bind(2, pointer).Bind(3, _fixture.id).Run();
    _players[player].parks[pointer] = ParkRows{true, 0, _fixture.id};
}

void StateStore::DeletePlayer(const std::string& id) {
    _statements->deletePlayer.Bind(1, id).Run();
    _statements->deletePlayerObjects.Bind(1, id).Run();
    _statements->unlinkPlayerFixtures.Bind(1, id).Run();
    _players.erase(id);
}

void StateStore::WriteDocuments(const ServerState& state, bool whole, const std::function<void()>& begin) {
    for (const std::string& name : KeptDocuments()) {
        if (name == "accounts") {
            continue;
        }
        const auto current = state.documents.find(name);
        const auto shadow = _documents.find(name);
        const bool present = current != state.documents.end();
        const bool stored = shadow != _documents.end();
        if (!whole && present == stored && (!present || *current == shadow->second)) {
            continue;
        }
        begin();
        const bool devices = name == "devices";
        auto upsert = [&](const std::string& member, const json& value) {
            if (devices) {
                _statements->upsertDevice.Bind(1, member)
                    .Bind(2, value.is_string() ? value.get<std::string>() : std::string())
                    .Bind(3, DumpJson(value))
                    .Run();
            } else {
                _statements->upsertDocument.Bind(1, name)
                    .Bind(2, std::int64_t{0})
                    .Bind(3, member)
                    .Bind(4, DumpJson(value))
                    .Run();
            }
        };
        const bool byMember =
            present && current->is_object() && (devices || !stored || shadow->second.is_object());
        if (byMember && stored && shadow->second.is_object() && !whole) {
            for (const auto& [member, value] : current->items()) {
                const auto old = shadow->second.find(member);
                if (old == shadow->second.end() || *old != value) {
                    upsert(member, value);
                }
            }
            for (const auto& [member, value] : shadow->second.items()) {
                if (!current->contains(member)) {
                    if (devices) {
                        _statements->deleteDevice.Bind(1, member).Run();
                    } else {
                        _statements->deleteMember.Bind(1, name).Bind(2, member).Run();
                    }
                }
            }
            if (current->empty()) {
                _statements->upsertDocument.Bind(1, name)
                    .Bind(2, std::int64_t{1})
                    .Bind(3, "")
                    .Bind(4, "{}")
                    .Run();
            }
        } else {
            _statements->clearDocument.Bind(1, name).Run();
            if (devices) {
                _statements->clearDevices.Run();
            }
            if (present && current->is_object() && !current->empty()) {
                for (const auto& [member, value] : current->items()) {
                    upsert(member, value);
                }
            } else if (present) {
                _statements->upsertDocument.Bind(1, name)
                    .Bind(2, std::int64_t{1})
                    .Bind(3, "")
                    .Bind(4, DumpJson(*current))
                    .Run();
            }
        }
        if (present) {
            _documents[name] = *current;
        } else {
            _documents.erase(name);
        }
    }
}

} // namespace mirelon::localserver
