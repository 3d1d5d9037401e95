/*
 * Follows the breeding slots of the player's own park and answers which animals, enclosures and
 * slots are free, breeding or done. Slots are reached through one pointer, which aims either at
 * the list inside the breeding building's record or at a fallback list held by the manager, so a
 * change made here lands directly in the record. Messages about parks and finished buildings move
 * that pointer, while slot templates are copied from the building or from the getSlots answer.
 * Starting writes a process into a slot; collecting hands the slot to a BreedingFinishedCommand.
 * Slot pointers given out last only until the list grows or is cleared.
 */
#include "features/breeding/BreedingManager.h"

#include "features/breeding/BreedingCommands.h"
#include "features/breeding/BreedingService.h"
#include "features/breeding/ui/BreedingInfoPopups.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureObjectDataProvider.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MirelontasticRandomNumbers.h"
#include "kernel/values/json/MongoIdJson.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/records/BuildingType.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/spawning/ParkMessages.h"
#include "platform/core/Log.h"
#include "server/account/IStatistics.h"
#include "server/seams/IEventManager.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/grid/CellExtensions.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace mirelon::features {

namespace {

bool IsBreedingBuilding(const world::GameEntity& entity) {
    const auto* building = entity.GetModule<park::BuildingDataProvider>();
    return building != nullptr && building->BuildingTyp() == park::BuildingType::BREEDING();
}

AnimalDataProvider* AnimalOf(const world::GameEntityPtr& entity) {
    return entity ? entity->GetModule<AnimalDataProvider>() : nullptr;
}

// Entities without an animal module and null entries are dropped, so callers may use each returned
// pointer without a null check.
std::vector<AnimalDataProvider*> AnimalsOfEnclosure(const EnclosureContainerModule& enclosure) {
    std::vector<AnimalDataProvider*> animals;
    for (const world::GameEntityPtr& entity : enclosure.ContainedEntities()) {
        if (AnimalDataProvider* animal = AnimalOf(entity)) {
            animals.push_back(animal);
        }
    }
    return animals;
}

// The first lair of the enclosure (with its data record) and whether one stands there at all.
const EnclosureObjectDataProvider* LairOf(const EnclosureContainerModule& enclosure, bool& anyLair) {
    anyLair = false;
    for (const world::GameEntityPtr& entity : enclosure.ContainedEntities()) {
        if (!entity) {
            continue;
        }
        // A lair module alone sets the flag but does not end the search, because a later entity
        // may still carry the data record. The result can therefore be null while anyLair is true:
        // a lair stands there, but its upgrade stage is unknown.
        if (entity->HasModule<world::IEnclosureObjectLairModule>()) {
            anyLair = true;
        }
        const auto* object = entity->GetModule<EnclosureObjectDataProvider>();
        if (object != nullptr && object->Template().Type == park::EnclosureObjectTypes::Lair) {
            anyLair = true;
            return object;
        }
    }
    return nullptr;
}

EnclosureContainerModule* EnclosureOfAnimal(const AnimalDataProvider& animal) {
    const std::shared_ptr<world::GameEntity> enclosure = animal.EnclosureEntity();
    return enclosure ? enclosure->GetModule<EnclosureContainerModule>() : nullptr;
}

std::string EnclosureId(const EnclosureContainerModule& enclosure) {
    return enclosure.DataProvider().Id();
}

// A null id matches no text at all, so a breeding without an enclosure id is never taken for the
// breeding of some enclosure.
bool SameId(const kernel::MongoId& id, const std::string& text) {
    return !id.IsNull() && id == std::string_view(text);
}

} // namespace

// The slot pointer starts at the manager's own list, and every later step sets it to a real list
// again. The loops below dereference it without a null check and depend on that.
BreedingManager::BreedingManager(BreedingService& service, kernel::IMessageBus& bus,
                                 const kernel::DateUtils* clock,
                                 kernel::Later<server::IStatistics> statistics,
                                 kernel::Later<park::IInstanceManager> instances,
                                 kernel::Later<kernel::MirelontasticRandomNumbers> random,
                                 kernel::Later<kernel::IGameConstants> constants,
                                 kernel::Later<server::IEventManager> events)
    : InitializableService(bus), _breedingService(service), _clock(clock), _statistics(statistics),
      _instanceManager(instances), _random(random), _constants(constants), _events(events),
      _breedingSlots(&_ownSlots) {}

BreedingManager::~BreedingManager() = default;

// --- lists that follow the park shown ------------------------------------------------------------

