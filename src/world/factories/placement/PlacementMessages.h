#pragma once

#include "kernel/messages/MessageBase.h"
#include "world/entities/EntityMessages.h"
#include "world/grid/Rectangle2D.h"
#include "world/grid/Vector3.h"

#include <optional>
#include <utility>

namespace mirelon::world {

// Arrows over the entities that suit (good), half suit (medium) or do not suit (bad) the entity
// being placed; the presentation draws them.
class ShowEntityHighlightArrowsMessage : public kernel::MessageBase {
public:
    ShowEntityHighlightArrowsMessage(kernel::SenderRef sender, EntitySequence good,
                                     std::optional<EntitySequence> medium, EntitySequence bad, Vector3 offset,
                                     bool movingEntities)
        : MessageBase(std::move(sender)), Good(std::move(good)), Medium(std::move(medium)),
          Bad(std::move(bad)), Offset(offset), MovingEntities(movingEntities) {}

    EntitySequence Good;
    std::optional<EntitySequence> Medium;
    EntitySequence Bad;
    Vector3 Offset;
    bool MovingEntities;
};

// Moves the park camera to a world point; the input side carries it out. With FocusedBounds the
// camera stays inside that rectangle instead of the park's until the focus is released.
class FocusTransformMessage : public kernel::MessageBase {
public:
    FocusTransformMessage(kernel::SenderRef sender, Vector3 position, float yOffset, bool lockInput,
                          bool tween, bool resetRotation,
                          std::optional<Rectangle2D> focusedBounds = std::nullopt)
        : MessageBase(std::move(sender)), Position(position), YOffset(yOffset), LockInput(lockInput),
          Tween(tween), ResetRotation(resetRotation), FocusedBounds(focusedBounds) {}

    Vector3 Position;
    float YOffset;
    bool LockInput;
    bool Tween;
    bool ResetRotation;
    std::optional<Rectangle2D> FocusedBounds;
};

// An enclosure's cells were extended or shrunk.
class EnclosureExtendedMessage : public kernel::MessageBase {
public:
    EnclosureExtendedMessage(kernel::SenderRef sender, GameEntityPtr enclosure)
        : MessageBase(std::move(sender)), _enclosure(std::move(enclosure)) {}
    const GameEntityPtr& Enclosure() const { return _enclosure; }

private:
    GameEntityPtr _enclosure;
};

} // namespace mirelon::world

namespace mirelon::world {

// The footprints an enclosure's animals leave are drawn anew (an object or decoration came in or
// went); the enclosure may be none.
class RespawnFootPrintsMessage : public kernel::MessageBase {
public:
    RespawnFootPrintsMessage(kernel::SenderRef sender, GameEntityPtr enclosure)
        : MessageBase(std::move(sender)), Enclosure(std::move(enclosure)) {}

    GameEntityPtr Enclosure;
};

} // namespace mirelon::world
