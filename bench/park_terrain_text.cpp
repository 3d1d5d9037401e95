// A park reply's terrain text, read as the client reads it: the reply into the park record (JSON,
// base64), then the record's terrain onto the map. Terrain text of 8 KB, 80 KB and 800 KB of
// overlapping 255 x 255 rectangles, each six bytes asking for 65 025 cells; the map is painted
// within the cell budget, so the terrain read grows with the text (plus the fixed refill of the
// 512 x 512 map), beside the reply read of the same text. The unbounded read (every cell of every rectangle
// into the set, the former reading) runs beside them at 8 KB only: at 80 KB it takes seconds.

#include "kernel/services/MessageBus.h"
#include "park/land/ExtensionManager.h"
#include "park/land/TerrainBytes.h"
#include "park/land/TerrainManager.h"
#include "park/managers/ParkService.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkTemplate.h"
#include "platform/core/Log.h"
#include "platform/json/Reader.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/WebMessage.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <random>
#include <span>

namespace {

using namespace mirelon;
using json = nlohmann::json;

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

std::string Base64(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t n = (std::uint32_t{std::uint8_t(bytes[i])} << 16) |
                                (std::uint32_t{std::uint8_t(bytes[i + 1])} << 8) | std::uint8_t(bytes[i + 2]);
        out += {digits[n >> 18], digits[(n >> 12) & 63], digits[(n >> 6) & 63], digits[n & 63]};
    }
    const std::size_t left = bytes.size() - i;
    if (left > 0) {
        std::uint32_t n = std::uint32_t{std::uint8_t(bytes[i])} << 16;
        if (left == 2) {
            n |= std::uint32_t{std::uint8_t(bytes[i + 1])} << 8;
        }
        out += {digits[n >> 18], digits[(n >> 12) & 63], left == 2 ? digits[(n >> 6) & 63] : '=', '='};
    }
    return out;
}

// Terrain bytes whose base64 text is about `textBytes` long: 255 x 255 rectangles at random spots
// of the map, overlapping.
std::string PiledRectangles(std::size_t textBytes) {
    const std::size_t count =
        (textBytes * 3 / 4 - park::TerrainBytes::HeaderSize) / park::TerrainBytes::RectangleSize;
    std::string bytes(1, '\0');
    for (int shift = 0; shift < 32; shift += 8) {
        bytes += static_cast<char>((count >> shift) & 0xFF);
    }
    std::mt19937 random(68);
    std::uniform_int_distribution<int> spot(0, park::TerrainBytes::MapSize - 255);
    for (std::size_t i = 0; i < count; ++i) {
        const int x = spot(random);
        const int y = spot(random);
        bytes += {static_cast<char>(x & 0xFF), static_cast<char>(x >> 8), static_cast<char>(y & 0xFF),
                  static_cast<char>(y >> 8),   static_cast<char>(255),    static_cast<char>(255)};
    }
    return bytes;
}

struct TerrainText {
    explicit TerrainText(std::size_t textBytes) {
        platform::EngineLog::SetEchoToStderr(false);
        raw = PiledRectangles(textBytes);
        text = Base64(raw);
        reply = json{{"type", "main"}, {"template_id", "park_main"}, {"terrain", {{"terrain_water", text}}}}
                    .dump();
        platform::json::Read(json{{"_id", "park_main"}}, templ);
        std::vector<park::VOTerrainTemplate> templates;
        for (const char* id : {"terrain_grass", "terrain_water"}) {
            templates.push_back(platform::json::Read<park::VOTerrainTemplate>(
                json{{"_id", id}, {"is_water", std::string(id) == "terrain_water"}}));
        }
        terrain.OnTemplates(templates);
        record = std::make_shared<park::VOPark>(converter.DeserializeObject<park::VOPark>(reply).value());
    }

    std::string raw;
    std::string text;
    std::string reply;
    server::StandardJsonConverter converter;
    kernel::MessageBus bus;
    NoRemote remote;
    park::ParkService service{remote};
    park::ExtensionManager extensions{bus};
    park::TerrainManager terrain{bus, service, kernel::Later<park::IExtensionManager>(extensions)};
    park::VOParkTemplate templ;
    std::shared_ptr<park::VOPark> record;
};

void Label(benchmark::State& state, const TerrainText& land) {
    state.counters["text_kb"] = static_cast<double>(land.text.size()) / 1024.0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * land.text.size()));
}

// The reply that carries the terrain text, into the park record: the peer of the terrain read.
void BM_ParkReplyWithTerrainText(benchmark::State& state) {
    TerrainText land(static_cast<std::size_t>(state.range(0)) * 1024);
    for (auto _ : state) {
        auto park = land.converter.DeserializeObject<park::VOPark>(land.reply);
        benchmark::DoNotOptimize(park);
    }
    Label(state, land);
}
BENCHMARK(BM_ParkReplyWithTerrainText)->Arg(8)->Arg(80)->Arg(800)->Unit(benchmark::kMillisecond);

// The terrain bytes alone: the rectangles taken within the budget, no map.
void BM_TerrainBytesRead(benchmark::State& state) {
    TerrainText land(static_cast<std::size_t>(state.range(0)) * 1024);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(land.raw.data()),
                                              land.raw.size());
    for (auto _ : state) {
        auto read = park::TerrainBytes::Read(bytes, park::TerrainBytes::CellBudget, false);
        benchmark::DoNotOptimize(read);
    }
    Label(state, land);
}
BENCHMARK(BM_TerrainBytesRead)->Arg(8)->Arg(80)->Arg(800)->Unit(benchmark::kMillisecond);

// The record's terrain onto the map (the whole map set to the base terrain first, then painted),
// within the cell budget.
void BM_TerrainTextOntoTheMap(benchmark::State& state) {
    TerrainText land(static_cast<std::size_t>(state.range(0)) * 1024);
    for (auto _ : state) {
        land.terrain.SetPark(land.record, &land.templ);
    }
    Label(state, land);
}
BENCHMARK(BM_TerrainTextOntoTheMap)->Arg(8)->Arg(80)->Arg(800)->Unit(benchmark::kMillisecond);

// The former reading: every cell of every rectangle (clipped to the map) into one set.
void BM_UnboundedTerrainRead(benchmark::State& state) {
    TerrainText land(static_cast<std::size_t>(state.range(0)) * 1024);
    const std::string& bytes = land.raw;
    for (auto _ : state) {
        world::CellSet cells;
        const std::size_t count =
            (bytes.size() - park::TerrainBytes::HeaderSize) / park::TerrainBytes::RectangleSize;
        for (std::size_t i = 0; i < count; ++i) {
            const auto* at = reinterpret_cast<const std::uint8_t*>(bytes.data()) +
                             park::TerrainBytes::HeaderSize + park::TerrainBytes::RectangleSize * i;
            const int x = static_cast<std::int16_t>(at[0] | (at[1] << 8));
            const int y = static_cast<std::int16_t>(at[2] | (at[3] << 8));
            const int x1 = std::min(x + at[4], park::TerrainBytes::MapSize);
            const int y1 = std::min(y + at[5], park::TerrainBytes::MapSize);
            cells.Add(x, y, x1 - x, y1 - y);
        }
        benchmark::DoNotOptimize(cells);
    }
    Label(state, land);
}
BENCHMARK(BM_UnboundedTerrainRead)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
