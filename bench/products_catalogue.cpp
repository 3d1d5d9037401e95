// A 5,000-product catalogue reply and a 2,000-stack warehouse: read into the product manager,
// the stacks resolved against the catalogue, and 10,000 products found by id; beside simdjson's
// DOM parse of the same reply bytes. The read alone, from simdjson's document and from the text in
// place, is also timed against that parse, in turns.

#include "features/products/ProductManager.h"
#include "features/products/ProductService.h"
#include "features/products/VOProduct.h"
#include "kernel/services/MessageBus.h"
#include "park/records/ParkType.h"
#include "platform/core/Log.h"
#include "platform/json/Reader.h"
#include "platform/json/TextNode.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/JsonRpcResponse.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/WebMessage.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <simdjson.h>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;
constexpr int Products = 5000;
constexpr int Stacks = 2000;
constexpr int Queries = 10000;

std::string ProductId(int i) {
    return "product_" + std::to_string(i);
}

json Product(int i) {
    static const char* const kinds[] = {"Decoration", "Animal", "Building", "Enclosure", "Ground"};
    static const char* const subs[] = {"flower", "tree", "shop", "grass", "path"};
    return {{"_id", ProductId(i)},
            {"Categories", {"construction"}},
            {"Rarity", "Common"},
            {"Skin", "skin_" + std::to_string(i)},
            {"min_level", i % 40},
            {"include_category", "include_shop, include_booster_ingame"},
            {"construction_info",
             {{"construction_type", kinds[i % 5]},
              {"object_id", "object_" + std::to_string(i)},
              {"placement_xp", 5},
              {"built_limit_max", 0},
              {"ground_placeable", true}}},
            {"shop_info",
             {{"sell_price", 10 + i % 100},
              {"buy_limit_start", 2},
              {"buy_limit_increase", 5},
              {"buy_limit_increase_amount", 1},
              {"buy_limit_max", 9},
              {"shop_categories", {"decoration", subs[i % 5]}},
              {"price", {{"price", 100 + i}, {"Currency", 0}}},
              {"min_level", i % 40}}}};
}

const std::string& Reply() {
    static const std::string text = [] {
        json templates = json::array();
        for (int i = 0; i < Products; ++i) {
            templates.push_back(Product(i));
        }
        return json{{"checksum_matches", false}, {"Checksum", ""}, {"templates", templates}}.dump();
    }();
    return text;
}

// The same catalogue in the JSON-RPC envelope the server sends it in.
const std::string& EnvelopedReply() {
    static const std::string text = R"({"jsonrpc":"2.0","id":"1","result":)" + Reply() + "}";
    return text;
}

const json& Warehouse() {
    static const json stacks = [] {
        json list = json::array();
        for (int i = 0; i < Stacks; ++i) {
            json stack = {{"_id", "5f1a2b3c4d5e6f7a8b9c" + std::to_string(1000 + i)},
                          {"product_id", ProductId((i * 7) % Products)},
                          {"count", i % 4},
                          {"xp_count", i % 2},
                          {"buy_count", i % 3},
                          {"last_updated", 1700000000}};
            if (i % 5 == 0) {
                stack["info"] = {{"type", "AnimalUserProductInfo"}, {"level", 1 + i % 6}};
            }
            list.push_back(stack);
        }
        return list;
    }();
    return stacks;
}

const std::vector<std::string>& QueryIds() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> list;
        for (int i = 0; i < Queries; ++i) {
            list.push_back(ProductId((i * 7919) % Products));
        }
        return list;
    }();
    return ids;
}