void BreedingManager::InitializeSelf() {
    IsInitializedSelf(true);
    _breedingSlotTemplates.clear();
    _entityManager = OwnEntities();
    // The answer handler is attached before GetBreedingSlots is called further down, so an answer
    // that arrives during the call itself is not lost.
    _slotsAnswer = _breedingService.getBreedingSlots.OnComplete(
        [this](const std::vector<park::VOBreedingSlotTemplate>& templates) { OnSlotTemplates(templates); });
    AddSubscribtionForCleanup(
        _bus->Subscribe<park::ParkMessage>([this](const park::ParkMessage& message) { OnPark(message); }));
    AddSubscribtionForCleanup(_bus->Subscribe<world::EntityBuiltMessage>(
        [this](const world::EntityBuiltMessage& message) { OnEntityBuilt(message); }));
    AddSubscribtionForCleanup(_bus->Subscribe<park::ParkSwitchedMessage>(
        [this](const park::ParkSwitchedMessage& message) { OnParkSwitched(message); }));
    _breedingService.GetBreedingSlots();
    // Only a still empty list is bound here. The building's templates are not copied in this step;
    // they come with the getSlots answer or with TakeListsOf.
    if (_breedingSlots->empty()) {
        if (world::GameEntity* building = FindBreedingBuilding(_entityManager)) {
            _breedingBuildingEntity = building->weak_from_this();
            // The module needs no null check, since FindBreedingBuilding returns only entities on
            // which IsBreedingBuilding has already found it.
            _breedingSlots = &building->GetModule<park::BuildingDataProvider>()->Data().BreedingSlots;
        }
    }
    platform::EngineLog::Info("[Breeding] Breeding manager initialised: getSlots sent, " +
                              std::to_string(_breedingSlots->size()) + " slots known");
}

void BreedingManager::DeInitializeSelf() {
    IsInitializedSelf(false);
    _slotsAnswer = {};
    // Emptied in place: the list may be the building record's, which the server holds as well.
    _breedingSlots->clear();
    // The pointer must leave the building's record before the building is forgotten, because the
    // record may go away with its park and the pointer would then dangle.
    _breedingSlots = &_ownSlots;
    // The building belongs to its park; it is only forgotten here.
    _breedingBuildingEntity.reset();
    _entityManager = nullptr;
}

void BreedingManager::OnSlotTemplates(const std::vector<park::VOBreedingSlotTemplate>& templates) {
    // The whole list is replaced, so template pointers from GetTemplateBySlotID or
    // GetFirstLockedSlot must not be kept across an answer.
    _breedingSlotTemplates = templates;
    platform::EngineLog::Info("[Breeding] getSlots answered: " + std::to_string(templates.size()) +
                              " slot templates");
}

// Binds the manager to one building. The slots are shared with its record by pointer, while the
// templates are a copy. Without building data nothing changes and the earlier binding stays in
// place.
void BreedingManager::TakeListsOf(world::GameEntity& building, world::IEntityManager* entities) {
    auto* data = building.GetModule<park::BuildingDataProvider>();
    if (data == nullptr) {
        return;
    }
    _breedingBuildingEntity = building.weak_from_this();
    _breedingSlots = &data->Data().BreedingSlots;
    _breedingSlotTemplates = data->Template().BreedingSlots;
    _entityManager = entities;
    std::size_t running = 0;
    for (const park::VOBreedingSlot& slot : *_breedingSlots) {
        // Counts each slot that holds a breeding, finished or not. With three slots, one still
        // running, one finished but not collected and one empty, the log reads 2 breeding and 1
        // done.
        running += slot.CurrentBreeding ? 1 : 0;
    }
    platform::EngineLog::Info("[Breeding] Own park's breeding building " + data->Id() + ": " +
                              std::to_string(_breedingSlots->size()) + " slots, " + std::to_string(running) +
                              " breeding, " + std::to_string(DoneSlotCount()) + " done");
}

// Clears the manager's own list and then points at it. The building's record is left as it is, so
// its slots are there again when the player returns. The entity manager is not changed here
// either.
void BreedingManager::EmptyLists() {
    _ownSlots.clear();
    _breedingSlots = &_ownSlots;
    _breedingSlotTemplates.clear();
}

void BreedingManager::OnPark(const park::ParkMessage& /*message*/) {
    _breedingBuildingEntity.reset();
    // An own park without a breeding building takes the same way out as a foreign park: the search
    // finds nothing and the lists are emptied below.
    if (CurrentIsOwn()) {
        world::IEntityManager* entities = CurrentEntities();
        if (world::GameEntity* building = FindBreedingBuilding(entities)) {
            TakeListsOf(*building, entities);
            return;
        }
    }
    // A friend's park shows no breeding.
    EmptyLists();
}

