/*
 * Fills a new park entity with its modules, one AddModules per kind of object. The template, the
 * record and the local definition come in together; the methods turn them into data providers,
 * placement, construction, path, visitor and job modules, and put missing parts of the record in
 * place on the way. What other layers supply comes through the shared _services, where an optional
 * maker may be null or answer null; a named pending module then usually takes its place. Order
 * matters throughout: a provider, pin or container has to exist before the modules that are handed
 * a reference to it.
 */
#include "park/factories/ParkObjectFactories.h"

#include "kernel/startup/Bootstrap.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/buildings/IBuildingModules.h"
#include "park/construction/ConstructionModule.h"
#include "park/construction/ConstructionSeams.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/factories/BuildingModuleMakers.h"
#include "park/factories/IAgentModuleFactory.h"
#include "park/factories/IKindDataProviders.h"
#include "park/factories/IVisitorModules.h"
#include "park/factories/PendingDataProvider.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IPathNetwork.h"
#include "park/instances/IPathRouting.h"
#include "park/objects/IJobSite.h"
#include "park/paths/EntranceConnectionModule.h"
#include "park/paths/PathDataProviderModule.h"
#include "park/paths/PathSeams.h"
#include "park/placement/EnclosureDecorationDataProvider.h"
#include "park/records/BreedingRecords.h"
#include "park/records/BuildingType.h"
#include "park/records/EmployeeRecords.h"
#include "server/account/IUserManager.h"
#include "world/entities/AnimalRenderState.h"
#include "world/entities/BorderModule.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/GroundModule.h"
#include "world/entities/PinModule.h"
#include "world/factories/PendingModule.h"
#include "world/factories/placement/AnimalPlaceableModule.h"
#include "world/factories/placement/EnclosurePlaceableModules.h"
#include "world/factories/placement/GenericEntityPlaceableModule.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::park {