// Nothing goes out: the benchmark hands the reply over itself.
class SilentRemote : public mirelon::server::IRemoteServices {
public:
    std::shared_ptr<mirelon::server::WebMessage> CreateMessage() override {
        return std::make_shared<mirelon::server::WebMessage>(++_id);
    }
    const std::string& Endpoint() const override { return _endpoint; }
    void Endpoint(std::string endpoint) override { _endpoint = std::move(endpoint); }
    void QueueMessage(mirelon::server::IAsyncCall&, std::shared_ptr<mirelon::server::WebMessage>) override {}
    const mirelon::server::IJsonConverter& Converter() const override { return _converter; }
    bool LogsReplyBodies() const override { return false; }

private:
    std::int32_t _id = 0;
    std::string _endpoint = "http://127.0.0.1/";
    mirelon::server::StandardJsonConverter _converter;
};

struct Rig {
    SilentRemote remote;
    mirelon::kernel::MessageBus bus;
    mirelon::features::ProductService service{remote};
    mirelon::features::ProductManager manager{service, bus};
};

void Check(benchmark::State& state, const mirelon::features::ProductManager& manager) {
    if (manager.Products().size() != static_cast<std::size_t>(Products) ||
        manager.Stacks().size() != static_cast<std::size_t>(Stacks)) {
        state.SkipWithError("the catalogue or the warehouse did not load whole");
    }
}

