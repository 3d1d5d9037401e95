/*
 * Supplies the placement tests with a ready-made park and fakes whose answers are plain public
 * fields. SmallPark uses Builder to assemble entities with real render and spatial modules,
 * attaches fake data modules to them and registers them with its own entity manager. Modules under
 * test receive the environment, bus and texts through Context, so a test steers them by changing
 * fake fields or park entities. PlaceAt then brings an entity into placing state and moves it,
 * which must happen before its invalid cells are read.
 */
#pragma once

#include "kernel/seams/ILoca.h"
#include "kernel/services/MessageBus.h"
#include "world/entities/GameEntity.h"
#include "world/entities/MeshRenderModule.h"
#include "world/entities/SilentEntityManager.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/placement/GenericEntityPlaceableModule.h"
#include "world/factories/placement/IPlacementEnvironment.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/IAgentModule.h"
#include "world/seams/IEnclosureObjectNeedModule.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::world::placement_fixtures {

inline Cell At(int x, int y) {
    return Cell::GetCell(x, y);
}

// Keeps order and duplicates, so tests can compare the raised reasons exactly as a plain list of
// texts.
inline std::vector<std::string> Keys(const std::vector<NotPlaceableReason>& reasons) {
    std::vector<std::string> keys;
    for (const NotPlaceableReason& reason : reasons) {
        keys.push_back(reason.Display());
    }
    return keys;
}

// Answers terrain and unlocking questions from fields that tests may change at any time, since
// nothing is cached.
class FakeEnvironment : public IPlacementEnvironment {
public:
    IEntityManager* OwnEntityManager() const override { return own; }
    bool IsPositionUnlocked(std::int32_t x, std::int32_t y) const override {
        // The upper bound is exclusive: with size 60, coordinate 59 is unlocked while 60 and -1
        // are locked.
        return x >= 0 && y >= 0 && x < unlockedSize && y < unlockedSize;
    }
    bool IsCellWater(std::int32_t x, std::int32_t y) const override { return water.count({x, y}) > 0; }
    // An entry for the entity wins even when it holds no value, so a test can take the flags from
    // one entity while others keep the default.
    std::optional<TerrainFlags> ProductTerrainFlags(const GameEntity& entity) const override {
        const auto found = flags.find(&entity);
        return found != flags.end() ? found->second : defaultFlags;
    }
    // A cell counts as free only when listed, so with the initial empty set no cell is free.
    bool IsPathCellFree(Cell cell) const override { return freePath.count({cell.X(), cell.Y()}) > 0; }

    // Not owned, and null until a park points it at its own manager.
    IEntityManager* own = nullptr;
    int unlockedSize = 60;
    std::set<std::pair<int, int>> water;
    std::set<std::pair<int, int>> freePath;
    std::optional<TerrainFlags> defaultFlags = TerrainFlags{false, true};
    // Keyed by address without owning the entity, so an entry stays after its entity is gone.
    std::map<const GameEntity*, std::optional<TerrainFlags>> flags;
};

// Every text is its key behind a marker, so tests see which key was looked up.
class FakeLoca : public kernel::ILoca {
public:
    std::string Get(std::string_view key) const override { return "T:" + std::string(key); }
};

// Identity data fixed at construction; the more specific data fakes below build on it.
class FakeData : public GameEntityModule, public IParkObjectDataProvider {
public:
    FakeData(world::GameEntityType kind, std::string id, std::string templateId)
        : _kind(std::move(kind)), _id(std::move(id)), _templateId(std::move(templateId)) {}
    std::string TemplateName() const override { return _kind.TypeString(); }
    world::GameEntityType GameEntityType() const override { return _kind; }
    std::string Id() const override { return _id; }
    std::string TemplateId() const override { return _templateId; }

private:
    world::GameEntityType _kind;
    std::string _id;
    std::string _templateId;
};

class FakeEnclosureData : public FakeData, public IEnclosureDataProvider {
public:
    // The base is initialised before the member, so the template id is built while the parameter
    // still holds its text: "savanna" gives "enc_savanna" first and is moved into the field
    // afterwards.
    FakeEnclosureData(std::string id, std::string type)
        : FakeData(GameEntityTypes::ENCLOSURES(), std::move(id), "enc_" + type), type(std::move(type)) {}
    std::string EnclosureType() const override { return type; }
    std::string type;
};