namespace {

using world::GameEntityTypes;
using world::PendingModule;

void AddPending(world::GameEntity& entity, std::string name, std::string detail = {}) {
    entity.AddModule(std::make_shared<PendingModule>(std::move(name), std::move(detail)));
}

// A walking entity's behaviours, in the order its job queue asks them.
class Behaviours {
public:
    // Returns the object itself so that calls can be chained. The order of the calls is the order
    // of the list handed to the agent module.
    Behaviours& Add(std::string name, std::string detail) {
        _list.push_back(std::make_unique<world::PendingBehaviour>(std::move(name), std::move(detail)));
        return *this;
    }
    // Moves the collected list into the new agent module, so call it once and last: afterwards
    // this object no longer holds the behaviours it was given.
    std::shared_ptr<world::PendingAgentModule> Module() {
        return std::make_shared<world::PendingAgentModule>(std::move(_list));
    }

private:
    std::vector<std::unique_ptr<world::IAgentBehaviour>> _list;
};

// Path groups of the walkability grid.
constexpr const char* kParkPaths = "group 1";
// The groups are used here as detail text of pending modules. The real blockers and unblockers are
// not given these strings; they get the network and, for path tiles, a flag.
constexpr const char* kEntrancePaths = "group 4";
constexpr const char* kEnclosureGroup = "group 8";
constexpr const char* kEnclosureObjectsGroup = "group 16";
constexpr const char* kEnclosureDecosGroup = "group 32";

// 1 January of the year 1, the default date of a record (tick count 0).
constexpr std::int64_t kDefaultDateUnixSeconds = -62135596800;

// For placement modules whose constructor takes just the entity and the placement services. The
// animal's module needs a further service and is therefore built by hand in its factory.
template <class Module> void AddPlaceable(world::GameEntity& entity, const FactoryServices& services) {
    entity.AddModule(std::make_shared<Module>(entity, services.Placement));
}

// Adds the construction module and, when a menu maker is registered, its menu. The module gets the
// address of the pin module, so AddPin must have run on the same entity before. The record and
// template are passed by reference too and have to outlive the entity.
void AddConstruction(world::GameEntity& entity, IConstructionData& data, const IConstructionTemplate& templ,
                     world::PinModule& pin, const char* commandName, const FactoryServices& services) {
    auto module = std::make_shared<ConstructionModule>(
        data, templ, &pin, commandName, services.Clock,
        ConstructionModule::Services{&services.MessageBus, services.SoundManager, services.Statistics,
                                     services.Payment, services.VideoAds, services.VideoProof,
                                     services.Premium, &services.Placement.Loca});
    // The reference is taken before the pointer is moved into the entity; the menu below needs the
    // module after `module` has become empty.
    ConstructionModule& construction = *module;
    entity.AddModule(std::move(module));
    if (services.ConstructionMenus != nullptr) {
        entity.AddModule(services.ConstructionMenus->MakeConstructionMenu(construction));
    }
}

// The current instance's walkability grid; none while there is no instance.
park::IPathNetwork* CurrentNetwork(const IInstanceManager& instances) {
    // Current() is evaluated only once the entity manager is known to exist, so building an entity
    // without a running instance yields null instead of asking for one.
    return instances.CurrentEntityManager() != nullptr ? &instances.Current().PathNetwork() : nullptr;
}

// The movement layer's blocker, or its pending stand-in.
void AddBlocker(world::GameEntity& entity, const FactoryServices& services, const char* name,
                const char* group,
                std::shared_ptr<world::EntityModule> (IPathBlockerModules::*make)(park::IPathNetwork&)
                    const) {
    // `make` is a pointer to the maker method, which lets enclosure decorations and enclosure
    // objects share this choice. The real blocker needs both the maker service and a network; if
    // either is absent, the pending module records the name and group.
    park::IPathNetwork* network = CurrentNetwork(services.InstanceManager);
    if (services.PathBlockers != nullptr && network != nullptr) {
        entity.AddModule((services.PathBlockers->*make)(*network));
    } else {
        AddPending(entity, name, group);
    }
}

// The application root's flags, read when asked: the root may be made after the factories.
bool RootFlag(const kernel::Later<kernel::Bootstrap>& root, bool (kernel::Bootstrap::*flag)() const) {
    // A root that does not exist yet reads as false. The flag is therefore "not ready" early in
    // start-up and turns true later without the caller having to be rebuilt.
    const kernel::Bootstrap* application = root.Get();
    return application != nullptr && (application->*flag)();
}

// Connects a store or an enclosure of the own park to the entrance. The routing pointer is null
// when there is no current network or when the network does not implement IPathRouting, so
// EntranceConnectionModule has to accept null. The two lambdas copy the Root handle, not its
// present value, so each call asks again.
void AddEntranceConnection(world::GameEntity& entity, const FactoryServices& services,
                           IEntranceConnectionData& record) {
    entity.AddModule(std::make_shared<EntranceConnectionModule>(
        services.MessageBus, dynamic_cast<park::IPathRouting*>(CurrentNetwork(services.InstanceManager)),
        EntranceConnectionFlags{
            [root = services.Root] { return RootFlag(root, &kernel::Bootstrap::ParkReady); },
            [root = services.Root] { return RootFlag(root, &kernel::Bootstrap::FirstSimTick); }},
        record));
}

// The stand-in of an enclosure object's need or lair module.
void AddPendingObjectModule(world::GameEntity& entity, EnclosureObjectTypes type) {
    // There is no default branch: a type outside these four enumerators adds no module at all. A
    // new enumerator needs its own case here.
    switch (type) {
    case EnclosureObjectTypes::Drinking:
        AddPending(entity, "EnclosureObjectCareModule");
        break;
    case EnclosureObjectTypes::Feeding:
        AddPending(entity, "EnclosureObjectFoodModule");
        break;
    case EnclosureObjectTypes::Toy:
        AddPending(entity, "EnclosureObjectPlayModule");
        break;
    case EnclosureObjectTypes::Lair:
        AddPending(entity, "EnclosureObjectLairModule");
        break;
    }
}

} // namespace

// Creates the pin module, gives it to the entity and returns a reference for the modules that draw
// on it. The reference is valid as long as the entity keeps the module. Each call adds another pin
// module, so a factory calls it once per entity.
template <class T, class U> world::PinModule& ParkObjectFactory<T, U>::AddPin(world::GameEntity& entity) {
    auto pin = std::make_shared<world::PinModule>(_services.MessageBus, _services.InstanceManager,
                                                  _services.PinManager);
    world::PinModule& result = *pin;
    entity.AddModule(std::move(pin));
    return result;
}

// Keeps a reference to the record, not a copy, so later changes to its variant or adult time show
// up in the answers below. The record has to outlive the provider.
PendingAnimalDataProvider::PendingAnimalDataProvider(VOParkObjectTemplate& templ, VOAnimal& data,
                                                     bool lowGraphics)
    : PendingDataProvider("AnimalDataProvider", templ, data, GameEntityTypes::ANIMALS(),
                          {"createAnimalInEnclosure", "updateAnimal", "collectAnimalFromEnclosure"}),
      _animal(data), _lowGraphics(lowGraphics) {}

// The mere presence of an adult time makes a baby; it is not compared with the clock. An animal
// whose time has passed stays a baby until the field is cleared.
bool PendingAnimalDataProvider::IsBaby() const {
    return _animal.AdultTime.has_value();
}