void BreedingManager::OnParkSwitched(const park::ParkSwitchedMessage& message) {
    // Having no earlier park counts as coming from a foreign one, so the first entry into the own
    // park binds the lists too. A switch between two own parks is ignored. If no building is
    // found, the lists stay as they were and only the cached building is dropped.
    const bool fromForeign = message.Old() == nullptr || !message.Old()->IsOwn();
    if (!message.IsOwn() || !fromForeign) {
        return;
    }
    _breedingBuildingEntity.reset();
    world::IEntityManager* entities = CurrentEntities();
    if (world::GameEntity* building = FindBreedingBuilding(entities)) {
        TakeListsOf(*building, entities);
    }
}

void BreedingManager::OnEntityBuilt(const world::EntityBuiltMessage& message) {
    if (message.Entity() && IsBreedingBuilding(*message.Entity())) {
        TakeListsOf(*message.Entity(), CurrentEntities());
    }
}

// Returns the first match, or null for a null entity manager, which lets BreedingBuildingEntity
// pass null to mean that there is nothing to search.
world::GameEntity* BreedingManager::FindBreedingBuilding(const world::IEntityManager* entities) const {
    if (entities == nullptr) {
        return nullptr;
    }
    for (const world::GameEntityPtr& entity :
         entities->GetEntitiesOfType(world::GameEntityTypes::BUILDINGS())) {
        if (entity && IsBreedingBuilding(*entity)) {
            return entity.get();
        }
    }
    return nullptr;
}

world::GameEntity* BreedingManager::BreedingBuildingEntity() {
    // The cache is a weak pointer: once the building entity is destroyed, lock() yields null and
    // the current park is searched again, provided it is the player's own. The returned pointer is
    // not an owning one, so use it at once rather than storing it.
    if (auto cached = _breedingBuildingEntity.lock()) {
        return cached.get();
    }
    world::GameEntity* building = FindBreedingBuilding(CurrentIsOwn() ? CurrentEntities() : nullptr);
    if (building != nullptr) {
        _breedingBuildingEntity = building->weak_from_this();
    }
    return building;
}

bool BreedingManager::CurrentIsOwn() const {
    park::IInstanceManager* instances = _instanceManager.Get();
    return instances != nullptr && instances->CurrentEntityManager() != nullptr && instances->IsOwn();
}

// The entities of the park on screen, which may be a friend's. OwnEntities gives those of the
// player's park even during a visit, so choose between the two with care.
world::IEntityManager* BreedingManager::CurrentEntities() const {
    park::IInstanceManager* instances = _instanceManager.Get();
    return instances != nullptr ? instances->CurrentEntityManager() : nullptr;
}

world::IEntityManager* BreedingManager::OwnEntities() const {
    park::IInstanceManager* instances = _instanceManager.Get();
    // As long as no park is current this returns null instead of asking for the own park, and the
    // Find methods turn that null into "not found".
    if (instances == nullptr || instances->CurrentEntityManager() == nullptr) {
        return nullptr;
    }
    return &instances->Own().EntityManager();
}

std::int64_t BreedingManager::RemainingSeconds(const kernel::EpochTime& time) const {
    // Without a clock the answer is 0, which the slot questions read as elapsed: every breeding
    // then counts as done and every cleaning as over.
    return _clock != nullptr ? time.GetRemainingSeconds(*_clock) : 0;
}

// --- animals and enclosures --------------------------------------------------------------------

std::vector<AnimalDataProvider*> BreedingManager::AnimalsIn(const world::IEntityManager* entities) const {
    std::vector<AnimalDataProvider*> animals;
    if (entities == nullptr) {
        return animals;
    }
    for (const world::GameEntityPtr& entity :
         entities->GetEntitiesOfType(world::GameEntityTypes::ANIMALS())) {
        if (AnimalDataProvider* animal = AnimalOf(entity)) {
            animals.push_back(animal);
        }
    }
    return animals;
}

// Walks all animals of the given park and compares instance ids. A null id is turned away first,
// so it cannot match an animal whose own id is null. The result belongs to its entity and is valid
// only as long as that entity lives.
AnimalDataProvider* BreedingManager::FindAnimalIn(const world::IEntityManager* entities,
                                                  const kernel::MongoId& id) const {
    if (id.IsNull()) {
        return nullptr;
    }
    for (AnimalDataProvider* animal : AnimalsIn(entities)) {
        if (animal->GetAnimalData().InstanceId == id) {
            return animal;
        }
    }
    return nullptr;
}