// The enclosure entity and the enclosure instance id are stored separately. Setting one does not
// update the other, so a test that needs both must set both.
class FakeMemberData : public FakeData, public virtual IEnclosureMemberDataProvider {
public:
    FakeMemberData(world::GameEntityType kind, std::string id, std::string templateId,
                   std::string allowedType)
        : FakeData(std::move(kind), std::move(id), std::move(templateId)),
          allowedType(std::move(allowedType)) {}
    std::string AllowedEnclosureType() const override { return allowedType; }
    std::shared_ptr<GameEntity> EnclosureEntity() const override { return enclosure.lock(); }
    void SetEnclosureEntity(const std::shared_ptr<GameEntity>& value) override { enclosure = value; }
    std::optional<std::string> EnclosureInstanceId() const override { return enclosureInstanceId; }
    void SetEnclosureInstanceId(std::optional<std::string> id) override {
        enclosureInstanceId = std::move(id);
    }

    std::string allowedType;
    // Weak, so a member does not keep its enclosure alive; the getter returns null once the
    // enclosure is gone or if none was set.
    std::weak_ptr<GameEntity> enclosure;
    std::optional<std::string> enclosureInstanceId;
};

class FakeObjectData : public FakeMemberData, public IEnclosureObjectDataProvider {
public:
    // The object type also serves as the template id. It is copied into the base first and moved
    // into the field last, so "trough" arrives in both places.
    FakeObjectData(std::string id, std::string objectType, std::string allowedType)
        : FakeMemberData(GameEntityTypes::ENCLOSURE_OBJECTS(), std::move(id), objectType,
                         std::move(allowedType)),
          objectType(std::move(objectType)) {}
    std::string EnclosureObjectType() const override { return objectType; }
    std::string ChargedAnimalId() const override { return chargedAnimalId; }
    std::string objectType;
    std::string chargedAnimalId;
};

class FakeDecorationData : public FakeMemberData, public IEnclosureDecorationDataProvider {
public:
    FakeDecorationData(std::string id, std::string allowedType)
        : FakeMemberData(GameEntityTypes::ENCLOSURE_DECORATIONS(), std::move(id), "plant",
                         std::move(allowedType)) {}
};

class FakeAnimalData : public FakeMemberData, public IAnimalDataProvider {
public:
    // As with enclosure objects, the species is copied for the template id before the field takes
    // it over.
    FakeAnimalData(std::string id, std::string species, std::string allowedType)
        : FakeMemberData(GameEntityTypes::ANIMALS(), std::move(id), species, std::move(allowedType)),
          species(std::move(species)) {}
    std::string AnimalTemplateId() const override { return species; }
    void RefreshAnimations() override { ++poseRefreshes; }
    std::string species;
    // Counts refresh calls, letting a test see whether a placement step asked for new animations.
    int poseRefreshes = 0;
};

// Takes its verdicts from fields and ignores which entity is asked about, so a test sets the
// refusal it wants instead of arranging a situation that causes it.
class FakeContainer : public IEnclosureContainerModule {
public:
    std::vector<Cell> GetInvalidCells(const GameEntity&, std::vector<NotPlaceableReason>& reasons) override {
        // Appends to the caller's list without clearing it, so reasons raised earlier survive.
        reasons.insert(reasons.end(), refusedReasons.begin(), refusedReasons.end());
        return refusedCells;
    }
    const CellSet& GetInnerCells() const override { return inner; }
    bool CanHost(const GameEntity&, bool ignoreEntrance) const override {
        // The two answers are independent: setting canHost to false still leaves hosting allowed
        // when the entrance is ignored, until the other field is changed too.
        return ignoreEntrance ? canHostIgnoringEntrance : canHost;
    }
    EntitySequence ContainedEntities() const override { return contained; }
    // Does not look for duplicates, so registering twice stores the entity twice; unregistering
    // removes all its occurrences at once.
    void RegisterContainedEntity(const GameEntityPtr& entity) override { contained.push_back(entity); }
    void UnregisterContainedEntity(const GameEntityPtr& entity) override { std::erase(contained, entity); }

