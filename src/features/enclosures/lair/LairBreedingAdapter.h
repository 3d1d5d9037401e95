#pragma once

#include "features/enclosures/lair/LairBreedingSeams.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/ServiceManager.h"

#include <functional>
#include <string>

namespace mirelon::kernel {
class DateUtils;
class IMessageBus;
} // namespace mirelon::kernel
namespace mirelon::server {
class IEventManager;
}

namespace mirelon::features {

class IBreedingManager;

// The lair's view of the breeding manager: the enclosure's slot, its finish, the building, the
// enclosure's breedability, a free slot, the start popup and a running breeding event.
class LairBreedingAdapter : public ILairBreeding {
public:
    struct Services {
        kernel::Later<IBreedingManager> Breeding;
        kernel::Later<server::IEventManager> Events;
        kernel::Later<kernel::DateUtils> Clock;
        kernel::Later<kernel::IMessageBus> Bus;
        // The localised text of a key (the popup's title).
        std::function<std::string(const std::string&)> Text;
    };

    explicit LairBreedingAdapter(Services services) : _services(std::move(services)) {}

    std::optional<LairBreedingSlot> BreedingSlotFor(const world::GameEntity& enclosure) const override;
    void FinishBreeding(const world::GameEntity& enclosure) override;
    bool IsBreedingBuildingReady() const override;
    bool CheckIfEnclosureIsBreedable(const world::GameEntity& enclosure) const override;
    bool HasAvailableBreedingSlot() const override;
    void ShowStartBreedingPopup(const world::GameEntity& enclosure) override;
    bool IsBreedingEventActive() const override;

private:
    Services _services;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::features
