/*
 * Keeps the list of entities standing in one enclosure and answers from it which species lives
 * there, how many animals fit, which cells can be walked and why an entity is refused. Entities
 * come in through a load pass over the records or one at a time, and both ways end in the same
 * registration step. Placement checks share one collector that picks the rules by kind of entity.
 * When the enclosure moves, flips or turns, handlers carry the contents along. Module lookups are
 * cached, so a change to the list must drop that cache.
 */
#include "features/enclosures/EnclosureContainerModule.h"

#include "features/breeding/IBreedingManager.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "features/products/ProductManager.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/Logger.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/values/MathUtilities.h"
#include "movement/IActorController.h"
#include "movement/PathNetwork.h"
#include "movement/agents/AgentModule.h"
#include "movement/jobs/IJobProvider.h"
#include "park/factories/IFactoryManager.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/ConstructionInfo.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "platform/loop/Routine.h"
#include "platform/loop/RoutineHost.h"
#include "server/seams/ISoundManager.h"
#include "world/entities/BorderModule.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/PinModule.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace mirelon::features {

namespace {

// Gives null for an entity without park data. The template, record and id helpers below build on
// this and pass the absence on as null, nullopt or "?".
const park::ParkObjectDataProvider* DataOf(const world::GameEntity& entity) {
    return entity.GetModule<park::ParkObjectDataProvider>();
}

// Asks for the animal interface, not for a species template, so an entity can count as an animal
// while SpeciesOf still gives null for it. The species therefore needs its own null check.
bool IsAnimal(const world::GameEntity& entity) {
    return entity.HasModule<world::IAnimalDataProvider>();
}

const park::VOAnimalTemplate* SpeciesOf(const world::GameEntity& entity) {
    const auto* data = DataOf(entity);
    return data != nullptr ? dynamic_cast<const park::VOAnimalTemplate*>(&data->Template()) : nullptr;
}

const park::VOEnclosureObjectTemplate* ObjectTemplateOf(const world::GameEntity& entity) {
    const auto* data = DataOf(entity);
    return data != nullptr ? dynamic_cast<const park::VOEnclosureObjectTemplate*>(&data->Template())
                           : nullptr;
}

const park::VOEnclosureDecorationTemplate* DecorationTemplateOf(const world::GameEntity& entity) {
    const auto* data = DataOf(entity);
    return data != nullptr ? dynamic_cast<const park::VOEnclosureDecorationTemplate*>(&data->Template())
                           : nullptr;
}

bool IsEnclosureObject(const world::GameEntity& entity) {
    return ObjectTemplateOf(entity) != nullptr;
}

// Either sign is enough: the decoration module or a decoration template. An entity accepted
// through its module alone has no template, which is why DecorationInvalidCells copes with a null
// one.
bool IsDecoration(const world::GameEntity& entity) {
    return entity.HasModule<world::IEnclosureDecorationDataProvider>() ||
           DecorationTemplateOf(entity) != nullptr;
}

// The enclosure the entity's record names; none for a record that is no enclosure member.
std::optional<std::string> RecordedEnclosure(const world::GameEntity& entity) {
    const auto* data = DataOf(entity);
    if (data == nullptr) {
        return std::nullopt;
    }
    const park::VOParkObject& record = data->Data();
    // Three record types carry an enclosure id of their own, so the record is tried against each
    // of them in turn.
    if (const auto* animal = dynamic_cast<const park::VOAnimal*>(&record)) {
        return animal->EnclosureInstanceId;
    }
    if (const auto* object = dynamic_cast<const park::VOEnclosureObject*>(&record)) {
        return object->EnclosureInstanceId;
    }
    if (const auto* decoration = dynamic_cast<const park::VOEnclosureDecoration*>(&record)) {
        return decoration->EnclosureInstanceId;
    }
    return std::nullopt;
}

// The record's id as text; "?" without one.
std::string IdOf(const park::ParkObjectDataProvider& data) {
    return std::string(data.Data().InstanceId.Value().value_or("?"));
}

std::string IdOf(const world::GameEntity& entity) {
    const auto* data = DataOf(entity);
    return data != nullptr ? IdOf(*data) : std::string("?");
}

// The Play need of a species; none when it has none.
const park::AnimalNeedInfo* PlayNeed(const park::VOAnimalTemplate& species) {
    // The result points into the species' own list and lasts no longer than that list stays
    // unchanged. The first Play entry wins.
    for (const park::AnimalNeedInfo& need : species.NeedsInfo) {
        if (need.NeedType == park::AnimalNeedType::Play) {
            return &need;
        }
    }
    return nullptr;
}

// Whether a species wants that toy. A species without a Play need takes no toy at all.
bool WantsToy(const park::VOAnimalTemplate& species, const std::string& toyTemplateId) {
    const park::AnimalNeedInfo* play = PlayNeed(species);
    return play != nullptr && play->ToyIdentifier == toyTemplateId;
}

// An entity without a spatial module occupies nothing, so the cell checks find no cell of it to
// refuse.
world::CellSet OccupiedOf(const world::GameEntity& entity) {
    return entity.Spatial() != nullptr ? entity.Spatial()->OccupiedCells() : world::CellSet();
}

void AddCells(const world::CellSet& from, std::vector<world::Cell>& to) {
    to.insert(to.end(), from.begin(), from.end());
}

// Keeps the order and the first occurrence of each cell: A, B, A, C becomes A, B, C. The second
// member of insert's result tells whether the cell was new.
std::vector<world::Cell> WithoutRepetitions(const std::vector<world::Cell>& cells) {
    std::vector<world::Cell> result;
    std::unordered_set<world::Cell> seen;
    for (const world::Cell cell : cells) {
        if (seen.insert(cell).second) {
            result.push_back(cell);
        }
    }
    return result;
}

// One rule set's refusals: each reason refuses all the cells the entity occupies.
class Refusals {
public:
    // The occupied cells are taken once, at construction. The two output lists stay the caller's
    // and must outlive this object.
    Refusals(const world::GameEntity& entity, std::vector<world::NotPlaceableReason>& reasons,
             std::vector<world::Cell>& cells)
        : _occupied(OccupiedOf(entity)), _reasons(reasons), _cells(cells) {}

