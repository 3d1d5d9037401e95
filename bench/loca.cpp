// Text lookups on a loaded table of 20,000 keys: through the static facade (a locator lookup and
// a table read per call) and on the service directly, for keys present and keys missing.
#include "content/localisation/Loca.h"

#include "content/localisation/Localization.h"
#include "kernel/services/MessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/services/ServiceManager.h"
#include "server/transport/IAsyncCall.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/WebMessage.h"
#include "server/util/UtilService.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using namespace mirelon;

// Takes requests and answers none; the table is fed straight into the call objects.
class SilentRemote : public server::IRemoteServices {
public:
    // Numbers messages from 1 upwards, as the counter is raised before use.
    std::shared_ptr<server::WebMessage> CreateMessage() override {
        return std::make_shared<server::WebMessage>(++_id);
    }
    const std::string& Endpoint() const override { return _endpoint; }
    void Endpoint(std::string endpoint) override { _endpoint = std::move(endpoint); }
    // Drops the message without calling back, so the table's loading advances only through the
    // FireResult calls in LoadedTable.
    void QueueMessage(server::IAsyncCall&, std::shared_ptr<server::WebMessage>) override {}
    const server::IJsonConverter& Converter() const override { return _converter; }
    bool LogsReplyBodies() const override { return false; }

private:
    std::int32_t _id = 0;
    std::string _endpoint = "http://127.0.0.1/";
    server::StandardJsonConverter _converter;
};

constexpr int TableSize = 20'000;

std::string Key(int i) {
    return "building_" + std::to_string(i) + "_description";
}

struct LoadedTable {
    // Plays the server's part by hand: after Initialize it fires the language answer first, then
    // the chunks of the table in order of offset.
    LoadedTable() {
        loca.Initialize();
        util.getLanguageSelection.FireResult({"EN"});
        // The bound includes TableSize, so a table that divides evenly ends with an empty chunk:
        // with chunks of 1,000, offset 20,000 sends no entries. Otherwise the last chunk is a
        // partial one.
        for (int offset = 0; offset <= TableSize; offset += content::Localization::LOCA_CHUNK_SIZE) {
            nlohmann::json chunk = nlohmann::json::object();
            for (int i = offset; i < offset + content::Localization::LOCA_CHUNK_SIZE && i < TableSize; ++i) {
                chunk[Key(i)] = "A text of medium length for entry number " + std::to_string(i);
            }
            util.getLocalizationPart.FireResult({{"Checksum", "sum"}, {"Loca", chunk}});
        }
        // Stops the benchmark if the load fell short, since lookups on a partial table would give
        // misleading times.
        if (!loca.IsInitialized() || loca.Entries() != TableSize) {
            throw std::logic_error("the table did not load");
        }
        services.RegisterInstance<content::ILocalization>(std::nullopt, &loca);
        // The static facade finds its service through this locator, so it must be set before
        // Loca::Get is timed.
        kernel::ServiceLocator::SetInstance(&services);
        for (int i = 0; i < 1024; ++i) {
            // A stride of 7,919 spreads the lookups over the table instead of reading neighbours:
            // i = 3 gives key 3,757. It shares no factor with 20,000, so the 1,024 keys are all
            // different.
            keys.push_back(Key((i * 7919) % TableSize));
            missing.push_back("missing_key_" + std::to_string(i));
        }
    }

    // The order of the members matters: util is built on remote, and loca on util and bus, so each
    // must be declared before its user.
    SilentRemote remote;
    kernel::MessageBus bus;
    server::UtilService util{remote};
    content::Localization loca{util, bus, nullptr, nullptr};
    kernel::ServiceManager services;
    std::vector<std::string> keys;
    std::vector<std::string> missing;
};

// Loaded once on first use and shared by the benchmarks. It stays alive until the program exits,
// as the locator keeps pointing into it.
LoadedTable& Table() {
    static LoadedTable table;
    return table;
}

void BM_LocaGet(benchmark::State& state) {
    LoadedTable& table = Table();
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index over the 1,024 prepared keys, which works because that count is
        // a power of two. Preparing them beforehand keeps string building out of the timing.
        benchmark::DoNotOptimize(content::Loca::Get(table.keys[i++ & 1023]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocaGet);

void BM_LocaGetMissingKey(benchmark::State& state) {
    LoadedTable& table = Table();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(content::Loca::Get(table.missing[i++ & 1023]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocaGetMissingKey);

// Uses the same keys as BM_LocaGet but calls the service itself, so the gap between the two is the
// cost of the facade.
void BM_GetStringOnTheService(benchmark::State& state) {
    LoadedTable& table = Table();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.loca.GetString(table.keys[i++ & 1023]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetStringOnTheService);

} // namespace

BENCHMARK_MAIN();