// Computed anew from the record on each call. The graphics setting must be the factory's own,
// because RenderStatesOf registers names for that setting only.
std::optional<std::string> PendingAnimalDataProvider::GetRenderState() const {
    return world::AnimalRenderState(_animal.VariantId, Template().Id, IsBaby(), _lowGraphics);
}

// Animals

AnimalFactory::AnimalFactory(const FactoryServices& services, bool lowGraphics)
    : ParkObjectFactory(services, "animal"), _lowGraphics(lowGraphics) {}

// Looks for "shiny" anywhere in the list, as an exact match. It only ever sets the flag: a record
// that is already shiny stays so when the word is missing.
void AnimalFactory::ModifyData(const VOAnimalTemplate&, VOAnimal& data, const DataParams& dataParams) {
    if (std::find(dataParams.begin(), dataParams.end(), "shiny") != dataParams.end()) {
        data.Shiny = true;
    }
}

// Lists the render states, one block per component of the definition. A component with a state of
// its own adds just that one; the others add adult and baby, plain and per variant. With one
// variant "v1" in normal graphics the block is: none, "_baby", "v1", "v1_baby". In low graphics it
// is "_low", "_baby_low", "v1_low", "v1_baby_low". Several components without a state repeat the
// block, as nothing removes duplicates.
world::MeshRenderModule::RenderStateList
AnimalFactory::RenderStatesOf(const world::GameObjectDefinition& definition) const {
    world::MeshRenderModule::RenderStateList states;
    const std::string s = _lowGraphics ? "_low" : "";
    for (const auto& component : definition.Components) {
        if (component->State) {
            states.push_back(component->State);
            continue;
        }
        // The plain adult in normal graphics has no state, which is expressed as nullopt and not
        // as an empty string. GetRenderState uses the same convention, so the two must change
        // together.
        states.push_back(s.empty() ? std::nullopt : std::optional<std::string>(s));
        states.push_back("_baby" + s);
        for (const auto* variants : {&definition.ColorVariants, &definition.ModelVariants}) {
            for (const std::string& v : *variants) {
                states.push_back(v + s);
                states.push_back(v + "_baby" + s);
            }
        }
    }
    return states;
}

// Does not call GenericFactory::AddModules as the other kinds do, but adds the sound module
// itself. The data provider comes early because the render state, the footprint and the choice of
// agent all depend on its answers.
void AnimalFactory::AddModules(world::GameEntity& entity, VOAnimalTemplate& templ, VOAnimal& data,
                               world::GameObjectDefinition& definition) {
    AddSoundModule(entity);
    // The renderer must already be present and be a MeshRenderModule; a renderer of another type
    // makes the reference cast throw std::bad_cast.
    auto& renderer = dynamic_cast<world::MeshRenderModule&>(*entity.Renderer());

    world::PinModule& pin = AddPin(entity);
    std::shared_ptr<ParkObjectDataProvider> made;
    if (_services.DataProviders != nullptr) {
        made = _services.DataProviders->MakeAnimalDataProvider(entity, templ, data, _lowGraphics);
    }
    // Tests for the role, not just for null: a provider that cannot answer IsBaby and
    // GetRenderState is replaced as well, since the steps below cannot do without these two
    // answers.
    if (!std::dynamic_pointer_cast<IAnimalRenderSource>(made)) {
        made = std::make_shared<PendingAnimalDataProvider>(templ, data, _lowGraphics);
    }
    // The same object seen through its second interface. `made` goes to the entity as a module,
    // `provider` is used for the questions further down.
    const auto provider = std::dynamic_pointer_cast<IAnimalRenderSource>(made);
    entity.AddModule(made);
    if (_services.DataProviders != nullptr) {
        if (auto menu = _services.DataProviders->MakeAnimalMenu()) {
            entity.AddModule(std::move(menu));
        }
    }
    entity.AddModule(std::make_shared<world::AnimalPlaceableModule>(entity, _services.Placement,
                                                                    _services.AnimalPlacement));
    entity.Spatial()->SetRotation(180);
    // Animals without a construction time get neither the construction module nor its menu.
    if (templ.ConstructionTime() > 0) {
        AddConstruction(entity, data, templ, pin, "Animal", _services);
    }
    renderer.SetState(provider->GetRenderState());
    // A baby of a definition without a baby footprint keeps the adult one.
    if (provider->IsBaby() && definition.BabyOccupation) {
        // Initialises the spatial module again at the position it already has, changing only the
        // footprint. This has to follow the provider, which decides whether the animal is a baby.
        entity.Spatial()->Init(entity.Spatial()->X(), entity.Spatial()->Y(), *definition.BabyOccupation);
    }

    std::shared_ptr<world::IAgentModule> agent;
    if (_services.Agents != nullptr) {
        // The last argument is idleOnly: in a foreign park the animal only pauses.
        agent = _services.Agents->AnimalAgent(entity, provider->IsBaby(), !_services.InstanceManager.IsOwn());
    }
    if (agent) {
        // The entity stores EntityModules, so an agent must implement that class besides
        // IAgentModule; otherwise the cast gives null and AddModule receives no module.
        entity.AddModule(std::dynamic_pointer_cast<world::EntityModule>(agent));
    } else {
        // Despite its name this is the detail text for both cases, "walks" in the own park and
        // "idle only" elsewhere.
        const std::string idleOnly =
            _services.InstanceManager.IsOwn() ? "group 8, walks" : "group 8, idle only";
        Behaviours behaviours;
        // The job behaviour goes in before the stroll so that the queue asks it first. A baby gets
        // the stroll alone, matching what the real agent maker is asked for.
        if (!provider->IsBaby()) {
            behaviours.Add("AnimalPossibilityJobBehaviour", kEnclosureGroup);
        }
        behaviours.Add("AnimalStrollBehaviour", idleOnly);
        entity.AddModule(behaviours.Module());
    }

    // Level 0 counts as "not set" and is raised to 1 in the record itself, so the change outlives
    // the entity. Other levels are left alone.
    if (data.Level == 0) {
        data.Level = 1;
    }
}

