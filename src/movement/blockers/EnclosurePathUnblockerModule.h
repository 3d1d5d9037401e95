#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "movement/blockers/PathUnblockerModule.h"
#include "world/entities/IEntityManager.h"

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::world {
class EnclosureExtendedMessage;
}

namespace mirelon::movement {

// What an enclosure's unblocker asks of its container module: the cells animals may walk on (the
// inner cells without the two outermost rings and without the cells of contained objects).
class IEnclosurePathCells : public virtual world::EntityModule {
public:
    virtual world::CellSet GetValidEnclosurePathCells() const = 0;
};

// Opens an enclosure's walkable cells for its animals. When the enclosure is extended, the old
// cells close, the new ones open, and every contained object but the animals closes its cells
// again over the re-opened ground.
class EnclosurePathUnblockerModule : public PathUnblockerModule {
public:
    EnclosurePathUnblockerModule(PathNetwork* network, kernel::IMessageBus& bus);

    // The cells of the enclosure's IEnclosurePathCells module; without one, WalkableCells.
    world::CellSet GetOccupiedCells() const override;
    // The enclosure's inner cells without the two rims inside its outline and without the cells
    // of the non-animal entities its container (when it has one) holds.
    static world::CellSet WalkableCells(world::GameEntity& enclosure);
    void UnblockPath() override;
    // The contained objects' blockers forget their last closing first, so their next state
    // change does not give back cells of the old ground.
    void BlockOld() override;
    void Dispose() override;
    void OnEnclosureExtended(const world::EnclosureExtendedMessage& message);

private:
    kernel::MessageSubscriptionToken _extended;
};

} // namespace mirelon::movement
