/*
 * Keeps the server's JSON state in a SQLite file and writes back just the rows that differ from
 * it. The constructor opens, checks and migrates the file; Load then fills the state, and later
 * commits compare it with `_players` and `_documents`, shadows in memory of what the rows hold, so
 * Load has to come first. A park is stored in one of three ways: a row per object, a link to a
 * shared fixture text, or whole inside its player's row. Object changes in a split main park are
 * found through `state.changedObjects`, not by comparing. After a failed write, Load brings state
 * and shadows back to the file.
 */
#include "localserver/store/StateStore.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/store/Sqlite.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <sys/stat.h>
#include <system_error>
#include <tuple>
#include <unistd.h>
#include <unordered_set>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

constexpr const char* kTag = "[LocalServer] ";
// JSON pointer of the main park inside an account, and at the same time the `park` column of its
// rows; ReadBack parses that column as a pointer again.
constexpr const char* kMainPark = "/park";

// The "whole" column of a documents row: a member of an object, the whole document, an element
// of an array.
constexpr int kMember = 0;
constexpr int kWhole = 1;
constexpr int kElement = 2;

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
    // Every document a handler writes is kept now, and several are logs that only grow (error
    // reports, health reports, installs): an array is kept one row an element (whole = 2, member
    // its index in ten digits), so that an appended entry writes one row, not the whole log.
    R"sql(
    INSERT OR REPLACE INTO documents(name, whole, member, doc)
        SELECT d.name, 2, printf('%010d', e.key), d.doc -> e.fullkey
        FROM documents d, json_each(d.doc) e
        WHERE d.whole = 1 AND json_valid(d.doc) AND json_type(d.doc) = 'array';
    DELETE FROM documents
        WHERE whole = 1 AND json_valid(doc) AND json_type(doc) = 'array' AND json_array_length(doc) > 0;
    )sql",
};
// Migrate indexes the array by the version found in the file, so steps are appended and keep their
// place. Adding one without raising SchemaVersion does not compile.
static_assert(std::size(kMigrations) == StateStore::SchemaVersion);

// Divides a park's keys in two: lists named by ParkObjectKinds can go into park_objects, and
// everything else belongs to the park's header in the player's row.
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
        // WritePark iterates over the lists of a split park without checking their type again, so
        // a list that is not an array keeps the park whole.
        if (!list.is_array()) {
            return false;
        }
        // A new set for each list, because the primary key of park_objects includes the list: the
        // same id in two lists is fine, twice in one list would make the second row overwrite the
        // first.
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

// The park with its object lists emptied but their keys kept. With "items" as an object list,
// {"items": [x, y], "level": 3} becomes {"items": [], "level": 3}. ReadBack appends the object
// rows to these empty lists, and a list without objects comes back as an empty array instead of
// vanishing.
json ParkHeader(const json& park) {
    json header = json::object();
    for (const auto& [key, value] : park.items()) {
        header[key] = IsObjectList(key) && value.is_array() ? json::array() : value;
    }
    return header;
}

// Tells whether ParkHeader(park) would equal `header`, without building it. What the object lists
// contain is ignored on purpose: those changes reach the file through the noted objects.
bool SameParkHeader(const json& park, const json& header) {
    if (!park.is_object() || !header.is_object() || park.size() != header.size()) {
        return false;
    }
    // Both iterators can advance together because nlohmann::json keeps object keys sorted and the
    // sizes are equal; the first differing key proves a difference.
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

// Going through json_pointer escapes the key, so that it survives being parsed back: "a/b" gives
// "/other_parks/a~1b", one step below other_parks and not two.
std::string OtherParkPointer(const std::string& key) {
    return (json::json_pointer("/other_parks") / key).to_string();
}

// The account's parks by pointer: the main park and the parks unlocked later.
std::vector<std::pair<std::string, const json*>> Parks(const json& account) {
    // The result points into `account`, so it must not outlive it or be used after the account's
    // parks are replaced. Values that are not objects are left out here and are stored as plain
    // header values.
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

std::string ErrnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// SQLITE_CANTOPEN has many causes, and this check singles out the folder that cannot be written. A
// bare file name such as "state.db" has an empty parent path, which stands for the current folder.
bool FolderWritable(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

// The folders of `folder` that do not exist yet, made owner-only; an existing one keeps its mode.
void MakeFolders(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> missing;
    std::error_code ec;
    // Walks upwards, collecting folders until one exists. A relative path ends in an empty path;
    // an absolute one ends at the root, which is its own parent and would otherwise loop forever.
    for (auto at = folder; !at.empty() && !std::filesystem::exists(at, ec); at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path()) {
            break;
        }
    }
    // Outermost first, since mkdir makes one level at a time: for "a/b/c" with just "a" there,
    // `missing` is {a/b/c, a/b} and a/b is made first. EEXIST is accepted because another process
    // may have made the folder meanwhile.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            const int error = errno;
            throw StateStoreError(
                StateFileFailure(it->string(), 0, error,
                                 "state folder " + it->string() + " cannot be made: " + ErrnoText(error)));
        }
    }
}