    // The footprint is appended again for each reason: three refusals of an animal on four cells
    // add twelve entries, which CollectReasons thins out afterwards.
    void operator()(const world::NotPlaceableReason& reason) {
        _reasons.push_back(reason);
        AddCells(_occupied, _cells);
    }
    // The wrong-type reason is made afresh for each refusal: it carries the allowed type.
    void UnlessTypeIs(const std::string& allowedType, const std::string& enclosureType) {
        if (allowedType != enclosureType) {
            (*this)(world::NotPlaceableReason::WrongEnclosureType().ForEnclosureType(allowedType));
        }
    }

private:
    world::CellSet _occupied;
    std::vector<world::NotPlaceableReason>& _reasons;
    std::vector<world::Cell>& _cells;
};

// Takes the token by value, because the coroutine goes on after the call that started it has
// returned. The raw container pointer is used only if the token is still held after the wait, so a
// module destroyed during those two seconds is not touched.
platform::Routine WaitAndShowPin(std::weak_ptr<bool> alive, EnclosureContainerModule* container) {
    co_await platform::WaitSeconds(2.0f);
    if (!alive.expired()) {
        container->ShowAddDinoPin();
    }
}

} // namespace

// The pin is configured before SetContainsAnimals runs, because that call with false already shows
// it when there is a pin module. The enclosure thus starts out as empty, and registering the first
// animal takes the pin away.
EnclosureContainerModule::EnclosureContainerModule(world::GameEntity& enclosure,
                                                   EnclosureDataProvider& dataProvider, Services services)
    : _entity(enclosure), _dataProvider(dataProvider), _services(services),
      _addDinoPin("add_dino_pin", world::PinBaseType::StandardPinGreen) {
    _addDinoPin.IconName = "add_new_dino";
    _addDinoPin.Depth = -1;
    _addDinoPin.PixelOffsetY = 100;
    SetContainsAnimals(false);
}

std::string EnclosureContainerModule::EnclosureId() const {
    return IdOf(_dataProvider);
}

// Compares addresses, so two entities with equal ids stay distinct.
bool EnclosureContainerModule::IsContained(const world::GameEntity& entity) const {
    return std::any_of(_containedObjects.begin(), _containedObjects.end(),
                       [&](const world::GameEntityPtr& held) { return held.get() == &entity; });
}

// Keeps the pin and the flag in step: the pin stands for an enclosure without animals. The pin
// call is made even if the value does not change, and the flag is set even without a pin module.
void EnclosureContainerModule::SetContainsAnimals(bool value) {
    if (_services.Pins != nullptr) {
        if (value) {
            _services.Pins->HidePin(_addDinoPin);
        } else {
            _services.Pins->ShowPin(_addDinoPin);
        }
    }
    _containsAnimals = value;
}

// Takes an entity in once; null and repeated entities are ignored. After the record check the list
// grows, the cached lookups go, the entity's enclosure modules learn where they are, and the
// animal flag comes last.
void EnclosureContainerModule::RegisterContainedEntity(const world::GameEntityPtr& entity) {
    if (entity == nullptr || IsContained(*entity)) {
        return;
    }
    // An animal or object whose record names another enclosure belongs there; holding it here as
    // well would count it (space, room mates, species, charges) in an enclosure it is not in.
    // Decorations are not compared. An empty id names no enclosure yet (a placement sets it).
    const std::optional<std::string> recorded = RecordedEnclosure(*entity);
    const bool member = IsAnimal(*entity) || IsEnclosureObject(*entity);
    if (member && recorded.has_value() && !recorded->empty() && *recorded != EnclosureId()) {
        const std::string detail =
            ": its record names " + *recorded + ", not " + EnclosureId() + "; not taken in";
        platform::EngineLog::Warning(IsAnimal(*entity)
                                         ? "Animal in wrong Enclosure! " + IdOf(*entity) + detail
                                         : "EnclosureObject in wrong Enclosure: " + IdOf(*entity) + detail);
        return;
    }
    _containedObjects.push_back(entity);
    ContentsChanged();
    // Needs the enclosure entity to be owned by a shared pointer already; otherwise
    // shared_from_this throws std::bad_weak_ptr.
    const world::GameEntityPtr self = _entity.shared_from_this();
    for (world::IObjectInEnclosureModule* member : entity->GetModules<world::IObjectInEnclosureModule>()) {
        member->SetEnclosureEntity(self);
    }
    // Once an animal is in, later arrivals leave the flag alone, or a toy added afterwards would
    // turn it back to false. Until then each object or decoration sets false again, which also
    // asks for the pin again.
    if (!_containsAnimals) {
        SetContainsAnimals(IsAnimal(*entity));
    }
}

