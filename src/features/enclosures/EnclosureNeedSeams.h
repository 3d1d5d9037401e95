#pragma once

#include "park/records/SeamRecords.h"
#include "world/entities/EntityModule.h"

#include <cstdint>

namespace mirelon::world {
class GameEntity;
}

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

} // namespace mirelon::features
