// State-changing calls per second on the local server with its state kept in an SQLite file (WAL,
// synchronous=NORMAL) beside the same calls on the state kept in memory only, in one run: a
// returning player places a path tile and takes it back up, over and over, in the fixture park
// (423 objects) and in a 5,000-object park. Driven through the dispatcher without HTTP; each figure
// includes the envelope, the handler, the write and the gzip of the reply.

#include "BigPark.h"
#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/GameHandlers.h"
#include "localserver/store/StateStore.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace {

using namespace mirelon;
using nlohmann::json;

// Sent as `forced_id` when placing and as `instance_id` when removing, so the removal can name the
// tile without reading the placing reply.
constexpr const char* Tile = "0123456789abcdef0badc0de";
// The warehouse entry that Rig adds. Both commands name it, so its `_id` there and this id must
// stay equal.
constexpr const char* Stack = "0123456789abcdef0badc0df";

// Keeps the login cookie between requests. It holds the dispatcher by reference, so the dispatcher
// must outlive it.
class Session {
public:
    explicit Session(localserver::RpcDispatcher& rpc) : _rpc(rpc) {}

    void Call(const std::string& source, const std::string& method, const json& params) {
        localserver::IncomingRequest request;
        request.body = json{{"source", source}, {"method", method}, {"params", params}, {"id", 1}}.dump();
        request.target = "/";
        if (!_cookie.empty()) {
            request.headers.emplace_back("Cookie", _cookie);
        }
        localserver::OutgoingReply reply = _rpc.Handle(request);
        for (const auto& [name, value] : reply.headers) {
            if (name == "Set-Cookie") {
                // Keeps only the name=value pair: "sid=ab; Path=/" becomes "sid=ab". Without a
                // semicolon, `find` gives `npos` and the whole value stays.
                _cookie = value.substr(0, value.find(';'));
            }
        }
    }
    // Sends one command as a batch of its own. It needs a cookie from an earlier Call and does not
    // pick up a new one. True means status 200 and a non-empty body; the body's content is not
    // read.
    bool Run(const json& entry) {
        localserver::IncomingRequest request;
        request.body = json{
            {"source", "commands"},
            {"method", "executeBatch"},
            {"params", json::array({json::array({entry}), "b"})},
            {"id", 1}}.dump();
        request.target = "/";
        request.headers.emplace_back("Cookie", _cookie);
        const localserver::OutgoingReply reply = _rpc.Handle(request);
        return reply.status == 200 && reply.body.size() > 0;
    }

private:
    localserver::RpcDispatcher& _rpc;
    std::string _cookie;
};

json Place(int x, int y) {
    return {{"command_name", "createGround"},
            {"prototype_id", "ground_path_sand"},
            {"cell_x", x},
            {"cell_y", y},
            {"cell_z", 0},
            {"scale", 1},
            {"rotation", 0},
            {"forced_id", Tile},
            {"construction_id", nullptr},
            {"user_product_id", Stack},
            {"client_time", 1800000000}};
}

json Remove() {
    return {{"command_name", "removeGround"}, {"instance_id", Tile}, {"user_product_id", Stack}};
}

// One server with a logged-in player and a `place` command known to fit. `place` starts as JSON
// null, which means that no cell has been found yet.
struct Rig {
    std::string folder;
    std::unique_ptr<localserver::RpcDispatcher> rpc;
    std::unique_ptr<Session> session;
    json place;

    Rig(int objects, bool kept) {
        localserver::ServerState state =
            localserver::ServerState::FromFixtures(localserver::LocalServerOptions::DefaultFixturesDir());
        if (objects > 0) {
            state.documents["complete_park"] = bench::BigPark(objects);
        }
        // 1 << 30 is 1,073,741,824 tiles, so the stack does not limit the run. The entry has to be
        // added before `state` is moved into the dispatcher.
        state.documents["player"]["warehouse"].push_back(
            {{"_id", Stack}, {"product_id", "product_ground_path_sand"}, {"count", 1 << 30}});
        rpc = std::make_unique<localserver::RpcDispatcher>(std::move(state));
        localserver::RegisterGameHandlers(*rpc);
        if (kept) {
            char name[] = "/tmp/bench-store-XXXXXX";
            // `mkdtemp` writes the final name over the X's, so `name` must be a writable array.
            // `folder` stays empty for a rig in memory, which the destructor relies on.
            folder = ::mkdtemp(name);
            rpc->KeepStateIn(std::make_unique<localserver::StateStore>(folder + "/state.db"));
        }
        session = std::make_unique<Session>(*rpc);
        session->Call("user", "loginAction",
                      json::array({std::string(128, 'C'),
                                   {{"client_version", "1"},
                                    {"language", "en"},
                                    {"platform", "linux"},
                                    {"hardware", "pc"},
                                    {"client_os", "x"},
                                    {"client_store", "none"}}}));
        // The first free cell of the owned part, found without calls.
        rpc->WithState([&](localserver::ServerState& s) {
            for (auto& [id, account] : s.documents["accounts"].items()) {
                localserver::ParkStore park(s, account);
                const auto& kind = *localserver::KindByCreateCommand("createGround");
                // Scans row by row, and a non-null `place` ends both loops. If (0, 0) is taken and
                // (1, 0) is free, the tile goes to x = 1, y = 0.
                for (int y = 0; y < 512 && place.is_null(); ++y) {
                    for (int x = 0; x < 512 && place.is_null(); ++x) {
                        // Rotation 0 here must match the rotation that Place sends, or the cells
                        // tested would not be those of the tile placed.
                        const auto cells = park.Footprint("ground_path_sand", {x, y}, 0);
                        const bool open = std::all_of(cells.begin(), cells.end(), [&](const auto& cell) {
                            return park.IsUnlocked(cell);
                        });
                        if (open && !park.Occupant(kind.layer, cells)) {
                            place = Place(x, y);
                        }
                    }
                }
            }
        });
        // The trial also takes the tile back up, so the first timed placement finds the cell free.
        if (place.is_null() || !session->Run(place) || !session->Run(Remove())) {
            std::fprintf(stderr, "no free cell for the benchmark's tile\n");
            std::abort();
        }
    }
    ~Rig() {
        // The session refers to the dispatcher, so it goes first. The dispatcher owns the store
        // and must go before its folder is deleted; left to the members' own destruction, both
        // would outlast the files.
        session.reset();
        rpc.reset();
        if (!folder.empty()) {
            std::filesystem::remove_all(folder);
        }
    }
};

void StateChangingCalls(benchmark::State& state, bool kept) {
    Rig rig(static_cast<int>(state.range(0)), kept);
    std::int64_t calls = 0;
    for (auto _ : state) {
        // Each pass leaves the cell empty again, so the next can reuse the same cell and id.
        rig.session->Run(rig.place);
        rig.session->Run(Remove());
        calls += 2;
    }
    // The rate counts calls, while the reported time is per pass of two: 1,000 passes in 2 s give
    // 1,000 calls per second.
    state.counters["calls_per_s"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
}

void BM_Calls_InMemory(benchmark::State& state) {
    StateChangingCalls(state, false);
}
void BM_Calls_SqliteFile(benchmark::State& state) {
    StateChangingCalls(state, true);
}
// 0: the fixture park as it is.
BENCHMARK(BM_Calls_InMemory)->Arg(0)->Arg(5000)->Unit(benchmark::kMicrosecond)->UseRealTime();
// Wall-clock time includes waiting on the file, which CPU time would leave out.
BENCHMARK(BM_Calls_SqliteFile)->Arg(0)->Arg(5000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