// Answers a module query from a cache with one list per key. Keys are compared by address and
// collect fills the list on a miss, so one key must stand for one module type. The returned
// reference belongs to the cache and lasts at most until the cache is next dropped.
const std::vector<void*>& EnclosureContainerModule::FindContainedModules(const void* key,
                                                                         ModuleCollector collect) const {
    // The cache holds while each held entity still has the module-list version noted at its
    // position. If 3 and 5 were noted and 3 and 6 are found, the second entity's modules have
    // changed, and all kept lists go, since their raw pointers may no longer be valid.
    bool current = _containedVersions.size() == _containedObjects.size();
    for (std::size_t i = 0; current && i < _containedObjects.size(); ++i) {
        current = _containedVersions[i] == _containedObjects[i]->ModuleListVersion();
    }
    if (!current) {
        _containedLookups.clear();
        _containedVersions.clear();
        for (const world::GameEntityPtr& held : _containedObjects) {
            _containedVersions.push_back(held->ModuleListVersion());
        }
    }
    for (const auto& [kept, modules] : _containedLookups) {
        if (kept == key) {
            return modules;
        }
    }
    std::vector<void*> modules;
    for (const world::GameEntityPtr& held : _containedObjects) {
        collect(*held, modules);
    }
    // An empty result is kept as well, so a module type that nothing here has is not searched for
    // again on each query.
    return _containedLookups.emplace_back(key, std::move(modules)).second;
}

// Needed beside the version test: taking one entity out and another in can leave the same count
// with equal version numbers at the same positions, and the old lists would then pass as current.
void EnclosureContainerModule::ContentsChanged() {
    _containedLookups.clear();
    _containedVersions.clear();
}

// Undoes registration. When the last animal leaves, it also resets the enclosure's care, food and
// play times, so that the next animals do not inherit them. Null and entities not held here are
// ignored.
void EnclosureContainerModule::UnregisterContainedEntity(const world::GameEntityPtr& entity) {
    const auto it = std::find(_containedObjects.begin(), _containedObjects.end(), entity);
    if (entity == nullptr || it == _containedObjects.end()) {
        return;
    }
    _containedObjects.erase(it);
    ContentsChanged();
    for (world::IObjectInEnclosureModule* member : entity->GetModules<world::IObjectInEnclosureModule>()) {
        member->SetEnclosureEntity(nullptr);
    }
    // Runs after the erase, so the leaving animal is no longer counted. Taking out a toy, or one
    // of several animals, leaves the need times as they are.
    if (_containsAnimals && std::none_of(_containedObjects.begin(), _containedObjects.end(),
                                         [](const world::GameEntityPtr& held) { return IsAnimal(*held); })) {
        // Relies on the provider holding an enclosure record: a cast to a reference throws
        // std::bad_cast for any other type.
        auto& record = dynamic_cast<park::VOEnclosure&>(_dataProvider.Data());
        record.CareTime.reset();
        record.FoodTime.reset();
        record.PlayTime.reset();
        SetContainsAnimals(false);
        // A need panel open on the enclosure has no one left to care for.
        for (EnclosureNeedModule* need : _entity.GetModules<EnclosureNeedModule>()) {
            if (need->IsHandlingNeed) {
                need->ClosePanel();
            }
        }
    }
}

// Takes in the entities whose records name this enclosure and puts animals standing outside back
// in. Entities already held are not doubled, as registration skips them. Clearing _enclosureReady
// makes CheckAnimalVisualsState look at the animals' bodies afresh.
void EnclosureContainerModule::InitializeContainedEntities() {
    _enclosureReady = false;
    const std::string id = EnclosureId();
    world::IEntityManager& entities = _entity.EntityManager();
    // Collects matches into a sequence of its own, so registration, which calls into the entities'
    // modules, does not run during the walk over the manager's entities. An entity listed twice is
    // taken once.
    const auto named = [&](const world::GameEntityType& type) {
        world::EntitySequence result;
        for (const world::GameEntityPtr& entity : entities.GetEntitiesOfType(type)) {
            const std::optional<std::string> recorded = entity ? RecordedEnclosure(*entity) : std::nullopt;
            if (recorded.has_value() && *recorded == id &&
                std::find(result.begin(), result.end(), entity) == result.end()) {
                result.push_back(entity);
            }
        }
        return result;
    };
    const world::EntitySequence animals = named(world::GameEntityTypes::ANIMALS());
    for (const world::GameEntityPtr& object : named(world::GameEntityTypes::ENCLOSURE_OBJECTS())) {
        RegisterContainedEntity(object);
    }
    for (const world::GameEntityPtr& decoration : named(world::GameEntityTypes::ENCLOSURE_DECORATIONS())) {
        RegisterContainedEntity(decoration);
    }
    for (const world::GameEntityPtr& animal : animals) {
        RegisterContainedEntity(animal);
        // The message goes out for animals found outside, not for the others. A true result also
        // means that there is a spatial module, which the dereference below relies on.
        if (BringBackInside(animal)) {
            _services.Bus.Publish(
                world::EntityMovedMessage(_sender, animal, std::nullopt, animal->Spatial()->GetCell()));
        }
    }
    LogContents();
}

