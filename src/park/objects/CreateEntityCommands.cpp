/*
 * Carries out placements of park objects as commands, most of them taking the item from a
 * warehouse stack. The base command checks that the entity still exists, gives it an instance id
 * and copies the values that describe the placement. CreateEntityFromWarehouseCommand wraps this
 * in a fixed sequence: BeforeWarehouseStep, the base step, experience, removal of the item,
 * AfterWarehouseStep. The kinds fill in their records and statistics in those two hooks, and
 * objects for an enclosure also join its container. ExecuteCommand dereferences what
 * ValidateExecution has tested, so validation has to pass first. Animal reactions and first
 * charges run later as routines holding weak references.
 */
#include "park/objects/CreateEntityCommands.h"

#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IPathNetwork.h"
#include "park/instances/IPathRouting.h"
#include "park/instances/Instance.h"
#include "park/objects/IEnclosureShape.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/records/BreedingRecords.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/VOParkObject.h"
#include "platform/core/Log.h"
#include "platform/json/EnumNames.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/IStatistics.h"
#include "server/commands/ExecutionBatchResult.h"
#include "server/seams/ISoundManager.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/WeakModule.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/IEnclosureObjectNeedModule.h"

#include <algorithm>
#include <cctype>

namespace mirelon::park {

// Returns the first non-ground entity at the object's cell that has a container module, in the
// order the entity manager lists them. Null when there is no current park, no object, no spatial
// module or no enclosure at the cell.
std::shared_ptr<world::GameEntity> EnclosureAtCellOf(const world::GameEntity* object) {
    auto* locator = kernel::ServiceLocator::Instance();
    auto* instances = locator != nullptr ? locator->GetService<world::IParkInstanceView>() : nullptr;
    world::IEntityManager* manager = instances != nullptr ? instances->CurrentEntityManager() : nullptr;
    if (manager == nullptr || object == nullptr || object->Spatial() == nullptr) {
        return nullptr;
    }
    for (const world::GameEntityPtr& entity :
         manager->GetNonGroundEntitiesAt(object->Spatial()->GetCell(), false)) {
        if (entity->HasModule<world::IEnclosureContainerModule>()) {
            return entity;
        }
    }
    return nullptr;
}

namespace {

// std::tolower is undefined for negative values other than EOF, so the characters go through
// unsigned char first.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Looks the value up among the listed enum names to build statistic names. A value without a
// listed name falls back to its number, so an unlisted 7 gives "7" instead of an empty part.
template <class E> std::string LowerName(E value) {
    for (const auto& member : platform::json::EnumNames<E>::Members) {
        if (member.value == value) {
            return Lower(std::string(member.name));
        }
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

// A null id and an empty string both count as missing; the null test must come first because
// Value() is dereferenced after it.
bool HasId(const VOParkObject& data) {
    return !data.InstanceId.IsNull() && !data.InstanceId.Value()->empty();
}

template <class T> T* Service() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

} // namespace

// --- CreateEntityCommand ---

CreateEntityCommand::CreateEntityCommand(ParkObjectDataProvider& entity)
    : _entity(entity), _held(world::WeakModuleOf(entity)), _tracked(!_held.expired()),
      _name(entity.CreateAction()) {
    // Both services may be absent. A missing generator matters only to an object without an id,
    // which ValidateExecution then refuses; a missing clock makes Now() fall back to a default
    // time. _tracked, set above, tells an entity that had no live weak handle at construction from
    // one that has died since.
    _ids = Service<kernel::MongoIdGenerator>();
    _clock = Service<kernel::DateUtils>();
}

// True means the caller must ignore the server's answer. The log line uses _name and _forcedId,
// which the command owns, because _entity refers to an object that no longer exists at this point.
bool CreateEntityCommand::DropAnswer() const {
    if (!EntityGone()) {
        return false;
    }
    platform::EngineLog::Warning("[Commands] Dropped the answer of '" + _name + "' for " + _forcedId +
                                 ": the object is gone");
    return true;
}

// The base handling is skipped for a vanished entity, for success here and for failure below, so
// that no handler reached through it works on the dead object.
void CreateEntityCommand::ActionDone(const server::ExecutionBatchResult& result) {
    if (!DropAnswer()) {
        AbstractCommand::ActionDone(result);
    }
}

void CreateEntityCommand::ActionFailed(const server::ExecutionBatchResult& result) {
    if (!DropAnswer()) {
        AbstractCommand::ActionFailed(result);
    }
}

// The check for a vanished entity has to stay first, since the next one already reads _entity.
server::CommandResult CreateEntityCommand::ValidateExecution() const {
    if (EntityGone()) {
        return server::CommandResult::Refused("the object to place is gone");
    }
    if (!HasId(_entity.Data()) && _ids == nullptr) {
        return server::CommandResult::Refused("no id generator for a new " + _entity.TemplateName());
    }
    return server::CommandResult::Passed();
}

void CreateEntityCommand::ExecuteCommand() {
    VOParkObject& data = _entity.Data();
    // An id that is already there is kept. A new one is written into the entity's own record, so
    // that record and command name the same instance.
    if (!HasId(data)) {
        data.InstanceId = _ids->CreateNew();
    }
    // From here on the command keeps its own copies, which stay readable after the entity is gone.
    _prototypeId = _entity.Template().Id;
    _cellX = data.CellX;
    _cellY = data.CellY;
    const world::GameEntity* owner = _entity.Owner();
    // The rotation of the standing entity wins over the one in the record, which serves only when
    // there is no owner or spatial module. The sign is dropped: -90 is kept as 90.
    const std::int32_t rotation =
        owner != nullptr && owner->Spatial() != nullptr ? owner->Spatial()->Rotation() : data.Rotation;
    _rotation = std::abs(rotation);
    _forcedId = data.InstanceId.ToString();
}

void CreateEntityCommand::OnRefused(const server::CommandResult& result) {
    // TemplateId() reads the entity, so the refusal of a vanished object is logged under the
    // command's name instead.
    const std::string what = EntityGone() ? _name : _entity.TemplateId();
    platform::EngineLog::Warning("Placement of " + what + " refused: " + result.Reason());
}

void CreateEntityCommand::PublishExecutionMessages() {
    if (_messageBus == nullptr) {
        return;
    }
    // The message goes out with a null owner if the provider has none. Both shared_from_this calls
    // need objects held by a shared_ptr, so a command created on the stack would throw here.
    world::GameEntityPtr owner;
    if (world::GameEntity* entity = _entity.Owner()) {
        owner = entity->shared_from_this();
    }
    _messageBus->Publish(world::EntityBuiltMessage(shared_from_this(), owner));
}

// --- CreateEntityFromWarehouseCommand ---

CreateEntityFromWarehouseCommand::CreateEntityFromWarehouseCommand(const IPlaceableProduct& product,
                                                                   ParkObjectDataProvider& entity,
                                                                   IWarehouseStack* stack)
    : CreateEntityCommand(entity), _product(product), _stack(stack) {
    _productManager = Service<server::IProductManager>();
    // A stack handed in by the caller is used as it is; otherwise one is looked up by the
    // product's id. If the lookup finds none, or one that is not an IWarehouseStack, _stack stays
    // null and ValidateExecution refuses.
    if (_stack == nullptr && _productManager != nullptr) {
        _stack = dynamic_cast<IWarehouseStack*>(
            _productManager->GetWarehouseProductByTemplateId(product.Id(), nullptr, false, true));
    }
}

// The order matters: the entity must be alive before its template id goes into a message, and the
// stack must exist before its count is read. A run of the same command after a completed one is
// refused as well, because ExecuteCommand clears _stack.
server::CommandResult CreateEntityFromWarehouseCommand::ValidateExecution() const {
    if (EntityGone()) {
        return server::CommandResult::Refused("the object to place is gone");
    }
    if (_productManager == nullptr) {
        return server::CommandResult::Refused("no warehouse to place " + _entity.TemplateId() + " from");
    }
    if (_stack == nullptr) {
        return server::CommandResult::Refused("no warehouse stack of " + _entity.TemplateId());
    }
    if (_stack->Count() < 1) {
        return server::CommandResult::Refused("warehouse stack " + _stack->Id().ToString() + " of " +
                                              _entity.TemplateId() + " is empty");
    }
    return CreateEntityCommand::ValidateExecution();
}

void CreateEntityFromWarehouseCommand::IncrementStat(const std::string& name) {
    if (_statistics != nullptr) {
        _statistics->IncrementStat(name, 1);
    }
}

// Without a clock the result is a default UtcTime, and the completion times derived from it count
// from there.
kernel::UtcTime CreateEntityFromWarehouseCommand::Now() const {
    return _clock != nullptr ? _clock->MirelonDateTimeUtcNow() : kernel::UtcTime{};
}

void CreateEntityFromWarehouseCommand::RestoreUpgrades(const WarehouseProductInfo& info) {
    if (!info.Upgrades || info.Upgrades->empty()) {
        return;
    }
    _entity.Data().UpgradeStage = info.UpgradeStage;
    _entity.OverrideUpgrades(*info.Upgrades);
    // An upgrade that was under way starts over with its full duration: with an UpgradeDuration of
    // 3600 it completes one hour from now. An upgrade without a template gets 0 seconds and
    // completes at once.
    if (VOUpgrade* running = _entity.GetCurrentUpgrade()) {
        const std::int32_t duration = running->Template ? running->Template->UpgradeDuration : 0;
        running->CompletionTime = kernel::EpochTime(Now() + std::chrono::seconds(duration));
    }
}

void CreateEntityFromWarehouseCommand::ExecuteCommand() {
    // Read before the item leaves the stack: an item that still counted as new earns its reward.
    const std::int32_t xpCount = _stack->XpCount();
    // Runs while _stack is still valid; the animal command reads the stack's info in this hook.
    BeforeWarehouseStep(xpCount);

    CreateEntityCommand::ExecuteCommand();
    // Experience is granted at the cell stored in the record. The template's "_built" statistic
    // goes up even when no grant service exists.
    if (xpCount > 0) {
        if (auto* grant = Service<IPlacementXpGrant>()) {
            grant->GrantXp(_product.PlacementXp(),
                           world::Cell::GetCell(_entity.Data().CellX, _entity.Data().CellY));
        }
        IncrementStat(_entity.Template().Id + "_built");
    }
    // The warehouse may drop a stack it has emptied: keep what the kinds read before taking the item.
    _stackId = _stack->Id();
    if (const WarehouseProductInfo* info = _stack->Info()) {
        _info = *info;
    }
    // False both for a stack without info and for an item whose construction had not finished.
    _finished = _info && _info->Completed;
    // Cleared before the removal so that no later step can touch a stack the warehouse has
    // dropped. AfterWarehouseStep has to work from _info and _stackId.
    _stack = nullptr;
    _productManager->RemoveWarehouseProduct(_stackId, 1, true);
    _clientTime = Now();

    AfterWarehouseStep(xpCount);
}

// --- kinds ---

void CreateGroundCommand::BeforeWarehouseStep(std::int32_t xpCount) {
    // As in the other kinds, the built statistics count only items that were still new; placing a
    // stored copy with an xpCount of 0 leaves them unchanged.
    if (xpCount > 0) {
        IncrementStat("ground_built");
    }
}

void CreateDecorationCommand::BeforeWarehouseStep(std::int32_t xpCount) {
    // The casts are to references, so a command created for an entity of another kind throws
    // std::bad_cast here, before the item has left the stack.
    auto& templ = dynamic_cast<VODecorationTemplate&>(_entity.Template());
    auto& record = dynamic_cast<VODecoration&>(_entity.Data());
    if (xpCount > 0) {
        IncrementStat("decoration_" + LowerName(templ.subtype) + "_built");
        IncrementStat("decoration_built");
    }
    // A plant starts out watered: with a water_duration of 600 its WaterTime lies ten minutes
    // ahead.
    if (templ.type == world::DecorationType::PLANT()) {
        record.WaterTime = kernel::EpochTime(Now() + std::chrono::seconds(templ.water_duration));
    }
    record.decoration_id = templ.Id;
}

void CreateEnclosureCommand::BeforeWarehouseStep(std::int32_t xpCount) {
    auto& templ = dynamic_cast<VOEnclosureTemplate&>(_entity.Template());
    auto& record = dynamic_cast<VOEnclosure&>(_entity.Data());
    if (xpCount > 0) {
        IncrementStat("enclosure_built");
    }
    record.enclosure_id = templ.Id;
    // The template's space is the starting value; AfterWarehouseStep replaces it if the stored
    // enclosure had been extended.
    record.Space = templ.Space;
}

void CreateEnclosureCommand::AfterWarehouseStep(std::int32_t /*xpCount*/) {
    auto& record = dynamic_cast<VOEnclosure&>(_entity.Data());
    if (_info && _info->Cells && !_info->Cells->empty()) {
        // A kept shape the entity cannot take stays out of the record too, so both keep the footprint.
        auto* shape = _entity.Owner() != nullptr ? _entity.Owner()->GetModule<IEnclosureShape>() : nullptr;
        if (shape != nullptr && shape->RestoreShape(*_info->Cells)) {
            record.cells = *_info->Cells;
        }
    }
    // Space and Extensions are restored as a pair, so a stored enclosure without extensions keeps
    // the template's space set earlier.
    if (_info && _info->Extensions > 0) {
        record.Space = _info->Space;
        record.Extensions = _info->Extensions;
    }
    // A finished enclosure loses its completion time and skips construction. Without info, or with
    // unfinished info, construction starts from here.
    if (_info && _info->Completed) {
        record.Completion.reset();
        return;
    }
    if (world::GameEntity* owner = _entity.Owner()) {
        if (auto* construction = owner->GetModule<IConstructionModule>()) {
            construction->StartConstruction();
        }
    }
}

void CreateBuildingCommand::BeforeWarehouseStep(std::int32_t xpCount) {
    auto& templ = dynamic_cast<VOBuildingTemplate&>(_entity.Template());
    auto& record = dynamic_cast<VOBuilding&>(_entity.Data());
    if (xpCount > 0) {
        IncrementStat("building_type_" + Lower(templ.BuildingType.TypeString()) + "_built");
        IncrementStat("building_built");
    }
    record.BuildingId = templ.Id;
}

void CreateBuildingCommand::AfterWarehouseStep(std::int32_t /*xpCount*/) {
    auto& record = dynamic_cast<VOBuilding&>(_entity.Data());
    if (_info) {
        if (_info->Completed) {
            record.Completion.reset();
        }
        // Upgrades are restored whether or not the building itself was finished; construction is
        // decided separately below.
        RestoreUpgrades(*_info);
    }
    if (!_info || !_info->Completed) {
        if (world::GameEntity* owner = _entity.Owner()) {
            if (auto* construction = owner->GetModule<IConstructionModule>()) {
                _constructionTime = construction->StartConstruction();
            }
        }
    }
    // The ids are appended to lists that are not cleared first, which relies on the command
    // running once.
    for (const VOEmployeeSlot& slot : record.EmployeeSlots) {
        _employeeSlotIds.push_back(slot.Id.ToString());
    }
    for (const VOBreedingSlot& slot : record.BreedingSlots) {
        _breedingSlotIds.push_back(slot.BreedingSlotID.ToString());
    }
}

// --- placements into an enclosure ---

namespace {

// Prefers the Bootstrap service and falls back to a RoutineHost. With neither, the routine is
// dropped and an empty handle comes back, so what it would have done must be something the
// placement can do without.
platform::RoutineHandle StartRoutine(platform::Routine routine) {
    if (auto* root = Service<kernel::Bootstrap>()) {
        return root->GetNewCoroutine(std::move(routine));
    }
    if (auto* host = Service<platform::RoutineHost>()) {
        return host->Start(std::move(routine));
    }
    platform::EngineLog::Warning("No routine host: a placement's follow-up is skipped");
    return {};
}

// An empty result stands for a missing enclosure or one without a data provider, and
// CreateInEnclosureCommand refuses to run with it.
std::string EnclosureIdOf(const world::GameEntity* enclosure) {
    const auto* data =
        enclosure != nullptr ? enclosure->GetModule<world::IParkObjectDataProvider>() : nullptr;
    return data != nullptr ? data->Id() : "";
}

// The contained entities that are animals, in the container's order.
std::vector<world::GameEntityPtr> ContainedAnimals(const world::GameEntity& enclosure) {
    // The list holds shared pointers of its own, so the animals stay alive and the loop stays
    // valid even if the container changes while they react.
    std::vector<world::GameEntityPtr> animals;
    if (auto* container = enclosure.GetModule<world::IEnclosureContainerModule>()) {
        for (const world::GameEntityPtr& entity : container->ContainedEntities()) {
            if (entity && entity->HasModule<world::IAnimalDataProvider>()) {
                animals.push_back(entity);
            }
        }
    }
    return animals;
}

park::IPathRouting* CurrentRouting() {
    auto* instances = Service<IInstanceManager>();
    // Current() throws while there is no instance.
    if (instances == nullptr || instances->CurrentEntityManager() == nullptr) {
        return nullptr;
    }
    // Null too when the park's path network does not implement the routing interface.
    return dynamic_cast<park::IPathRouting*>(&instances->Current().PathNetwork());
}

// A water hole, toy or lair placed for the first time gets its charges once the frame is over.
platform::Routine SetChargesAsync(std::weak_ptr<world::GameEntity> object, std::int32_t charges) {
    co_await platform::EndOfFrame();
    // The object may have been removed during the wait, hence the weak reference that is locked
    // only now.
    const auto entity = object.lock();
    auto* need = entity ? entity->GetModule<IEnclosureObjectCharges>() : nullptr;
    if (need != nullptr) {
        need->SetXpFactor(1);
        need->SetCharges(charges, true);
    }
}

// The enclosure's animals walk to the new object and cheer. The cells around it that the enclosure
// group may not enter are opened for the searches of this step only.
platform::Routine TriggerAnimalReactions(std::weak_ptr<world::GameEntity> enclosureRef,
                                         std::weak_ptr<world::GameEntity> objectRef) {
    // Waits one frame end longer than SetChargesAsync, which AfterWarehouseStep starts first, so
    // the new object has its charges before the animals set off.
    co_await platform::EndOfFrame();
    co_await platform::EndOfFrame();
    const auto enclosure = enclosureRef.lock();
    const auto object = objectRef.lock();
    if (!enclosure || !object || object->Spatial() == nullptr) {
        co_return;
    }
    const std::vector<world::GameEntityPtr> animals = ContainedAnimals(*enclosure);
    if (animals.empty()) {
        co_return;
    }
    // The first animal speaks for the whole group: if it has an active need, or is no
    // IPlacedAnimal, none of them react.
    const auto* first = animals.front()->GetModule<IPlacedAnimal>();
    if (first == nullptr || first->HasActiveNeed()) {
        co_return;
    }
    const world::CellSet ring = object->Spatial()->OccupiedCells().GetBorderingCells(true);
    // Beyond this check the ring has at least one cell, which the search for the nearest cell
    // needs when it dereferences ring.begin().
    if (ring.Count() == 0) {
        co_return;
    }
    park::IPathRouting* routing = CurrentRouting();
    if (routing == nullptr) {
        platform::EngineLog::Warning("No path routing in the current park: the animals do not react");
        co_return;
    }
    constexpr std::uint32_t Enclosure = park::IPathRouting::EnclosureGroup;
    std::vector<world::Cell> opened;
    // Only cells that were blocked are opened and remembered, so closing them again leaves cells
    // that were open before as they were. There must be no co_await between here and the closing
    // loop, or other searches could run through the opened cells.
    for (const world::Cell cell : ring) {
        if (routing->IsCellBlocked(cell, Enclosure)) {
            routing->SetAccessibleCells({cell}, Enclosure);
            opened.push_back(cell);
        }
    }
    for (const world::GameEntityPtr& entity : animals) {
        auto* animal = entity->GetModule<IPlacedAnimal>();
        if (animal == nullptr) {
            continue;
        }
        const world::Vector3 position = animal->ActorPosition();
        // Skips an actor lying within about 0.00001 of the origin; the limit is compared with the
        // squared length.
        if (position.x * position.x + position.y * position.y + position.z * position.z < 1e-10f) {
            continue;
        }
        // The casts cut off the fraction, so an actor at x 12.7, z 8.2 starts its search from 12,
        // 8.
        const world::Cell from = world::Cell::GetCell(static_cast<std::int64_t>(position.x),
                                                      static_cast<std::int64_t>(position.z));
        world::Cell target = *ring.begin();
        // Finds the ring cell nearest to the animal by squared distance. The comparison is strict,
        // so of two equally near cells the earlier one stays.
        for (const world::Cell cell : ring) {
            if (from.DistanceSqr(cell) < from.DistanceSqr(target)) {
                target = cell;
            }
        }
        // Each node goes to the front, so the walk runs opposite to the order the search returns.
        std::vector<world::Vector3> path;
        for (const world::Cell node : routing->FindPath(from, target, Enclosure)) {
            // The walk goes through cell centres: node 3, 4 becomes the point 3.5, 0, 4.5.
            const world::Vector3 point{static_cast<float>(node.X()) + 0.5f, 0.0f,
                                       static_cast<float>(node.Y()) + 0.5f};
            // The front is the point kept last, so this drops a node that falls within 0.05 of it,
            // such as one the search returns twice in a row.
            if (!path.empty()) {
                const float dx = path.front().x - point.x;
                const float dz = path.front().z - point.z;
                if (dx * dx + dz * dz <= 0.05f * 0.05f) {
                    continue;
                }
            }
            path.insert(path.begin(), point);
        }
        // The path may be empty when the search finds no nodes; the animal is called all the same.
        animal->WalkThenCheer(std::move(path));
    }
    for (const world::Cell cell : opened) {
        routing->SetInaccessibleCells({cell}, Enclosure);
    }
}

} // namespace

CreateInEnclosureCommand::CreateInEnclosureCommand(const IPlaceableProduct& product,
                                                   ParkObjectDataProvider& entity,
                                                   std::shared_ptr<world::GameEntity> enclosure,
                                                   IWarehouseStack* stack)
    : CreateEntityFromWarehouseCommand(product, entity, stack), _enclosure(enclosure),
      _enclosureInstanceId(EnclosureIdOf(enclosure.get())) {
    // The id is copied while the enclosure is at hand; the enclosure itself is held weakly, so the
    // command does not keep it alive.
    SetEnclosureInstanceId(_enclosureInstanceId);
}

server::CommandResult CreateInEnclosureCommand::ValidateExecution() const {
    if (EntityGone()) {
        return server::CommandResult::Refused("the object to place is gone");
    }
    // The steps of the enclosure commands lock _enclosure and use its container module without
    // testing either again, so both have to be confirmed here.
    const auto enclosure = _enclosure.lock();
    if (!enclosure || _enclosureInstanceId.empty() ||
        !enclosure->HasModule<world::IEnclosureContainerModule>()) {
        return server::CommandResult::Refused(_entity.TemplateName() + " " + _entity.TemplateId() +
                                              " stands in no enclosure");
    }
    return CreateEntityFromWarehouseCommand::ValidateExecution();
}

// Must run after ValidateExecution in the same call, as the lock and the module are taken for
// granted. An entity without an owner is not registered.
void CreateInEnclosureCommand::RegisterInEnclosure() {
    world::GameEntity* owner = _entity.Owner();
    if (owner != nullptr) {
        _enclosure.lock()->GetModule<world::IEnclosureContainerModule>()->RegisterContainedEntity(
            owner->shared_from_this());
    }
}

void CreateEnclosureObjectCommand::BeforeWarehouseStep(std::int32_t xpCount) {
    auto& templ = dynamic_cast<VOEnclosureObjectTemplate&>(_entity.Template());
    auto& record = dynamic_cast<VOEnclosureObject&>(_entity.Data());
    // One new object raises four counters. A type listed as Toy with the allowed enclosure
    // "savanna" gives enclosure_object_toy_built, enclosure_object_savanna_built,
    // enclosure_object_savanna_toy_built and enclosure_object_built.
    if (xpCount > 0) {
        const std::string type = LowerName(templ.Type);
        IncrementStat("enclosure_object_" + type + "_built");
        IncrementStat("enclosure_object_" + templ.AllowedEnclosureType + "_built");
        IncrementStat("enclosure_object_" + templ.AllowedEnclosureType + "_" + type + "_built");
        IncrementStat("enclosure_object_built");
    }
    record.EnclosureObjectId = kernel::MongoId(templ.Id);
}

void CreateEnclosureObjectCommand::AfterWarehouseStep(std::int32_t xpCount) {
    auto& templ = dynamic_cast<VOEnclosureObjectTemplate&>(_entity.Template());
    auto& record = dynamic_cast<VOEnclosureObject&>(_entity.Data());
    record.EnclosureInstanceId = _enclosureInstanceId;
    RegisterInEnclosure();
    world::GameEntity* owner = _entity.Owner();
    std::weak_ptr<world::GameEntity> object;
    if (owner != nullptr) {
        object = owner->shared_from_this();
    }
    // First charges go only to a new object with a charges module that is not a feeding place. The
    // constant is cut to a whole number, so 5.9 gives 5, and without the constants service it is
    // 0.
    if (templ.Type != EnclosureObjectTypes::Feeding && xpCount > 0 && owner != nullptr &&
        owner->HasModule<IEnclosureObjectCharges>()) {
        const auto* constants = Service<kernel::IGameConstants>();
        const float gain = constants != nullptr ? constants->GetNumber(ChargeGainConstant) : 0.0f;
        StartRoutine(SetChargesAsync(object, static_cast<std::int32_t>(gain)));
    }
    if (_info) {
        RestoreUpgrades(*_info);
    }
    // Started for stored copies as well as new ones. Without an owner the reference is empty and
    // the routine ends after its two waits.
    StartRoutine(TriggerAnimalReactions(_enclosure, object));
}

void CreateAnimalInEnclosureCommand::BeforeWarehouseStep(std::int32_t xpCount) {
    // Alive: the placement was validated in this call.
    const auto enclosure = _enclosure.lock();
    auto& templ = dynamic_cast<VOAnimalTemplate&>(_entity.Template());
    auto& record = dynamic_cast<VOAnimal&>(_entity.Data());
    // This points into the stack, so what depends on it is done in this hook, before the item is
    // removed.
    const WarehouseProductInfo* info = _stack->Info();
    const std::string enclosureType = Lower(templ.AllowedEnclosureType);
    // A new frozen animal raises three more counters and stays silent; another new animal plays
    // the sound instead, also when the stack has no info.
    if (xpCount > 0) {
        IncrementStat("animal_" + enclosureType + "_built");
        IncrementStat("animal_built");
        if (info != nullptr && info->Frozen) {
            IncrementStat("animal_frozen_" + templ.Id + "_built");
            IncrementStat("animal_frozen_" + enclosureType + "_built");
            IncrementStat("animal_frozen_built");
        } else if (auto* sounds = Service<server::ISoundManager>()) {
            sounds->PlaySound(NewAnimalSound, server::SoundType::SFX);
        }
    }
    record.animal_id = templ.Id;
    record.VariantId = _product.VariantId();

    // Registered before the animals are listed, so the list can include the newcomer and it cheers
    // along with the others.
    RegisterInEnclosure();
    world::GameEntity* owner = _entity.Owner();
    const std::vector<world::GameEntityPtr> animals = ContainedAnimals(*enclosure);
    if (!animals.empty()) {
        auto* container = enclosure->GetModule<world::IEnclosureContainerModule>();
        for (const world::GameEntityPtr& entity : container->ContainedEntities()) {
            const auto* data = entity ? entity->GetModule<ParkObjectDataProvider>() : nullptr;
            const auto* object =
                data != nullptr ? dynamic_cast<const VOEnclosureObjectTemplate*>(&data->Template()) : nullptr;
            // Only the first toy in the container is interrupted; the search ends there even if
            // that toy has no animation triggers.
            if (object != nullptr && object->Type == EnclosureObjectTypes::Toy) {
                if (auto* triggers = entity->GetModule<IAnimationTriggers>()) {
                    triggers->SetTrigger("InterruptPlay");
                }
                break;
            }
        }
        for (const world::GameEntityPtr& entity : animals) {
            if (auto* animal = entity->GetModule<IPlacedAnimal>()) {
                animal->Cheer(true);
            }
        }
    }

    record.EnclosureInstanceId = _enclosureInstanceId;
    if (owner != nullptr) {
        // An enclosure the animal already belongs to, for instance through the registration above,
        // is left in place.
        if (auto* member = owner->GetModule<world::IObjectInEnclosureModule>();
            member != nullptr && !member->EnclosureEntity()) {
            member->SetEnclosureEntity(enclosure);
        }
        // A gender already in the record is kept. The choice has to be made before _gender is
        // copied from the record at the end.
        if (record.Gender.empty()) {
            if (auto* animal = owner->GetModule<IPlacedAnimal>()) {
                animal->SetNextGender();
            }
        }
        for (IEnclosureNeedModule* need : enclosure->GetModules<IEnclosureNeedModule>()) {
            need->ResetNeed(*owner);
        }
    }
    // Runs after the registration, so the charges are validated with the new animal counted in.
    // Empty entries in the container are skipped.
    for (const world::GameEntityPtr& entity :
         enclosure->GetModule<world::IEnclosureContainerModule>()->ContainedEntities()) {
        if (auto* need = entity ? entity->GetModule<world::IEnclosureObjectNeedModule>() : nullptr) {
            need->ValidateCharges();
        }
    }

    if (info != nullptr) {
        record.Level = info->Level();
        if (info->Completed) {
            record.Completion.reset();
        }
        if (info->Baby) {
            // A remaining time below 1 means the full growth period: with 0 left and a
            // GrowDuration of 7200 the baby is adult in two hours, with 300 left in five minutes.
            const std::int64_t left = info->AdultTimeLeft < 1 ? templ.GrowDuration : info->AdultTimeLeft;
            record.AdultTime = kernel::EpochTime(Now() + std::chrono::seconds(left));
        }
        // A cooldown of 0 leaves the record's field untouched instead of setting it to the current
        // time.
        if (info->BreedingCooldownLeft != 0) {
            record.BreedingCooldown =
                kernel::EpochTime(Now() + std::chrono::seconds(info->BreedingCooldownLeft));
        }
        // Only a frozen animal goes through construction here; others are placed without it.
        if (info->Frozen && owner != nullptr) {
            if (auto* construction = owner->GetModule<IConstructionModule>()) {
                construction->StartConstruction();
            }
        }
    }
    // Copied last, once the record has its final values. A missing variant becomes an empty
    // string, and the baby flag is saved because info does not outlast the stack.
    _variantId = record.VariantId.value_or("");
    _isBaby = info != nullptr && info->Baby;
    _gender = record.Gender;
}

} // namespace mirelon::park