// The state file holds login credentials and device identities: only its owner may read it. A new
// file is made owner-only before SQLite opens it (its -wal and -shm take the file's mode when
// SQLite makes them); an existing file and its -wal and -shm lose every right of group and others.
void MakeOwnerOnly(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string name = path + suffix;
        struct stat status {};
        // A name that stat does not find is skipped, as -wal and -shm often do not exist. For mode
        // 0644 the test 0644 & 077 gives 044, so the file is changed to 0644 & 07700 = 0600; the
        // owner's own rights stay as they are.
        if (::stat(name.c_str(), &status) == 0 && (status.st_mode & 077) != 0 &&
            ::chmod(name.c_str(), status.st_mode & 07700) != 0) {
            const int error = errno;
            throw StateStoreError(StateFileFailure(
                name, 0, error,
                "state file " + name +
                    " is readable by others and cannot be made owner-only: " + ErrnoText(error)));
        }
    }
    // O_EXCL makes this either create the file with its final mode or fail with EEXIST, which
    // means the loop above has already dealt with it. There is no moment at which a new file is
    // open to others.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd); // an empty file is an empty database to SQLite
    } else if (errno != EEXIST) {
        const int error = errno;
        throw StateStoreError(
            StateFileFailure(path, 0, error, "state file " + path + " cannot be made: " + ErrnoText(error)));
    }
}

// Null when there is no accounts object. Commit then takes each account it was given as gone and
// deletes its rows.
const json* AccountsOf(const ServerState& state) {
    const auto it = state.documents.find("accounts");
    return it != state.documents.end() && it->is_object() ? &*it : nullptr;
}

// Begins a transaction on the first write of a call, so that a call changing nothing writes nothing.
class Transaction {
public:
    explicit Transaction(SqliteDatabase& db) : _db(db) {}
    // Reached with `_open` still set when an exception leaves the scope or COMMIT itself failed.
    // Errors are swallowed, because SQLite may already have rolled back on its own and a second
    // exception during unwinding would end the process.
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

// Turns a failure into a message telling the user what to do. A full disk is tested first, then
// missing write permission; anything else keeps its detail. Callers without a SQLite result pass
// code 0, those without a system error pass errno 0.
std::string StateFileFailure(const std::string& path, int code, int systemError, const std::string& detail) {
    if (code == SQLITE_FULL || systemError == ENOSPC || systemError == EDQUOT) {
        return "the disk holding the state file " + path + " is full: free some space and start again (" +
               detail + ")";
    }
    if (code == SQLITE_READONLY || code == SQLITE_PERM || systemError == EROFS || systemError == EACCES ||
        systemError == EPERM || (code == SQLITE_CANTOPEN && !FolderWritable(path))) {
        return "the state file " + path +
               " or its folder is read-only: make them writable or use another data folder (" + detail + ")";
    }
    // Details that already begin with "state file" are used as they are, so that the path is not
    // named twice.
    return detail.rfind("state file", 0) == 0 ? detail : "state file " + path + ": " + detail;
}

// The prepared statements of all writes, made once per connection. Preparing needs the tables to
// exist, so this is built after Migrate; and it has to be destroyed before the connection it
// belongs to.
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
          deleteRow(db, "DELETE FROM documents WHERE name = ?1 AND whole = ?2 AND member = ?3"),
          clearDocument(db, "DELETE FROM documents WHERE name = ?1") {}

    SqliteStatement upsertPlayer;
    SqliteStatement deletePlayer;
    SqliteStatement deletePlayerObjects;
    SqliteStatement deleteParkObjects;
    // Matches length and full text, so a hit is the same fixture byte for byte.
    SqliteStatement findFixture;
    SqliteStatement insertFixture;
    SqliteStatement linkFixture;
    SqliteStatement unlinkFixture;
    SqliteStatement unlinkPlayerFixtures;
    // Parameter 1 is a copy to spare although no park links to it yet. Row ids start at 1, so
    // binding 0 spares none.
    SqliteStatement dropUnusedFixtures;
    // On a conflict just `doc` is replaced. `seq` stays, so a changed object keeps its place among
    // the park's objects when they are read back.
    SqliteStatement upsertObject;
    SqliteStatement deleteObject;
    SqliteStatement upsertDevice;
    SqliteStatement deleteDevice;
    SqliteStatement clearDevices;
    SqliteStatement upsertDocument;
    SqliteStatement deleteRow;
    SqliteStatement clearDocument;
};

