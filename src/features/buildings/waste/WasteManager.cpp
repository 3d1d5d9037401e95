/*
 * Keeps the own park's pending waste as a fractional count and turns whole units of it into
 * entities lying on path cells. Bus messages set, raise or re-scatter that count;
 * DistributeRemainingWasteToPaths picks the cells and calls DropWaste, which builds an entity,
 * files it under its cell and takes one unit off the count. CollectWaste undoes the filing and
 * removes the entity, without giving the unit back. The list of spawned items, the pending count
 * and the limit are shared by these paths, so a change to one has to keep the others in step.
 * InitializeSelf must run first, because the limit is 0 until then and nothing is scattered.
 */
#include "features/buildings/waste/WasteManager.h"

#include "features/buildings/waste/WasteBinModule.h"
#include "features/buildings/waste/WasteModule.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "movement/PathGroups.h"
#include "movement/jobs/IJobProvider.h"
#include "movement/jobs/IJobProviderRegistry.h"
#include "movement/jobs/JobProviderModule.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/employees/EmployeeWasteCommands.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IPathNetwork.h"
#include "park/instances/IPathRouting.h"
#include "park/instances/Instance.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/records/VOPark.h"
#include "park/simulation/SimulationMessages.h"
#include "park/spawning/ParkMessages.h"
#include "platform/core/Log.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityState.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/MeshRenderModule.h"
#include "world/entities/PinModule.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/GameObjectDefinition.h"
#include "world/seams/IPinUIRenderManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace mirelon::features {

