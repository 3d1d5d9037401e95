/*
 * Checks how product collections are counted over the parks, unlocked, redeemed and announced.
 * Real product, batch and collection managers run on one message bus, while the remote and the
 * batch service are fakes that supply replies and record what is sent. Tests hand a template
 * response straight to the manager, change parks or unlock lists, and then read the outcome from
 * the lists, the sent commands or the published texts. The order matters: the park callback is set
 * before Initialize, and unlocks take effect once templates have arrived.
 */
#include "features/buildings/WindowBuildingModules.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductService.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/products/collections/ProductCollectionManager.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkHolder.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/json/Reader.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordingRemote.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SilentEntityManager.h"
#include "world/entities/SpatialModule.h"
#include "world/seams/IParkInstanceView.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using json = nlohmann::json;

// The products the tests look up by id. rex and rex_blue share the object animal_rex and differ in
// the variant alone, which is what the variant rows rely on.
json Catalogue() {
    const auto animal = [](const char* id, const char* object, json variant) {
        json info = {{"construction_type", "Animal"}, {"object_id", object}};
        // A null variant leaves the key out altogether, so the plain rex is read as a product
        // without a variant_id instead of one holding a null.
        if (!variant.is_null()) {
            info["variant_id"] = variant;
        }
        return json{{"_id", id}, {"Categories", {"construction"}}, {"construction_info", info}};
    };
    const auto deco = [](const char* id, const char* object) {
        return json{{"_id", id},
                    {"Categories", {"construction"}},
                    {"construction_info", {{"construction_type", "Decoration"}, {"object_id", object}}}};
    };
    return json::array({animal("rex", "animal_rex", nullptr), animal("rex_blue", "animal_rex", "blue"),
                        deco("flower", "deco_flower"), deco("any_deco", ""), deco("bench", "deco_bench")});
}

ProductCollectionTemplate Collection(const char* id, std::vector<std::string> products, int level) {
    ProductCollectionTemplate collection;
    collection.Identifier = id;
    collection.ProductIds = std::move(products);
    collection.AnimalLevel = level;
    // Each collection pays one bench. No collection asks for a bench, so a bench stack found after
    // redeeming can only be the reward.
    collection.Reward = {{"type", "AddProductAction"}, {"product_id", "bench"}, {"amount", 1}};
    return collection;
}

// The variant applies to all animals of the park; with the default nullptr VariantId stays unset.
// Levels are given per animal.
std::shared_ptr<park::VOPark> Park(std::vector<std::pair<std::string, int>> animals,
                                   std::vector<std::string> decos, const char* variant = nullptr) {
    auto park = std::make_shared<park::VOPark>();
    for (const auto& [id, level] : animals) {
        park::VOAnimal animal;
        animal.animal_id = id;
        animal.Level = level;
        if (variant != nullptr) {
            animal.VariantId = std::string(variant);
        }
        park->Animals.push_back(animal);
    }
    for (const std::string& id : decos) {
        park::VODecoration decoration;
        decoration.decoration_id = id;
        park->Decorations.push_back(decoration);
    }
    return park;
}

class ProductCollectionsTest : public ::testing::Test {
protected:
    // The managers are initialised before a test body runs, and the catalogue reply is supplied
    // here as well. The tests dereference the result of FindProduct without a check, so they
    // depend on this catalogue.
    ProductCollectionsTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
        products.Initialize();
        remote.Reply("getProducts", {{"templates", Catalogue()}});
    }
    json Sent() {
        // Commands wait in the lazy batch, so it has to be executed before anything shows up in
        // service.sent.
        batches.LazyBatch().Execute();
        json all = json::array();
        for (const auto& batch : service.sent) {
            for (const json& payload : batch.payloads) {
                all.push_back(payload);
            }
        }
        // Forgetting what was read makes each call return just the commands since the previous
        // one. A check that nothing was sent therefore also gives the next check a clean start.
        service.sent.clear();
        return all;
    }

    // Members are constructed in the order written and destroyed in reverse. The managers keep
    // using the bus, the services, the clock and the id generator passed to them, so those must
    // stay declared first.
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    testing::RecordingRemote remote;
    ProductService productService{remote};
    // Time stands still at a fixed second with no offset, so results cannot vary with the moment
    // the test runs.
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(1'700'000'000)); },
                            [] { return kernel::TimeSpan{}; }};
    kernel::MongoIdGenerator ids{[] { return std::int64_t{1'700'000'000'000}; }, "device"};
    ProductManager products{productService, bus, &clock, &ids};
    park::VOParkHolder parks;
};