// Documents that are neither written to the file nor taken from it. A name not listed here is kept
// by default, so a handler may change a document just when it is absent from this list; changes to
// a listed one would be gone after a restart.
const std::set<std::string>& StateStore::ReadOnlyDocuments() {
    static const std::set<std::string> names = {"achievements",
                                                "booster_configs",
                                                "booster_templates",
                                                "buy_options",
                                                "calendar_months",
                                                "complete_park",
                                                "constants",
                                                "crosspromo",
                                                "dialogues",
                                                "employee_teams",
                                                "event_shop",
                                                "footprints",
                                                "friend_players",
                                                "game_prototypes",
                                                "guild_players",
                                                "guild_templates",
                                                "important_links",
                                                "levels",
                                                "localization",
                                                "login_rewards",
                                                "login_texts",
                                                "notifications",
                                                "park_simulation",
                                                "payment_event",
                                                "payment_prototypes",
                                                "player",
                                                "popularity_levels",
                                                "premium_account_tasks",
                                                "premium_account_templates",
                                                "product_collections",
                                                "products",
                                                "promo_rewards",
                                                "server",
                                                "special_offers",
                                                "task_templates",
                                                "terrain_templates",
                                                "tips",
                                                "treasure_chest_templates",
                                                "triggers",
                                                "user_events",
                                                "util",
                                                "visitable_players"};
    return names;
}