AnimalDataProvider* BreedingManager::FindOwnAnimal(const kernel::MongoId& instanceId) const {
    return FindAnimalIn(OwnEntities(), instanceId);
}

EnclosureContainerModule* BreedingManager::FindOwnEnclosure(const kernel::MongoId& enclosureId) const {
    const world::IEntityManager* entities = OwnEntities();
    if (entities == nullptr || enclosureId.IsNull()) {
        return nullptr;
    }
    for (const world::GameEntityPtr& entity :
         entities->GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES())) {
        auto* enclosure = entity ? entity->GetModule<EnclosureContainerModule>() : nullptr;
        if (enclosure != nullptr && SameId(enclosureId, EnclosureId(*enclosure))) {
            return enclosure;
        }
    }
    return nullptr;
}

// The two kinds of request treat an empty result differently. Without an id the list of all
// animals comes back even if it is empty; with an id, no match gives nullopt. Callers can thus
// tell "no animal of this type" from an empty park.
std::optional<std::vector<AnimalDataProvider*>>
BreedingManager::GetAnimalsOfType(const std::optional<std::string>& animalId) const {
    std::vector<AnimalDataProvider*> animals = AnimalsIn(CurrentEntities());
    if (!animalId) {
        return animals;
    }
    std::erase_if(animals,
                  [&](const AnimalDataProvider* animal) { return animal->AnimalTemplateId() != *animalId; });
    if (animals.empty()) {
        return std::nullopt;
    }
    return animals;
}

AnimalDataProvider*
BreedingManager::GetHighestLevelAnimal(const std::vector<AnimalDataProvider*>* animals) const {
    if (animals == nullptr) {
        return nullptr;
    }
    AnimalDataProvider* best = nullptr;
    // Only a strictly higher level replaces the best so far, so the first animal wins a tie: with
    // levels 3, 5, 5 the second animal is returned. Null entries are skipped, and an empty list
    // gives null.
    for (AnimalDataProvider* animal : *animals) {
        if (animal != nullptr &&
            (best == nullptr || animal->GetAnimalData().Level > best->GetAnimalData().Level)) {
            best = animal;
        }
    }
    return best;
}

// --- slot questions ------------------------------------------------------------------------------

std::size_t BreedingManager::DoneSlotCount() const {
    std::size_t done = 0;
    for (const park::VOBreedingSlot& slot : *_breedingSlots) {
        done += slot.CurrentBreeding && RemainingSeconds(slot.CurrentBreeding->BreedingTime) == 0 ? 1 : 0;
    }
    return done;
}

bool BreedingManager::IsBreedingBuildingReady(bool focusConstructionsite) {
    world::GameEntity* building = BreedingBuildingEntity();
    if (building == nullptr) {
        return false;
    }
    const auto* construction = building->GetModule<world::IConstructionStateModule>();
    // A building that has no construction module counts as ready. The focus message below is
    // published only when the caller asked for it and the building has a position.
    if (construction == nullptr || !construction->UnderConstruction()) {
        return true;
    }
    if (focusConstructionsite && building->Spatial() != nullptr) {
        const world::Vector3 position =
            world::CellExtensions::ToWorldPos(building->Spatial()->OccupiedCells().CenterCell());
        _bus->Publish(world::FocusTransformMessage(_sender, position, 0.0f, false, true, false));
    }
    return false;
}

const park::VOBreedingSlotTemplate* BreedingManager::GetTemplateBySlotID(const std::string& slotId) const {
    for (const park::VOBreedingSlotTemplate& slotTemplate : _breedingSlotTemplates) {
        // The argument is compared with the template's own id, so callers must pass a slot's
        // TemplateId and not its BreedingSlotID.
        if (slotTemplate.Id == slotId) {
            return &slotTemplate;
        }
    }
    return nullptr;
}

park::VOBreedingSlot* BreedingManager::GetSlotByTemplateID(const std::string& templateId) {
    for (park::VOBreedingSlot& slot : *_breedingSlots) {
        if (slot.TemplateId == templateId) {
            return &slot;
        }
    }
    return nullptr;
}

