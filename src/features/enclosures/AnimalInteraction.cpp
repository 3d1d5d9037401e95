// How the player deals with one animal in the park: feeding it by hand.
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureFeedWidget.h"
#include "features/enclosures/EnclosureNeedMessages.h"
#include "features/enclosures/EnclosureObjectNeedKinds.h"
#include "kernel/services/IMessageBus.h"
#include "park/records/AnimalNeedType.h"
#include "platform/core/Log.h"
#include "world/entities/GameEntity.h"

namespace mirelon::features {

// Works as a chain of early returns, so a drag that is no bucket, or that meets an animal that is
// not hungry, changes nothing.
void AnimalDataProvider::HandleDragOver(const void* draggedObject) {
    const auto need = _activeNeeds.find(park::AnimalNeedType::Food);
    if (need == _activeNeeds.end() || !need->second) {
        return;
    }
    const FoodBucket* bucket = FoodBucket::FromDragged(draggedObject);
    if (bucket == nullptr || bucket->Enclosure() == nullptr) {
        return;
    }
    const std::shared_ptr<world::GameEntity> enclosure = EnclosureEntity();
    // The bucket's enclosure and the animal's must be the same entity, so a bucket does not feed
    // animals next door.
    if (enclosure == nullptr || bucket->Enclosure()->Owner() != enclosure.get()) {
        return;
    }
    // An enclosure with a trough is fed through the trough.
    const auto* container = enclosure->GetModule<EnclosureContainerModule>();
    // Without a container module a trough cannot be ruled out, so nothing is fed.
    if (container == nullptr || !container->GetContainedModules<EnclosureObjectFoodModule>().empty()) {
        return;
    }
    // Clearing the flag makes the next drag-over call return at the first test, so one need is met
    // once. This happens even without a bus; just the message is then dropped.
    ToggleNeed(park::AnimalNeedType::Food, false, false);
    platform::EngineLog::Info("[Feeding] " + Template().Id + " " + Id() + " fed from the bucket");
    if (kernel::IMessageBus* bus = _services.Bus.Get()) {
        bus->Publish(AnimalFedMessage(_sender, this));
    }
}

} // namespace mirelon::features
