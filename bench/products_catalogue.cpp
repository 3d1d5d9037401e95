// A 5,000-product catalogue reply and a 2,000-stack warehouse: read into the product manager,
// the stacks resolved against the catalogue, and 10,000 products found by id; beside simdjson's
// DOM parse of the same reply bytes. The read alone is also timed against that parse, in turns.

#include "features/products/ProductManager.h"
#include "features/products/ProductRecords.h"
#include "features/products/ProductService.h"
#include "features/products/VOProduct.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/MongoId.h"
#include "park/records/ConstructionInfo.h"
#include "park/records/ParkType.h"
#include "platform/core/Log.h"
#include "platform/json/Node.h"
#include "platform/json/Reader.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/JsonRpcResponse.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/WebMessage.h"
#include "server/wallet/VOPrice.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <simdjson.h>
#include <string>
#include <string_view>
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

// A floor, not a reader: the least walk of this catalogue's tape after the same parse, written for
// these bytes alone, into the records the read makes. Members in document order with keys compared
// exactly; each value checked as the reading rules check it (its kind, a number's 32-bit range,
// names in any letter case by the reader's own match, a flag list split at its commas), a bad value
// only counted; no path, no error text, no look at keys the catalogue does not send. What the read
// spends above it is the cost of reading through the records' field lists with every rule.
namespace least {

// The reader's own tape view (its key texts and its step over a value), with the floor's checks.
struct Tape : mirelon::platform::json::FastTape {
    std::string_view Text(std::size_t i) const { return TextAt(i); }
    std::size_t End(std::size_t i) const { return static_cast<std::uint32_t>(words[i]) - 1; }
    char Letter(std::size_t i) const { return static_cast<char>(words[i] >> 56); }
    // A string value, or an empty one counted as bad.
    std::string_view Value(std::size_t i) const {
        if (Letter(i) != '"') {
            ++bad;
            return {};
        }
        return Text(i);
    }
    std::int64_t Number(std::size_t i) const {
        const auto value = static_cast<std::int64_t>(words[i + 1]);
        if ((Letter(i) != 'l' && Letter(i) != 'u') || value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            ++bad;
            return 0;
        }
        return value;
    }
    mutable std::size_t bad = 0;
};

// A name of E in any letter case, by the reader's own match of a name; other texts are 0, and
// counted as bad where `required`.
template <class E> E Named(const Tape& t, std::string_view text, bool required = true) {
    if (const std::int64_t* value = mirelon::platform::json::detail::MatchPlainEnumName<E>(text)) {
        return static_cast<E>(*value);
    }
    t.bad += required ? 1 : 0;
    return E{};
}

void ReadShop(const Tape& t, std::size_t object, mirelon::features::ShopInfo& s) {
    for (std::size_t i = object + 1; i < t.End(object); i = t.After(i + 1)) {
        const std::string_view key = t.Text(i);
        const std::size_t v = i + 1;
        if (key == "sell_price") {
            s.SellPrice = static_cast<std::int32_t>(t.Number(v));
        } else if (key == "buy_limit_start") {
            s.buy_limit_start = static_cast<std::int32_t>(t.Number(v));
        } else if (key == "buy_limit_increase") {
            s.buy_limit_increase = static_cast<std::int32_t>(t.Number(v));
        } else if (key == "buy_limit_increase_amount") {
            s.buy_limit_increase_amount = static_cast<std::int32_t>(t.Number(v));
        } else if (key == "buy_limit_max") {
            s.buy_limit_max = static_cast<std::int32_t>(t.Number(v));
        } else if (key == "min_level") {
            s.MinLevel = static_cast<std::int32_t>(t.Number(v));
        } else if (key == "shop_categories") {
            mirelon::features::ProductShopCategories& c = s.ProductShopCategories.emplace();
            for (std::size_t e = v + 1; e < t.End(v); e = t.After(e)) {
                // Each name into either set, names of neither skipped.
                const std::string_view name = t.Value(e);
                const auto main = Named<mirelon::features::ShopCategories>(t, name, false);
                const auto sub = Named<mirelon::features::ShopSubCategories>(t, name, false);
                c.ShopCategory = static_cast<mirelon::features::ShopCategories>(
                    static_cast<int>(c.ShopCategory) | static_cast<int>(main));
                c.ShopSubCategory = static_cast<mirelon::features::ShopSubCategories>(
                    static_cast<int>(c.ShopSubCategory) | static_cast<int>(sub));
            }
        } else if (key == "price") {
            std::int64_t price = 0;
            std::int64_t currency = 0;
            for (std::size_t p = v + 1; p < t.End(v); p = t.After(p + 1)) {
                const std::string_view priceKey = t.Text(p);
                if (priceKey == "price") {
                    price = t.Number(p + 1);
                } else if (priceKey == "Currency") {
                    currency = t.Number(p + 1);
                }
            }
            s.Price(mirelon::server::VOPrice(static_cast<std::uint32_t>(price),
                                             static_cast<mirelon::server::Currency>(currency)));
        }
    }
}

void ReadConstruction(const Tape& t, std::size_t object, mirelon::park::ConstructionInfo& c) {
    for (std::size_t i = object + 1; i < t.End(object); i = t.After(i + 1)) {
        const std::string_view key = t.Text(i);
        const std::size_t v = i + 1;
        if (key == "construction_type") {
            c.ConstructionType = Named<mirelon::park::ConstructionType>(t, t.Value(v));
        } else if (key == "object_id") {
            c.ObjectId.assign(t.Value(v));
        } else if (key == "placement_xp") {
            c.PlacementXp = static_cast<std::int32_t>(t.Number(v));
        } else if (key == "built_limit_max") {
            c.BuiltLimitMax = static_cast<std::int32_t>(t.Number(v));
        } else if (key == "ground_placeable") {
            c.GroundPlaceable = t.Letter(v) == 't';
        }
    }
}

void ReadProduct(const Tape& t, std::size_t object, mirelon::features::VOProduct& p) {
    for (std::size_t i = object + 1; i < t.End(object); i = t.After(i + 1)) {
        const std::string_view key = t.Text(i);
        const std::size_t v = i + 1;
        if (key == "_id") {
            p.Id(mirelon::kernel::MongoId(t.Value(v)));
        } else if (key == "Categories") {
            std::vector<mirelon::features::ProductCategory> list;
            list.reserve((t.words[v] >> 32) & 0xffffff);
            for (std::size_t e = v + 1; e < t.End(v); e = t.After(e)) {
                list.push_back(Named<mirelon::features::ProductCategory>(t, t.Value(e)));
            }
            p.Categories(std::move(list));
        } else if (key == "Rarity") {
            p.Rarity(Named<mirelon::features::ProductRarity>(t, t.Value(v)));
        } else if (key == "Skin") {
            p.Skin(std::string(t.Value(v)));
        } else if (key == "min_level") {
            p.MinLevel(static_cast<std::int32_t>(t.Number(v)));
        } else if (key == "include_category") {
            std::string_view list = t.Value(v);
            unsigned flags = 0;
            while (!list.empty()) {
                const std::size_t comma = std::min(list.find(','), list.size());
                std::string_view name = list.substr(0, comma);
                list.remove_prefix(std::min(comma + 1, list.size()));
                while (!name.empty() && name.front() == ' ') {
                    name.remove_prefix(1);
                }
                flags |= static_cast<unsigned>(Named<mirelon::features::IncludeCategory>(t, name));
            }
            p.IncludeFlags(static_cast<mirelon::features::IncludeCategory>(flags));
        } else if (key == "construction_info") {
            std::optional<mirelon::park::ConstructionInfo> c;
            ReadConstruction(t, v, c.emplace());
            p.ConstructionData(std::move(c));
        } else if (key == "shop_info") {
            ReadShop(t, v, p.Shop().emplace());
        }
    }
}

} // namespace least