bool StateStore::Kept(const std::string& name) {
    return ReadOnlyDocuments().count(name) == 0;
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
    // An empty path means the same as ":memory:". Such a store has no folder, permissions, log or
    // integrity check to care for, and a failure to open it is reported without a second attempt.
    const bool file = _path != ":memory:" && !_path.empty();
    if (file) {
        MakeFolders(std::filesystem::path(_path).parent_path());
    }
    // Runs at most twice: the second time after an unreadable file was moved aside. MakeOwnerOnly
    // is inside the loop because the replacement file, too, has to be created owner-only before
    // SQLite opens it.
    for (int attempt = 0;; ++attempt) {
        try {
            if (file) {
                MakeOwnerOnly(_path);
            }
            _db = std::make_unique<SqliteDatabase>(_path.empty() ? ":memory:" : _path);
            if (file) {
                _db->Execute("PRAGMA journal_mode = WAL");
                _db->Execute("PRAGMA synchronous = NORMAL");
                // A checkpoint waits for the disk; one every 4,000 pages (16 MB of log) instead of
                // 1,000 keeps that wait off most calls.
                _db->Execute("PRAGMA wal_autocheckpoint = 4000");
                // Reads through the file's pages at each start, so damage shows now and not in the
                // middle of a later call. The first row is "ok" or a description of the first
                // problem; throwing it as SQLITE_CORRUPT sends it down the same path as damage
                // that SQLite reports itself.
                const std::string check = _db->Text("PRAGMA quick_check");
                if (check != "ok") {
                    throw SqliteError(SQLITE_CORRUPT, "quick_check: " + check);
                }
            }
            Migrate();
            Prepare();
            return;
        } catch (const SqliteError& e) {
            // The file has to be closed before it is renamed, and the statements have to go before
            // their connection.
            _statements.reset();
            _db.reset();
            const bool unreadable = e.Code() == SQLITE_CORRUPT || e.Code() == SQLITE_NOTADB;
            // Just a file that SQLite cannot read as a database is replaced. A locked file, a full
            // disk or lacking rights leave it where it is and are reported, as is damage found on
            // the second attempt.
            if (!file || !unreadable || attempt > 0) {
                throw StateStoreError(StateFileFailure(_path, e.Code(), e.SystemError(), e.what()));
            }
            const std::string aside = _path + ".corrupt";
            std::error_code ec;
            std::filesystem::rename(_path, aside, ec);
            // The log belongs to the old file and moves with it; left behind, it would lie beside
            // the new database under the same name. Either may not exist, so these errors are
            // ignored, whereas failing to move the main file is fatal below. A ".corrupt" file
            // from an earlier time is overwritten.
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
    // SQLite reports 0 for a database whose user_version was never set, so 0 stands for a new,
    // empty file. The checks below run before the first write, so a refused file is left
    // unmigrated.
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
    if (version == 0 && _db->Integer("SELECT count(*) FROM sqlite_master WHERE type = 'table'") > 0) {
        // Migrating would fail on the first table that is already there, or mix this server's
        // tables into another program's database.
        throw StateStoreError(
            "state file " + _path +
            " has schema version 0 but already holds tables: it was not made by this "
            "server, or its version mark was reset; move it aside or use another --state file");
    }
    // Tells Load that there is nothing to read and that the state it is given should be written
    // instead.
    _fresh = version == 0;
    // A file at version 3 runs kMigrations[3] and then kMigrations[4], being marked 4 and 5 on the
    // way; a file already at SchemaVersion runs none.
    for (std::int64_t step = version; step < SchemaVersion; ++step) {
        // The version mark is set in the same transaction as the step, so that a crash leaves the
        // file wholly before or wholly after a step and the next start goes on from there.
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

// Fills `state` from the file, or the file from `state` when it is new. Called again after a
// failed write, it replaces accounts and kept documents by what was last committed. Database
// errors leave as StateStoreError, like those of the commits.
void StateStore::Load(ServerState& state) try {
    state.changedObjects.clear();
    // The remembered fixture id may come from a transaction that was rolled back, so it is looked
    // up anew when next needed.
    _fixture = {};
    if (_fresh) {
        CommitAll(state);
        _fresh = false;
        _loaded = true;
        return;
    }
    json kept;
    try {
        // Done before the shadows are cleared: a record that cannot be parsed leaves them
        // untouched.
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
            // True while each object list in the stored header is an empty array. Lists with
            // objects in the header mean that the park was kept whole; a header with just empty
            // lists describes a split park, even one that has no object rows left.
            bool empty = true;
            for (const auto& [key, list] : park->items()) {
                empty = empty && (!IsObjectList(key) || (list.is_array() && list.empty()));
            }
            rows.parks[pointer] = ParkRows{empty, 0, 0};
        }
    }
    // One counter runs through all lists of a park: with rows numbered 0 to 41 the next new object
    // gets 42. Gaps left by deleted objects do no harm, as seq is used for sorting.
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
            // Marked as split, so that header comparisons ignore the object lists, while the
            // non-zero fixture id says that these lists are not in park_objects yet.
            player->second.parks[std::string(links.Column(1))] = ParkRows{true, 0, links.ColumnInteger(2)};
        }
    }
    // A file may still hold documents that have since become read-only; those are skipped and the
    // state keeps its fixture.
    for (auto& [name, value] : kept.items()) {
        if (!Kept(name)) {
            continue;
        }
        // Accounts have their shadow in `_players`, one header a player. The copy for the other
        // documents has to be taken before the move below empties `value`; the key stays in
        // `kept`, which the clean-up after a reload relies on.
        if (name != "accounts") {
            _documents[name] = value;
        }
        state.documents[name] = std::move(value);
    }
    if (_loaded) {
        // Read again after a failed write: the state goes back to what the file holds, which has
        // every kept document since the first load.
        for (auto it = state.documents.begin(); it != state.documents.end();) {
            it = Kept(it.key()) && !kept.contains(it.key()) ? state.documents.erase(it) : std::next(it);
        }
        return;
    }
    // A kept document the file does not hold yet (one an older server did not keep, or a fixture
    // new since the file was made) starts as its fixture and is kept from now on.
    Transaction transaction(*_db);
    // Compares with the shadows just read, so it writes the documents the file lacks and begins a
    // transaction just when there is one.
    WriteDocuments(state, false, [&] { transaction.Begin(); });
    transaction.Commit();
    _loaded = true;
} catch (const SqliteError& e) {
    throw StateStoreError(StateFileFailure(_path, e.Code(), e.SystemError(), e.what()));
}

// Rebuilds the kept documents from the rows, changing neither the state nor the shadows. The order
// matters: player headers first, then object rows appended to their empty lists, then fixture
// lists put into those still empty.
json StateStore::ReadBack() try {
    json kept = json::object();
    json accounts = json::object();
    SqliteStatement players(*_db, "SELECT id, doc FROM players");
    while (players.Step()) {
        accounts[std::string(players.Column(0))] = json::parse(players.Column(1));
    }
    SqliteStatement objects(*_db,
                            "SELECT player, park, list, doc FROM park_objects ORDER BY player, park, seq");
    // Rows arrive by seq, so appending restores the stored order. The list is addressed by
    // pointer, for example "/park" plus the list's name. Rows whose player has no header are
    // passed over.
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
    // Row ids start at 1, so 0 means that nothing is parsed yet. Sorting by fixture puts parks
    // sharing a copy next to each other, so remembering the last one is enough.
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
            // The LEFT JOIN gives NULL here when the linked copy does not exist. An inner join
            // would drop the row and the park would come back without its objects; now loading
            // stops with an error instead.
            if (links.Column(3).data() == nullptr) {
                throw StateStoreError("state file " + _path + ": the park " + pointer.to_string() + " of " +
                                      player + " is kept as fixture park " + std::to_string(id) +
                                      ", which the file does not hold");
            }
            fixture = json::parse(links.Column(3));
            parsedId = id;
        }
        json& park = (*account)[pointer];
        // The player's header decides which lists exist: a fixture list is copied just into a slot
        // that is there and is an empty array.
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
    SqliteStatement documents(
        *_db, "SELECT name, whole, member, doc FROM documents ORDER BY name, whole DESC, member");
    // Descending `whole` yields elements (2), the whole row (1) and members (0). Element rows come
    // in the order of their zero-padded index, so push_back puts each at its old position.
    while (documents.Step()) {
        const std::string name(documents.Column(0));
        json value = json::parse(documents.Column(3));
        switch (documents.ColumnInteger(1)) {
        case kWhole:
            kept[name] = std::move(value);
            break;
        case kElement:
            // The first element finds a null value, which becomes an array here before it is
            // appended to.
            if (!kept[name].is_array()) {
                kept[name] = json::array();
            }
            kept[name].push_back(std::move(value));
            break;
        default:
            kept[name][std::string(documents.Column(2))] = std::move(value);
        }
    }
    // Devices have a table of their own but return as an ordinary document. Without rows `kept`
    // gets no "devices" entry, so a first Load leaves the one already in the state.
    SqliteStatement devices(*_db, "SELECT identity, doc FROM devices");
    while (devices.Step()) {
        kept["devices"][std::string(devices.Column(0))] = json::parse(devices.Column(1));
    }
    return kept;
} catch (const SqliteError& e) {
    throw StateStoreError(StateFileFailure(_path, e.Code(), e.SystemError(), e.what()));
}