// True means that the animal stood outside, not that it was moved: if no target cell is found it
// stays where it is, a warning is logged and the result is still true.
bool EnclosureContainerModule::BringBackInside(const world::GameEntityPtr& animal) {
    world::ISpatialModule* spatial = animal->Spatial();
    if (spatial == nullptr) {
        return false;
    }
    // The actor's place when it has a body, else the entity's own cell: right after a load the
    // bodies are not built yet, and an animal left outside then would walk outside for good.
    world::Cell at = spatial->GetCell();
    const auto* agent = animal->GetModule<movement::AgentModule>();
    if (agent != nullptr && agent->Controller() != nullptr) {
        const world::Vector3 position = agent->Controller()->GetPosition();
        // Truncation turns a position of x 12.8 and z 7.2 into cell (12, 7). The cell's second
        // coordinate comes from the world's z, not its y.
        at = world::Cell::GetCell(static_cast<std::int32_t>(std::trunc(position.x)),
                                  static_cast<std::int32_t>(std::trunc(position.z)));
    }
    const world::CellSet occupied = OccupiedOf(_entity);
    if (occupied.Contains(at)) {
        return false;
    }
    std::optional<world::Cell> target;
    if (_services.Instances != nullptr) {
        park::Instance* instance = _services.Instances->GetInstanceByGameEntity(_entity);
        // An enclosure that no instance claims falls back on the current park. The entity manager
        // is tested first because Current() yields a reference and so cannot say that there is no
        // park.
        if (instance == nullptr && _services.Instances->CurrentEntityManager() != nullptr) {
            instance = &_services.Instances->Current();
        }
        if (auto* network =
                instance ? dynamic_cast<movement::PathNetwork*>(&instance->PathNetwork()) : nullptr) {
            // The first choice is a free cell of the enclosure path group near the animal's place,
            // with the enclosure's own cells handed to the search.
            target = network->GetNearestFreeCell(movement::PathGroups::Enclosure, at, &occupied);
        }
    }
    // Without an instance, a path network or a free cell, the closest cell the enclosure occupies
    // is taken, with no test of whether something stands on it.
    if (!target) {
        target = occupied.GetClosest(at);
    }
    if (target) {
        spatial->MoveTo(*target);
        // Comes after MoveTo, so the commit happens with the entity already on its new cell.
        if (auto* data = animal->GetModule<park::ParkObjectDataProvider>()) {
            data->CommitUpdate(false);
        }
        platform::EngineLog::Info("[Enclosures] animal " + IdOf(*animal) + " stood outside enclosure " +
                                  EnclosureId() + " at (" + std::to_string(at.X()) + ", " +
                                  std::to_string(at.Y()) + "); moved to (" + std::to_string(target->X()) +
                                  ", " + std::to_string(target->Y()) + ")");
    } else {
        platform::EngineLog::Warning("[Enclosures] animal " + IdOf(*animal) + " stands outside enclosure " +
                                     EnclosureId() + ", which has no cell to take it");
    }
    return true;
}

void EnclosureContainerModule::LogContents() const {
    std::int32_t objects = 0;
    std::int32_t decorations = 0;
    for (const world::GameEntityPtr& entity : _containedObjects) {
        objects += IsEnclosureObject(*entity) ? 1 : 0;
        decorations += IsDecoration(*entity) ? 1 : 0;
    }
    const park::VOAnimalTemplate* species = GetContainedAnimalSpecies();
    const auto& record = dynamic_cast<const park::VOEnclosure&>(_dataProvider.Data());
    kernel::Logger::Log("[Enclosures] " + _dataProvider.TemplateId() + " " + EnclosureId() + " (" +
                            _dataProvider.EnclosureType() + ", " + std::to_string(_dataProvider.Size()) +
                            " cells, rotation " + std::to_string(record.Rotation) + ", space " +
                            std::to_string(record.Space) + "): " + std::to_string(GetAnimalsCount()) +
                            " animals" + (species != nullptr ? " of " + species->Id : std::string()) +
                            ", capacity " + std::to_string(GetMaxAnimals()) + ", " + std::to_string(objects) +
                            " objects, " + std::to_string(decorations) + " decorations",
                        kernel::LogLevel::Log);
}

// Tells whether each held animal has a view and a controller. Success is remembered, so later
// calls skip the loop until InitializeContainedEntities clears the flag. An enclosure without
// animals counts as ready at once.
bool EnclosureContainerModule::CheckAnimalVisualsState() {
    if (_enclosureReady) {
        return true;
    }
    for (const world::GameEntityPtr& held : _containedObjects) {
        if (!IsAnimal(*held)) {
            continue;
        }
        // A view that is not there is logged, whereas an absent controller is just reported as not
        // ready: bodies come later than their entities, so that state is an ordinary wait.
        if (held->EntityComponent() == nullptr) {
            platform::EngineLog::Warning("[Enclosures] animal " + IdOf(*held) + " of enclosure " +
                                         EnclosureId() + " has no view");
            return false;
        }
        const auto* agent = held->GetModule<movement::AgentModule>();
        if (agent == nullptr || agent->Controller() == nullptr) {
            return false;
        }
    }
    _enclosureReady = true;
    return true;
}

// Lets the first animal speak for the enclosure. The caller gets a copy, which is empty when there
// is no animal or no species template.
std::vector<park::AnimalNeedInfo> EnclosureContainerModule::FirstAnimalNeeds() const {
    const park::VOAnimalTemplate* species = GetContainedAnimalSpecies();
    return species != nullptr ? species->NeedsInfo : std::vector<park::AnimalNeedInfo>();
}

// Searches the enclosure's own need modules, while NeedObject searches the things standing inside
// it. Null means that the enclosure has no need of that type.
park::IOfflineNeed* EnclosureContainerModule::NeedModule(park::AnimalNeedType type) {
    for (EnclosureNeedModule* need : _entity.GetModules<EnclosureNeedModule>()) {
        if (need->NeedType() == type) {
            return need;
        }
    }
    return nullptr;
}

park::IOfflineNeedObject* EnclosureContainerModule::NeedObject(park::AnimalNeedType type) {
    for (IEnclosureNeedXpHolder* holder : GetContainedModules<IEnclosureNeedXpHolder>()) {
        // The cast goes sideways, from the XP interface to the offline one. A holder that does not
        // implement both is passed over even if its need type matches.
        if (auto* object = dynamic_cast<park::IOfflineNeedObject*>(holder);
            object != nullptr && holder->NeedType() == type) {
            return object;
        }
    }
    return nullptr;
}

bool EnclosureContainerModule::EnclosureHasNeeds() const {
    for (const EnclosureNeedModule* need : _entity.GetModules<EnclosureNeedModule>()) {
        if (need->HasNeed()) {
            return true;
        }
    }
    return false;
}