// Buildings

BuildingFactory::BuildingFactory(const FactoryServices& services) : ParkObjectFactory(services, "building") {}

// After the common modules, the pin and the data provider, the building type selects what is
// added. The type checks are separate ifs, except that the ticket office and construction share
// one chain. Missing store, lottery and slot data are written into the record here, so building an
// entity can change its record.
void BuildingFactory::AddModules(world::GameEntity& entity, VOBuildingTemplate& templ, VOBuilding& data,
                                 world::GameObjectDefinition& definition) {
    GenericFactory::AddModules(entity, templ, data, definition);
    const BuildingType& t = templ.BuildingType;
    const bool own = _services.InstanceManager.IsOwn();

    world::PinModule& pin = AddPin(entity);
    auto building = std::make_shared<BuildingDataProvider>(
        templ, data, _services.Clock,
        BuildingDataProvider::Services{&_services.MessageBus, _services.Statistics, _services.UpgradePlayer,
                                       _services.Payment, _services.UpgradeDiscounts, _services.SoundManager,
                                       &_services.Placement.Loca});
    entity.AddModule(building);
    if (t == BuildingType::STORE() && templ.StoreInfoTemplate) {
        // Only a record without store info is seeded; existing earnings are kept. The cap comes
        // from "money_cap" when the data is an object and the value an integer: 500 gives
        // StoreInfo{0, 500}. A missing key, a fraction or the text "500" gives a cap of 0.
        if (!data.StoreInfo) {
            const nlohmann::json& info = templ.StoreInfoTemplate->Data;
            const auto cap =
                info.is_object() && info.contains("money_cap") && info["money_cap"].is_number_integer()
                    ? info["money_cap"].get<std::int64_t>()
                    : 0;
            data.StoreInfo = StoreInfo{0, cap};
        }
        // The store info has to be in the record before this call, as the maker works on the
        // provider of that same record.
        AddBuildingModule(entity, "StoreModule", &IBuildingModules::MakeStoreModule, *building, pin);
        // Foreign parks show the store without connecting it to the entrance.
        if (own) {
            AddEntranceConnection(entity, _services, data);
        }
    }
    if (t == BuildingType::WASTEBIN()) {
        AddBuildingModule(entity, "WasteBinModule", &IBuildingModules::MakeWasteBinModule, *building, pin);
    }
    if (t == BuildingType::TREASURECHEST()) {
        // A chest without lottery info starts with the default date instead of the present time.
        if (!data.LotteryInfo) {
            data.LotteryInfo = LotteryInfo{0, kernel::EpochTime(kDefaultDateUnixSeconds)};
        }
        AddBuildingModule(entity, "LotteryModule", &IBuildingModules::MakeLotteryModule, *building, pin);
    }
    // Being first in the chain keeps a ticket office free of a construction module even when its
    // template has a construction time above 0.
    if (t == BuildingType::TICKETOFFICE()) {
        AddBuildingModule(entity, "TicketOfficeModule", &IBuildingModules::MakeTicketOfficeModule, *building,
                          pin);
    } else if (templ.ConstructionTime() > 0) {
        AddConstruction(entity, data, templ, pin, "Building", _services);
    }
    if (t == BuildingType::EMPLOYEE()) {
        AddBuildingModule(entity, "EmployeeBuildingModule", &IBuildingModules::MakeEmployeeBuildingModule,
                          *building, pin);
        // Runs after the maker, so a maker that reads the slots while building sees the record as
        // it arrived, possibly without slots.
        SeedEmployeeSlots(templ, data);
    }
    if (t == BuildingType::BREEDING()) {
        AddBuildingModule(entity, "BreedingBuildingModule", &IBuildingModules::MakeBreedingBuildingModule,
                          *building, pin);
        SeedBreedingSlots(templ, data);
    }
    // The guild module is found by name through ModuleMakers; the kinds above go through a method
    // of IBuildingModules.
    if (t == BuildingType::GUILD()) {
        AddMadeModule(entity, "GuildBuildingModule", *building, pin);
    }
    if (t == BuildingType::INFORMATION()) {
        AddBuildingModule(entity, "InformationBuildingModule",
                          &IBuildingModules::MakeInformationBuildingModule, *building, pin);
    }
    if (t == BuildingType::TRANSPORT()) {
        AddBuildingModule(entity, "TransportBuildingModule", &IBuildingModules::MakeTransportBuildingModule,
                          *building, pin);
    }
    // Buildings of a foreign park get no placement module, so they cannot be moved through one. In
    // the own park a store, for instance, gets the generic module, while a breeding building gets
    // the outside one.
    if (own) {
        const bool outside = t == BuildingType::BREEDING() || t == BuildingType::EMPLOYEE() ||
                             t == BuildingType::INFORMATION() || t == BuildingType::TREASURECHEST() ||
                             t == BuildingType::GUILD() || t == BuildingType::TRANSPORT();
        if (outside) {
            AddPlaceable<world::OutsideEntityPlaceableModule>(entity, _services);
        } else {
            AddPlaceable<world::GenericEntityPlaceableModule>(entity, _services);
        }
    }
    entity.AddModule(std::make_shared<world::BorderModule>());
}