// The pointer aims into the slot vector and becomes invalid when UnlockSlot makes the vector grow.
// Code that waits for an answer should keep the id and look the slot up again.
park::VOBreedingSlot* BreedingManager::GetSlotById(const kernel::MongoId& slotId) {
    for (park::VOBreedingSlot& slot : *_breedingSlots) {
        if (!slotId.IsNull() && slot.BreedingSlotID == slotId) {
            return &slot;
        }
    }
    return nullptr;
}

park::VOBreedingSlot*
BreedingManager::GetBreedingSlotForEnclosure(const EnclosureContainerModule* enclosure) {
    if (enclosure == nullptr) {
        return nullptr;
    }
    const std::string id = EnclosureId(*enclosure);
    for (park::VOBreedingSlot& slot : *_breedingSlots) {
        if (slot.CurrentBreeding && SameId(slot.CurrentBreeding->EnclosureID, id)) {
            return &slot;
        }
    }
    return nullptr;
}

park::VOBreedingSlot* BreedingManager::CheckForAvailabelBreedinSlot() {
    for (park::VOBreedingSlot& slot : *_breedingSlots) {
        // A slot is free when it holds no breeding and its cleaning is unset or has less than one
        // second left. A cleaning with 30 seconds left blocks the slot. An elapsed cleaning time
        // is not removed here, so its presence alone does not mean the slot is being cleaned.
        if (!slot.CurrentBreeding && (!slot.CleaningTime || RemainingSeconds(*slot.CleaningTime) < 1)) {
            return &slot;
        }
    }
    return nullptr;
}

// A template counts as locked while no slot refers to it, and the order of the templates decides
// which is offered first. With templates A, B, C and slots for A and C, B is returned. Null means
// that all are unlocked or that no templates are loaded.
const park::VOBreedingSlotTemplate* BreedingManager::GetFirstLockedSlot() const {
    for (const park::VOBreedingSlotTemplate& slotTemplate : _breedingSlotTemplates) {
        const bool used =
            std::any_of(_breedingSlots->begin(), _breedingSlots->end(),
                        [&](const park::VOBreedingSlot& slot) { return slot.TemplateId == slotTemplate.Id; });
        if (!used) {
            return &slotTemplate;
        }
    }
    return nullptr;
}

void BreedingManager::StartBreedingInSlot(const kernel::MongoId& breedingSlotId,
                                          const kernel::MongoId& maleId, const kernel::MongoId& femaleId,
                                          const kernel::MongoId& enclosureId, kernel::EpochTime breedingTime,
                                          std::int32_t bonusChance) {
    // The slot is looked up by id at this moment because the list may have grown since the caller
    // chose it. Nothing here checks that the slot is free: a breeding already in it would be
    // overwritten, so the check belongs before this call.
    park::VOBreedingSlot* slot = GetSlotById(breedingSlotId);
    if (slot == nullptr) {
        platform::EngineLog::Warning("[Breeding] No slot " + breedingSlotId.ToString() +
                                     " to start a breeding in");
        return;
    }
    park::VOBreedingProcess breeding;
    breeding.MaleID = maleId;
    breeding.FemaleID = femaleId;
    breeding.EnclosureID = enclosureId;
    breeding.BreedingTime = breedingTime;
    breeding.BonusChance = bonusChance;
    // Kept scrambled: the server draws the same roll and decides.
    if (kernel::MirelontasticRandomNumbers* random = _random.Get()) {
        breeding.Random = random->GetObfuscatedRandom();
    }
    // The process is filled completely before it is assigned, so the slot goes from its old state
    // to a full breeding in one step.
    slot->CurrentBreeding = breeding;
}

bool BreedingManager::IsAnimalBusy(const AnimalDataProvider& animal) const {
    const EnclosureContainerModule* enclosure = EnclosureOfAnimal(animal);
    if (enclosure == nullptr) {
        return false;
    }
    const std::string enclosureId = EnclosureId(*enclosure);
    const kernel::MongoId& id = animal.GetAnimalData().InstanceId;
    for (const park::VOBreedingSlot& slot : *_breedingSlots) {
        if (slot.CurrentBreeding && SameId(slot.CurrentBreeding->EnclosureID, enclosureId)) {
            // The first slot breeding in the animal's enclosure settles the answer and later slots
            // are not looked at, which relies on an enclosure holding at most one breeding at a
            // time.
            return slot.CurrentBreeding->FemaleID == id || slot.CurrentBreeding->MaleID == id;
        }
    }
    return false;
}