std::int32_t EnclosureContainerModule::GetAnimalsCount() const {
    return static_cast<std::int32_t>(
        std::count_if(_containedObjects.begin(), _containedObjects.end(),
                      [](const world::GameEntityPtr& e) { return IsAnimal(*e); }));
}

// Takes the first animal's species for the whole enclosure, which rests on the WrongSpecies
// refusal in AnimalInvalidCells. Null means no animal at all, or a first animal without a species
// template.
const park::VOAnimalTemplate* EnclosureContainerModule::GetContainedAnimalSpecies() const {
    for (const world::GameEntityPtr& entity : _containedObjects) {
        if (IsAnimal(*entity)) {
            return SpeciesOf(*entity);
        }
    }
    return nullptr;
}

// The smaller of the species' mate limit and the number the space holds. Space 50 at 8 per animal
// gives 6.25, floored to 6; with MaxMates 5 the answer is 5. Without an animal there is no species
// to measure by, and the answer is 0.
std::int32_t EnclosureContainerModule::GetMaxAnimals() const {
    const park::VOAnimalTemplate* species = GetContainedAnimalSpecies();
    if (species == nullptr) {
        return 0;
    }
    // A need of zero cannot be divided by and a negative one would turn the count's sign, so the
    // mate limit alone applies. The flag keeps repeated queries from filling the log with the same
    // warning.
    if (species->NeededSpace <= 0) {
        if (!_zeroSpaceWarned) {
            _zeroSpaceWarned = true;
            platform::EngineLog::Warning("Animal template " + species->Id + " needs no space: enclosure " +
                                         EnclosureId() + " takes as many as its room mates allow");
        }
        return species->MaxMates;
    }
    const auto& record = dynamic_cast<const park::VOEnclosure&>(_dataProvider.Data());
    // A huge space rounds up in single precision past the 32-bit range: the count is clamped.
    const std::int32_t bySpace = kernel::MathUtilities::ClampToInt32(
        std::floor(static_cast<float>(record.Space) / static_cast<float>(species->NeededSpace)));
    return std::min(species->MaxMates, bySpace);
}

// A result of 0 for an enclosure without animals means that no species sets a limit yet, not that
// the enclosure is full.
std::int32_t EnclosureContainerModule::GetMaxRoomMates() const {
    const park::VOAnimalTemplate* species = GetContainedAnimalSpecies();
    return species != nullptr ? species->MaxMates : 0;
}

// Compares template ids through the animal interface, so it needs no species template. If either
// entity is no animal the answer is false, even for an entity compared with itself.
bool EnclosureContainerModule::AreSameSpecies(const world::GameEntity& one, const world::GameEntity& other) {
    const auto* a = one.GetModule<world::IAnimalDataProvider>();
    const auto* b = other.GetModule<world::IAnimalDataProvider>();
    return a != nullptr && b != nullptr && a->AnimalTemplateId() == b->AnimalTemplateId();
}

bool EnclosureContainerModule::ShowRedArrowFor(const world::GameEntity& entity) const {
    return IsAnimal(entity);
}

// Refills one shared member and returns a reference to it, so a later call changes what an earlier
// caller still looks at. Copy the result to keep it, as GetValidEnclosurePathCells does. Without a
// border or spatial module the set is empty.
const world::CellSet& EnclosureContainerModule::GetInnerCells() const {
    _innerCells.Clear();
    auto* border = _entity.GetModule<world::BorderModule>();
    const world::ISpatialModule* spatial = _entity.Spatial();
    if (border == nullptr || spatial == nullptr) {
        return _innerCells;
    }
    // Has to precede the reading of the border's cells. GetValidEnclosurePathCells depends on this
    // call too: it reads the rim sets directly, but after coming through here.
    border->ValidateChunk();
    for (const world::Cell cell : spatial->ToGlobal(border->InnerCells())) {
        _innerCells.Add(cell);
    }
    return _innerCells;
}

// Starts from a copy of the inner cells and takes away both inner rims and the cells under objects
// and decorations. Animals take nothing away, so they do not block the ground for one another.
world::CellSet EnclosureContainerModule::GetValidEnclosurePathCells() const {
    world::CellSet walkable = GetInnerCells();
    auto* border = _entity.GetModule<world::BorderModule>();
    const world::ISpatialModule* spatial = _entity.Spatial();
    if (border == nullptr || spatial == nullptr) {
        return walkable;
    }
    for (const world::CellSet* rim : {&border->InnerRimCells(), &border->InnerInnerRimCells()}) {
        for (const world::Cell cell : spatial->ToGlobal(*rim)) {
            walkable.Remove(cell);
        }
    }
    for (const world::GameEntityPtr& entity : _containedObjects) {
        if (IsAnimal(*entity) || entity->Spatial() == nullptr) {
            continue;
        }
        for (const world::Cell cell : entity->Spatial()->OccupiedCells()) {
            walkable.Remove(cell);
        }
    }
    return walkable;
}

// Returns the refused cells and appends the reasons to the caller's list without clearing it, so a
// reused list still holds the reasons of the call before.
std::vector<world::Cell>
EnclosureContainerModule::GetInvalidCells(const world::GameEntity& entity,
                                          std::vector<world::NotPlaceableReason>& reasons) {
    std::vector<world::Cell> cells;
    CollectReasons(entity, reasons, cells);
    return cells;
}

// Runs the same rules as GetInvalidCells on lists of its own, so the two cannot differ about the
// reasons. The cells are dropped; the reasons and the entrance flag decide.
bool EnclosureContainerModule::CanHost(const world::GameEntity& entity, bool ignoreEntranceConnection) const {
    std::vector<world::NotPlaceableReason> reasons;
    std::vector<world::Cell> cells;
    CollectReasons(entity, reasons, cells);
    return world::ReasonsAllowHosting(reasons, ignoreEntranceConnection);
}