// `make` picks the method of IBuildingModules. A missing service and a null answer both end in the
// pending module called `name`, and in that case no job providers are added.
void BuildingFactory::AddBuildingModule(world::GameEntity& entity, const char* name, BuildingModuleMaker make,
                                        BuildingDataProvider& building, world::PinModule& pin) {
    std::shared_ptr<world::EntityModule> module;
    if (_services.BuildingModules != nullptr) {
        module = (_services.BuildingModules->*make)(entity, building, pin);
    }
    if (!module) {
        AddPending(entity, name);
        return;
    }
    entity.AddModule(module);
    // Visitors look for the kind's work on the paths next to it.
    if (auto* site = dynamic_cast<IJobSite*>(module.get());
        site != nullptr && _services.JobSites != nullptr) {
        // The providers are built around `site`, which is the module just added; the entity owns
        // both. The range is 1 here, against 2 for decorations and enclosures.
        for (auto& provider : _services.JobSites->MakeRangedJobProvider(*site, 1)) {
            entity.AddModule(std::move(provider));
        }
    }
}

// Works like AddBuildingModule but looks the maker up by name, and does not check the result for
// IJobSite, so such a module brings no ranged job providers.
void BuildingFactory::AddMadeModule(world::GameEntity& entity, const char* name,
                                    BuildingDataProvider& building, world::PinModule& pin) {
    std::shared_ptr<world::EntityModule> module;
    if (_services.ModuleMakers != nullptr) {
        module = _services.ModuleMakers->Make(name, entity, building, pin);
    }
    if (!module) {
        AddPending(entity, name);
        return;
    }
    entity.AddModule(module);
}

// Slots need unique ids, so a missing id source throws std::logic_error instead of seeding slots
// without one. It is reached only when a slot is really created; buildings that already have slots
// work without the source.
kernel::MongoId BuildingFactory::NewId() {
    if (_services.Ids == nullptr) {
        throw std::logic_error("BuildingFactory: no id source to seed slots");
    }
    return _services.Ids->CreateNew();
}

// The record keeps its slots as a list without an "absent" state, so an empty list counts as
// absent: a building the server sent without slots gets the template's.
void BuildingFactory::SeedEmployeeSlots(const VOBuildingTemplate& templ, VOBuilding& data) {
    // Slots already in the record are never merged with the template's. This also makes a second
    // build of the same record harmless: the ids given the first time stay.
    if (!data.EmployeeSlots.empty() || templ.EmployeeSlots.empty()) {
        return;
    }
    // Each template slot is copied, locked ones included, with its unlocked flag. Three template
    // slots, one of them unlocked, give three entries here but a single one in SeedBreedingSlots.
    for (const VOEmployeeSlotTemplate& slot : templ.EmployeeSlots) {
        data.EmployeeSlots.push_back(VOEmployeeSlot{NewId(), "", slot.InitiallyUnlocked, slot.SlotId});
    }
}