void BreedingManager::UnlockSlot(park::VOBreedingSlot slot) {
    // Growing the vector may move all slots, so pointers and references from GetSlotById,
    // GetDoneSlots and similar methods must not be used after this call. When the list is the
    // building's, the new slot becomes part of its record.
    _breedingSlots->push_back(std::move(slot));
}

park::VOBreedingSlot* BreedingManager::GetNextDoneSlot() {
    for (park::VOBreedingSlot& slot : *_breedingSlots) {
        // A slot already waiting for its finish answer still matches, as its breeding is not
        // cleared yet. Passing it to FinishBreeding again does no harm, because that method
        // returns early for it.
        if (slot.CurrentBreeding && RemainingSeconds(slot.CurrentBreeding->BreedingTime) < 1) {
            return &slot;
        }
    }
    return nullptr;
}

std::vector<park::VOBreedingSlot*> BreedingManager::GetDoneSlots() {
    std::vector<park::VOBreedingSlot*> done;
    for (park::VOBreedingSlot& slot : *_breedingSlots) {
        if (slot.CurrentBreeding && RemainingSeconds(slot.CurrentBreeding->BreedingTime) == 0) {
            done.push_back(&slot);
        }
    }
    return done;
}

void BreedingManager::FinishBreeding(park::VOBreedingSlot& slot) {
    // The waiting mark keeps a second tap from sending the same collection twice, since creating
    // the command sets it. An empty slot or one with a second or more left is ignored as well.
    if (slot.WaitingToFinish || !slot.CurrentBreeding ||
        RemainingSeconds(slot.CurrentBreeding->BreedingTime) >= 1) {
        return;
    }
    platform::EngineLog::Info("[Breeding] Collecting the breeding of slot " + slot.BreedingSlotID.ToString());
    std::make_shared<BreedingFinishedCommand>(*this, slot)->Execute();
}

// --- chances ---------------------------------------------------------------------------------------

std::int32_t BreedingManager::GetBaseBreedingChance(const park::VOBreedingProcess& breeding) const {
    // Falls back to the current park when no entity manager has been set. If the father cannot be
    // found, the chance is 0.
    const AnimalDataProvider* father =
        FindAnimalIn(_entityManager != nullptr ? _entityManager : CurrentEntities(), breeding.MaleID);
    return father != nullptr ? father->Template().BreedingChance : 0;
}

// Adds the parts up in percentage points and cuts the sum at 100. With base 10, bonus 5, a normal
// fodder factor of 3 and two premium portions at factor 2, the sum is 10 + 5 + 20 + 20 = 55. A
// pity count of 50 would make 105, which is returned as 100.
std::int32_t BreedingManager::GetBreedingChance(const park::VOBreedingProcess& breeding,
                                                bool includePityCount, bool includeBonusChance) const {
    const std::int64_t base = GetBaseBreedingChance(breeding);
    std::int64_t extra = includeBonusChance ? breeding.BonusChance : 0;
    kernel::IGameConstants* constants = _constants.Get();
    if (breeding.DefaultFodderUsed && constants != nullptr) {
        const auto factor = static_cast<std::int64_t>(constants->GetNumber(DefaultFodderFactorConstant));
        // Each fodder adds only its gain over the base, so the effects add up and do not multiply
        // each other. The cast drops any fraction of the constant. With a base of 0, fodder adds
        // nothing.
        extra += base * factor - base;
    }
    if (breeding.UsedPremiumFodderAmount >= 1 && constants != nullptr) {
        const auto factor = static_cast<std::int64_t>(constants->GetNumber(PremiumFodderFactorConstant));
        extra += breeding.UsedPremiumFodderAmount * base * (factor - 1);
    }
    std::int64_t chance = base + extra;
    if (includePityCount) {
        const AnimalDataProvider* father =
            FindAnimalIn(_entityManager != nullptr ? _entityManager : CurrentEntities(), breeding.MaleID);
        server::IStatistics* statistics = _statistics.Get();
        if (father != nullptr && statistics != nullptr) {
            // The pity count is stored per animal type under the father's template id plus a
            // suffix, so all fathers of that template share it.
            chance += static_cast<std::int64_t>(
                statistics->GetStatValue(father->AnimalTemplateId() + PityStatSuffix));
        }
    }
    // The limit is applied while the sum is still 64 bits wide, so a large value is cut to 100
    // before it is narrowed. There is no lower limit.
    return static_cast<std::int32_t>(std::min<std::int64_t>(100, chance));
}