// Applies one rule set per entity, with the kinds tested in this order, so an entity that is an
// animal is judged by the animal rules whatever else it is.
void EnclosureContainerModule::CollectReasons(const world::GameEntity& entity,
                                              std::vector<world::NotPlaceableReason>& reasons,
                                              std::vector<world::Cell>& cells) const {
    if (IsAnimal(entity)) {
        AnimalInvalidCells(entity, reasons, cells);
        // Up to six rules can each add the whole footprint for an animal, so repeats are removed
        // here. The lists for objects and decorations may keep theirs.
        cells = WithoutRepetitions(cells);
    } else if (IsEnclosureObject(entity)) {
        ObjectInvalidCells(entity, reasons, cells);
    } else if (IsDecoration(entity)) {
        DecorationInvalidCells(entity, reasons, cells);
    } else {
        AddCells(OccupiedOf(entity), cells);
    }
}

// Tests all the rules and does not stop at the first refusal, so several reasons can be reported
// together. Without a species template the needed space and the mate limit are both 0, and the
// mate test then refuses the animal even in an empty enclosure, as 0 is not below 0.
void EnclosureContainerModule::AnimalInvalidCells(const world::GameEntity& entity,
                                                  std::vector<world::NotPlaceableReason>& reasons,
                                                  std::vector<world::Cell>& cells) const {
    Refusals refuse(entity, reasons, cells);
    const park::VOAnimalTemplate* species = SpeciesOf(entity);
    const std::int32_t neededSpace = species != nullptr ? species->NeededSpace : 0;
    const std::int32_t maxRoomMates = species != nullptr ? species->MaxMates : 0;
    const std::string allowedType = species != nullptr ? species->AllowedEnclosureType : std::string();

    // The others: the animal itself does not count when it is moved inside its enclosure.
    std::vector<const world::GameEntity*> others;
    for (const world::GameEntityPtr& held : _containedObjects) {
        if (held.get() != &entity && IsAnimal(*held)) {
            others.push_back(held.get());
        }
    }
    // An enclosure without an entrance module is not held to this rule; it counts as neither
    // connected nor cut off.
    if (const auto* entrance = _entity.GetModule<world::IEntranceConnectionModule>();
        entrance != nullptr && !entrance->IsConnected()) {
        refuse(world::NotPlaceableReason::NotConnectedToEntrance());
    }
    std::int32_t othersSpace = 0;
    for (const world::GameEntity* other : others) {
        const park::VOAnimalTemplate* otherSpecies = SpeciesOf(*other);
        othersSpace += otherSpecies != nullptr ? otherSpecies->NeededSpace : 0;
    }
    const auto& record = dynamic_cast<const park::VOEnclosure&>(_dataProvider.Data());
    // With Space 20 and others needing 12 in all, 8 is left: an animal that needs 8 fits, and one
    // that needs 9 is refused.
    if (record.Space - othersSpace < neededSpace) {
        refuse(world::NotPlaceableReason::NotEnoughSpace());
    }
    // Looking at the first of the others is enough as long as this test has admitted each of them,
    // since it lets no second species in.
    if (!others.empty() && !AreSameSpecies(*others.front(), entity)) {
        refuse(world::NotPlaceableReason::WrongSpecies());
    }
    // The limit counts the newcomer: with MaxMates 4, a fourth animal finds three others and
    // passes, while a fifth finds four and is refused.
    if (static_cast<std::int32_t>(others.size()) >= maxRoomMates) {
        refuse(world::NotPlaceableReason::TooManyRoomMates());
    }
    refuse.UnlessTypeIs(allowedType, _dataProvider.EnclosureType());
    // The loop ends at the first toy, because ObjectInvalidCells refuses a second object of the
    // same type. An enclosure without a toy puts no demand on the species.
    for (const world::GameEntityPtr& held : _containedObjects) {
        const park::VOEnclosureObjectTemplate* object = ObjectTemplateOf(*held);
        if (object == nullptr || object->Type != park::EnclosureObjectTypes::Toy) {
            continue;
        }
        if (species == nullptr || !WantsToy(*species, object->Id)) {
            refuse(world::NotPlaceableReason::WrongToy());
        }
        break;
    }
    GeneralInvalidCells(entity, reasons, cells);
}

// Must be reached through CollectReasons, which has already established that the entity has an
// object template; the template is dereferenced here without a further test.
void EnclosureContainerModule::ObjectInvalidCells(const world::GameEntity& entity,
                                                  std::vector<world::NotPlaceableReason>& reasons,
                                                  std::vector<world::Cell>& cells) const {
    Refusals refuse(entity, reasons, cells);
    const park::VOEnclosureObjectTemplate& templ = *ObjectTemplateOf(entity);
    refuse.UnlessTypeIs(templ.AllowedEnclosureType, _dataProvider.EnclosureType());
    // One object of each type is allowed. The entity itself is left out, so moving an object about
    // inside its enclosure does not clash with its own entry in the list.
    for (const world::GameEntityPtr& held : _containedObjects) {
        const park::VOEnclosureObjectTemplate* other = ObjectTemplateOf(*held);
        if (held.get() != &entity && other != nullptr && other->Type == templ.Type) {
            refuse(world::NotPlaceableReason::AlreadyPlaced());
            break;
        }
    }
    // The counterpart of the toy test for animals. While no animal is in, any toy passes this
    // step, and a species arriving later is checked against the toy that stands there.
    if (templ.Type == park::EnclosureObjectTypes::Toy && _containsAnimals) {
        const park::VOAnimalTemplate* species = GetContainedAnimalSpecies();
        if (species == nullptr || !WantsToy(*species, templ.Id)) {
            refuse(world::NotPlaceableReason::WrongToy());
        }
    }
    GeneralInvalidCells(entity, reasons, cells);
}

