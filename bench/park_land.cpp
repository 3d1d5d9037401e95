// The terrain map and the unlocked-cell map: building a park's terrain from its record, turning
// the map back into bytes (the edit commit), and the per-cell queries of the placement rules.

#include "kernel/services/MessageBus.h"
#include "park/land/ExtensionManager.h"
#include "park/land/TerrainManager.h"
#include "park/managers/ParkService.h"
#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkTemplate.h"
#include "platform/json/Reader.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/WebMessage.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <random>

namespace {

using namespace mirelon;
using json = nlohmann::json;

// Times three uses of the terrain and unlocked-cell maps: loading a park record, serialising the
// map to bytes, and asking two questions of each cell. Land wires the managers to a remote that
// drops whatever is queued, opens an empty park, paints random strokes, then copies the serialised
// map into a second record. The load benchmark reads that record; the other two work on the
// painted managers directly. Each benchmark builds its Land before the measured loop, so setup
// stays out of the timings.
class NoRemote : public server::IRemoteServices {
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

// A whole park (the full map open) with `edits` random single-cell terrain changes.
struct Land {
    // Each edit is a 3 x 3 stroke, so 500 edits make 4,500 SetTerrainAt calls, and strokes may
    // overlap. With zero edits the record is still filled, from the untouched map.
    explicit Land(int edits) {
        platform::json::Read(json{{"_id", "park_main"},
                                  {"extensions",
                                   {{{"_id", "all"},
                                     {"cell_x", 0},
                                     {"cell_y", 20},
                                     {"width", 492},
                                     {"height", 472},
                                     {"initially_unlocked", true}}}}},
                             templ);
        std::vector<park::VOTerrainTemplate> templates;
        for (const char* id : {"terrain_grass", "terrain_water", "terrain_sand", "terrain_rock"}) {
            // The std::string wrapper makes this compare text; two plain char pointers would
            // compare addresses.
            templates.push_back(platform::json::Read<park::VOTerrainTemplate>(
                json{{"_id", id}, {"is_water", std::string(id) == "terrain_water"}}));
        }
        extensions.SetPark(empty, &templ);
        terrain.OnTemplates(templates);
        terrain.SetPark(empty, &templ);
        // The fixed seed repeats the same strokes on every run, so timings for one edit count stay
        // comparable.
        std::mt19937 random(5);
        std::uniform_int_distribution<int> cell(-20, 491);
        for (int i = 0; i < edits; ++i) {
            // Blobs of 3 x 3, the editor's usual strokes.
            const int x = cell(random);
            const int y = cell(random);
            // The index runs from 1 to 3, so strokes paint water, sand or rock, never the grass at
            // index 0.
            const auto* kind = terrain.GetTemplate(templates[1 + random() % 3].Id().ToString());
            for (int dx = 0; dx < 3; ++dx) {
                for (int dy = 0; dy < 3; ++dy) {
                    terrain.SetTerrainAt(x + dx, y + dy, kind);
                }
            }
        }
        record = std::make_shared<park::VOPark>();
        for (const auto& [id, data] : terrain.GetSerializedTerrainData()) {
            park::Bytes b;
            b.Data.assign(data.begin(), data.end());
            record->_terrain[id] = b;
        }
    }

    // Construction follows this order: service takes remote, and terrain takes bus, service and
    // extensions, so each must stay above its user.
    kernel::MessageBus bus;
    NoRemote remote;
    park::ParkService service{remote};
    park::ExtensionManager extensions{bus};
    park::TerrainManager terrain{bus, service, kernel::Later<park::IExtensionManager>(extensions)};
    park::VOParkTemplate templ;
    std::shared_ptr<park::VOPark> empty = std::make_shared<park::VOPark>();
    std::shared_ptr<park::VOPark> record;
};

void BM_TerrainSetPark(benchmark::State& state) {
    Land land(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        land.terrain.SetPark(land.record, &land.templ);
    }
    state.counters["kinds"] = land.terrain.TerrainCount();
}
BENCHMARK(BM_TerrainSetPark)->Arg(0)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_TerrainSerialise(benchmark::State& state) {
    Land land(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter reports one serialised map and not the sum over all
        // iterations.
        bytes = 0;
        for (const auto& [id, data] : land.terrain.GetSerializedTerrainData()) {
            bytes += data.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TerrainSerialise)->Arg(0)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_CellQueriesOverTheMap(benchmark::State& state) {
    Land land(500);
    for (auto _ : state) {
        int open = 0;
        int water = 0;
        for (int x = -20; x < 492; ++x) {
            for (int y = -20; y < 492; ++y) {
                // The unlocked map is asked with 20 added to both axes, so -20 becomes 0 and 491
                // becomes 511, while the terrain takes the cell unshifted.
                open += land.extensions.IsPositionUnlocked(x + 20, y + 20) ? 1 : 0;
                water += land.terrain.IsCellWater(x, y) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(open);
        benchmark::DoNotOptimize(water);
    }
    // Two queries for each of 512 x 512 cells make 524,288 items per iteration.
    state.SetItemsProcessed(state.iterations() * 512 * 512 * 2);
}
BENCHMARK(BM_CellQueriesOverTheMap)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
