#include "tasks/conditions/InParkCondition.h"

#include "kernel/services/IMessageBus.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkTemplate.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/IFrameLoop.h"
#include "tasks/conditions/ConditionServices.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"

#include <stdexcept>

namespace mirelon::tasks {
namespace {

park::Instance* OwnInstance(const park::IInstanceManager* instances) {
    if (instances == nullptr) {
        return nullptr;
    }
    try {
        return &instances->Own();
    } catch (const std::logic_error&) {
        return nullptr;
    }
}

} // namespace

BaseInParkCondition::BaseInParkCondition() : _instances(Service<park::IInstanceManager>()) {}

BaseInParkCondition::~BaseInParkCondition() = default;

void BaseInParkCondition::Init() {
    _instances = Service<park::IInstanceManager>();
    _registration = std::make_shared<bool>(true);
    auto* bus = Bus();
    if (bus == nullptr) {
        return;
    }
    Subscribe(bus->Subscribe<park::ParkMessage>([this](const park::ParkMessage& m) { OnParkReceived(m); }));
    Subscribe(bus->Subscribe<world::EntityBuiltMessage>(
        [this](const world::EntityBuiltMessage& m) { OnEntityBuilt(m); }));
    Subscribe(bus->Subscribe<world::EntityRemovingMessage>(
        [this](const world::EntityRemovingMessage& m) { OnEntityRemoving(m); }));
}

void BaseInParkCondition::DeInit() {
    _registration.reset();
}

std::int32_t BaseInParkCondition::CalcProgress() const {
    park::Instance* own = OwnInstance(_instances);
    if (own == nullptr || own->Disposed()) {
        return 0;
    }
    std::int32_t count = 0;
    const world::GameEntityType* kind = CountedKind();
    const world::EntitySequence entities =
        kind != nullptr ? own->EntityManager().GetEntitiesOfType(*kind) : own->EntityManager().GetEntities();
    for (const auto& entity : entities) {
        if (entity != nullptr && CheckEntityMatch(*entity)) {
            ++count;
        }
    }
    return count;
}

bool BaseInParkCondition::IsOwnParkEntity(const world::GameEntity& entity) const {
    park::Instance* own = OwnInstance(_instances);
    return own != nullptr && _instances->GetInstanceByGameEntity(entity) == own;
}

void BaseInParkCondition::OnParkReceived(const park::ParkMessage& message) {
    park::Instance* own = OwnInstance(_instances);
    if (own == nullptr || message.Park() == nullptr || !_instances->IsOwn()) {
        return;
    }
    const auto& ownPark = own->ParkManager().ParkData();
    const park::VOParkTemplate* ownTemplate = own->ParkManager().Template();
    const kernel::MongoId* ownTemplateId = ownPark != nullptr       ? &ownPark->TemplateId()
                                           : ownTemplate != nullptr ? &ownTemplate->Id()
                                                                    : nullptr;
    if (ownTemplateId == nullptr || message.Park()->TemplateId() != *ownTemplateId) {
        return;
    }
    const std::int32_t count = CalcProgress();
    if (RawProgress() >= count) {
        Progress(count);
    } else {
        // Objects still being added while the park loads: count once the frame is through.
        RefreshAtEndOfFrame();
    }
}

void BaseInParkCondition::OnEntityBuilt(const world::EntityBuiltMessage& message) {
    // A friend's park builds into its own instance; only the own park counts.
    if (message.Entity() != nullptr && IsOwnParkEntity(*message.Entity()) &&
        CheckEntityMatch(*message.Entity())) {
        Progress(RawProgress() + 1);
    }
}

void BaseInParkCondition::OnEntityRemoving(const world::EntityRemovingMessage& message) {
    if (message.Entity() != nullptr && IsOwnParkEntity(*message.Entity()) &&
        CheckEntityMatch(*message.Entity())) {
        Progress(RawProgress() - 1);
    }
}

void BaseInParkCondition::RefreshAtEndOfFrame() {
    auto* loop = Service<platform::IFrameLoop>();
    if (loop == nullptr) {
        RefreshProgress();
        return;
    }
    loop->AtEndOfFrame([this, registration = std::weak_ptr<bool>(_registration)] {
        if (registration.lock() != nullptr) {
            RefreshProgress();
        }
    });
}

} // namespace mirelon::tasks
