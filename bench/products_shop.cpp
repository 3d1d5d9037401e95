// Opening a shop category over a 5,000-product catalogue with a 2,000-stack warehouse: the shop
// products taken, the category's filter, the bar's order (its keys read the warehouse) and the
// first page of five cards, beside the 16.7 ms frame it has to fit.

#include "features/products/ProductFilter.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductService.h"
#include "features/products/ShopWindow.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/services/MessageBus.h"
#include "park/records/ParkType.h"
#include "platform/core/Log.h"
#include "platform/json/Reader.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/WebMessage.h"
#include "world/factories/placement/BuyLimit.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;
using namespace mirelon;
// Both catalogue sizes are fixed, and Stacks stays below Products so that many products have no
// warehouse stack and the look-ups meet the missing case too.
constexpr int Products = 5000;
constexpr int Stacks = 2000;
constexpr double FrameSeconds = 1.0 / 60.0;

// Product and Rig both build ids here, so a stack's product_id always names a product of the
// catalogue.
std::string ProductId(int i) {
    return "product_" + std::to_string(i);
}

// The fields cycle with the index, so the same catalogue comes out on every run. Product 4 is
// decoration/flower with min_level 4 and price 104. Product 20 has the same categories but carries
// include_booster_ingame, as every tenth product does. Of the 1,250 decorations, 250 are also
// multiples of ten, which leaves 1,000 with both decoration and include_shop.
json Product(int i) {
    static const char* const mains[] = {"decoration", "animal", "building", "enclosure"};
    static const char* const subs[] = {"flower", "grass", "shop", "sand"};
    return {{"_id", ProductId(i)},
            {"Categories", {"construction"}},
            {"min_level", i % 40},
            {"include_category", i % 10 == 0 ? "include_booster_ingame" : "include_shop"},
            {"construction_info",
             {{"construction_type", "Decoration"}, {"object_id", "object_" + std::to_string(i)}}},
            {"shop_info",
             {{"buy_limit_start", 2},
              {"buy_limit_increase", 5},
              {"buy_limit_increase_amount", 1},
              {"buy_limit_max", 9},
              {"shop_categories", {mains[i % 4], subs[i % 4]}},
              {"price", {{"price", 100 + i}, {"Currency", 0}}},
              {"min_level", i % 40}}}};
}

// Stands in for the transport so that ProductService can be built without a connection:
// QueueMessage drops what it is given, and the replies are handed to the manager directly by Rig.
class SilentRemote : public server::IRemoteServices {
public:
    std::shared_ptr<server::WebMessage> CreateMessage() override {
        // The counter is raised before use, so the first message has id 1 and each later one a new
        // id.
        return std::make_shared<server::WebMessage>(++_id);
    }
    const std::string& Endpoint() const override { return _endpoint; }
    void Endpoint(std::string endpoint) override { _endpoint = std::move(endpoint); }
    void QueueMessage(server::IAsyncCall&, std::shared_ptr<server::WebMessage>) override {}
    const server::IJsonConverter& Converter() const override { return _converter; }
    bool LogsReplyBodies() const override { return false; }

private:
    std::int32_t _id = 0;
    std::string _endpoint = "http://127.0.0.1/";
    server::StandardJsonConverter _converter;
};

// Holds one loaded manager with all it depends on. Members are initialised in the order they are
// declared, so remote and bus must stay above service and manager, which are constructed from
// them. The constructor body runs after that and can already use manager.
struct Rig {
    Rig() {
        json templates = json::array();
        for (int i = 0; i < Products; ++i) {
            templates.push_back(Product(i));
        }
        // The catalogue is dumped to text and read back, so the products come from the JSON reader
        // instead of being assembled by hand. The reply says that the checksum does not match and
        // brings the templates along.
        manager.GetProducts_OnComplete(platform::json::ReadText<features::GetProductsResponse>(
            json{{"checksum_matches", false}, {"Checksum", ""}, {"templates", templates}}.dump()));
        json stacks = json::array();
        for (int i = 0; i < Stacks; ++i) {
            // The suffix runs from 1000 to 2999, so every id has the same length. As 7 and 5,000
            // share no factor, the 2,000 stacks fall on 2,000 different products: stack 1 on
            // product_7, stack 715 on product_5. Every fourth stack has count 0, and buy counts go
            // from 0 to 2.
            stacks.push_back({{"_id", "5f1a2b3c4d5e6f7a8b9c" + std::to_string(1000 + i)},
                              {"product_id", ProductId((i * 7) % Products)},
                              {"count", i % 4},
                              {"buy_count", i % 3},
                              {"last_updated", 1700000000}});
        }
        manager.RefreshWarehouseProducts(stacks);
    }
    SilentRemote remote;
    kernel::MessageBus bus;
    features::ProductService service{remote};
    features::ProductManager manager{service, bus};
};

