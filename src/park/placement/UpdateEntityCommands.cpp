/*
 * Captures what the server is told about an object that was moved or rotated. The base step copies
 * the record, which the data provider has already changed, into the payload fields; the two
 * derived commands run it first and then add their own part. For a member of an enclosure that
 * part also changes the world: the object leaves the enclosure holding it and is registered with
 * the one its record names, and needs or charges are adjusted to the move. For an enclosure it
 * gathers the positions of the contents, sorted by kind.
 */
#include "park/placement/UpdateEntityCommands.h"

#include "park/objects/ParkObjectDataProvider.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/records/VOParkObject.h"
#include "platform/core/Log.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/IObjectInEnclosureModule.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/IEnclosureObjectNeedModule.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <cmath>

namespace mirelon::park {

namespace {

// The enclosure a member's record names; null for a record of another kind.
const std::string* RecordedEnclosure(const VOParkObject& record) {
    // The result points into the record and is not a copy, so it must not outlive the record.
    if (const auto* animal = dynamic_cast<const VOAnimal*>(&record)) {
        return &animal->EnclosureInstanceId;
    }
    if (const auto* object = dynamic_cast<const VOEnclosureObject*>(&record)) {
        return &object->EnclosureInstanceId;
    }
    if (const auto* decoration = dynamic_cast<const VOEnclosureDecoration*>(&record)) {
        return &decoration->EnclosureInstanceId;
    }
    return nullptr;
}

// An entity that is null or has no data provider yields an empty id, so callers can compare
// without checking first.
std::string DataId(const world::GameEntity* entity) {
    const auto* provider = entity != nullptr ? entity->GetModule<ParkObjectDataProvider>() : nullptr;
    return provider != nullptr ? IdText(provider->Data().InstanceId) : std::string();
}

} // namespace

UpdateEntityCommand::UpdateEntityCommand(std::string name, ParkObjectDataProvider& dataProvider)
    : _dataProvider(dataProvider), _name(std::move(name)) {
    _batchType = BatchType::Instant;
}

server::CommandResult UpdateEntityCommand::ValidateExecution() const {
    // The name is what CommandName reports, so a command without one is refused here.
    if (_name.empty()) {
        return server::CommandResult::Refused("the object's kind has no update command");
    }
    return server::CommandResult::Passed();
}

void UpdateEntityCommand::ExecuteCommand() {
    const VOParkObject& record = _dataProvider.Data();
    _prototypeId = _dataProvider.TemplateId();
    _cellX = record.CellX;
    _cellY = record.CellY;
    // The sign is dropped for the payload: a recorded -90 is sent as 90.
    _rotation = std::abs(record.Rotation);
    _instanceId = IdText(record.InstanceId);
}

UpdateEnclosureMemberCommand::UpdateEnclosureMemberCommand(std::string name,
                                                           ParkObjectDataProvider& dataProvider,
                                                           Member member)
    : UpdateEntityCommand(std::move(name), dataProvider), _member(member) {}

void UpdateEnclosureMemberCommand::ExecuteCommand() {
    UpdateEntityCommand::ExecuteCommand();
    const std::string* recorded = RecordedEnclosure(_dataProvider.Data());
    // The id is copied, and a record of another kind leaves it empty. It must be set before
    // Reregister, which compares it with the ids of the enclosures.
    _enclosureInstanceId = recorded != nullptr ? *recorded : std::string();
    Reregister();
}

void UpdateEnclosureMemberCommand::Reregister() {
    world::GameEntity* owner = _dataProvider.Owner();
    auto* membership = owner != nullptr ? owner->GetModule<world::IObjectInEnclosureModule>() : nullptr;
    if (membership == nullptr) {
        return;
    }
    const world::GameEntityPtr current = membership->EnclosureEntity();
    // A move within the same enclosure ends here, so needs and charges stay as they are.
    if (current != nullptr && DataId(current.get()) == _enclosureInstanceId) {
        return;
    }
    // Held for the rest of the method, so the object stays alive between leaving one container and
    // entering the next.
    const world::GameEntityPtr self = owner->shared_from_this();
    if (current != nullptr) {
        if (auto* container = current->GetModule<world::IEnclosureContainerModule>()) {
            container->UnregisterContainedEntity(self);
        }
    }

    world::GameEntityPtr target;
    for (const world::GameEntityPtr& enclosure :
         owner->EntityManager().GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES())) {
        if (DataId(enclosure.get()) == _enclosureInstanceId) {
            target = enclosure;
            break;
        }
    }
    // The old enclosure has been left by now, so returning below without a container leaves the
    // object registered in neither.
    auto* container = target != nullptr ? target->GetModule<world::IEnclosureContainerModule>() : nullptr;
    if (container == nullptr) {
        platform::EngineLog::Warning("Update of " + IdText(_dataProvider.Data().InstanceId) +
                                     " names enclosure '" + _enclosureInstanceId +
                                     "', which the park does not hold; the object stays in no enclosure");
        return;
    }
    container->RegisterContainedEntity(self);

    // Runs after the registration. An arriving animal resets the needs of its new enclosure, and
    // the charges of the objects standing there are validated afterwards, against the needs as
    // reset.
    if (_member == Member::Animal) {
        target->ForEachModule<IEnclosureNeedModule>(
            [&](IEnclosureNeedModule& need) { need.ResetNeed(*owner); });
        for (const world::GameEntityPtr& contained : container->ContainedEntities()) {
            contained->ForEachModule<world::IEnclosureObjectNeedModule>(
                [](world::IEnclosureObjectNeedModule& object) { object.ValidateCharges(); });
        }
    } else if (_member == Member::EnclosureObject && owner->HasModule<world::IEnclosureObjectNeedModule>()) {
        // The charges were bought for the animals of the enclosure it left.
        owner->ForEachModule<IEnclosureObjectCharges>([](IEnclosureObjectCharges& charges) {
            charges.SetCharges(0, false);
            charges.SetXpFactor(1.0f);
        });
    }
}

void UpdateEnclosureCommand::ExecuteCommand() {
    UpdateEntityCommand::ExecuteCommand();
    world::GameEntity* owner = _dataProvider.Owner();
    const auto* container = owner != nullptr ? owner->GetModule<world::IEnclosureContainerModule>() : nullptr;
    if (container == nullptr) {
        return;
    }
    for (const world::GameEntityPtr& contained : container->ContainedEntities()) {
        const world::ISpatialModule* spatial = contained->Spatial();
        if (spatial == nullptr) {
            continue;
        }
        // Truncation goes toward zero, so 3.9 becomes 3 and -1.5 becomes -1, where a floor would
        // give -2.
        const Position position{static_cast<std::int32_t>(std::trunc(spatial->X())),
                                static_cast<std::int32_t>(std::trunc(spatial->Y()))};
        // The first matching role decides the list, so no entity is sent twice; one with none of
        // the three roles is left out of the payload.
        if (contained->HasModule<world::IAnimalDataProvider>()) {
            _animalPositions.push_back(position);
        } else if (contained->HasModule<world::IEnclosureObjectDataProvider>()) {
            _objectPositions.push_back(position);
        } else if (contained->HasModule<world::IEnclosureDecorationDataProvider>()) {
            _decorationPositions.push_back(position);
        }
    }
}

} // namespace mirelon::park
