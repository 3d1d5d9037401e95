// The local server's park answers for a 5,000-object park, driven through the dispatcher without
// HTTP: a new player's first all-parks answer and the change-park answer after it, as one start
// asks them, and both again for a returning player whose park is unchanged; each with the state in
// memory and kept in an SQLite file. Each figure includes the envelope, the serialisation, the
// gzip of the reply and, for the file, the write of what the call changed (a new player's first
// answer links their untouched park to the fixture park the file holds; its rows are written by
// the park's first change, which is not timed here). The returning player has had both answers once
// before the timed ones, so theirs are the answers about a park that is there and unchanged.

#include "BigPark.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/GameHandlers.h"
#include "localserver/store/StateStore.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace {

using namespace mirelon;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr const char* Player = "5f1a2b3c4d5e6f7a8b9c0d1e"; // the fixture player's id

class Client {
public:
    explicit Client(localserver::RpcDispatcher& rpc) : _rpc(rpc) {}

    // Seconds spent in the dispatcher; the compressed reply size goes to `bytes`.
    double Call(const std::string& source, const std::string& method, const json& params,
                std::size_t* bytes = nullptr) {
        localserver::IncomingRequest request;
        request.body = json{{"source", source}, {"method", method}, {"params", params}, {"id", 1}}.dump();
        request.target = "/";
        if (!_cookie.empty()) {
            request.headers.emplace_back("Cookie", _cookie);
        }
        const auto start = Clock::now();
        const localserver::OutgoingReply reply = _rpc.Handle(request);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        for (const auto& [name, value] : reply.headers) {
            if (name == "Set-Cookie") {
                _cookie = value.substr(0, value.find(';'));
            }
        }
        if (bytes != nullptr) {
            *bytes = reply.body.size();
        }
        return seconds;
    }

    void LogInNewDevice(int serial) {
        char device[129];
        std::snprintf(device, sizeof device, "%0128X", static_cast<unsigned>(serial));
        _cookie.clear();
        Call("user", "loginAction",
             json::array({device,
                          {{"client_version", "1"},
                           {"language", "en"},
                           {"platform", "linux"},
                           {"hardware", "pc"},
                           {"client_os", "x"},
                           {"client_store", "none"}}}));
    }

private:
    localserver::RpcDispatcher& _rpc;
    std::string _cookie;
};

// The state in memory only, or kept in an SQLite file as `mirelon --local` keeps it.
localserver::RpcDispatcher& Server(bool kept) {
    static std::string folder;
    static auto make = [](bool withFile) {
        auto rpc = std::make_unique<localserver::RpcDispatcher>(
            localserver::ServerState::FromFixtures(localserver::LocalServerOptions::DefaultFixturesDir()));
        localserver::RegisterGameHandlers(*rpc);
        if (withFile) {
            char name[] = "/tmp/bench-park-XXXXXX";
            folder = ::mkdtemp(name);
            rpc->KeepStateIn(std::make_unique<localserver::StateStore>(folder + "/state.db"));
        }
        const json park = bench::BigPark(5000);
        rpc->WithState([&](localserver::ServerState& s) { s.documents["complete_park"] = park; });
        return rpc;
    };
    static const std::unique_ptr<localserver::RpcDispatcher> memory = make(false);
    static const std::unique_ptr<localserver::RpcDispatcher> file = make(true);
    static const bool cleanup = [] {
        std::atexit([] { std::filesystem::remove_all(folder); });
        return true;
    }();
    (void)cleanup;
    return kept ? *file : *memory;
}

void ParkAnswers(benchmark::State& state, bool returning, bool kept = false) {
    localserver::RpcDispatcher& rpc = Server(kept);
    Client client(rpc);
    static int serial = 0;
    if (returning) {
        // A player who has been here before: their park is made (and for the file written) once.
        client.LogInNewDevice(++serial);
        client.Call("park", "getAllParksOfUser", json::array({Player}));
        client.Call("park", "changeParkOfUser", json::array({Player, "park_main", "park_main"}));
    }
    double allParks = 0;
    double change = 0;
    std::size_t allParksBytes = 0;
    std::size_t changeBytes = 0;
    for (auto _ : state) {
        if (!returning) {
            state.PauseTiming();
            client.LogInNewDevice(++serial);
            state.ResumeTiming();
        }
        allParks += client.Call("park", "getAllParksOfUser", json::array({Player}), &allParksBytes);
        change += client.Call("park", "changeParkOfUser", json::array({Player, "park_main", "park_main"}),
                              &changeBytes);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["all_parks_ms"] = allParks * 1000 / runs;
    state.counters["change_park_ms"] = change * 1000 / runs;
    state.counters["all_parks_gzip_kb"] = static_cast<double>(allParksBytes) / 1024;
    state.counters["change_park_gzip_kb"] = static_cast<double>(changeBytes) / 1024;
}

void BM_ParkAnswers_NewPlayer(benchmark::State& state) {
    ParkAnswers(state, false);
}
void BM_ParkAnswers_ReturningPlayer(benchmark::State& state) {
    ParkAnswers(state, true);
}
void BM_ParkAnswers_NewPlayer_StateFile(benchmark::State& state) {
    ParkAnswers(state, false, true);
}
void BM_ParkAnswers_ReturningPlayer_StateFile(benchmark::State& state) {
    ParkAnswers(state, true, true);
}
BENCHMARK(BM_ParkAnswers_NewPlayer)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ParkAnswers_ReturningPlayer)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ParkAnswers_NewPlayer_StateFile)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ParkAnswers_ReturningPlayer_StateFile)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