    CellSet inner;
    bool canHost = true;
    bool canHostIgnoringEntrance = true;
    EntitySequence contained;
    std::vector<Cell> refusedCells;
    std::vector<NotPlaceableReason> refusedReasons;
};

// The remaining share has just two values, all of it while running and none otherwise. Tests can
// flip the field to finish construction on an existing entity.
class FakeConstruction : public IConstructionStateModule {
public:
    explicit FakeConstruction(bool running) : running(running) {}
    bool UnderConstruction() const override { return running; }
    float GetRemainingCompletionTimePercent() const override { return running ? 1.0f : 0.0f; }
    bool running;
};

class FakeEntrance : public IEntranceConnectionModule {
public:
    explicit FakeEntrance(bool connected) : connected(connected) {}
    bool IsConnected() const override { return connected; }
    bool connected;
};

// Has no behaviours to offer; it lets visitors and animals be found as agents.
class FakeAgent : public EntityModule, public IAgentModule {
public:
    std::vector<IAgentBehaviour*> Behaviours() const override { return {}; }
};

class FakeWaste : public IWasteModule {};

class FakeNeed : public EntityModule, public IEnclosureObjectNeedModule {
public:
    void ValidateCharges() override { ++validated; }
    void UpdatePins() override {}
    // Counts validation calls, so a test can tell that placing or removing something triggered
    // them.
    int validated = 0;
};

// Breeding from the start, so a test for the idle case has to clear the flag. The enclosure
// pointer is not owned and starts as null.
class FakeLair : public IEnclosureObjectLairModule {
public:
    bool IsBreeding() const override { return breeding; }
    GameEntity* GetEnclosureContaining() const override { return containing; }
    bool breeding = true;
    GameEntity* containing = nullptr;
};

// Builds entities as the factories do: renderer layer, footprint anchored at a cell.
struct Builder {
    explicit Builder(kernel::IMessageBus& bus) : bus(bus) {}

    // The local cells are offsets from the anchor: the single pair (0, 0) with anchor (12, 42)
    // occupies just that cell.
    GameEntityPtr Footprint(Cell anchor, std::initializer_list<std::pair<int, int>> local,
                            const std::string& layer = SilentEntityManager::LAYER_GAME_OBJECT) {
        auto entity = GameEntity::Create();
        auto render = std::make_shared<MeshRenderModule>(bus);
        render->SetLayer(layer);
        entity->SetRenderer(render);
        auto spatial = std::make_shared<SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        CellSet cells;
        for (const auto& [x, y] : local) {
            cells.Add(Cell::GetCell(x, y));
        }
        spatial->Init(static_cast<float>(anchor.X()), static_cast<float>(anchor.Y()), std::move(cells));
        return entity;
    }
    // A rectangle anchored at its bottom-left cell.
    GameEntityPtr Block(Cell anchor, int width, int height,
                        const std::string& layer = SilentEntityManager::LAYER_GAME_OBJECT) {
        // Starts with no cells because the rectangle is supplied by the second Init call below, at
        // the same anchor.
        auto entity = Footprint(anchor, {}, layer);
        CellSet cells(0, 0, width, height);
        entity->Spatial()->Init(static_cast<float>(anchor.X()), static_cast<float>(anchor.Y()),
                                std::move(cells));
        return entity;
    }
    // Uses the simple spatial module, which is given a position but no cell set, unlike the
    // footprint that Animal stands on.
    GameEntityPtr Character(Cell cell) {
        auto entity = GameEntity::Create();
        auto render = std::make_shared<MeshRenderModule>(bus);
        render->SetLayer(SilentEntityManager::LAYER_AGENT);
        entity->SetRenderer(render);
        auto spatial = std::make_shared<SimpleSpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        spatial->MoveTo(cell);
        entity->AddModule(std::make_shared<FakeAgent>());
        return entity;
    }

    // Animals stand on a one-cell footprint in the character layer.
    GameEntityPtr Animal(Cell cell) {
        auto entity = Footprint(cell, {{0, 0}}, SilentEntityManager::LAYER_AGENT);
        entity->AddModule(std::make_shared<FakeAgent>());
        return entity;
    }