void EnclosureContainerModule::DecorationInvalidCells(const world::GameEntity& entity,
                                                      std::vector<world::NotPlaceableReason>& reasons,
                                                      std::vector<world::Cell>& cells) const {
    Refusals refuse(entity, reasons, cells);
    const park::VOEnclosureDecorationTemplate* templ = DecorationTemplateOf(entity);
    const std::string allowed = templ != nullptr ? templ->allowed_enclosure_type : std::string();
    refuse.UnlessTypeIs(allowed, _dataProvider.EnclosureType());
    // Begins with the newcomer's own need and adds that of the other decorations, leaving the
    // entity itself out so that moving it does not count it twice.
    std::int32_t space = templ != nullptr ? templ->needed_space : 0;
    for (const world::GameEntityPtr& held : _containedObjects) {
        const park::VOEnclosureDecorationTemplate* other = DecorationTemplateOf(*held);
        if (held.get() != &entity && other != nullptr) {
            space += other->needed_space;
        }
    }
    // The total may reach the limit: with a DecoSpace of 9, needs of 6 and 3 pass, and 6 and 4 are
    // refused. This budget is separate from the record's Space, which animals draw on.
    if (space > _dataProvider.DecoSpace()) {
        refuse(world::NotPlaceableReason::NotEnoughSpace());
    }
    GeneralInvalidCells(entity, reasons, cells);
}

// The geometry test shared by animals, objects and decorations. It appends just the offending
// cells, whereas the rule refusals append the whole footprint.
void EnclosureContainerModule::GeneralInvalidCells(const world::GameEntity& entity,
                                                   std::vector<world::NotPlaceableReason>& reasons,
                                                   std::vector<world::Cell>& cells) const {
    const world::CellSet occupied = OccupiedOf(entity);
    // This refers to the shared member, which is fine here because nothing further down calls
    // GetInnerCells again.
    const world::CellSet& inner = GetInnerCells();
    std::vector<world::Cell> outside;
    for (const world::Cell cell : occupied) {
        if (!inner.Contains(cell)) {
            outside.push_back(cell);
        }
    }
    // A footprint that leaves the inner area is refused for that alone. Overlaps are then not
    // looked for, so PlaceOccupied is reported once and not twice.
    if (!outside.empty()) {
        reasons.push_back(world::NotPlaceableReason::PlaceOccupied());
        cells.insert(cells.end(), outside.begin(), outside.end());
        return;
    }
    // Animals may stand on animals, nothing stands on an object or decoration.
    std::vector<world::Cell> shared;
    for (const world::GameEntityPtr& held : _containedObjects) {
        if (held.get() == &entity || IsAnimal(*held)) {
            continue;
        }
        for (const world::Cell cell : OccupiedOf(*held)) {
            if (occupied.Contains(cell)) {
                shared.push_back(cell);
            }
        }
    }
    if (!shared.empty()) {
        reasons.push_back(world::NotPlaceableReason::PlaceOccupied());
        cells.insert(cells.end(), shared.begin(), shared.end());
    }
}

// Answers for this module's own pin and for any other pin of the same type; the rest are ignored.
// The sound is optional, and the window opens without it.
void EnclosureContainerModule::CommitPinAction(world::PinConfig& pinConfig) {
    if (&pinConfig != &_addDinoPin && pinConfig.PinType != _addDinoPin.PinType) {
        return;
    }
    if (server::ISoundManager* sounds = _services.Sounds.Get()) {
        sounds->PlaySound("back-button-03", server::SoundType::SFX);
    }
    OpenAnimalWindow();
    if (_services.Pins != nullptr) {
        _services.Pins->HidePin(_addDinoPin);
    }
    // The pin stays away for two seconds after the tap and is then asked for again. Without a
    // routine host this method does not bring it back, and it waits for another event such as a
    // move of the enclosure.
    if (platform::RoutineHost* host = _services.Routines.Get()) {
        host->Start(WaitAndShowPin(_alive, this));
    }
}

// Without a product manager or a factory manager the answer is false, which makes OpenAnimalWindow
// lead to the shop.
bool EnclosureContainerModule::HasStoredAnimal() const {
    auto* products = dynamic_cast<ProductManager*>(_services.Products.Get());
    const park::IFactoryManager* factories = _services.Factories.Get();
    if (products == nullptr || factories == nullptr) {
        return false;
    }
    for (const VOWarehouseProduct* stack :
         products->GetWarehouseProductsByConstructionType(park::ConstructionType::Animal)) {
        // The template is needed because the allowed enclosure type belongs to the species, not to
        // the stack. A product whose template is no animal template gives null and is passed over.
        const auto* species =
            dynamic_cast<const park::VOAnimalTemplate*>(factories->GetTemplateByProduct(stack->Product));
        if (species != nullptr && species->AllowedEnclosureType == _dataProvider.EnclosureType()) {
            return stack->Count() >= 1;
        }
    }
    return false;
}

// Finds the shop subcategory by name: the enclosure type is put in lower case and compared with
// the names of the enum's members. If none matches, the subcategory stays none.
std::shared_ptr<ShopWindowAction> EnclosureContainerModule::GetWindowAction() const {
    std::string type = _dataProvider.EnclosureType();
    // Going through unsigned char keeps a negative char value from reaching std::tolower, whose
    // behaviour is undefined for it.
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    ShopSubCategories sub = ShopSubCategories::none;
    for (const auto& member : platform::json::EnumNames<ShopSubCategories>::Members) {
        if (member.name == type) {
            sub = member.value;
        }
    }
    auto action = std::make_shared<ShopWindowAction>();
    action->Filter = ProductFilter(ProductCategory::construction, ShopCategories::animal, sub, std::nullopt);
    action->UseCategories = true;
    return action;
}