// Writes what a call changed, in one transaction: first the parks and headers of the touched
// accounts, then single objects, then other documents. `accounts` may contain empty ids and
// duplicates. The shadows are updated along the way, so when this throws they may be ahead of the
// file until Load has run again.
void StateStore::Commit(ServerState& state, const std::vector<std::string>& accounts) try {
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

    // Parks whose rows are brought fully up to date in this call; notes on their objects need no
    // further write.
    std::set<std::pair<std::string, std::string>> writtenWhole;
    for (const std::string& id : touched) {
        const json* account = nullptr;
        if (all != nullptr) {
            if (const auto it = all->find(id); it != all->end()) {
                account = &*it;
            }
        }
        // The account no longer exists in the state. Its rows are deleted if it ever had some;
        // otherwise nothing is written.
        if (account == nullptr) {
            if (_players.count(id) != 0) {
                transaction.Begin();
                DeletePlayer(id);
            }
            continue;
        }
        // Creates an empty entry for a new player. Its header is null, which never equals an
        // account, so the player's row is written below.
        PlayerRows& rows = _players[id];
        const auto parks = Parks(*account);
        std::set<std::string> current;
        for (const auto& [pointer, park] : parks) {
            current.insert(pointer);
        }
        // Parks the account no longer has lose their object rows and their fixture link, as well
        // as their shadow.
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
            // A park without a shadow is new to the file. If its objects equal the fixture's, a
            // link is enough; otherwise its objects are written.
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
                // WritePark also removes the link and sets the shadow's fixture to 0, so later
                // calls write single objects.
                WritePark(id, pointer, *park);
                writtenWhole.emplace(id, pointer);
            }
        }
        // Has to follow the park writes: whether a park goes into the header emptied or whole
        // depends on the `split` flag they have just set.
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
        // A park that is not split has its objects inside the player's row, where the header
        // comparison above has already seen the change.
        if (park == player->second.parks.end() || !park->second.split || park->second.fixture != 0) {
            continue;
        }
        const json& account = *change.account;
        const json* found = nullptr;
        const auto main = account.find("park");
        const auto list =
            main != account.end() && main->is_object() ? main->find(change.list) : json::const_iterator{};
        if (main != account.end() && main->is_object() && list != main->end() && list->is_array()) {
            // Searched at commit time, so an object that was changed and then removed within one
            // call ends as a single delete.
            for (const json& record : *list) {
                if (ObjectId(record) == change.id) {
                    found = &record;
                    break;
                }
            }
        }
        transaction.Begin();
        if (found != nullptr) {
            // The number counts just for a new row. With nextSeq 42, changing the object at seq 7
            // leaves it at 7 and moves the counter to 43, and the next new object gets 43.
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
    // The notes are used up. Should the commit below fail, Load replaces the accounts they pointed
    // into.
    state.changedObjects.clear();

    WriteDocuments(state, false, [&] { transaction.Begin(); });
    transaction.Commit();
} catch (const SqliteError& e) {
    throw StateStoreError(StateFileFailure(_path, e.Code(), e.SystemError(), e.what()));
}