TEST_F(ProductCollectionsTest, ProductsCountOverEveryParkByLevelVariantAndTemplate) {
    // The required animal level is 3. In the rows a level 2 rex counts 0 and a level 3 rex counts
    // 1. A blue rex counts for rex_blue but not for rex, in spite of the shared object id. For the
    // flower, two parks with one each give 2, and the deco_tree beside it is ignored.
    const ProductCollectionTemplate rexes = Collection("c", {"rex", "rex_blue", "flower", "any_deco"}, 3);
    struct Case {
        const char* what;
        const char* product;
        std::vector<std::shared_ptr<park::VOPark>> parks;
        int count;
    };
    const Case cases[] = {
        {"below the level", "rex", {Park({{"animal_rex", 2}}, {})}, 0},
        {"at the level", "rex", {Park({{"animal_rex", 3}}, {})}, 1},
        {"a blue rex is no plain rex", "rex", {Park({{"animal_rex", 5}}, {}, "blue")}, 0},
        {"the variant must be equal", "rex_blue", {Park({{"animal_rex", 5}}, {}, "blue")}, 1},
        {"two parks add up",
         "flower",
         {Park({}, {"deco_flower"}), Park({}, {"deco_flower", "deco_tree"})},
         2},
        {"an empty object id counts every decoration",
         "any_deco",
         {Park({}, {"deco_flower", "deco_tree"})},
         2},
        {"not in the collection", "bench", {Park({}, {"deco_bench"})}, 0},
    };
    for (const Case& c : cases) {
        // parks belongs to the fixture and is shared by all rows, so it is emptied first;
        // otherwise the flowers of one row would add to the next.
        parks.ClearAllParks();
        for (const auto& park : c.parks) {
            parks.AddVOPark(park);
        }
        EXPECT_EQ(CheckCollectionProduct(rexes, *products.FindProduct(c.product), &parks), c.count) << c.what;
        // The parks' index answers the same, whether or not anything counts.
        const bool inCollection = std::string(c.product) != "bench";
        // The index is asked about a product and a level and knows nothing of the collection. The
        // park in the last row does hold a bench, so membership has to be added here to match the
        // count of 0.
        EXPECT_EQ(inCollection && CollectionParkIndex(&parks).Holds(*products.FindProduct(c.product), 3),
                  c.count > 0)
            << c.what << " (index)";
    }
    // Two identical decorations count once toward progress.
    parks.ClearAllParks();
    // Progress counts products and not copies: two flowers fill the flower entry once and nothing
    // fills rex, which gives 1 of 2. CheckCollectionProduct by contrast adds up copies, as the row
    // with two parks shows.
    parks.AddVOPark(Park({}, {"deco_flower", "deco_flower"}));
    const CollectionProgress progress =
        GetCollectionProgress(Collection("f", {"flower", "rex"}, 0), &products, &parks);
    EXPECT_EQ(progress.Found, 1);
    EXPECT_EQ(progress.Total, 2);
    EXPECT_FALSE(progress.IsDone());
    const CollectionProgress indexed =
        GetCollectionProgress(Collection("f", {"flower", "rex"}, 0), &products, CollectionParkIndex(&parks));
    EXPECT_EQ(indexed.Found, 1);
    EXPECT_EQ(indexed.Total, 2);
}