    // A reference, so the bus must outlive the builder and the render modules are all created with
    // this same bus.
    kernel::IMessageBus& bus;
};

// A small own park: two savanna enclosures (one with a trough and an animal), a bench, a path tile
// of the own park, a visitor, a waste heap and two water cells. Unlocked: 0..59 on both axes.
struct SmallPark {
    // The environment learns of the own manager before any entity is added. The trough and the
    // animal are also entered in the first container's list by hand, which a test that removes
    // them may have to take into account. The foreign manager gets no entities here.
    explicit SmallPark(kernel::IMessageBus& bus) : make(bus), own(bus), foreign(bus) {
        environment.own = &own;
        environment.water = {{25, 50}, {26, 50}};

        enclosure1 = Enclosure("enc1", "savanna", At(10, 40), container1);
        enclosure2 = Enclosure("enc2", "savanna", At(30, 40), container2);

        trough = make.Footprint(At(12, 42), {{0, 0}});
        troughData = std::make_shared<FakeObjectData>("tr1", "trough", "savanna");
        // Sets just the instance id; the constructor does not link the enclosure entity.
        troughData->enclosureInstanceId = "enc1";
        trough->AddModule(troughData);
        trough->AddModule(std::make_shared<FakeNeed>());
        own.AddEntity(trough, false);
        container1->contained.push_back(trough);

        animal = make.Animal(At(13, 43));
        animalData = std::make_shared<FakeAnimalData>("an1", "zebra", "savanna");
        animal->AddModule(animalData);
        own.AddEntity(animal, false);
        container1->contained.push_back(animal);

        bench = make.Footprint(At(20, 40), {{0, 0}});
        bench->AddModule(std::make_shared<FakeData>(GameEntityTypes::DECORATIONS(), "bench1", "bench"));
        own.AddEntity(bench, false);

        path = make.Footprint(At(20, 35), {{0, 0}}, SilentEntityManager::LAYER_PATH);
        path->AddModule(std::make_shared<FakeData>(GameEntityTypes::PATHS(), "p1", "path_stone"));
        own.AddEntity(path, false);

        visitor = make.Character(At(22, 38));
        own.AddEntity(visitor, false);

        waste = make.Footprint(At(40, 20), {{0, 0}});
        waste->AddModule(std::make_shared<FakeWaste>());
        own.AddEntity(waste, false);
    }

    // A 6 x 6 enclosure whose inner cells leave out the fence ring.
    GameEntityPtr Enclosure(const std::string& id, const std::string& type, Cell anchor,
                            std::shared_ptr<FakeContainer>& container) {
        auto entity = make.Block(anchor, 6, 6);
        entity->AddModule(std::make_shared<FakeEnclosureData>(id, type));
        container = std::make_shared<FakeContainer>();
        // For anchor (10, 40) the block covers 10..15 by 40..45 and the inner cells 11..14 by
        // 41..44. The trough at (12, 42) and the animal at (13, 43) therefore stand inside.
        container->inner = CellSet(anchor.X() + 1, anchor.Y() + 1, 4, 4);
        entity->AddModule(container);
        own.AddEntity(entity, false);
        return entity;
    }

    PlacementContext Context() { return PlacementContext{environment, make.bus, loca}; }

    // Puts the entity in state Placing and moves it, so the base renews its invalid cells.
    static void PlaceAt(GameEntity& entity, Cell anchor) {
        // The state comes first so that both moves already happen while placing.
        entity.SetCurrentState(GameEntityState::Placing);
        // The detour makes the last move a real change of position even when the entity already
        // stands on the anchor.
        entity.Spatial()->MoveTo(At(200, 200));
        entity.Spatial()->MoveTo(anchor);
    }

    // The environment points at the manager inside this object, so a park must stay where it was
    // built and not be copied or moved.
    Builder make;
    SilentEntityManager own;
    SilentEntityManager foreign;
    FakeEnvironment environment;
    FakeLoca loca;
    GameEntityPtr enclosure1, enclosure2, trough, animal, bench, path, visitor, waste;
    std::shared_ptr<FakeContainer> container1, container2;
    std::shared_ptr<FakeObjectData> troughData;
    std::shared_ptr<FakeAnimalData> animalData;
};

} // namespace mirelon::world::placement_fixtures
