#pragma once

#include "kernel/messages/BaseWindowAction.h"
#include "kernel/values/EpochTime.h"

#include <memory>
#include <optional>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

// The enclosure's breeding slot as the lair shows it.
struct LairBreedingSlot {
    // The end of the breeding running in the enclosure; none while the slot runs none.
    std::optional<kernel::EpochTime> BreedingEnd;
    // The slot's cleaning time lies in the future.
    bool Cleaning = false;
};

// What the lair asks of the breeding manager (animals area). Without one no breeding shows, the
// breeding building counts as not ready and every enclosure as one that cannot breed.
class ILairBreeding {
public:
    virtual ~ILairBreeding() = default;
    // The slot whose breeding takes place in this enclosure; none when no slot holds it.
    virtual std::optional<LairBreedingSlot> BreedingSlotFor(const world::GameEntity& enclosure) const = 0;
    // Finishes the enclosure's breeding once its end is less than a second away and no finish is
    // pending; anything else is ignored.
    virtual void FinishBreeding(const world::GameEntity& enclosure) = 0;
    // A breeding building exists and is not under construction.
    virtual bool IsBreedingBuildingReady() const = 0;
    virtual bool CheckIfEnclosureIsBreedable(const world::GameEntity& enclosure) const = 0;
    // A slot with no running breeding whose cleaning is over.
    virtual bool HasAvailableBreedingSlot() const = 0;
    // The animals area's start-breeding popup for the enclosure and the first available slot.
    virtual void ShowStartBreedingPopup(const world::GameEntity& enclosure) = 0;
    // An active event is a breeding event.
    virtual bool IsBreedingEventActive() const = 0;
};

// The breeding window's request: the enclosure to show (none: the window's own choice) and
// whether the enclosure was found unable to breed.
class EnclosureBreedingWindowAction : public kernel::BaseWindowAction {
public:
    EnclosureBreedingWindowAction(std::shared_ptr<world::GameEntity> enclosure, bool isImpossible)
        : Enclosure(std::move(enclosure)), IsImpossible(isImpossible) {}
    std::weak_ptr<world::GameEntity> Enclosure;
    bool IsImpossible = false;
};

} // namespace mirelon::features