std::int32_t BreedingManager::GetEventBonusBreedingChance(const AnimalDataProvider& animal) const {
    server::IEventManager* events = _events.Get();
    const std::optional<server::BreedingChanceEvent> event =
        events != nullptr ? events->FirstBreedingChanceEvent() : std::nullopt;
    if (!event) {
        return 0;
    }
    // The text "null" is treated like a missing type. An event with neither type nor id list
    // applies to every animal, while one without a type but with an empty list applies to none
    // through the check further down.
    const bool noType = !event->EnclosureType || *event->EnclosureType == "null";
    if (noType && !event->AnimalIds) {
        return event->Chance;
    }
    // Type and id list are alternatives, not joint conditions. If the type does not fit, an animal
    // named in the list still gets the event's chance.
    if (event->EnclosureType && *event->EnclosureType == animal.AllowedEnclosureType()) {
        return event->Chance;
    }
    if (!event->AnimalIds || event->AnimalIds->empty()) {
        return 0;
    }
    const std::vector<std::string>& ids = *event->AnimalIds;
    return std::find(ids.begin(), ids.end(), animal.GetAnimalData().animal_id) != ids.end() ? event->Chance
                                                                                            : 0;
}

// --- busy animals and enclosures ---------------------------------------------------------------

std::vector<AnimalDataProvider*> BreedingManager::GetBussyAnimals() const {
    std::vector<AnimalDataProvider*> busy;
    const world::IEntityManager* entities = _entityManager != nullptr ? _entityManager : CurrentEntities();
    for (const park::VOBreedingSlot& slot : *_breedingSlots) {
        if (slot.CurrentBreeding) {
            // Father and mother are added without a null check, so the list can contain null for
            // an animal that is not found. Callers may compare pointers with it but must test an
            // entry before using it. A finished breeding keeps both parents busy until its slot is
            // cleared.
            busy.push_back(FindAnimalIn(entities, slot.CurrentBreeding->MaleID));
            busy.push_back(FindAnimalIn(entities, slot.CurrentBreeding->FemaleID));
        }
    }
    return busy;
}

park::VOBreedingSlot* BreedingManager::IsAnimalTypeBreeding(const std::string& animalId) {
    const world::IEntityManager* entities = _entityManager != nullptr ? _entityManager : CurrentEntities();
    for (park::VOBreedingSlot& slot : *_breedingSlots) {
        if (!slot.CurrentBreeding) {
            continue;
        }
        const AnimalDataProvider* father = FindAnimalIn(entities, slot.CurrentBreeding->MaleID);
        // Only the father's template is compared. A slot whose father cannot be found is passed
        // over, even though its breeding is still there.
        if (father != nullptr && father->AnimalTemplateId() == animalId) {
            return &slot;
        }
    }
    return nullptr;
}

std::vector<EnclosureContainerModule*> BreedingManager::GetBussyEnclosures() const {
    std::vector<EnclosureContainerModule*> busy;
    for (const park::VOBreedingSlot& slot : *_breedingSlots) {
        if (slot.CurrentBreeding) {
            // An entry is null when the enclosure is no longer found in the own park.
            // IsEnclosureBusyByMongoId compares ids instead and is not affected by that.
            busy.push_back(FindOwnEnclosure(slot.CurrentBreeding->EnclosureID));
        }
    }
    return busy;
}

bool BreedingManager::IsEnclosureBusyByMongoId(const kernel::MongoId& enclosureId) const {
    // Asked by id, so an enclosure that is gone still counts while its breeding runs.
    return std::any_of(_breedingSlots->begin(), _breedingSlots->end(), [&](const park::VOBreedingSlot& slot) {
        return slot.CurrentBreeding && !enclosureId.IsNull() &&
               slot.CurrentBreeding->EnclosureID == enclosureId;
    });
}

// --- breedability ------------------------------------------------------------------------------------

bool BreedingManager::IsBreedingPossible(const AnimalDataProvider& animal) const {
    const EnclosureContainerModule* enclosure = EnclosureOfAnimal(animal);
    if (enclosure == nullptr) {
        return false;
    }
    const std::vector<AnimalDataProvider*> busy = GetBussyAnimals();
    const AnimalGender gender = animal.GetGender();
    bool partner = false;
    for (const AnimalDataProvider* other : AnimalsOfEnclosure(*enclosure)) {
        // A partner must be another animal of the opposite gender, grown up and not in a breeding.
        // The age and state of the asking animal itself are not tested, so that remains with the
        // caller.
        if (other != &animal && other->GetGender() != gender && !other->IsBaby() &&
            std::find(busy.begin(), busy.end(), other) == busy.end()) {
            partner = true;
            break;
        }
    }
    if (!partner) {
        return false;
    }
    bool anyLair = false;
    const EnclosureObjectDataProvider* lair = LairOf(*enclosure, anyLair);
    if (!anyLair) {
        return false;
    }
    const std::int32_t required = animal.Template().RequiredLairLevel;
    // A lair without a data record passes, as its stage cannot be compared, and a required level
    // of 0 or less accepts any lair. Otherwise the stage must reach the father's or mother's own
    // requirement: stage 2 fails a required level of 3.
    return lair == nullptr || required <= 0 || lair->Data().UpgradeStage >= required;
}