void BuildingFactory::SeedBreedingSlots(const VOBuildingTemplate& templ, VOBuilding& data) {
    if (!data.BreedingSlots.empty() || templ.BreedingSlots.empty()) {
        return;
    }
    for (const VOBreedingSlotTemplate& slot : templ.BreedingSlots) {
        // Locked breeding slots are left out of the record altogether, so its list can be shorter
        // than the template's. If no slot is initially unlocked, the list stays empty.
        if (slot.InitiallyUnlocked) {
            data.BreedingSlots.push_back(
                VOBreedingSlot{NewId(), slot.Id, std::nullopt, kernel::EpochTime(0), false});
        }
    }
}

// Decorations

DecorationFactory::DecorationFactory(const FactoryServices& services) : ParkObjectFactory(services, "deco") {}

// The provider doubles as job site and as source for the event module, which is why it is made
// first and kept in a local. Unlike a building, a decoration gets its placement module in foreign
// parks too.
void DecorationFactory::AddModules(world::GameEntity& entity, VODecorationTemplate& templ, VODecoration& data,
                                   world::GameObjectDefinition& definition) {
    GenericFactory::AddModules(entity, templ, data, definition);
    world::PinModule& pin = AddPin(entity);
    // Users.Get() is asked once, at this point, so the provider works with whatever it answers
    // while the entity is being built. The application root, in contrast, is read anew on each
    // question.
    auto provider = std::make_shared<DecorationDataProvider>(
        templ, data,
        DecorationDataProvider::Services{&_services.MessageBus, _services.Clock, _services.SoundManager,
                                         _services.WaterPinDrags, _services.Tweens,
                                         _services.DecorationEvents, _services.Users.Get()});
    entity.AddModule(provider);
    if (_services.DecorationMenus != nullptr) {
        entity.AddModule(_services.DecorationMenus->MakeDecorationMenu());
    }
    AddPlaceable<world::OutsideEntityPlaceableModule>(entity, _services);
    entity.AddModule(std::make_shared<world::BorderModule>());
    if (auto influence = _services.VisitorModules != nullptr
                             ? _services.VisitorModules->MakeInfluenceModule(false)
                             : nullptr) {
        entity.AddModule(std::move(influence));
    } else {
        AddPending(entity, "EnclosureInfluenceModule", "Decorations 1.0");
    }
    if (_services.JobSites != nullptr) {
        for (auto& module : _services.JobSites->MakeRangedJobProvider(*provider, 2)) {
            entity.AddModule(std::move(module));
        }
    } else {
        AddPending(entity, "RangedJobProviderModule", "spot range 2");
    }
    // Only templates with event info get an event module, real or pending; for the others its
    // absence is normal.
    if (templ.EventInfo) {
        auto module = _services.EventDecorationModules != nullptr
                          ? _services.EventDecorationModules->MakeEventDecorationModule(*provider, pin)
                          : nullptr;
        if (module) {
            entity.AddModule(std::move(module));
        } else {
            AddPending(entity, "EventDecorationModule");
        }
    }
}

// Enclosure decorations

EnclosureDecorationFactory::EnclosureDecorationFactory(const FactoryServices& services)
    : ParkObjectFactory(services, "deco") {}

// The smallest set of modules for a placed decoration: no pin, construction, influence or job
// provider. It blocks paths with its own group, separate from that of enclosure objects.
void EnclosureDecorationFactory::AddModules(world::GameEntity& entity, VOEnclosureDecorationTemplate& templ,
                                            VOEnclosureDecoration& data,
                                            world::GameObjectDefinition& definition) {
    GenericFactory::AddModules(entity, templ, data, definition);
    entity.AddModule(std::make_shared<EnclosureDecorationDataProvider>(templ, data));
    if (_services.DecorationMenus != nullptr) {
        entity.AddModule(_services.DecorationMenus->MakeEnclosureDecorationMenu());
    }
    AddPlaceable<world::EnclosureDecorationPlaceableModule>(entity, _services);
    entity.AddModule(std::make_shared<world::BorderModule>());
    AddBlocker(entity, _services, "EnclosureDecorationPathBlockerModule", kEnclosureDecosGroup,
               &IPathBlockerModules::MakeEnclosureDecorationBlocker);
}

// Enclosures

EnclosureFactory::EnclosureFactory(const FactoryServices& services)
    : ParkObjectFactory(services, "enclosure") {}

