#pragma once

#include "kernel/messages/MessageBase.h"
#include "world/entities/GameEntity.h"
#include "world/grid/Cell.h"
#include "world/grid/Vector3.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace mirelon::park {
enum class AnimalNeedType : std::int32_t;
}

namespace mirelon::features {

class AnimalDataProvider;
class EnclosureContainerModule;

// A need of an enclosure was raised or laid to rest. Silent: the change comes from a return from
// another player's park and announces no level change.
class EnclosureNeedChangedMessage : public kernel::MessageBase {
public:
    EnclosureNeedChangedMessage(kernel::SenderRef sender, bool needActive, park::AnimalNeedType needType,
                                EnclosureContainerModule& enclosure, bool silent)
        : MessageBase(std::move(sender)), Enclosure(enclosure), NeedActive(needActive), NeedType(needType),
          Silent(silent) {}
    EnclosureContainerModule& Enclosure;
    bool NeedActive;
    park::AnimalNeedType NeedType;
    bool Silent;
};

// The food bucket was dragged over an animal.
class AnimalFedMessage : public kernel::MessageBase {
public:
    AnimalFedMessage(kernel::SenderRef sender, AnimalDataProvider* animal)
        : MessageBase(std::move(sender)), Animal(animal) {}
    AnimalDataProvider* Animal;
};

// The toy was kicked; the enclosure's first animal, none in an empty enclosure.
class AnimalPlayedMessage : public kernel::MessageBase {
public:
    AnimalPlayedMessage(kernel::SenderRef sender, AnimalDataProvider* animal)
        : MessageBase(std::move(sender)), Animal(animal) {}
    AnimalDataProvider* Animal;
};

// The cleaning need became active: footprints on these cells (the enclosure's local cells).
class SpawnFootPrintsMessage : public kernel::MessageBase {
public:
    SpawnFootPrintsMessage(kernel::SenderRef sender, world::GameEntityPtr entity,
                           std::vector<world::Cell> footPrintCells)
        : MessageBase(std::move(sender)), Entity(std::move(entity)),
          FootPrintCells(std::move(footPrintCells)) {}
    world::GameEntityPtr Entity;
    std::vector<world::Cell> FootPrintCells;
};

// The cleaning need was met: every footprint of the enclosure goes.
class DespawnFootPrintsMessage : public kernel::MessageBase {
public:
    DespawnFootPrintsMessage(kernel::SenderRef sender, world::GameEntityPtr entity)
        : MessageBase(std::move(sender)), Entity(std::move(entity)) {}
    world::GameEntityPtr Entity;
};

// One footprint was wiped, at that world position.
class FootPrintRemovedMessage : public kernel::MessageBase {
public:
    FootPrintRemovedMessage(kernel::SenderRef sender, world::Vector3 position)
        : MessageBase(std::move(sender)), Position(position) {}
    world::Vector3 Position;
};

} // namespace mirelon::features
