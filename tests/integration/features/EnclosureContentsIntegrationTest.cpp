/*
 * Starts the client on the fixture park and checks what its enclosures contain and what their
 * menus offer. The constructor only starts the client and subscribes; each test first waits for
 * the message that the park was handled, because the entities are looked up after that. Own gives
 * the client's entities and ServerStray the server's copy of one animal, so a move can be compared
 * on both sides. The first test cross-checks containers against records, and the second reads the
 * product filter from the context menu.
 */
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureContextMenu.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/products/ProductFilter.h"
#include "features/products/ProductRecords.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/ParkStore.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/VOParkObject.h"
#include "park/spawning/ParkMessages.h"
#include "support/ClientFixture.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using nlohmann::json;

// The fixture park's animal that stands outside its enclosure ("..88", 8 x 8 at (80, 52)).
constexpr const char* Stray = "000000005f000000000001a7";
constexpr const char* StrayEnclosure = "000000005f00000000000088";

class EnclosureContentsIntegrationTest : public testing::ClientFixture {
protected:
    EnclosureContentsIntegrationTest() {
        StartClient();
        _handled = Bus().Subscribe<park::CompleteParkHandledMessage>([this](const auto&) { handled = true; });
    }
    world::IEntityManager& Own() {
        return client->Root().Services().GetService<park::IInstanceManager>()->Own().EntityManager();
    }
    // The stray's record as the server keeps it.
    json ServerStray() {
        // Stays a JSON null when no account's park holds the animal. Accounts without a park are
        // skipped before their animals are indexed.
        json found;
        server.Rpc().WithState([&](localserver::ServerState& state) {
            for (const auto& [id, account] : state.documents["accounts"].items()) {
                if (!account.contains("park")) {
                    continue;
                }
                for (const json& animal : account["park"]["Animals"]) {
                    if (localserver::ParkStore::IdText(animal["_id"]) == Stray) {
                        found = animal;
                    }
                }
            }
        });
        return found;
    }

    bool handled = false;

private:
    kernel::MessageSubscriptionToken _handled;
};

// After spawning, every animal, object and decoration is held by the enclosure its record names,
// by that one only; and the animal that stood outside was brought in and its new place accepted.
TEST_F(EnclosureContentsIntegrationTest, TheParksContentsAreHeldOnceAndTheStrayIsBroughtInAndSaved) {
    ASSERT_TRUE(StepUntil([&] { return handled; }));

    // The map remembers the first holder of each entity, while held counts every containment,
    // repeated ones included.
    std::map<const world::GameEntity*, std::string> holder;
    std::size_t held = 0;
    for (const world::GameEntityPtr& enclosure :
         Own().GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES())) {
        auto* container = enclosure->GetModule<EnclosureContainerModule>();
        ASSERT_NE(container, nullptr) << "an enclosure without its container";
        const std::string id = container->DataProvider().Id();
        for (const world::GameEntityPtr& content : container->ContainedEntities()) {
            // emplace does not overwrite: for an entity already in the map, added is false and
            // at->second is still the enclosure that was seen first, so the message names both
            // holders.
            const auto [at, added] = holder.emplace(content.get(), id);
            EXPECT_TRUE(added) << "held by " << at->second << " and " << id;
            ++held;
        }
    }
    std::size_t members = 0;
    for (const auto& type : {world::GameEntityTypes::ANIMALS(), world::GameEntityTypes::ENCLOSURE_OBJECTS(),
                             world::GameEntityTypes::ENCLOSURE_DECORATIONS()}) {
        for (const world::GameEntityPtr& entity : Own().GetEntitiesOfType(type)) {
            ++members;
            const park::VOParkObject& record = entity->GetModule<park::ParkObjectDataProvider>()->Data();
            // Each kind of record has its own enclosure field, hence the casts. If none of them
            // fits, the name stays empty and the comparison with the holder's id below fails.
            std::string named;
            if (const auto* animal = dynamic_cast<const park::VOAnimal*>(&record)) {
                named = animal->EnclosureInstanceId;
            } else if (const auto* object = dynamic_cast<const park::VOEnclosureObject*>(&record)) {
                named = object->EnclosureInstanceId;
            } else if (const auto* decoration = dynamic_cast<const park::VOEnclosureDecoration*>(&record)) {
                named = decoration->EnclosureInstanceId;
            }
            // This must be fatal, because at() below throws for an entity that is not in the map.
            ASSERT_TRUE(holder.contains(entity.get()))
                << record.Id().ToString() << " is held by no enclosure";
            EXPECT_EQ(holder.at(entity.get()), named) << record.Id().ToString();
        }
    }
    // The loop above proves that each member is held; equal totals add that nothing else is. With
    // 5 members, a count of 6 would mean an entity held twice or one of another type in a
    // container.
    EXPECT_EQ(held, members);

    world::GameEntityPtr stray;
    world::GameEntityPtr home;
    for (const world::GameEntityPtr& animal : Own().GetEntitiesOfType(world::GameEntityTypes::ANIMALS())) {
        if (animal->GetModule<park::ParkObjectDataProvider>()->Id() == Stray) {
            stray = animal;
        }
    }
    for (const world::GameEntityPtr& enclosure :
         Own().GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES())) {
        if (enclosure->GetModule<park::ParkObjectDataProvider>()->Id() == StrayEnclosure) {
            home = enclosure;
        }
    }
    ASSERT_NE(stray, nullptr);
    ASSERT_NE(home, nullptr);
    // The client has already moved the stray. An 8 x 8 enclosure at (80, 52) reaches from column
    // 80 to 87 and from row 52 to 59, so its cell has to lie in that range.
    const world::Cell cell = stray->Spatial()->GetCell();
    EXPECT_TRUE(home->Spatial()->OccupiedCells().Contains(cell)) << cell.X() << "," << cell.Y();

    // The update goes out with the lazy batch; the server keeps the new place.
    ASSERT_TRUE(StepUntil([&] { return ServerStray().value("cell_x", 0) != 77; })) << ServerStray().dump();
    EXPECT_EQ(ServerStray()["cell_x"], cell.X());
    EXPECT_EQ(ServerStray()["cell_y"], cell.Y());
    // The move changes the cell only; the record must go on naming the same enclosure.
    EXPECT_EQ(ServerStray()["enclosure_instance_id"], StrayEnclosure);
}