// Commits the accounts of the state together with the players known to the file, so that those
// removed from the state are deleted as well. The ids are copied first because Commit erases
// entries of `_players`. Objects in a split main park still need their notes.
void StateStore::CommitEveryAccount(ServerState& state) try {
    std::vector<std::string> ids;
    if (const json* all = AccountsOf(state)) {
        for (const auto& [id, account] : all->items()) {
            ids.push_back(id);
        }
    }
    for (const auto& [id, rows] : _players) {
        ids.push_back(id);
    }
    Commit(state, ids);
} catch (const SqliteError& e) {
    throw StateStoreError(StateFileFailure(_path, e.Code(), e.SystemError(), e.what()));
}

// Replaces the whole content by the given state without comparing. Load uses it for a new file.
void StateStore::CommitAll(ServerState& state) try {
    Transaction transaction(*_db);
    transaction.Begin();
    // The fixture copies stay: the parks are written whole, and KeepFixturePark drops the unused.
    _db->Execute("DELETE FROM players; DELETE FROM park_objects; DELETE FROM fixture_park_uses; "
                 "DELETE FROM devices; DELETE FROM documents;");
    // Cleared together with the rows; the writes below fill the shadows again.
    _players.clear();
    _documents.clear();
    if (const json* all = AccountsOf(state)) {
        for (const auto& [id, account] : all->items()) {
            PlayerRows& rows = _players[id];
            // Parks before the header, as in Commit: WritePark sets the `split` flags that
            // WriteHeader reads.
            for (const auto& [pointer, park] : Parks(account)) {
                WritePark(id, pointer, *park);
            }
            WriteHeader(id, account, rows);
        }
    }
    state.changedObjects.clear();
    WriteDocuments(state, true, [] {});
    transaction.Commit();
} catch (const SqliteError& e) {
    throw StateStoreError(StateFileFailure(_path, e.Code(), e.SystemError(), e.what()));
}

// Tells whether the stored player row still fits the account, without building a new header. For
// split parks the object lists are left out, so moving an object in the main park does not rewrite
// the player's row.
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
            // The whole `&&` expression is the condition of the `?:`. A split park is compared
            // without its objects, while a park kept whole, or one without rows yet, is compared
            // in full.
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

// Stores the account with the object lists of split parks emptied. A park without an entry in
// `rows.parks`, or one that is not split, goes in complete, so the parks have to be written
// before.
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
    // Taken over after the statement has succeeded, so that the shadow does not claim a row that
    // was not written.
    rows.header = std::move(header);
}