// The whole road of a start: the reply read into records, the catalogue taken, the record's
// stacks resolved, then 10,000 look-ups by id.
void BM_CatalogueReadResolvedAndQueried(benchmark::State& state) {
    const std::string& text = Reply();
    const std::vector<std::string>& ids = QueryIds();
    for (auto _ : state) {
        Rig rig;
        rig.manager.GetProducts_OnComplete(
            mirelon::platform::json::ReadText<mirelon::features::GetProductsResponse>(text));
        rig.manager.RefreshWarehouseProducts(Warehouse());
        std::size_t found = 0;
        for (const std::string& id : ids) {
            found += rig.manager.FindProduct(id) != nullptr ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
        Check(state, rig.manager);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CatalogueReadResolvedAndQueried)->Unit(benchmark::kMillisecond);

// The same road as the call takes it: the enveloped reply read by the service's converter (a
// reply this long is read from its text in place), the result's list handed to the manager.
void BM_CatalogueThroughConverterResolvedAndQueried(benchmark::State& state) {
    const std::string& text = EnvelopedReply();
    const std::vector<std::string>& ids = QueryIds();
    for (auto _ : state) {
        Rig rig;
        auto response =
            rig.remote.Converter()
                .DeserializeObject<mirelon::server::JsonRpcResponse<mirelon::features::GetProductsResponse>>(
                    text);
        if (!response || !response->result.value) {
            state.SkipWithError("the reply was not read");
            break;
        }
        rig.manager.GetProducts_OnComplete(std::move(*response->result.value));
        rig.manager.RefreshWarehouseProducts(Warehouse());
        std::size_t found = 0;
        for (const std::string& id : ids) {
            found += rig.manager.FindProduct(id) != nullptr ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
        Check(state, rig.manager);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CatalogueThroughConverterResolvedAndQueried)->Unit(benchmark::kMillisecond);

// The look-ups alone, on a loaded catalogue.
void BM_TenThousandLookUpsById(benchmark::State& state) {
    Rig rig;
    rig.manager.GetProducts_OnComplete(
        mirelon::platform::json::ReadText<mirelon::features::GetProductsResponse>(Reply()));
    rig.manager.RefreshWarehouseProducts(Warehouse());
    Check(state, rig.manager);
    const std::vector<std::string>& ids = QueryIds();
    for (auto _ : state) {
        std::size_t found = 0;
        for (const std::string& id : ids) {
            found += rig.manager.FindProduct(id) != nullptr ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_TenThousandLookUpsById)->Unit(benchmark::kMillisecond);

// The reply read into the records the manager takes, and nothing else: no manager, no stacks, no
// look-ups. The records are torn down outside the timing, as simdjson's parse keeps its document.
void BM_CatalogueReadOnly(benchmark::State& state) {
    const std::string& text = Reply();
    for (auto _ : state) {
        auto response = mirelon::platform::json::ReadText<mirelon::features::GetProductsResponse>(text);
        benchmark::DoNotOptimize(response);
        if (response.Products.size() != static_cast<std::size_t>(Products)) {
            state.SkipWithError("the catalogue did not load whole");
        }
        state.PauseTiming();
        response = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CatalogueReadOnly)->Unit(benchmark::kMillisecond);

// `read` and simdjson's DOM parse of the same bytes in turns, each pair timed apart: the median of
// the read's time over the parse's holds on a loaded machine where separate runs swing.
// `clear` drops the last read's records before the pair, outside both times.
template <class Read, class Clear> void InTurnsWithSimdjson(benchmark::State& state, Read read, Clear clear) {
    using Clock = std::chrono::steady_clock;
    const std::string& text = Reply();
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(text);
    std::vector<double> ratios;
    std::vector<double> reads;
    std::vector<double> parses;
    for (auto _ : state) {
        clear();
        const Clock::time_point start = Clock::now();
        simdjson::dom::element doc;
        if (parser.parse(padded).get(doc) != simdjson::SUCCESS) {
            state.SkipWithError("simdjson refused the reply");
            break;
        }
        benchmark::DoNotOptimize(doc);
        const Clock::time_point parsed = Clock::now();
        const std::size_t products = read(text);
        const Clock::time_point done = Clock::now();
        if (products != static_cast<std::size_t>(Products)) {
            state.SkipWithError("the catalogue did not load whole");
            break;
        }
        const double parseTime = std::chrono::duration<double, std::milli>(parsed - start).count();
        const double readTime = std::chrono::duration<double, std::milli>(done - parsed).count();
        parses.push_back(parseTime);
        reads.push_back(readTime);
        ratios.push_back(readTime / parseTime);
    }
    const auto median = [](std::vector<double>& v) {
        if (v.empty()) {
            return 0.0;
        }
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.counters["read_over_simdjson"] = median(ratios);
    state.counters["read_ms"] = median(reads);
    state.counters["simdjson_ms"] = median(parses);
}

// The read; its records are torn down outside its time, as simdjson's parse keeps its document.
void BM_CatalogueReadAlternatedWithSimdjson(benchmark::State& state) {
    mirelon::features::GetProductsResponse response;
    InTurnsWithSimdjson(
        state,
        [&](const std::string& text) {
            response = mirelon::platform::json::ReadText<mirelon::features::GetProductsResponse>(text);
            benchmark::DoNotOptimize(response);
            return response.Products.size();
        },
        [&] { response = {}; });
}
BENCHMARK(BM_CatalogueReadAlternatedWithSimdjson)->Unit(benchmark::kMillisecond);

// The same read from the text in place, as the game's converter reads a reply above 1 MiB.
void BM_CatalogueReadInPlaceAlternatedWithSimdjson(benchmark::State& state) {
    mirelon::features::GetProductsResponse response;
    InTurnsWithSimdjson(
        state,
        [&](const std::string& text) {
            const mirelon::platform::json::TextDocument document(text);
            mirelon::platform::json::ReadFrom(document.Root(), response);
            benchmark::DoNotOptimize(response);
            return response.Products.size();
        },
        [&] { response = {}; });
}
BENCHMARK(BM_CatalogueReadInPlaceAlternatedWithSimdjson)->Unit(benchmark::kMillisecond);

void BM_SimdjsonDomOfTheSameBytes(benchmark::State& state) {
    const std::string& text = Reply();
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(text);
    for (auto _ : state) {
        simdjson::dom::element doc;
        if (parser.parse(padded).get(doc) != simdjson::SUCCESS) {
            state.SkipWithError("simdjson refused the reply");
            break;
        }
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SimdjsonDomOfTheSameBytes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The manager's size lines would flood the output.
    mirelon::platform::EngineLog::SetEchoToStderr(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
