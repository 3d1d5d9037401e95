// Reading a player-record-sized reply (about 1 MB) through the call object: envelope, JSON
// parsing and conversion into records, as one dispatched reply costs on the main thread.

#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/WebMessage.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using namespace mirelon;

// One entry of the player record. Visit ties each JSON key to a field, so the keys must match
// those written by MakeReply, such as template_id for templateId.
struct VOItem {
    std::string id;
    std::string templateId;
    std::int32_t x = 0;
    std::int32_t y = 0;
    double progress = 0;
    bool active = false;
    std::vector<std::int32_t> cells;
    template <class V> void Visit(V& v) {
        v("_id", id);
        v("template_id", templateId);
        v("x", x);
        v("y", y);
        v("progress", progress);
        v("active", active);
        v("cells", cells);
    }
};

// The converter's target type: its items nest VOItem, so one conversion walks the whole reply.
struct VORecord {
    std::string username;
    std::int64_t xp = 0;
    std::vector<VOItem> items;
    template <class V> void Visit(V& v) {
        v("username", username);
        v("xp", xp);
        v("items", items);
    }
};

// Supplies what BaseService and the call object need without any transport. Every message gets id
// 1, the id both replies carry, and queued messages are dropped because the benchmarks pass the
// reply text in themselves.
class FixedRemote : public server::IRemoteServices {
public:
    std::shared_ptr<server::WebMessage> CreateMessage() override {
        return std::make_shared<server::WebMessage>(1);
    }
    const std::string& Endpoint() const override { return _endpoint; }
    void Endpoint(std::string endpoint) override { _endpoint = std::move(endpoint); }
    void QueueMessage(server::IAsyncCall&, std::shared_ptr<server::WebMessage>) override {}
    const server::IJsonConverter& Converter() const override { return _converter; }
    bool LogsReplyBodies() const override { return false; }

private:
    std::string _endpoint;
    server::StandardJsonConverter _converter;
};

std::string MakeReply() {
    nlohmann::json items = nlohmann::json::array();
    std::size_t size = 0;
    // The loop is bounded by bytes, not by a count, so the reply stays near 1 MB if the fields
    // change. It stops after the first item that brings the sum to 1,000,000 or more.
    for (int i = 0; size < 1'000'000; ++i) {
        // The remainder keeps the suffix between 1000 and 9999, so all ids have equal length. Item
        // 250 gets template building_10, x 50, y 2, progress 62.5, active true and cells 250 to
        // 253.
        items.push_back({{"_id", "5f1a2b3c4d5e6f7a8b9c" + std::to_string(1000 + i % 9000)},
                         {"template_id", "building_" + std::to_string(i % 40)},
                         {"x", i % 100},
                         {"y", i / 100},
                         {"progress", i * 0.25},
                         {"active", i % 2 == 0},
                         {"cells", {i, i + 1, i + 2, i + 3}}});
        // The extra 1 stands for the comma between items; the envelope around them is not counted.
        size += items.back().dump().size() + 1;
    }
    nlohmann::json reply{{"jsonrpc", "2.0"},
                         {"id", "1"},
                         {"result", {{"username", "Ranger"}, {"xp", 123456}, {"items", std::move(items)}}}};
    return reply.dump();
}

void BM_ReadPlayerRecordReply(benchmark::State& state) {
    // Set before the first reply is handled, so writing log lines to the terminal does not weigh
    // on the times.
    platform::EngineLog::SetEchoToStderr(false);
    const std::string reply = MakeReply();
    FixedRemote remote;
    server::BaseService service(remote, "user");
    server::CorvaneJsonCall<VORecord> call(service, "getUser", {.ShowWaitingCursor = true});
    std::size_t items = 0;
    // Only the item count is taken from the record; it proves that conversion reached the handler,
    // as it stays 0 if the handler never runs.
    auto done = call.OnComplete([&](const VORecord& record) { items = record.items.size(); });
    for (auto _ : state) {
        // The same call object takes the same text each time, so an iteration covers reading,
        // conversion and the handler, with no sending.
        call.HandleResult(reply);
        benchmark::DoNotOptimize(items);
    }
    // Uses the real length of the reply, so throughput stays right when MakeReply changes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(reply.size()));
    state.counters["reply_bytes"] = static_cast<double>(reply.size());
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_ReadPlayerRecordReply)->Unit(benchmark::kMillisecond);

// A small reply, where the fixed costs of the reply path (logging, type name, envelope) show.
void BM_ReadSmallReply(benchmark::State& state) {
    platform::EngineLog::SetEchoToStderr(false);
    // The items array is empty, and xp is 1 so that it differs from the initial 0 below.
    const std::string reply =
        R"({"jsonrpc":"2.0","id":"1","result":{"username":"Ranger","xp":1,"items":[]}})";
    FixedRemote remote;
    server::BaseService service(remote, "user");
    server::CorvaneJsonCall<VORecord> call(service, "getUser", {.ShowWaitingCursor = true});
    std::int64_t xp = 0;
    auto done = call.OnComplete([&](const VORecord& record) { xp = record.xp; });
    for (auto _ : state) {
        call.HandleResult(reply);
        benchmark::DoNotOptimize(xp);
    }
}
// Reported in microseconds, as the work is far smaller than for the large reply.
BENCHMARK(BM_ReadSmallReply)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