// Leads to the warehouse when an animal suited to this enclosure is in stock, and otherwise to the
// shop, with the filter built from the enclosure's type. The first four options hold for both
// windows; the shop branch adds its own on top.
void EnclosureContainerModule::OpenAnimalWindow() {
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::NonModal;
    options.ShowFadeIn = true;
    options.ShowNextWindowInHistory = true;
    options.ForceWindowClose = true;
    std::string window = "WarehouseWindow";
    if (!HasStoredAnimal()) {
        window = "ShopWindow";
        options.TypedWindowAction = GetWindowAction();
        options.ShowAdvisor = true;
        options.DeleteHistory = true;
    }
    _services.Bus.Publish(kernel::Navigate(_sender, window, kernel::NavigateAction::Show, options));
}

// Shifts the contents by the enclosure's own offset: a move from (10, 4) to (13, 2) gives 3 and -2
// for each entity, so their places within the enclosure stay the same.
void EnclosureContainerModule::OnSpatialMoved(world::Cell oldCell, world::Cell newCell,
                                              std::span<const world::Cell> /*oldOccupiedCells*/) {
    const auto dx = static_cast<float>(newCell.X() - oldCell.X());
    const auto dy = static_cast<float>(newCell.Y() - oldCell.Y());
    // Walks a copy, because a subscriber to the message may register or unregister entities, which
    // would change the list in the middle of the loop.
    for (const world::GameEntityPtr& entity : world::EntitySequence(_containedObjects)) {
        if (world::ISpatialModule* spatial = entity->Spatial()) {
            spatial->Move(dx, dy);
            _services.Bus.Publish(
                world::EntityMovedMessage(_sender, entity, std::nullopt, spatial->GetCell()));
        }
    }
    ShowAddDinoPin();
}

// Flips each entity and then its place. Without the second step an entity would turn on the spot
// and no longer stand where the flipped enclosure has its matching cell.
void EnclosureContainerModule::OnSpatialFlipped(std::span<const world::Cell> /*oldOccupiedCells*/) {
    const world::ISpatialModule* own = _entity.Spatial();
    for (const world::GameEntityPtr& entity : world::EntitySequence(_containedObjects)) {
        world::ISpatialModule* spatial = entity->Spatial();
        if (spatial == nullptr || own == nullptr) {
            continue;
        }
        spatial->Flip();
        // The cell is taken into the enclosure's own coordinates, flipped there and taken back to
        // the park's, so this depends on the enclosure's spatial module as well as the entity's.
        spatial->MoveTo(own->ToGlobal(own->ToLocal(spatial->GetCell()).Flipped()));
    }
    ShowAddDinoPin();
}

// The contents are not moved here, unlike in the other handlers; just the pin is dealt with.
void EnclosureContainerModule::OnDeformed(std::span<const world::Cell> /*oldOccupiedCells*/) {
    ShowAddDinoPin();
}

// Carries the contents round the enclosure's rotation centre, tells the bus about each entity, and
// at the end has the job providers reset their spots, after the contents have reached their new
// cells.
void EnclosureContainerModule::OnSpatialRotated(float rotationCenterX, float rotationCenterY,
                                                std::int32_t degree) {
    for (const world::GameEntityPtr& entity : world::EntitySequence(_containedObjects)) {
        world::ISpatialModule* spatial = entity->Spatial();
        if (spatial == nullptr) {
            continue;
        }
        const bool animal = IsAnimal(*entity);
        if (!animal) {
            // Objects and decorations turn their own rotation along with the enclosure, kept below
            // a full turn: 270 plus 180 is 450, which becomes 90. An animal's rotation value is
            // left as it is.
            spatial->SetRotation((spatial->Rotation() + degree) % 360);
        }
        spatial->RotateAround(rotationCenterX, rotationCenterY, static_cast<float>(degree));
        if (animal) {
            const world::Cell centre = spatial->OccupiedCells().CenterCell();
            spatial->RotateAround(static_cast<float>(centre.X()), static_cast<float>(centre.Y()),
                                  static_cast<float>(degree));
            // The job under way was begun in the layout before the turn, so it is cancelled once
            // the animal has its new cell.
            if (auto* agent = entity->GetModule<movement::AgentModule>()) {
                agent->CancelCurrentJob();
            }
        }
        _services.Bus.Publish(world::EntityRotatedMessage(_sender, entity));
    }
    ShowAddDinoPin();
    // The enclosure's job spots are rebuilt by its job provider for the new shape.
    _entity.ForEachModule<movement::IJobProvider>(
        [](movement::IJobProvider& jobs) { jobs.ResetActionSpots(); });
}

// Asks the global locator at the time of the call, whereas the other services come from the
// module's own set. Without a locator or a breeding manager no animal counts as busy. The first
// busy animal settles the answer.
bool EnclosureContainerModule::ContainesBreedingAnimals() const {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    const auto* breeding = locator != nullptr ? locator->GetService<IBreedingManager>() : nullptr;
    if (breeding == nullptr) {
        return false;
    }
    for (const world::GameEntityPtr& held : _containedObjects) {
        const auto* animal = held ? held->GetModule<AnimalDataProvider>() : nullptr;
        if (animal != nullptr && breeding->IsAnimalBusy(*animal)) {
            return true;
        }
    }
    return false;
}

} // namespace mirelon::features