// The menu's Buy opens the shop on the enclosure's own offer: its shop sub-category among the animal
// and enclosure constructions, without the enclosure itself and without other species once an
// animal lives there. The fixture's stegosaurs play with the park's one toy, so no toy is left out.
TEST_F(EnclosureContentsIntegrationTest, TheEnclosuresShopOfferLeavesOutItselfAndTheOtherSpecies) {
    ASSERT_TRUE(StepUntil([&] { return handled; }));
    struct Case {
        const char* enclosure;
        ShopSubCategories subCategory;
        std::vector<std::string> excluded;
    };
    // The expected ids are in the filter's order, because vectors compare position by position:
    // the enclosure's own product comes first, then the other species. The second case expects
    // nothing but the enclosure itself to be left out.
    const Case cases[] = {
        {"000000005f00000000000079",
         ShopSubCategories::grass,
         {"product_enclosure_grass", "product_animal_trex", "product_animal_trex_blue",
          "product_animal_raptor", "product_animal_raptor_red", "product_animal_trex_guild"}},
        {"000000005f0000000000007c", ShopSubCategories::tropical, {"product_enclosure_swamp"}},
    };
    for (const Case& c : cases) {
        // Adds the enclosure's id to the failures inside the loop, which would otherwise look
        // alike for both cases.
        SCOPED_TRACE(c.enclosure);
        world::GameEntity* found = nullptr;
        for (const world::GameEntityPtr& enclosure :
             Own().GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES())) {
            // The module is used without a null check, so every enclosure in the park needs an
            // EnclosureDataProvider.
            if (enclosure->GetModule<EnclosureDataProvider>()->Id() == c.enclosure) {
                found = enclosure.get();
            }
        }
        ASSERT_NE(found, nullptr);
        const auto* menu = found->GetModule<EnclosureContextMenu>();
        ASSERT_NE(menu, nullptr);
        const ProductFilter filter = menu->GetProductFilter();
        EXPECT_EQ(filter.Category(), ProductCategory::construction);
        // Shop categories are combined as bits. Comparing the whole number means that an extra
        // category fails the test just as a missing one does.
        EXPECT_EQ(static_cast<std::int32_t>(filter.ProductShopCategories()),
                  static_cast<std::int32_t>(ShopCategories::animal) |
                      static_cast<std::int32_t>(ShopCategories::enclosure));
        EXPECT_EQ(filter.ProductShopSubCategories(), c.subCategory);
        // The expected list is wrapped in an optional, so a filter without any exclusion list
        // fails instead of passing as empty.
        EXPECT_EQ(filter.ExcludeIds(), std::optional<std::vector<std::string>>(c.excluded));
    }
}

} // namespace
} // namespace mirelon::features