// Builds the parts in order of dependence: provider, then border and pin, then the container that
// uses provider and pin, and at the end the need modules that use the container. Moving one of
// them up would leave it without its input.
void EnclosureFactory::AddModules(world::GameEntity& entity, VOEnclosureTemplate& templ, VOEnclosure& data,
                                  world::GameObjectDefinition& definition) {
    GenericFactory::AddModules(entity, templ, data, definition);
    std::shared_ptr<ParkObjectDataProvider> provider;
    if (_services.DataProviders != nullptr) {
        provider = _services.DataProviders->MakeEnclosureDataProvider(entity, templ, data);
    }
    if (!provider) {
        provider = std::make_shared<PendingDataProvider>(
            "EnclosureDataProvider", templ, data, GameEntityTypes::ENCLOSURES(),
            ParkObjectDataProvider::Actions{"createEnclosure", "updateEnclosure", "removeEnclosure"});
    }
    entity.AddModule(provider);
    if (_services.DataProviders != nullptr) {
        if (auto menu = _services.DataProviders->MakeEnclosureMenu()) {
            entity.AddModule(std::move(menu));
        }
    }
    auto ground = std::make_shared<world::GroundModule>();
    // Set before the module is added, so the entity never holds the ground with another margin.
    ground->Margin = 0.0f;
    entity.AddModule(ground);
    // Kept in a local because the pending job provider further down counts its spot cells.
    auto border = std::make_shared<world::BorderModule>();
    entity.AddModule(border);
    world::PinModule& pin = AddPin(entity);
    std::shared_ptr<world::EntityModule> container;
    if (_services.DataProviders != nullptr) {
        container = _services.DataProviders->MakeEnclosureContainer(entity, *provider, _services.MessageBus,
                                                                    pin, _services.InstanceManager);
    }
    // `container` is copied into the entity, not moved, as the need modules below still need it.
    // When it is null the pending container stands in, and the needs will be pending too.
    if (container) {
        entity.AddModule(container);
    } else {
        AddPending(entity, "EnclosureContainerModule");
    }
    AddPlaceable<world::EnclosurePlaceableModule>(entity, _services);
    // Enclosures open cells for walking inside, hence an unblocker where enclosure objects and
    // decorations add blockers. It also gets the message bus, which AddBlocker's makers do not
    // take; that is why the choice is spelled out here.
    if (park::IPathNetwork* network = CurrentNetwork(_services.InstanceManager);
        _services.PathBlockers != nullptr && network != nullptr) {
        entity.AddModule(_services.PathBlockers->MakeEnclosureUnblocker(*network, _services.MessageBus));
    } else {
        AddPending(entity, "EnclosurePathUnblockerModule", kEnclosureGroup);
    }
    if (auto influence = _services.VisitorModules != nullptr
                             ? _services.VisitorModules->MakeInfluenceModule(true)
                             : nullptr) {
        entity.AddModule(std::move(influence));
    } else {
        AddPending(entity, "EnclosureInfluenceModule", "Enclosure 1.0");
    }
    std::shared_ptr<world::EntityModule> jobSite;
    if (_services.DataProviders != nullptr) {
        jobSite = _services.DataProviders->MakeEnclosureJobSite(entity, *provider);
    }
    // Two conditions must hold: the made module is an IJobSite and the JobSites service exists. If
    // one fails, the made module is dropped unused and the pending provider is added, so the
    // entity never has a job site without its providers.
    if (auto* site = dynamic_cast<IJobSite*>(jobSite.get());
        site != nullptr && _services.JobSites != nullptr) {
        entity.AddModule(jobSite);
        for (auto& module : _services.JobSites->MakeRangedJobProvider(*site, 2)) {
            entity.AddModule(std::move(module));
        }
    } else {
        // The job spots are the border's spot cells of the footprint as it is now.
        AddPending(entity, "RangedJobProviderModule",
                   "spot range 2, " + std::to_string(border->SpotCells().Count()) + " spot cells");
    }
    // Added whatever the construction time, whereas animals and buildings get it only for a time
    // above 0.
    AddConstruction(entity, data, templ, pin, "Enclosure", _services);
    if (_services.InstanceManager.IsOwn()) {
        std::vector<std::shared_ptr<world::EntityModule>> needs;
        // The makers take the container by reference, so they are asked only when a real one was
        // made; the pending container is not offered to them.
        if (_services.DataProviders != nullptr && container) {
            needs = _services.DataProviders->MakeEnclosureNeedModules(
                entity, *provider, *container, _services.MessageBus, pin, _services.InstanceManager);
        }
        if (needs.empty()) {
            AddPending(entity, "EnclosureCareModule");
            AddPending(entity, "EnclosureFeedModule");
            AddPending(entity, "EnclosurePlayModule");
        }
        for (std::shared_ptr<world::EntityModule>& need : needs) {
            entity.AddModule(std::move(need));
        }
        AddEntranceConnection(entity, _services, data);
    }
}