// Adds an initialised manager and a park with one flower, but no templates. Each test delivers
// those itself, so it can also act before they arrive.
class CollectionManagerTest : public ProductCollectionsTest {
protected:
    CollectionManagerTest() {
        parks.AddVOPark(Park({}, {"deco_flower"}));
        // A callback instead of a pointer taken once: the manager asks for the park records when
        // it needs them. It must be set before Initialize.
        manager.ParkRecords = [this] { return &parks; };
        manager.Initialize();
    }
    ProductCollectionResponse Templates() {
        ProductCollectionResponse response;
        // With the single flower of the fixture, done is complete, open stands at 1 of 2, and
        // locked_done is complete because any_deco accepts the flower. None of them is unlocked
        // yet.
        response.Templates = {Collection("done", {"flower"}, 0), Collection("open", {"flower", "rex"}, 0),
                              Collection("locked_done", {"any_deco"}, 0)};
        return response;
    }
    // Declared in the derived fixture, so it is built after the bus and the product manager it
    // refers to and destroyed before them.
    ProductCollectionManager manager{productService, bus, kernel::Later<ProductManager>(products)};
};

TEST_F(CollectionManagerTest, UnlocksWaitForTheTemplatesAndTheListsAreSets) {
    // The unlock actions reach the manager through its seam.
    features::IProductCollectionUnlocks& unlocks = manager;
    // The same id is unlocked twice, through the interface and directly, while no templates are
    // known. Both calls have to be remembered without showing in the list, and later give one
    // entry.
    unlocks.UnlockCollection("done");
    manager.UnlockCollection("done");
    EXPECT_TRUE(manager.AvailableCollections().empty());
    EXPECT_FALSE(manager.IsInitialized());

    manager.OnGetProductCollections(Templates());
    EXPECT_TRUE(manager.IsInitialized());
    EXPECT_EQ(manager.AvailableCollections(), std::vector<std::string>{"done"}) << "replayed once";
    manager.UnlockCollection("done");
    // With the templates loaded, an id that no template has is dropped instead of being listed or
    // kept waiting.
    manager.UnlockCollection("nowhere");
    EXPECT_EQ(manager.AvailableCollections(), std::vector<std::string>{"done"});

    // A player record naming a redeemed collection as available lists it only as redeemed.
    manager.ReadLists({"open", "done", "open"}, {"done", "done"});
    // The first list holds open twice and done once, the second done twice. Duplicates collapse
    // and redeemed wins over available, so each id ends up in exactly one list.
    EXPECT_EQ(manager.AvailableCollections(), std::vector<std::string>{"open"});
    EXPECT_EQ(manager.RedeemedCollections(), std::vector<std::string>{"done"});
}

TEST_F(CollectionManagerTest, AnEmptyTemplateListKeepsThePendingUnlocksAndAFailureStillInitialises) {
    manager.UnlockCollection("done");
    // An empty answer counts as initialised but must not use up the waiting unlock; the second
    // answer, which does contain done, applies it.
    manager.OnGetProductCollections(ProductCollectionResponse{});
    EXPECT_TRUE(manager.IsInitialized());
    manager.OnGetProductCollections(Templates());
    EXPECT_EQ(manager.AvailableCollections(), std::vector<std::string>{"done"});

    // A separate manager, because the one from the fixture has already received its templates.
    ProductCollectionManager failing{productService, bus, kernel::Later<ProductManager>(products)};
    failing.ParkRecords = [this] { return &parks; };
    failing.Initialize();
    failing.OnGetProductCollectionsError(server::WebError("offline"));
    EXPECT_TRUE(failing.IsInitialized()) << "start-up goes on";
    // The optional holds a value although the request failed: an empty list means loading has
    // finished, while no value would mean it has not. The check has to stop the test here, since
    // the next line reads through the optional.
    ASSERT_TRUE(failing.ProductCollections().has_value());
    EXPECT_TRUE(failing.ProductCollections()->empty());
}

