/*
 * Keeps the walkability grid in step with an enclosure: it works out the cells animals can walk
 * on, opens them for the Enclosure group and remembers them, so that a later change can close
 * exactly those. State changes, handled by the base class, and the extension message both end in
 * UnblockPath, with BlockOld run first when something is remembered. After an extension the
 * contained non-animal entities are also pushed through a state change, so that their blockers
 * write the grid again.
 */
#include "movement/blockers/EnclosurePathUnblockerModule.h"

#include "kernel/services/IMessageBus.h"
#include "movement/PathNetwork.h"
#include "movement/blockers/PathBlockerModule.h"
#include "world/entities/BorderModule.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/factories/placement/PlacementRoles.h"

namespace mirelon::movement {

EnclosurePathUnblockerModule::EnclosurePathUnblockerModule(PathNetwork* network, kernel::IMessageBus& bus)
    : PathUnblockerModule(network, PathGroups::Enclosure) {
    _extended = bus.Subscribe<world::EnclosureExtendedMessage>(
        [this](const world::EnclosureExtendedMessage& message) { OnEnclosureExtended(message); });
}

world::CellSet EnclosurePathUnblockerModule::GetOccupiedCells() const {
    world::GameEntity* owner = Owner();
    if (owner == nullptr) {
        return {};
    }
    if (const auto* cells = owner->GetModule<IEnclosurePathCells>()) {
        return cells->GetValidEnclosurePathCells();
    }
    return WalkableCells(*owner);
}

world::CellSet EnclosurePathUnblockerModule::WalkableCells(world::GameEntity& enclosure) {
    auto* border = enclosure.GetModule<world::BorderModule>();
    const world::ISpatialModule* spatial = enclosure.Spatial();
    if (border == nullptr || spatial == nullptr) {
        return {};
    }
    border->ValidateChunk();
    world::CellSet walkable;
    for (const world::Cell cell : spatial->ToGlobal(border->InnerCells())) {
        walkable.Add(cell);
    }
    // The rims are in the enclosure's own coordinates, like the inner cells, so they too pass
    // through ToGlobal before they can match cells of the global set.
    for (const world::CellSet* rim : {&border->InnerRimCells(), &border->InnerInnerRimCells()}) {
        for (const world::Cell cell : spatial->ToGlobal(*rim)) {
            walkable.Remove(cell);
        }
    }
    if (const auto* container = enclosure.GetModule<world::IEnclosureContainerModule>()) {
        for (const world::GameEntityPtr& entity : container->ContainedEntities()) {
            // Animals are skipped so that the ground they stand on stays walkable. An entity
            // without a spatial module has no cells to take out.
            if (entity == nullptr || entity->HasModule<world::IAnimalDataProvider>() || !entity->Spatial()) {
                continue;
            }
            // Only the entity's own cells go here; the ring around it is the business of
            // EnclosureMemberPathBlocker.
            for (const world::Cell cell : entity->Spatial()->OccupiedCells()) {
                walkable.Remove(cell);
            }
        }
    }
    return walkable;
}

void EnclosurePathUnblockerModule::UnblockPath() {
    if (Network() == nullptr) {
        return;
    }
    const world::CellSet cells = GetOccupiedCells();
    // BlockOld closes this remembered set and not a newly computed one, which after an extension
    // would already describe the larger area.
    Remember(cells);
    Network()->SetAccessibleCells(&cells, PathGroups::Enclosure);
}

void EnclosurePathUnblockerModule::BlockOld() {
    const world::GameEntity* owner = Owner();
    const auto* container = owner != nullptr ? owner->GetModule<world::IEnclosureContainerModule>() : nullptr;
    if (container != nullptr) {
        for (const world::GameEntityPtr& entity : container->ContainedEntities()) {
            for (PathBlockerModule* blocker : entity->GetModules<PathBlockerModule>()) {
                blocker->ClearOldOccupiedCells();
            }
        }
    }
    if (Network() != nullptr && RememberedCells()) {
        Network()->SetInaccessibleCells(&*RememberedCells(), PathGroups::All);
    }
}

void EnclosurePathUnblockerModule::OnEnclosureExtended(const world::EnclosureExtendedMessage& message) {
    world::GameEntity* owner = Owner();
    // The bus delivers the extension of whichever enclosure grew, so the others drop out here.
    if (owner == nullptr || message.Enclosure().get() != owner) {
        return;
    }
    if (RememberedCells() && !RememberedCells()->Empty()) {
        BlockOld();
    }
    UnblockPath();
    const auto* container = owner->GetModule<world::IEnclosureContainerModule>();
    if (container == nullptr) {
        return;
    }
    for (const world::GameEntityPtr& entity : container->ContainedEntities()) {
        if (entity && !entity->HasModule<world::IAnimalDataProvider>()) {
            // Blockers ignore the change to Placing and act on the one to Default, so this round
            // trip makes them close their cells and rings again. It has to follow UnblockPath,
            // which has just opened the ring cells.
            entity->SetCurrentState(world::GameEntityState::Placing);
            entity->SetCurrentState(world::GameEntityState::Default);
        }
    }
}

void EnclosurePathUnblockerModule::Dispose() {
    PathUnblockerModule::Dispose();
    _extended.Dispose();
}

} // namespace mirelon::movement