// Enclosure objects

EnclosureObjectFactory::EnclosureObjectFactory(const FactoryServices& services,
                                               IFactoryManager* factoryManager)
    : ParkObjectFactory(services, "enclosure_objects"), _factoryManager(factoryManager) {}

// The pin goes in before the provider, since MakeEnclosureObjectDataProvider expects to find it on
// the entity. The returned reference is not needed, because construction is not part of this kind.
void EnclosureObjectFactory::AddModules(world::GameEntity& entity, VOEnclosureObjectTemplate& templ,
                                        VOEnclosureObject& data, world::GameObjectDefinition& definition) {
    GenericFactory::AddModules(entity, templ, data, definition);
    AddPin(entity);
    std::shared_ptr<ParkObjectDataProvider> provider;
    if (_services.DataProviders != nullptr) {
        provider = _services.DataProviders->MakeEnclosureObjectDataProvider(entity, templ, data);
    }
    if (!provider) {
        provider = std::make_shared<PendingDataProvider>(
            "EnclosureObjectDataProvider", templ, data, GameEntityTypes::ENCLOSURE_OBJECTS(),
            ParkObjectDataProvider::Actions{"createEnclosureObject", "updateEnclosureObject",
                                            "removeEnclosureObject"});
    }
    entity.AddModule(provider);
    AddPlaceable<world::EnclosureObjectPlaceableModule>(entity, _services);
    entity.AddModule(std::make_shared<world::BorderModule>());
    std::shared_ptr<world::EntityModule> module;
    if (_services.DataProviders != nullptr) {
        // The real maker gets the factory manager passed to the constructor, which may be null
        // according to the maker's pointer parameter. The provider must be the one added above.
        module = _services.DataProviders->MakeEnclosureObjectModule(entity, *provider, _factoryManager);
    }
    if (module) {
        entity.AddModule(std::move(module));
    } else {
        AddPendingObjectModule(entity, templ.Type);
    }
    // Own park while no switch runs, or a switch back from a foreign park to the own one.
    if (_services.InstanceManager.IsOwn() != _services.InstanceManager.Switching()) {
        // When the two flags are equal, as in a foreign park at rest, the object gets no blocker
        // and no pending one either.
        AddBlocker(entity, _services, "EnclosureObjectPathBlockerModule", kEnclosureObjectsGroup,
                   &IPathBlockerModules::MakeEnclosureObjectBlocker);
    }
}

// Ground paths

GroundPathFactory::GroundPathFactory(const FactoryServices& services)
    : ParkObjectFactory(services, "ground") {}

// Builds one path tile. The spatial position must be set before this runs, because the path group
// is chosen from it once and is not looked at again here.
void GroundPathFactory::AddModules(world::GameEntity& entity, VOGroundTemplate& templ, VOGround& data,
                                   world::GameObjectDefinition& definition) {
    GenericFactory::AddModules(entity, templ, data, definition);
    entity.Renderer()->SetLayer("Path");
    AddPin(entity);
    // Tiles in the entrance strip open the entrance group, the rest the park's paths.
    const bool parkPaths = entity.Spatial()->Y() > 32.0f;
    // The comparison is strict: a tile at Y 32 belongs to the entrance group, one at Y 32.5 or 33
    // to the park's paths. The same flag serves the real unblocker and the text of the pending
    // one.
    park::IPathNetwork* network = CurrentNetwork(_services.InstanceManager);
    if (_services.PathBlockers != nullptr && network != nullptr) {
        entity.AddModule(_services.PathBlockers->MakePathUnblocker(*network, parkPaths));
    } else {
        AddPending(entity, "PathUnblockerModule", parkPaths ? kParkPaths : kEntrancePaths);
    }
    entity.AddModule(std::make_shared<PathDataProviderModule>(
        templ, data, PathTileServices{_services.MessageBus, _services.InstanceManager, _services.Host}));
    if (_services.PathTileMenus != nullptr) {
        entity.AddModule(_services.PathTileMenus->MakePathTileMenu());
    }
    // A path tile carries two placement modules, its own and the one for things outside
    // enclosures. Both are added in any park, own or foreign.
    AddPlaceable<world::GroundPathPlaceableModule>(entity, _services);
    AddPlaceable<world::OutsideEntityPlaceableModule>(entity, _services);
}

} // namespace mirelon::park