void BreedingManager::OpenBreedingImpossibleNotification(AnimalDataProvider& animal) {
    _bus->Publish(kernel::ShowPopupMessage(_sender, BreedingImpossibleNotificationData::PopupType,
                                           std::make_shared<BreedingImpossibleNotificationData>(animal)));
}

bool BreedingManager::CheckIfEnclosureIsBreedable(const EnclosureContainerModule* enclosure) const {
    if (enclosure == nullptr) {
        return false;
    }
    const std::vector<AnimalDataProvider*> animals = AnimalsOfEnclosure(*enclosure);
    std::vector<AnimalDataProvider*> candidates;
    for (AnimalDataProvider* animal : animals) {
        if (!animal->IsBaby()) {
            candidates.push_back(animal);
        }
    }
    if (candidates.empty()) {
        return false;
    }
    const std::vector<AnimalDataProvider*> busy = GetBussyAnimals();
    // Animals in a breeding are removed as candidates. If none remain, the loop below does not run
    // and the answer is false.
    std::erase_if(candidates, [&](AnimalDataProvider* animal) {
        return std::find(busy.begin(), busy.end(), animal) != busy.end();
    });
    bool anyLair = false;
    const EnclosureObjectDataProvider* lair = LairOf(*enclosure, anyLair);
    for (const AnimalDataProvider* candidate : candidates) {
        const AnimalGender gender = candidate->GetGender();
        const bool partner =
            std::any_of(animals.begin(), animals.end(), [&](const AnimalDataProvider* other) {
                return !other->IsBaby() && other->GetGender() != gender;
            });
        // One fitting candidate is enough, and each is measured by its own required level: at lair
        // stage 2, a candidate that needs 3 fails but another that needs 2 can still succeed.
        // Unlike IsBreedingPossible, this needs the lair's data record, so a bare lair module is
        // not sufficient.
        if (partner && lair != nullptr &&
            lair->Data().UpgradeStage >= candidate->Template().RequiredLairLevel) {
            return true;
        }
    }
    return false;
}

// --- rarity ----------------------------------------------------------------------------------------

ProductRarity BreedingManager::RarityByBreedingChance(std::int32_t chance) {
    // 9 and 99 fall to the rarer neighbour, so the bands stay ordered without gaps.
    if (chance <= 9) {
        return ProductRarity::Legendary;
    }
    if (chance <= 99) {
        return ProductRarity::Epic;
    }
    // The tests run from low to high, so each needs only its upper limit. This one covers 100 to
    // 248, and 249 is the first common value.
    if (chance <= 248) {
        return ProductRarity::Rare;
    }
    return ProductRarity::Common;
}

// --- the enclosure information window ------------------------------------------------------------

bool BreedingManager::BreedingBuildingReady() const {
    // The cast is needed because the lookup may refresh the cached building. Passing false keeps
    // this query from moving the camera.
    return const_cast<BreedingManager*>(this)->IsBreedingBuildingReady(false);
}

bool BreedingManager::HasFreeSlot() const {
    return const_cast<BreedingManager*>(this)->CheckForAvailabelBreedinSlot() != nullptr;
}

std::optional<std::int64_t> BreedingManager::RunningBreedingEnd(const world::GameEntity& enclosure) const {
    const auto* container = enclosure.GetModule<EnclosureContainerModule>();
    if (container == nullptr) {
        return std::nullopt;
    }
    const std::string id = EnclosureId(*container);
    for (const park::VOBreedingSlot& slot : *_breedingSlots) {
        if (slot.CurrentBreeding && SameId(slot.CurrentBreeding->EnclosureID, id)) {
            // The end time is returned even if it has already passed, as long as the breeding has
            // not been cleared from its slot. The caller has to compare it with the clock.
            return slot.CurrentBreeding->BreedingTime.ToLong();
        }
    }
    return std::nullopt;
}

} // namespace mirelon::features