// The floor above, after simdjson's parse of the text into a parser of its own, in turns with the
// same parse as the read.
void BM_CatalogueFloorWalkAlternatedWithSimdjson(benchmark::State& state) {
    simdjson::dom::parser own;
    std::vector<mirelon::features::VOProduct> products;
    InTurnsWithSimdjson(
        state,
        [&](const std::string& text) -> std::size_t {
            simdjson::dom::element root;
            // Where it is when the string's spare room holds simdjson's padding, as the read does.
            const bool copy = text.capacity() - text.size() < simdjson::SIMDJSON_PADDING;
            if (own.parse(text.data(), text.size(), copy).get(root) != simdjson::SUCCESS) {
                return 0;
            }
            const least::Tape t{
                {own.doc.tape.get(), reinterpret_cast<const char*>(own.doc.string_buf.get())}};
            for (std::size_t i = 2; i < t.End(1); i = t.After(i + 1)) {
                if (t.Text(i) == "templates") {
                    const std::size_t list = i + 1;
                    products.reserve((t.words[list] >> 32) & 0xffffff);
                    for (std::size_t e = list + 1; e < t.End(list); e = t.After(e)) {
                        least::ReadProduct(t, e, products.emplace_back());
                    }
                }
            }
            benchmark::DoNotOptimize(products);
            return t.bad == 0 ? products.size() : 0;
        },
        [&] { products = {}; });
    // The floor must read what the read reads, or its figure says nothing.
    const auto read = mirelon::platform::json::ReadText<mirelon::features::GetProductsResponse>(Reply());
    const auto same = [](const mirelon::features::VOProduct& a, const mirelon::features::VOProduct& b) {
        const auto& ca = a.ConstructionData();
        const auto& cb = b.ConstructionData();
        const auto& sa = a.Shop();
        const auto& sb = b.Shop();
        return a.Id() == b.Id() && a.Skin() == b.Skin() && a.MinLevel() == b.MinLevel() &&
               a.Rarity() == b.Rarity() && a.Categories() == b.Categories() &&
               a.IncludeFlags() == b.IncludeFlags() && ca && cb &&
               ca->ConstructionType == cb->ConstructionType && ca->ObjectId == cb->ObjectId &&
               ca->PlacementXp == cb->PlacementXp && ca->GroundPlaceable == cb->GroundPlaceable && sa && sb &&
               sa->SellPrice == sb->SellPrice &&
               sa->buy_limit_increase_amount == sb->buy_limit_increase_amount &&
               sa->MinLevel == sb->MinLevel && sa->Price().Price() == sb->Price().Price() &&
               sa->ProductShopCategories && sb->ProductShopCategories &&
               sa->ProductShopCategories->ShopCategory == sb->ProductShopCategories->ShopCategory &&
               sa->ProductShopCategories->ShopSubCategory == sb->ProductShopCategories->ShopSubCategory;
    };
    if (!products.empty() &&
        !std::equal(products.begin(), products.end(), read.Products.begin(), read.Products.end(), same)) {
        state.SkipWithError("the floor read other records than the read");
    }
}
BENCHMARK(BM_CatalogueFloorWalkAlternatedWithSimdjson)->Unit(benchmark::kMillisecond);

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
