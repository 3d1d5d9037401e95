// JSON-RPC round trips between the HTTP client and the local server in one process, over
// loopback: request body out, gzip reply back and decoded, with 1 or 8 exchanges in flight.
#include "localserver/LocalServer.h"
#include "localserver/RpcDispatcher.h"
#include "platform/codec/Codec.h"
#include "platform/net/HttpClient.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using mirelon::localserver::LocalServer;
using mirelon::localserver::LocalServerOptions;
using mirelon::platform::HttpClient;
using mirelon::platform::HttpResponse;
using nlohmann::json;

void BM_RpcRoundTrip(benchmark::State& state) {
    LocalServer server{LocalServerOptions{"", 0}};
    // The handler returns its parameters unchanged, so the time goes to transport and JSON, not to
    // work in the method. It is registered before the server starts.
    server.Rpc().Register("bench", "echo",
                          [](const json& params, mirelon::localserver::Session&,
                             mirelon::localserver::ServerState&) { return params; });
    server.Start();
    HttpClient client;
    const mirelon::platform::HttpHeaders headers{{"Content-Type", "application/json"}};
    // Built once outside the loop, so composing the request is not measured.
    const std::string body = json{
        {"source", "bench"},
        {"method", "echo"},
        {"params", {"park", 42, {{"x", 1}, {"y", 2}}}},
        {"id", 1},
        {"resend", false}}.dump();
    const auto inFlight = static_cast<int>(state.range(0));

    for (auto _ : state) {
        // The reply callbacks count this down by reference, and the iteration is complete when it
        // reaches 0, so all exchanges of one batch overlap.
        int remaining = inFlight;
        bool failed = false;
        for (int i = 0; i < inFlight; ++i) {
            client.Post(server.Url(), body, headers, 10, [&](const HttpResponse& reply) {
                // Once set, the flag stays set, so one bad reply among eight fails the whole
                // batch.
                failed = failed || !reply.Ok();
                benchmark::DoNotOptimize(mirelon::platform::codec::GzipDecompressOrPassThrough(reply.body));
                --remaining;
            });
        }
        if (!client.RunUntil([&] { return remaining == 0; }, std::chrono::seconds(10)) || failed) {
            state.SkipWithError("a round trip failed or took longer than 10 s");
            break;
        }
    }
    // An iteration sends inFlight requests, so 100 iterations with 8 in flight count as 800, which
    // the library divides by the elapsed time.
    state.counters["requests_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * inFlight, benchmark::Counter::kIsRate);
}

// Wall time is used because much of a round trip is spent waiting, which the CPU time of this
// thread would leave out.
BENCHMARK(BM_RpcRoundTrip)->Arg(1)->Arg(8)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