// What ShopWindow::ShopInCategory and ProductBar::UpdateSwipeList do before the cards are bound.
std::vector<const features::VOProduct*> OpenCategory(const features::ProductManager& manager) {
    // The list holds plain pointers to the manager's products, so the result may be used only
    // while the manager keeps them.
    std::vector<const features::VOProduct*> shop;
    for (const auto& product : manager.Products()) {
        // The flag is tested before the filter runs, so products of the other include category
        // never reach the filter or the sort.
        if (features::HasFlag(product->IncludeFlags(), features::IncludeCategory::include_shop)) {
            shop.push_back(product);
        }
    }
    const features::ProductFilter filter(features::ProductCategory::construction,
                                         features::ShopCategories::decoration, std::nullopt);
    // The key reader is built anew on each call, so whatever it prepares from the warehouse is
    // part of the measured opening.
    return features::OrderForBar(filter.Filter(shop, nullptr), features::BarKeyReader(&manager));
}

void BM_OpenShopCategoryOverFiveThousandProducts(benchmark::State& state) {
    // Building and loading the rig happens before the loop and is not timed.
    Rig rig;
    std::size_t shown = 0;
    for (auto _ : state) {
        const auto ordered = OpenCategory(rig.manager);
        shown = ordered.size();
        // The first page: five cards read their product's price, counts and lock.
        std::int64_t sum = 0;
        // The size check comes first, so a category with fewer than five products ends the page
        // early.
        for (std::size_t i = 0; i < ordered.size() && i < 5; ++i) {
            sum += ordered[i]->ShopPrice().Price() + rig.manager.GetProductCount(ordered[i]->Id().ToString());
        }
        benchmark::DoNotOptimize(sum);
    }
    // An empty result would give a very short and meaningless time, so it is reported as an error
    // instead of a measurement.
    if (shown == 0) {
        state.SkipWithError("the category showed nothing");
    }
    state.counters["shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_OpenShopCategoryOverFiveThousandProducts)->Unit(benchmark::kMillisecond);

// The keys read product by product through the manager's look-ups (one warehouse scan per
// product), as the bar read them before it had an index: the road the index replaced.
void BM_BarKeysByLookUpPerProduct(benchmark::State& state) {
    Rig rig;
    const features::ProductManager& manager = rig.manager;
    for (auto _ : state) {
        std::size_t left = 0;
        for (const auto& product : manager.Products()) {
            const std::string id = product->Id().ToString();
            // A product without a stack gives null here, and the sum below then adds 0 for the
            // extension.
            const features::VOWarehouseProduct* stack = manager.LimitStack(id);
            // Remaining purchases are the limit for the player's level, plus the extension, minus
            // what was bought. With a limit of 2, no extension and 2 bought, 0 remain and the
            // product is not counted. The limit is widened to 64 bits before the arithmetic.
            const std::int64_t remaining =
                static_cast<std::int64_t>(world::BuyLimit(product->ShopBuyLimits(), manager.PlayerLevel())) +
                (stack != nullptr ? stack->StackExtendedBuyCount : 0) -
                manager.GetWarehouseProductBuyCount(id);
            left += remaining >= 1 ? 1 : 0;
        }
        benchmark::DoNotOptimize(left);
    }
}
BENCHMARK(BM_BarKeysByLookUpPerProduct)->Unit(benchmark::kMillisecond);

// The same keys through the bar's index.
void BM_BarKeysThroughTheIndex(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        // Constructed inside the timed loop, so the cost of building the index counts along with
        // the reads; moving it out would time the reads alone.
        const features::BarKeyReader keys(&rig.manager);
        std::size_t left = 0;
        for (const auto& product : rig.manager.Products()) {
            left += keys(*product).PurchasesLeft ? 1 : 0;
        }
        benchmark::DoNotOptimize(left);
    }
}
BENCHMARK(BM_BarKeysThroughTheIndex)->Unit(benchmark::kMillisecond);

// The peer: the 16.7 ms frame the opening has to fit, waited out on the clock.
void BM_FrameOf60Hz(benchmark::State& state) {
    for (auto _ : state) {
        // 16,667 microseconds is one sixtieth of a second, rounded.
        const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(16667);
        // Spins instead of sleeping, so the wait shows in CPU time as well as in wall time and
        // does not depend on how late the scheduler wakes a sleeper.
        while (std::chrono::steady_clock::now() < end) {
        }
    }
}
BENCHMARK(BM_FrameOf60Hz)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Switched off before any benchmark runs, so that log output neither mixes with the results on
    // the terminal nor adds to the times.
    platform::EngineLog::SetEchoToStderr(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