TEST_F(CollectionManagerTest, TheReadyCollectionIgnoresLockedOnes) {
    manager.OnGetProductCollections(Templates());
    EXPECT_EQ(manager.GetReadyCollection(), nullptr) << "locked_done is complete but locked";
    manager.UnlockCollection("open");
    EXPECT_EQ(manager.GetReadyCollection(), nullptr) << "open is not complete";
    manager.UnlockCollection("locked_done");
    // An ASSERT, because the next line dereferences the pointer. open is unlocked too but stands
    // at 1 of 2, so it has to be passed over.
    ASSERT_NE(manager.GetReadyCollection(), nullptr);
    EXPECT_EQ(manager.GetReadyCollection()->Identifier, "locked_done");
}

TEST_F(CollectionManagerTest, OnlyAnAvailableCompleteCollectionIsRedeemedAndOnlyOnce) {
    manager.OnGetProductCollections(Templates());
    EXPECT_FALSE(manager.RedeemCollection("done")) << "not available";
    // The refused attempt must leave no command behind. done is complete at this point, so the
    // missing unlock is the sole reason for the refusal.
    EXPECT_TRUE(Sent().empty());
    manager.UnlockCollection("done");
    manager.UnlockCollection("open");
    EXPECT_FALSE(manager.RedeemCollection("open")) << "not complete";

    ASSERT_TRUE(manager.RedeemCollection("done"));
    EXPECT_FALSE(manager.RedeemCollection("done")) << "a second tap pays nothing";
    EXPECT_EQ(manager.AvailableCollections(), std::vector<std::string>{"open"});
    EXPECT_EQ(manager.RedeemedCollections(), std::vector<std::string>{"done"});
    // The two are open, which is available, and done, which is redeemed. locked_done was never
    // unlocked and does not count.
    EXPECT_EQ(manager.GetCurrentlyCollections(true).size(), 2u);
    // The reward is already in the local stock when RedeemCollection returns; no reply is
    // delivered in between.
    const VOWarehouseProduct* bench = products.FindStack("bench", nullptr, false, false);
    ASSERT_NE(bench, nullptr);
    EXPECT_EQ(bench->StackCount, 1);
    // One command in total, although RedeemCollection was called three times since the last look.
    // It carries the id of the bench stack just created locally, so the command and the local
    // stock name the same stack. The id is read from the stack because it is generated.
    EXPECT_EQ(Sent(), json::array({{{"command_name", "redeemProductCollectionReward"},
                                    {"id", "done"},
                                    {"action_params", {{{"user_product_id", bench->StackId.ToString()}}}}}}));
}

TEST_F(CollectionManagerTest, TheFloatingTextComesOnlyOnTheFirstHitOfAnOpenCollection) {
    manager.OnGetProductCollections(Templates());
    // "done" was complete at load: never a text for it; "open" takes the first flower.
    parks.ClearAllParks();
    parks.AddVOPark(Park({}, {"deco_flower"}));
    const VOProduct& flower = *products.FindProduct("flower");
    // Nothing has been unlocked in this test, so the search does not depend on a collection being
    // available. The flower has to be in the park records already: one copy makes it a first hit,
    // two copies do not, and without the first-hit condition two are fine again.
    const ProductCollectionTemplate* hit = manager.GetCollectionWithProduct(flower, true);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Identifier, "open");
    parks.ClearAllParks();
    parks.AddVOPark(Park({}, {"deco_flower", "deco_flower"}));
    EXPECT_EQ(manager.GetCollectionWithProduct(flower, true), nullptr) << "a second flower is no first hit";
    EXPECT_NE(manager.GetCollectionWithProduct(flower, false), nullptr);
}

// A park view whose entity manager each row sets itself. The pointer is not owned, so the entities
// have to outlive the calls made through the view.
class InstanceView : public world::IParkInstanceView {
public:
    bool IsOwn() const override { return true; }
    world::IEntityManager* CurrentEntityManager() const override { return entities; }
    world::IEntityManager* entities = nullptr;
};