// Writes all objects of a park anew and ends its link to a fixture. It needs an open transaction,
// since the old rows are deleted first. For a park that cannot be split it writes no objects; its
// caller's WriteHeader then stores it whole.
void StateStore::WritePark(const std::string& player, const std::string& pointer, const json& park) {
    ParkRows rows{Splittable(park), 0, 0};
    _statements->deleteParkObjects.Bind(1, player).Bind(2, pointer).Run();
    _statements->unlinkFixture.Bind(1, player).Bind(2, pointer).Run();
    if (rows.split) {
        // The counter runs on from list to list: lists of 3 and 2 objects get seq 0 to 4, and
        // nextSeq ends at 5. Splittable has already made sure that each list is an array with
        // unique, non-empty ids.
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

// Gives the fixture's text when the park can be stored as a link to it, and null when it needs
// rows of its own.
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
        // Compares the shared pointers, not the characters, which costs nothing even for a large
        // park. A park holding another text is taken as different.
        return text->second == state.fixtureParkText ? text->second : nullptr;
    }
    // Both directions are needed: the first finds lists that differ or that the fixture lacks, the
    // second those that the park lacks. Keys that are not object lists may differ, because they
    // are stored in the player's row.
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

// Makes sure the file holds the current fixture text and removes copies no longer linked to. It
// begins a transaction of its own, and SQLite does not nest BEGIN, so it must not be called within
// another one.
void StateStore::KeepFixturePark(const std::shared_ptr<const std::string>& text) try {
    // Equal bytes under another pointer: taking over the new pointer lets StoreFixture recognise
    // the text later by address, without a lookup.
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
} catch (const SqliteError& e) {
    throw StateStoreError(StateFileFailure(_path, e.Code(), e.SystemError(), e.what()));
}

// Sets `_fixture` to the text and its row id, adding a row if no stored copy matches. Runs inside
// the caller's transaction.
void StateStore::StoreFixture(const std::shared_ptr<const std::string>& text) {
    if (_fixture.text != text) {
        // Found by its bytes: every run makes its own copy of the text, and the fixture may have
        // changed since the last run.
        const auto size = static_cast<std::int64_t>(text->size());
        std::int64_t id = 0;
        // Step returned a row, so the statement is still active: the id is read first, then Reset
        // frees it for the next use. When no row matches, Step has reset the statement itself.
        if (_statements->findFixture.Bind(1, size).Bind(2, *text).Step()) {
            id = _statements->findFixture.ColumnInteger(0);
            _statements->findFixture.Reset();
        } else if (_statements->insertFixture.Bind(1, size).Bind(2, *text).Step()) {
            id = _statements->insertFixture.ColumnInteger(0);
            // Steps the INSERT past its RETURNING row to the end, which completes and resets it.
            _statements->insertFixture.Run();
        }
        // SQLite numbers these rows from 1, so 0 means that neither statement gave an id.
        if (id == 0) {
            throw StateStoreError("state file " + _path + ": the fixture park could not be stored");
        }
        _fixture = {text, id};
    }
}

void StateStore::LinkFixturePark(const std::string& player, const std::string& pointer,
                                 const std::shared_ptr<const std::string>& text) {
    // Comes first because the link needs the id this sets.
    StoreFixture(text);
    // Leftover object rows would be put into the lists on reading, and ReadBack fills just empty
    // lists from the fixture.
    _statements->deleteParkObjects.Bind(1, player).Bind(2, pointer).Run();
    _statements->linkFixture.Bind(1, player).Bind(2, pointer).Bind(3, _fixture.id).Run();
    _players[player].parks[pointer] = ParkRows{true, 0, _fixture.id};
}

// The tables have no foreign keys, so each one is cleaned by its own statement. The shared fixture
// copy stays until KeepFixturePark finds it unused. Dropping the shadow makes the same id count as
// a new player later.
void StateStore::DeletePlayer(const std::string& id) {
    _statements->deletePlayer.Bind(1, id).Run();
    _statements->deletePlayerObjects.Bind(1, id).Run();
    _statements->unlinkPlayerFixtures.Bind(1, id).Run();
    _players.erase(id);
}

// Brings the kept documents other than accounts up to date. `whole` disregards the shadows and
// rewrites each document; `begin` is called before each write, so a caller can open its
// transaction at the first one.
void StateStore::WriteDocuments(const ServerState& state, bool whole, const std::function<void()>& begin) {
    std::set<std::string> names;
    for (const auto& [name, value] : state.documents.items()) {
        names.insert(name);
    }
    // Names known just to the shadow are documents that were removed from the state; their rows
    // have to go too.
    for (const auto& [name, value] : _documents) {
        names.insert(name);
    }
    for (const std::string& name : names) {
        if (name == "accounts" || !Kept(name)) {
            continue;
        }
        const auto current = state.documents.find(name);
        const auto shadow = _documents.find(name);
        const bool present = current != state.documents.end();
        const bool stored = shadow != _documents.end();
        // Skipped when state and file agree: both have the document with equal content, or neither
        // has it.
        if (!whole && present == stored && (!present || *current == shadow->second)) {
            continue;
        }
        begin();
        if (name == "devices") {
            WriteDevices(present ? &*current : nullptr, stored && !whole ? &shadow->second : nullptr);
        } else {
            WriteDocument(name, present ? &*current : nullptr, stored && !whole ? &shadow->second : nullptr);
        }
        if (present) {
            // The shadow follows the rows, so the next call compares with what has just been
            // written.
            _documents[name] = *current;
        } else {
            _documents.erase(name);
        }
    }
}

void StateStore::WriteDevices(const json* current, const json* stored) {
    // The `player` column gets the value itself when it is a string, while `doc` keeps it as JSON:
    // for "p1" they are p1 and "p1" in quotes. ReadBack uses `doc`.
    auto upsert = [&](const std::string& identity, const json& value) {
        _statements->upsertDevice.Bind(1, identity)
            .Bind(2, value.is_string() ? value.get<std::string>() : std::string())
            .Bind(3, DumpJson(value))
            .Run();
    };
    // Without two objects to compare, the table is emptied and filled from the current document,
    // if that is an object.
    if (current == nullptr || !current->is_object() || stored == nullptr || !stored->is_object()) {
        _statements->clearDevices.Run();
        if (current != nullptr && current->is_object()) {
            for (const auto& [identity, value] : current->items()) {
                upsert(identity, value);
            }
        }
        return;
    }
    for (const auto& [identity, value] : current->items()) {
        const auto old = stored->find(identity);
        if (old == stored->end() || *old != value) {
            upsert(identity, value);
        }
    }
    for (const auto& [identity, value] : stored->items()) {
        if (!current->contains(identity)) {
            _statements->deleteDevice.Bind(1, identity).Run();
        }
    }
}

namespace {

// The row key of an array element: its index, in as many digits as ordering by text needs.
std::string ElementKey(std::size_t index) {
    // Index 12 becomes "0000000012"; unpadded, "10" would sort before "9". The last migration pads
    // to the same width, so an entry it wrote is found under the same key.
    char key[24]; // room for any size_t
    std::snprintf(key, sizeof key, "%010zu", index);
    return key;
}

// How a document's rows hold it: a non-empty object a row a member, a non-empty array a row an
// element, anything else one whole row.
int RowsKind(const json& value) {
    if (value.is_object() && !value.empty()) {
        return kMember;
    }
    // An empty array or object needs a whole row: split up, it would have no rows at all and could
    // not be told from a document that does not exist.
    return value.is_array() && !value.empty() ? kElement : kWhole;
}

} // namespace

// Writes the rows in which `current` differs from `stored`. A null `current` deletes the document;
// a null `stored` means there is nothing to compare with, and it is written in full.
void StateStore::WriteDocument(const std::string& name, const json* current, const json* stored) {
    auto upsert = [&](std::int64_t kind, const std::string& member, const json& value) {
        _statements->upsertDocument.Bind(1, name)
            .Bind(2, kind)
            .Bind(3, member)
            .Bind(4, DumpJson(value))
            .Run();
    };
    auto remove = [&](std::int64_t kind, const std::string& member) {
        _statements->deleteRow.Bind(1, name).Bind(2, kind).Bind(3, member).Run();
    };
    const int kind = current != nullptr ? RowsKind(*current) : kWhole;
    // Rows can be compared one by one just when both versions are held the same way. If an array
    // became an object, its element rows would otherwise stay beside the new member rows, so all
    // rows are cleared first.
    if (current == nullptr || stored == nullptr || kind == kWhole || RowsKind(*stored) != kind) {
        _statements->clearDocument.Bind(1, name).Run();
        if (current == nullptr) {
            return;
        }
        if (kind == kMember) {
            for (const auto& [member, value] : current->items()) {
                upsert(kMember, member, value);
            }
        } else if (kind == kElement) {
            for (std::size_t i = 0; i < current->size(); ++i) {
                upsert(kElement, ElementKey(i), (*current)[i]);
            }
        } else {
            upsert(kWhole, "", *current);
        }
        return;
    }
    // Members that are new or changed are written, and those no longer present are deleted; equal
    // ones cost no write.
    if (kind == kMember) {
        for (const auto& [member, value] : current->items()) {
            const auto old = stored->find(member);
            if (old == stored->end() || *old != value) {
                upsert(kMember, member, value);
            }
        }
        for (const auto& [member, value] : stored->items()) {
            if (!current->contains(member)) {
                remove(kMember, member);
            }
        }
        return;
    }
    // Compared position by position, which suits logs that grow at the end: 500 entries and one
    // more write the single row "0000000500". Taking the first entry from [a, b, c] rewrites rows
    // 0 and 1 as b and c, and the loop below deletes row 2.
    for (std::size_t i = 0; i < current->size(); ++i) {
        if (i >= stored->size() || (*stored)[i] != (*current)[i]) {
            upsert(kElement, ElementKey(i), (*current)[i]);
        }
    }
    for (std::size_t i = current->size(); i < stored->size(); ++i) {
        remove(kElement, ElementKey(i));
    }
}

} // namespace mirelon::localserver
