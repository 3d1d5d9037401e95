// Opening the collections window over 200 collections of five products and three parks of 5,000
// objects each: the overview's list (the difficulty and hide filters) and the progress bar of
// every listed collection, beside the 16.7 ms frame it has to fit.

#include "features/products/ProductManager.h"
#include "features/products/ProductService.h"
#include "features/products/VOProduct.h"
#include "features/products/collections/ProductCollectionManager.h"
#include "features/products/collections/ProductCollectionWindow.h"
#include "kernel/services/MessageBus.h"
#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkHolder.h"
#include "platform/core/Log.h"
#include "platform/json/Reader.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/WebMessage.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;
using namespace mirelon;
constexpr int Collections = 200;
constexpr int ProductsPerCollection = 5;
constexpr int ParkCount = 3;
constexpr int ObjectsPerPark = 5000;
constexpr int Species = 400; // animal object templates; as many decoration templates
constexpr double FrameSeconds = 1.0 / 60.0;

class SilentRemote : public server::IRemoteServices {
public:
    std::shared_ptr<server::WebMessage> CreateMessage() override {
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

// Product i of the catalogue: even ones animals (every fourth a variant), odd ones decorations;
// the templates repeat, so products share object templates as variants and editions do.
json Product(int i) {
    json info = {{"construction_type", i % 2 == 0 ? "Animal" : "Decoration"},
                 {"object_id", (i % 2 == 0 ? "animal_" : "deco_") + std::to_string((i / 2) % Species)}};
    if (i % 8 == 0) {
        info["variant_id"] = "blue";
    }
    return {{"_id", "product_" + std::to_string(i)},
            {"Categories", {"construction"}},
            {"construction_info", info}};
}

std::shared_ptr<park::VOPark> Park(int seed) {
    auto park = std::make_shared<park::VOPark>();
    for (int i = 0; i < ObjectsPerPark; ++i) {
        // Half the park's animals and decorations come from the first 300 templates of each kind,
        // so some collection products are found and the rest are searched for in vain.
        const int kind = (i * 7 + seed * 13) % 300;
        if (i % 2 == 0) {
            park::VOAnimal animal;
            animal.animal_id = "animal_" + std::to_string(kind);
            animal.Level = i % 12;
            if (i % 16 == 0) {
                animal.VariantId = std::string("blue");
            }
            park->Animals.push_back(animal);
        } else {
            park::VODecoration decoration;
            decoration.decoration_id = "deco_" + std::to_string(kind);
            park->Decorations.push_back(decoration);
        }
    }
    return park;
}

struct Rig {
    Rig() {
        json templates = json::array();
        const int products = Collections * ProductsPerCollection;
        for (int i = 0; i < products; ++i) {
            templates.push_back(Product(i));
        }
        manager.GetProducts_OnComplete(platform::json::ReadText<features::GetProductsResponse>(
            json{{"checksum_matches", false}, {"Checksum", ""}, {"templates", templates}}.dump()));
        for (int p = 0; p < ParkCount; ++p) {
            parks.AddVOPark(Park(p));
        }
        collections.ParkRecords = [this] { return &parks; };
        features::ProductCollectionResponse response;
        std::vector<std::string> available;
        for (int c = 0; c < Collections; ++c) {
            features::ProductCollectionTemplate collection;
            collection.Identifier = "collection_" + std::to_string(c);
            for (int k = 0; k < ProductsPerCollection; ++k) {
                collection.ProductIds.push_back("product_" + std::to_string(c * ProductsPerCollection + k));
            }
            collection.AnimalLevel = c % 6;
            collection.Category = static_cast<features::ProductCollectionCategory>(1 + c % 3);
            collection.Reward = {{"type", "AddProductAction"}, {"product_id", "product_0"}, {"amount", 1}};
            response.Templates.push_back(std::move(collection));
            available.push_back("collection_" + std::to_string(c));
        }
        collections.ReadLists(available, {});
        collections.OnGetProductCollections(response);
    }
    SilentRemote remote;
    kernel::MessageBus bus;
    features::ProductService service{remote};
    features::ProductManager manager{service, bus};
    park::VOParkHolder parks;
    features::ProductCollectionManager collections{service, bus,
                                                   kernel::Later<features::ProductManager>(manager)};
};

// The overview's list and each listed card's progress, as the window and its cards compute them.
std::int32_t OpenOverview(const features::ProductCollectionManager& collections,
                          features::ProductCollectionCategory difficulty) {
    const auto listed = features::FilterCollections(collections.GetCurrentlyCollections(true),
                                                    collections.RedeemedCollections(), false, difficulty);
    // The window reads the parks once for all its cards.
    const features::CollectionParkIndex parks = collections.ParkIndex();
    std::int32_t found = 0;
    for (const features::ProductCollectionTemplate* collection : listed) {
        found += collections.Progress(*collection, parks).Found;
    }
    return found;
}

void BM_OpenCollectionsWindow(benchmark::State& state) {
    Rig rig;
    std::int32_t found = 0;
    for (auto _ : state) {
        found = OpenOverview(rig.collections, features::ProductCollectionCategory::none);
        benchmark::DoNotOptimize(found);
    }
    if (found == 0) {
        state.SkipWithError("no collection product was found: the rig matches nothing");
    }
    state.counters["found"] = static_cast<double>(found);
    state.counters["frame_ms"] = FrameSeconds * 1000.0;
}
BENCHMARK(BM_OpenCollectionsWindow)->Unit(benchmark::kMillisecond);

// The same progress read product by product with a scan of every park object for each, as the
// counts were made before the parks' index: the road the index replaced.
void BM_CollectionProgressByScanPerProduct(benchmark::State& state) {
    Rig rig;
    const park::VOParkHolder* parks = &rig.parks;
    std::int32_t scanned = 0;
    for (auto _ : state) {
        std::int32_t found = 0;
        for (const features::ProductCollectionTemplate* collection :
             rig.collections.GetCurrentlyCollections(true)) {
            for (const std::string& id : collection->ProductIds) {
                const features::VOProduct* product = rig.manager.FindProduct(id);
                found +=
                    product != nullptr && features::CheckCollectionProduct(*collection, *product, parks) > 0;
            }
        }
        benchmark::DoNotOptimize(found);
        scanned = found;
    }
    // Both roads must agree on what the parks hold.
    if (scanned != OpenOverview(rig.collections, features::ProductCollectionCategory::none)) {
        state.SkipWithError("the index and the scan disagree");
    }
    state.counters["found"] = static_cast<double>(scanned);
}
BENCHMARK(BM_CollectionProgressByScanPerProduct)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    platform::EngineLog::SetEchoToStderr(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