// The floating progress text over a newly built flower waits for an information building in the
// current park.
TEST_F(ProductCollectionsTest, TheFloatingTextNeedsAnInformationBuildingInTheCurrentPark) {
    struct Case {
        const char* what;
        bool building;
        bool information;
        bool shown;
    };
    const Case cases[] = {{"no building", false, false, false},
                          {"another building", true, false, false},
                          {"an information building", true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Entities, view and manager are new for each row, so a building added in one row cannot
        // satisfy the next. The bus is the fixture's and carries over.
        world::SilentEntityManager entities{bus};
        InstanceView view;
        view.entities = &entities;
        ProductCollectionManager manager{productService,
                                         bus,
                                         kernel::Later<ProductManager>(products),
                                         {},
                                         {},
                                         kernel::Later<world::IParkInstanceView>(view)};
        parks.ClearAllParks();
        // Progress is read from the park records and not from the entity in the message, so the
        // flower must be recorded here before the message is published. One flower out of flower
        // and rex gives the expected 1/2.
        parks.AddVOPark(Park({}, {"deco_flower"}));
        manager.ParkRecords = [this] { return &parks; };
        manager.Initialize();
        ProductCollectionResponse response;
        response.Templates = {Collection("open", {"flower", "rex"}, 0)};
        manager.OnGetProductCollections(response);

        park::VOBuildingTemplate buildingTemplate;
        buildingTemplate.Id = "info_centre";
        park::VOBuilding buildingRecord;
        const world::GameEntityPtr building = world::GameEntity::Create();
        auto data = std::make_shared<park::BuildingDataProvider>(buildingTemplate, buildingRecord, &clock,
                                                                 park::BuildingDataProvider::Services{});
        building->AddModule(data);
        // Both building rows use the same template and data; this module alone makes the building
        // an information building.
        if (c.information) {
            building->AddModule(std::make_shared<InformationBuildingModule>(
                *data, WindowBuildingServices{kernel::Later<kernel::IMessageBus>(bus), {}, {}}));
        }
        // Without this step the building exists but is not in the current park, which is the first
        // row's case.
        if (c.building) {
            entities.AddEntity(building, false);
        }

        park::VODecorationTemplate flowerTemplate;
        // Must equal the object_id of the catalogue product flower; through it the built entity is
        // recognised as that product.
        flowerTemplate.Id = "deco_flower";
        park::VODecoration flowerRecord;
        const world::GameEntityPtr flower = world::GameEntity::Create();
        auto spatial = std::make_shared<world::SpatialModule>(flower.get());
        flower->SetSpatial(spatial);
        spatial->Init(4.0f, 7.0f, world::CellSet(0, 0, 1, 1));
        flower->AddModule(std::make_shared<park::ParkObjectDataProvider>(
            flowerTemplate, flowerRecord, world::GameEntityTypes::DECORATIONS(),
            park::ParkObjectDataProvider::Actions{}));

        std::vector<std::string> texts;
        // The subscription is tied to token, which has to stay in scope while messages are
        // published. texts is captured by reference and declared first, so it outlives the
        // subscription.
        auto token = bus.Subscribe<park::ShowTextEffectMessageMessage>(
            [&](const park::ShowTextEffectMessageMessage& m) { texts.push_back(m.Text); });
        // The checks follow directly, so the manager has to react and publish its text within this
        // call.
        bus.Publish(world::EntityBuiltMessage(kernel::MessageSender(this), flower));
        if (c.shown) {
            ASSERT_EQ(texts.size(), 1u);
            // Just the counter at the end is fixed; the words before it are left open.
            EXPECT_TRUE(texts[0].ends_with(" 1/2")) << texts[0];
        } else {
            EXPECT_TRUE(texts.empty());
        }
        // The bus outlives this row, so the manager is shut down before its view and entities go
        // out of scope and before the next row publishes on the same bus.
        manager.DeInitialize();
    }
}

} // namespace
} // namespace mirelon::features
