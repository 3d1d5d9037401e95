/*
 * Searches an enclosure for a random cell that accepts a baby. Each try really moves the baby and
 * then asks the enclosure about it, so a failed search has to put it back.
 */
#include "features/breeding/BabyPlacement.h"

#include "kernel/services/IMessageBus.h"
#include "park/objects/IGameEntityDataProvider.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/grid/CellSet.h"

#include <iterator>
#include <vector>

namespace mirelon::features {

bool MoveBabyToBetterSpot(world::GameEntity& baby, world::IEnclosureContainerModule& enclosure,
                          const BabySpotPick& pick, kernel::IMessageBus* bus, kernel::SenderRef sender) {
    world::ISpatialModule* spatial = baby.Spatial();
    // An empty pick function also ends here, since calling it would throw.
    if (spatial == nullptr || !pick) {
        return false;
    }
    const world::Cell start = spatial->GetCell();
    const world::CellSet& inner = enclosure.GetInnerCells();
    // Copied into a vector so that a picked number can be used as an index.
    const std::vector<world::Cell> cells(inner.begin(), inner.end());
    if (cells.empty()) {
        return false;
    }
    constexpr int Tries = 10;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        // The modulo keeps an index in range even if the pick returns too much: 12 of 5 cells
        // gives cell 2. Tries are independent, so one cell may come up twice.
        const world::Cell cell = cells[pick(cells.size()) % cells.size()];
        spatial->MoveTo(cell);
        std::vector<world::NotPlaceableReason> reasons;
        // The check takes no cell, so the baby must already stand on the candidate.
        enclosure.GetInvalidCells(baby, reasons);
        if (!reasons.empty()) {
            continue;
        }
        if (auto* data = baby.GetModule<park::IGameEntityDataProvider>()) {
            data->CommitUpdate(false);
        }
        baby.SetCurrentState(world::GameEntityState::Default);
        if (bus != nullptr) {
            bus->Publish(world::EntityMovedMessage(sender, baby.shared_from_this(), start, cell));
        }
        return true;
    }
    spatial->MoveTo(start);
    return false;
}

} // namespace mirelon::features
