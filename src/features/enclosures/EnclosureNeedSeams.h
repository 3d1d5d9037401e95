#pragma once

#include "world/entities/EntityModule.h"

#include <cstdint>

namespace mirelon::park {
enum class AnimalNeedType : std::int32_t;
}
namespace mirelon::world {
class GameEntity;
class PinConfig;
} // namespace mirelon::world

namespace mirelon::features {

// One need (care, food or play) of an enclosure as the enclosure's objects serve it; the
// enclosure's need modules implement it. The operations carry the names and signatures of
// park::IEnclosureNeedModule, park::IEnclosureNeedState and world::ISimulationListener, so one
// override in a need module serves each of them.
class IEnclosureNeed : public virtual world::EntityModule {
public:
    virtual park::AnimalNeedType NeedType() const = 0;
    // Due: less than one whole second is left to the due time.
    virtual bool HasNeed() const = 0;
    // Raised on the animals, with its pin.
    virtual bool NeedActive() const = 0;
    // Due again after the animal's need duration; the animals stop showing it and its pin goes.
    virtual void ResetNeed(world::GameEntity& animal) = 0;
    // The game tick's step: a due need that nothing serves becomes active.
    virtual void UpdateSimulation() = 0;
};

// An enclosure object's stored XP as the enclosure's stacked XP pin sees it: while an object of a
// need holds XP, that need's pin stays away, and one click on a holder's XP pin collects every
// holder's XP. The water hole, trough and toy implement it.
class IEnclosureNeedXpHolder : public virtual world::EntityModule {
public:
    virtual park::AnimalNeedType NeedType() const = 0;
    virtual std::int32_t Xp() const = 0;
    virtual world::PinConfig& XpPin() = 0;
    // Pays out the stored XP and empties the store.
    virtual void CollectXp() = 0;
    virtual void UpdatePins() = 0;
};

} // namespace mirelon::features
