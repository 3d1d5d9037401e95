/*
 * Starts the client on each fixture park and checks that the spawned park could have been built
 * under the client's own placement rules. The test parameter picks the park record the local
 * server hands out, and the tests wait for CompleteParkHandledMessage before they look at
 * entities. The first test judges outside objects with freshly made placeable modules and
 * enclosure contents with its own bookkeeping per enclosure. The second compares the number of
 * animals with the maximum the enclosure's container reports.
 */
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/land/IExtensionManager.h"
#include "park/land/ITerrainManager.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/spawning/ParkMessages.h"
#include "support/ClientFixture.h"
#include "world/entities/BorderModule.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/EnclosurePlaceableModules.h"
#include "world/factories/placement/GenericEntityPlaceableModule.h"
#include "world/factories/placement/IPlacementEnvironment.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace mirelon::park {
namespace {

using nlohmann::json;

// The directory comes from a macro set at build time. A file that cannot be opened leaves the text
// empty, and json::parse throws on that, so a missing fixture fails the test instead of passing as
// an empty park.
json ReadFixture(const std::string& name) {
    std::ifstream in(std::string(MIRELON_LOCALSERVER_FIXTURES) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

// The client's placement environment over the running park's services, with every product made
// for land: the product catalogue that would tell is not part of the client yet.
class LandProducts : public world::IPlacementEnvironment {
public:
    LandProducts(IInstanceManager& instances, IExtensionManager& extensions, ITerrainManager& terrain)
        : _instances(instances), _extensions(extensions), _terrain(terrain) {}
    // Asked for anew on each call instead of being stored, so it follows whatever instance is the
    // player's own at that moment.
    world::IEntityManager* OwnEntityManager() const override { return &_instances.Own().EntityManager(); }
    bool IsPositionUnlocked(std::int32_t x, std::int32_t y) const override {
        return _extensions.IsPositionUnlocked(x, y);
    }
    bool IsCellWater(std::int32_t x, std::int32_t y) const override { return _terrain.IsCellWater(x, y); }
    // Gives the same flags for every entity, so the outcome of a terrain check depends only on the
    // cells it stands on.
    std::optional<world::TerrainFlags> ProductTerrainFlags(const world::GameEntity&) const override {
        return world::TerrainFlags{false, true};
    }
    // Path cells are never refused here; the first test looks for overlapping tiles itself with
    // its pathCells map.
    bool IsPathCellFree(world::Cell) const override { return true; }

private:
    IInstanceManager& _instances;
    IExtensionManager& _extensions;
    ITerrainManager& _terrain;
};

// Returns the key as its own text, which serves the placement context without loading
// translations.
class KeyTexts : public kernel::ILoca {
public:
    std::string Get(std::string_view key) const override { return std::string(key); }
};

std::string CellText(world::Cell cell) {
    return "(" + std::to_string(cell.X()) + ", " + std::to_string(cell.Y()) + ")";
}

// Used in failure messages. An entity with data must also have a spatial module, since its cell is
// read without a check.
std::string Describe(const world::GameEntity& entity) {
    const auto* data = entity.GetModule<ParkObjectDataProvider>();
    return data == nullptr
               ? std::string("an entity without data")
               : data->TemplateId() + " " + data->Id() + " at " + CellText(entity.Spatial()->GetCell());
}

// Which fixture park the local server hands the new player; the main fixture park is its default.
struct FixturePark {
    const char* name;
    // A function instead of the record itself, so the fixture file is read when a test is
    // constructed and not when the parameters are registered.
    json (*record)();
};

// GoogleTest finds this by its name and argument type and prints the park's name instead of the
// raw bytes of the struct.
void PrintTo(const FixturePark& park, std::ostream* os) {
    *os << park.name;
}

// The nullptr turns into a JSON null, which the fixture's constructor takes as the sign to leave
// the server's default park alone.
json NoReplacement() {
    return nullptr;
}

// Takes the park of the first player in the file; at() throws if that entry has no park.
json NeighbourPark() {
    const json players = ReadFixture("visitable_players.json");
    return players.begin()->at("park");
}

// Every object of a fixture park, spawned by the client, stands where the client's own placement
// rules let a player put it: the rules of its placeable module, run afresh over the spawned park,
// and for what lives in an enclosure the enclosure's rules for its contents.
class FixtureParkPlacementTest : public testing::ClientFixture,
                                 public ::testing::WithParamInterface<FixturePark> {
protected:
    // The order matters: the server's park is replaced before StartClient(), or the client could
    // load the default one. The bus belongs to the started client, so the subscription comes last,
    // and the message is then awaited by stepping.
    FixtureParkPlacementTest() {
        const json replacement = GetParam().record();
        if (!replacement.is_null()) {
            server.Rpc().WithState(
                [&](localserver::ServerState& state) { state.documents["complete_park"] = replacement; });
        }
        StartClient();
        _handled = Bus().Subscribe<CompleteParkHandledMessage>([this](const auto&) { parkHandled = true; });
    }

    // Valid only after StartClient(), as the service comes from the running client's root.
    IInstanceManager& Instances() { return *client->Root().Services().GetService<IInstanceManager>(); }

    // The first rule the entity's own placeable module finds broken, empty when none is.
    std::string OutsideRuleBroken(world::GameEntity& entity, world::IPlacementEnvironment& environment) {
        // The entity's own module serves only to tell which rule applies. The result texts are
        // written to follow Describe() in a failure message, as in "... at (4, 7) has no placeable
        // module".
        auto* own = entity.GetModule<world::IPlaceableModule>();
        if (own == nullptr) {
            return "has no placeable module";
        }
        const world::PlacementContext context{environment, Bus(), texts};
        // The same rule as the entity's own module, judging against the park as spawned.
        std::unique_ptr<world::GenericEntityPlaceableModule> rule;
        // The generic module has to be tried last: the other three are kept in a pointer to it and
        // so derive from it, and a cast to the base would match them as well.
        if (dynamic_cast<world::GroundPathPlaceableModule*>(own) != nullptr) {
            rule = std::make_unique<world::GroundPathPlaceableModule>(entity, context);
        } else if (dynamic_cast<world::EnclosurePlaceableModule*>(own) != nullptr) {
            rule = std::make_unique<world::EnclosurePlaceableModule>(entity, context);
        } else if (dynamic_cast<world::OutsideEntityPlaceableModule*>(own) != nullptr) {
            rule = std::make_unique<world::OutsideEntityPlaceableModule>(entity, context);
        } else if (dynamic_cast<world::GenericEntityPlaceableModule*>(own) != nullptr) {
            rule = std::make_unique<world::GenericEntityPlaceableModule>(entity, context);
        } else {
            // Reached when a module is placeable but not a generic one. Reporting it as broken
            // keeps a new kind of rule from slipping through unchecked.
            return "has a placeable module of an unknown rule";
        }
        rule->OnDeformed({}); // renews the invalid cells, as any change of place does
        std::vector<world::NotPlaceableReason> reasons;
        const std::vector<world::Cell> invalid = rule->GetInvalidCells(reasons);
        // Only the first refused cell is named, and the collected reasons are not part of the
        // text.
        return invalid.empty() ? std::string() : "stands on a refused cell " + CellText(invalid.front());
    }

    KeyTexts texts;
    bool parkHandled = false;

private:
    // Held as long as the fixture lives. It is declared last and thus destroyed first, before the
    // flag its handler writes to.
    kernel::MessageSubscriptionToken _handled;
};

// The enclosure's type, cells it offers inside its outline, and what it already holds.
struct EnclosureContents {
    std::string type;
    world::Cell cell;
    // Cells of the park, already moved from the border's local coordinates.
    std::unordered_set<world::Cell> inner;
    std::unordered_map<world::Cell, std::string> objects;    // cells of objects and decorations
    // Offsets make layouts comparable between enclosures: an animal at (12, 7) in an enclosure at
    // (10, 5) is stored as (2, 2). Pairs are used because the ordered sets need a less-than.
    std::set<std::pair<std::int32_t, std::int32_t>> animals; // offsets from the enclosure's cell
    // A second object of a kind already in here breaks the rule of one object per kind.
    std::set<EnclosureObjectTypes> objectKinds;
    // Template id of the first animal met, empty until there is one.
    std::string species;
};

// Works in passes over the spawned entities. The first judges what stands outside and records the
// enclosures, setting their contents aside, because an animal may be listed before its enclosure.
// The second checks contents against the recorded enclosures, and the third places the animals
// once all blocked cells are known.
TEST_P(FixtureParkPlacementTest, EveryObjectObeysTheClientsPlacementRules) {
    ASSERT_TRUE(StepUntil([&] { return parkHandled; })) << "the park is spawned";
    auto& services = client->Root().Services();
    LandProducts land(Instances(), *services.GetService<IExtensionManager>(),
                      *services.GetService<ITerrainManager>());
    world::IEntityManager& entities = Instances().Own().EntityManager();
    // Without this an empty park would run through the loops below and pass.
    ASSERT_FALSE(entities.GetEntities().empty()) << GetParam().name << ": the park spawned nothing";

    std::map<std::string, EnclosureContents> enclosures;
    // Keeps the tile's id per cell, so that a clash can name the tile that was there first.
    std::unordered_map<world::Cell, std::string> pathCells;
    // Plain pointers into the entity manager's list. The test does not step the client after this
    // point, so the park is not advanced while they are in use.
    std::vector<world::GameEntity*> contents;
    for (const world::GameEntityPtr& entity : entities.GetEntities()) {
        auto* data = entity->GetModule<ParkObjectDataProvider>();
        if (data == nullptr || entity->Spatial() == nullptr) {
            continue; // characters the park made, not fixture objects
        }
        VOParkObject& record = data->Data();
        // These are judged by the rules of their enclosure in the next pass, not by the outside
        // rules.
        if (dynamic_cast<VOAnimal*>(&record) || dynamic_cast<VOEnclosureObject*>(&record) ||
            dynamic_cast<VOEnclosureDecoration*>(&record)) {
            contents.push_back(entity.get());
            continue;
        }
        const std::string broken = OutsideRuleBroken(*entity, land);
        ASSERT_TRUE(broken.empty()) << GetParam().name << ": " << Describe(*entity) << " " << broken;
        if (dynamic_cast<VOGround*>(&record) != nullptr) {
            // A placed tile is never over another: a second one would have replaced it.
            for (const world::Cell cell : entity->Spatial()->OccupiedCells()) {
                // emplace does not overwrite: on a clash it returns the entry already there, which
                // the message then names.
                const auto [at, added] = pathCells.emplace(cell, data->Id());
                ASSERT_TRUE(added) << GetParam().name << ": " << Describe(*entity) << " lies over path tile "
                                   << at->second << " at " << CellText(cell);
            }
        }
        // Stored under the instance id, which is what the contents' EnclosureInstanceId refers to.
        if (const auto* templ = dynamic_cast<VOEnclosureTemplate*>(&data->Template())) {
            EnclosureContents& enclosure = enclosures[data->Id()];
            enclosure.type = templ->Type;
            enclosure.cell = entity->Spatial()->GetCell();
            auto* border = entity->GetModule<world::BorderModule>();
            ASSERT_NE(border, nullptr) << Describe(*entity);
            // InnerCells() are relative to the enclosure, while contents are compared by park
            // cells, hence the conversion.
            for (const world::Cell cell : entity->Spatial()->ToGlobal(border->InnerCells())) {
                enclosure.inner.insert(cell);
            }
        }
    }

    // What lives in an enclosure: inside the outline of an enclosure of its type that the record
    // names, never on an object or decoration, one object of each kind, one species, and each
    // animal on a cell of its own.
    for (world::GameEntity* entity : contents) {
        auto* data = entity->GetModule<ParkObjectDataProvider>();
        VOParkObject& record = data->Data();
        const auto* animal = dynamic_cast<VOAnimal*>(&record);
        const auto* object = dynamic_cast<VOEnclosureObject*>(&record);
        const auto* decoration = dynamic_cast<VOEnclosureDecoration*>(&record);
        // One of the three casts has succeeded for everything in contents, so when the first two
        // are null the decoration can be dereferenced.
        const std::string& enclosureId = animal   ? animal->EnclosureInstanceId
                                         : object ? object->EnclosureInstanceId
                                                  : decoration->EnclosureInstanceId;
        const std::string what = GetParam().name + std::string(": ") + Describe(*entity);
        // Uses find, because the index operator would quietly create an empty enclosure for an
        // unknown id.
        const auto found = enclosures.find(enclosureId);
        ASSERT_NE(found, enclosures.end()) << what << " names no enclosure of the park: " << enclosureId;
        EnclosureContents& enclosure = found->second;

        std::string allowed;
        if (const auto* t = dynamic_cast<VOAnimalTemplate*>(&data->Template())) {
            allowed = t->AllowedEnclosureType;
        } else if (const auto* t = dynamic_cast<VOEnclosureObjectTemplate*>(&data->Template())) {
            allowed = t->AllowedEnclosureType;
            // insert reports false in second when the kind is already present, so the first object
            // of a kind passes and the next one fails.
            ASSERT_TRUE(enclosure.objectKinds.insert(t->Type).second)
                << what << ": its enclosure " << enclosureId << " already holds an object of its kind";
        } else if (const auto* t = dynamic_cast<VOEnclosureDecorationTemplate*>(&data->Template())) {
            allowed = t->allowed_enclosure_type;
        }
        ASSERT_EQ(allowed, enclosure.type)
            << what << " is in enclosure " << enclosureId << " of another type";

        // Every occupied cell has to be inside, not just the entity's own cell, so a large object
        // cannot stick out through the border.
        for (const world::Cell cell : entity->Spatial()->OccupiedCells()) {
            ASSERT_TRUE(enclosure.inner.contains(cell))
                << what << ": " << CellText(cell) << " is not inside enclosure " << enclosureId;
            // Animals are left out of this map; otherwise the last pass would find each animal
            // standing on itself.
            if (animal == nullptr) {
                const auto [at, added] = enclosure.objects.emplace(cell, data->Id());
                ASSERT_TRUE(added) << what << " stands on " << at->second;
            }
        }
        if (animal != nullptr) {
            // The first animal sets the species and the later ones are held against it, so the
            // order of the entities does not change the verdict.
            if (enclosure.species.empty()) {
                enclosure.species = data->TemplateId();
            }
            ASSERT_EQ(data->TemplateId(), enclosure.species) << what << " shares enclosure " << enclosureId;
        }
    }
    // Animals last, once every object and decoration has its cells.
    std::set<std::set<std::pair<std::int32_t, std::int32_t>>> layouts;
    for (world::GameEntity* entity : contents) {
        const auto* animal = dynamic_cast<VOAnimal*>(&entity->GetModule<ParkObjectDataProvider>()->Data());
        if (animal == nullptr) {
            continue;
        }
        // at() finds its entry, since the previous pass has already stopped the test for contents
        // with an unknown enclosure.
        EnclosureContents& enclosure = enclosures.at(animal->EnclosureInstanceId);
        const world::Cell cell = entity->Spatial()->GetCell();
        const std::string what = GetParam().name + std::string(": ") + Describe(*entity);
        // The message is only built when the check fails, so its at() runs just when the cell is
        // in the map and cannot throw.
        ASSERT_FALSE(enclosure.objects.contains(cell)) << what << " stands on " << enclosure.objects.at(cell);
        // Within one enclosure equal offsets mean the same cell, so a failed insertion shows two
        // animals in one place.
        ASSERT_TRUE(
            enclosure.animals.emplace(cell.X() - enclosure.cell.X(), cell.Y() - enclosure.cell.Y()).second)
            << what << " stands on another animal";
    }
    // The animals are not laid out alike in every enclosure.
    for (const auto& [id, enclosure] : enclosures) {
        // Empty enclosures are skipped, or their shared empty layout would count as a pattern of
        // its own.
        if (!enclosure.animals.empty()) {
            layouts.insert(enclosure.animals);
        }
    }
    // Equal layouts collapse in the set, so three inhabited enclosures with one pattern give size
    // 1 and fail, while two different patterns give 2 and pass. A single inhabited enclosure also
    // gives 1. Size 0 passes here, and the other test demands that animals exist.
    EXPECT_NE(layouts.size(), 1u) << GetParam().name << ": every enclosure holds its animals in one pattern";
}

// No fixture enclosure holds more animals than the client lets a player put in: its space over
// the species' need, and the species' room-mate limit.
TEST_P(FixtureParkPlacementTest, EveryEnclosureHoldsNoMoreAnimalsThanItsRoomAndRoomMatesAllow) {
    ASSERT_TRUE(StepUntil([&] { return parkHandled; })) << "the park is spawned";
    world::IEntityManager& entities = Instances().Own().EntityManager();
    // Counts the enclosures really compared, so that the test can tell a correct park from one
    // without animals.
    std::size_t inhabited = 0;
    for (const world::GameEntityPtr& enclosure :
         entities.GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES())) {
        const auto* container = enclosure->GetModule<features::EnclosureContainerModule>();
        ASSERT_NE(container, nullptr) << Describe(*enclosure);
        const std::int32_t animals = container->GetAnimalsCount();
        // An empty enclosure has no species to take the space need and room-mate limit from.
        if (animals == 0) {
            continue;
        }
        ++inhabited;
        // A cast to a reference throws std::bad_cast on a wrong type instead of giving null. The
        // record only supplies the space figure for the message.
        const auto& record = dynamic_cast<const VOEnclosure&>(container->DataProvider().Data());
        // Holding exactly the maximum is allowed. The space and the room-mate limit are printed
        // next to it, so a failure shows which of the two was too small.
        EXPECT_LE(animals, container->GetMaxAnimals())
            << GetParam().name << ": " << Describe(*enclosure) << " (space " << record.Space << ") holds "
            << animals << " " << container->GetContainedAnimalSpecies()->Id << ", room for "
            << container->GetMaxAnimals() << " with at most " << container->GetMaxRoomMates()
            << " room mates";
    }
    // Fails when each enclosure was skipped above and nothing has been compared.
    EXPECT_GT(inhabited, 0u) << GetParam().name << ": no enclosure holds animals";
}

// Runs both tests once per park, four in all. The lambda makes the park's name the suffix of the
// test name, so a new park needs a unique name of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(FixtureParks, FixtureParkPlacementTest,
                         ::testing::Values(FixturePark{"main", &NoReplacement},
                                           FixturePark{"neighbour", &NeighbourPark}),
                         [](const ::testing::TestParamInfo<FixturePark>& info) { return info.param.name; });

} // namespace
} // namespace mirelon::park