namespace {

constexpr const char* Tag = "[Waste] ";

// Built once on first use and then handed to each dropped item, so a change made to the returned
// object would show in the items that share it.
std::shared_ptr<world::GameObjectDefinition> WasteDefinition() {
    static const std::shared_ptr<world::GameObjectDefinition> definition = [] {
        auto made = std::make_shared<world::GameObjectDefinition>();
        made->Id = WasteManager::Prefab;
        made->Type = "object";
        auto component = std::make_shared<world::GameObjectDefinition::Component>();
        component->Skin = WasteManager::Prefab;
        component->Type = "object";
        made->Components.push_back(std::move(component));
        made->Occupation = world::CellSet(0, 0, 1, 1);
        return made;
    }();
    return definition;
}

// Used for log text alone: 2.5 becomes "2.50". The buffer bounds the output, so a huge value would
// be cut off rather than overrun it.
std::string Units(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

} // namespace

WasteManager::WasteManager(kernel::IMessageBus& bus, kernel::Later<park::IInstanceManager> instances,
                           kernel::Later<kernel::IGameConstants> constants,
                           kernel::Later<movement::IJobProviderRegistry> jobProviders,
                           kernel::Later<world::IPinUIRenderManager> pins)
    : InitializableService(bus), _instanceManager(std::move(instances)), _constants(std::move(constants)),
      _jobProviders(std::move(jobProviders)), _pins(std::move(pins)), _fallbackPins(bus) {}

WasteManager::~WasteManager() = default;

// The handlers capture this, so the subscriptions must not outlive the manager; they are handed
// over for cleanup for that reason. Waste state is reset last, and the first tick afterwards
// scatters whatever is pending.
void WasteManager::InitializeSelf() {
    AddSubscribtionForCleanup(
        _bus->Subscribe<park::SimTickMessage>([this](const park::SimTickMessage& m) { OnSimTick(m); }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<park::ParkMessage>([this](const park::ParkMessage& m) { OnParkReceived(m); }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<kernel::HideLoadingScreenMessage>([this](const kernel::HideLoadingScreenMessage& m) {
            // Other uses of the loading screen leave the items lying where they are.
            if (m.FromFriend()) {
                RespawnAllWaste();
            }
        }));
    AddSubscribtionForCleanup(_bus->Subscribe<park::ParkSwitchedMessage>(
        [this](const park::ParkSwitchedMessage& m) { OnParkSwitched(m); }));
    const kernel::IGameConstants* constants = _constants.Get();
    if (constants == nullptr || !constants->HasConstant(LimitConstant)) {
        platform::EngineLog::Warning(std::string(Tag) + "game constant " + LimitConstant +
                                     " is missing: no waste is scattered");
    }
    // Read once, so a later change of the constant has no effect until the next initialization.
    // The fraction is dropped: 12.9 gives 12. Without the constants service the limit is 0, which
    // makes OnSimTick clamp the pending count to 0 and HasWaste answer false.
    _spawnedWasteLimit =
        static_cast<std::int32_t>(std::trunc(constants != nullptr ? constants->GetNumber(LimitConstant) : 0));
    _initializedWaste = false;
    _reservedWaste = 0;
    IsInitializedSelf(true);
}

void WasteManager::DeInitializeSelf() {
    _initializedWaste = false;
    IsInitializedSelf(false);
    _pendingWaste = 0;
}

// Null while the instance manager is not available, so callers check before they add or remove
// entities.
world::IEntityManager* WasteManager::OwnEntities() const {
    park::IInstanceManager* instances = _instanceManager.Get();
    return instances != nullptr ? &instances->Own().EntityManager() : nullptr;
}

// The count from the park record replaces the local one instead of adding to it. A message that
// arrives while another park is shown, or one without a park, is ignored.
void WasteManager::OnParkReceived(const park::ParkMessage& message) {
    const park::IInstanceManager* instances = _instanceManager.Get();
    if (instances == nullptr || !instances->IsOwn() || !message.Park()) {
        return;
    }
    // The record counts in hundredths: 250 becomes 2.5 units, and a negative value becomes 0. The
    // limit is not applied here; the next tick does that.
    _pendingWaste = std::max(0.0f, message.Park()->PendingWaste() / 100.0f);
}

void WasteManager::OnParkSwitched(const park::ParkSwitchedMessage& message) {
    if (!message.IsOwn()) {
        // Clearing the flag lets a following online tick scatter again, and makes HasWaste answer
        // false until waste has been set up anew.
        _initializedWaste = false;
    }
}

// The two branches differ in when they scatter. After an absence every such tick with pending
// waste does so; otherwise it happens just while the flag is unset, and later growth stays pending
// for HasWaste to report.
void WasteManager::OnSimTick(const park::SimTickMessage& message) {
    const world::ParkState& state = message.State();
    const world::ParkStateData& data = state.ParkStateData();
    const auto limit = static_cast<float>(_spawnedWasteLimit);
    if (state.WasOffline()) {
        if (data.WasteToSpawn > 0) {
            // WasteToSpawn is already in whole units, unlike the online growth below, so it is not
            // divided by 100.
            _pendingWaste = std::min(_pendingWaste + data.WasteToSpawn, limit);
        }
        if (_pendingWaste > 0) {
            DistributeRemainingWasteToPaths();
        }
    } else {
        // The growth is capped at one hundredth of a unit per visitor: with 30 visitors and an
        // increase of 2, min(60, 30) gives 30, which adds 0.30. An increase of 0 adds nothing. The
        // product is formed in 64 bits so that large counts do not overflow.
        const std::int64_t add = std::min<std::int64_t>(
            std::int64_t{data.WasteIncreasePerVisitor} * data.VisitorCount, data.VisitorCount);
        _pendingWaste = std::min(_pendingWaste + static_cast<float>(add) / 100.0f, limit);
        if (_pendingWaste > 0 && !_initializedWaste) {
            DistributeRemainingWasteToPaths();
        }
    }
    // Set even when nothing could be dropped, so an online tick that found no free cell does not
    // retry on the next one.
    _initializedWaste = true;
}

void WasteManager::DistributeRemainingWasteToPaths() {
    park::IInstanceManager* instances = _instanceManager.Get();
    if (instances == nullptr) {
        return;
    }
    park::Instance& current = instances->Current();
    // Random cells come from the routing interface of the path network; a network that does not
    // offer it gets no waste.
    auto* routing = dynamic_cast<park::IPathRouting*>(&current.PathNetwork());
    if (routing == nullptr) {
        return;
    }
    // The cell sets are copied here, and pointers to the copies are taken in a second pass. Taking
    // them while this vector still grows would leave them dangling after a reallocation.
    std::vector<world::CellSet> pathCells;
    for (const world::GameEntityPtr& path :
         current.EntityManager().GetEntitiesOfType(world::GameEntityTypes::PATHS())) {
        if (path != nullptr && path->Spatial() != nullptr) {
            pathCells.push_back(path->Spatial()->OccupiedCells());
        }
    }
    std::vector<const world::CellSet*> sets;
    sets.reserve(pathCells.size());
    for (const world::CellSet& cells : pathCells) {
        sets.push_back(&cells);
    }
    // These two serve the summary line below, which is written once per run and not at all when
    // nothing was dropped.
    std::int32_t dropped = 0;
    std::string cells;
    // A real path at (0, 0) is a cell like any other: only the explicit "none" stops the loop.
    while (_pendingWaste >= 1 && GetSpawnedWasteCount() < _spawnedWasteLimit) {
        const std::optional<world::Cell> cell = routing->GetRandomFreeCellAmong(
            static_cast<std::uint32_t>(movement::PathGroups::ParkPaths), sets);
        if (!cell) {
            break;
        }
        // A failed drop leaves the pending count unchanged, so carrying on would repeat the same
        // attempt without end.
        if (DropWaste(*cell) == nullptr) {
            break;
        }
        ++dropped;
        cells += " (" + std::to_string(cell->X()) + ", " + std::to_string(cell->Y()) + ")";
    }
    if (dropped > 0) {
        platform::EngineLog::Info(std::string(Tag) + "scattered " + std::to_string(dropped) +
                                  " items on the paths at" + cells + ": " +
                                  std::to_string(GetSpawnedWasteCount()) + " cells hold waste, " +
                                  Units(_pendingWaste) + " units pending");
    }
}

// Besides the scattering loop, outside callers can use this through IWasteManager. It checks
// neither the limit nor whether a whole unit is pending, so that is up to the caller. Null means
// that nothing was created and the count is untouched.
world::GameEntityPtr WasteManager::DropWaste(world::Cell cell) {
    world::IEntityManager* own = OwnEntities();
    park::IInstanceManager* instances = _instanceManager.Get();
    if (own == nullptr || instances == nullptr) {
        return nullptr;
    }
    auto entity = world::GameEntity::Create();
    auto spatial = std::make_shared<world::SpatialModule>(entity.get());
    entity->SetSpatial(spatial);
    spatial->Init(static_cast<float>(cell.X()), static_cast<float>(cell.Y()), world::CellSet(0, 0, 1, 1));
    entity->AddModule(WasteDefinition());
    auto renderer = std::make_shared<world::MeshRenderModule>(*_bus);
    renderer->SetLayer("GameObject");
    renderer->SetPrefabName(Prefab);
    entity->SetRenderer(renderer);
    entity->SetCurrentState(world::GameEntityState::Default);
    // Consecutive items face different ways; the angle is not reduced.
    spatial->SetRotation(90 * static_cast<std::int32_t>(std::floor(_pendingWaste)));
    auto waste = std::make_shared<WasteModule>(*this, *_bus);
    entity->AddModule(waste);
    // Without a registry the item has no job provider, but it can still be collected by tap, pin
    // or drag.
    if (movement::IJobProviderRegistry* registry = _jobProviders.Get()) {
        entity->AddModule(
            std::make_shared<movement::JobProviderModule>(*registry, world::CellSet(0, 0, 1, 1), *waste));
    }
    world::IPinUIRenderManager* pins = _pins.Get();
    auto pin = std::make_shared<world::PinModule>(*_bus, *instances, pins != nullptr ? *pins : _fallbackPins);
    entity->AddModule(pin);
    own->AddEntity(entity, true);
    // One entry per cell is kept, since GetSpawnedWasteCount takes the number of entries as the
    // number of cells. A second item on the same cell joins the existing list.
    const auto found = std::find_if(_wasteEntities.begin(), _wasteEntities.end(),
                                    [cell](const auto& entry) { return entry.first == cell; });
    if (found != _wasteEntities.end()) {
        found->second.push_back(entity);
    } else {
        _wasteEntities.emplace_back(cell, std::vector<world::GameEntityPtr>{entity});
    }
    pin->ShowPin(waste->WastePinConfig());
    _pendingWaste -= 1;
    return entity;
}

// Tells whether a whole unit is still free to be carried out. With 2.7 pending and 1 reserved, 2 -
// 1 leaves one and the answer is true; with 2 reserved it is false. At the cell limit the answer
// is false however much is pending.
bool WasteManager::HasWaste() const {
    if (!_initializedWaste || GetSpawnedWasteCount() >= _spawnedWasteLimit) {
        return false;
    }
    return static_cast<std::int32_t>(_pendingWaste) - _reservedWaste > 0;
}

// The pointers are borrowed from the entities and do not keep them alive, so they must not be held
// across a collection.
std::vector<WasteModule*> WasteManager::WasteModules() const {
    std::vector<WasteModule*> modules;
    for (const auto& [cell, items] : _wasteEntities) {
        for (const world::GameEntityPtr& item : items) {
            if (auto* module = item != nullptr ? item->GetModule<WasteModule>() : nullptr) {
                modules.push_back(module);
            }
        }
    }
    return modules;
}

void WasteManager::CollectWaste(world::GameEntity& gameEntity) {
    // Holds the entity for the whole method; erasing the list's pointer below could otherwise
    // destroy it before RemoveEntity is called.
    const world::GameEntityPtr entity = gameEntity.shared_from_this();
    if (const world::ISpatialModule* spatial = entity->Spatial()) {
        platform::EngineLog::Info(std::string(Tag) + "collected the item at (" +
                                  std::to_string(spatial->GetCell().X()) + ", " +
                                  std::to_string(spatial->GetCell().Y()) + ")");
    }
    for (auto entry = _wasteEntities.begin(); entry != _wasteEntities.end(); ++entry) {
        auto& items = entry->second;
        const auto item = std::find(items.begin(), items.end(), entity);
        if (item == items.end()) {
            continue;
        }
        items.erase(item);
        // An empty entry would still count as an occupied cell and use up the limit. Erasing it
        // invalidates the iterator and the items reference, so the loop has to end right after.
        if (items.empty()) {
            _wasteEntities.erase(entry);
        }
        break;
    }
    if (world::IEntityManager* own = OwnEntities()) {
        own->RemoveEntity(entity, false);
    }
}

// Each item goes back into the pending count before the scatter: five items and 0.4 pending make
// 5.4, and after five new drops 0.4 is left again. Units that find no room stay pending.
void WasteManager::RespawnAllWaste() {
    world::IEntityManager* own = OwnEntities();
    for (const auto& [cell, items] : _wasteEntities) {
        for (const world::GameEntityPtr& item : items) {
            _pendingWaste += 1;
            if (own != nullptr && item != nullptr) {
                // The item is removed directly and not through CollectWaste, which would erase
                // from the list being iterated here.
                own->RemoveEntity(item, false);
            }
        }
    }
    // Must come before the scatter, or the old cells would still count against the limit.
    _wasteEntities.clear();
    DistributeRemainingWasteToPaths();
    _initializedWaste = true;
}

std::shared_ptr<world::EntityModule> WasteManager::WasteBinModule(const world::GameEntity& building) const {
    // The qualified name is needed: inside this class, plain WasteBinModule means this method.
    if (building.GetModule<features::WasteBinModule>() == nullptr) {
        return nullptr;
    }
    // The bin is worked through its job provider, the wrapper of its site.
    for (const std::shared_ptr<world::EntityModule>& module : building.Modules()) {
        if (dynamic_cast<movement::IJobProvider*>(module.get()) != nullptr) {
            return module;
        }
    }
    return nullptr;
}

void WasteManager::CollectWaste(world::GameEntity& waste, park::VOEmployee& employee) {
    // The constants pointer may be null and is passed on as it is.
    std::make_shared<park::EmployeeCollectWasteCommand>(waste, employee, *this, _constants.Get())->Execute();
}

void WasteManager::CollectWasteBin(world::GameEntity& bin, park::VOEmployee& employee) {
    // An entity without a bin module is ignored, and no command is run.
    if (auto* module = bin.GetModule<features::WasteBinModule>()) {
        std::make_shared<park::EmployeeCollectWasteBinCommand>(module->Building().Data(), employee,
                                                               _constants.Get())
            ->Execute();
    }
}

void AddWasteServices(kernel::ServiceCatalog& catalog) {
    // One instance has to stand behind all three interfaces, because a second one would keep its
    // own pending and reserved counts.
    catalog.AddSingleton<IWasteManager, WasteManager>("IWasteManager");
    catalog.AddSeam<movement::IWasteWork, IWasteManager>();
    catalog.AddSeam<park::IWasteCollection, IWasteManager>();
}

} // namespace mirelon::features
