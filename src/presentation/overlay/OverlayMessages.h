#pragma once

#include "kernel/messages/MessageBase.h"
#include "platform/scene/Vector3.h"
#include "world/grid/Cell.h"

#include <optional>
#include <utility>
#include <vector>

namespace mirelon::presentation {

// The cells a placement mode wants drawn; absent or empty sets are hidden. Published by the
// placement modes, which sit above the presentation.
class ShowCellsMessage : public kernel::MessageBase {
public:
    ShowCellsMessage(kernel::SenderRef sender, std::optional<std::vector<world::Cell>> valid,
                     std::optional<std::vector<world::Cell>> invalid,
                     std::optional<std::vector<world::Cell>> inner,
                     std::optional<std::vector<world::Cell>> spot, bool waterOffset)
        : MessageBase(std::move(sender)), Valid(std::move(valid)), Invalid(std::move(invalid)),
          Inner(std::move(inner)), Spot(std::move(spot)), WaterOffset(waterOffset) {}

    std::optional<std::vector<world::Cell>> Valid;
    std::optional<std::vector<world::Cell>> Invalid;
    std::optional<std::vector<world::Cell>> Inner;
    std::optional<std::vector<world::Cell>> Spot;
    // The cells lie over water, whose surface is 3 units higher.
    bool WaterOffset;
};

// The moved object's cells for the move arrows; no cells hides them.
class ShowMoveArrowsMessage : public kernel::MessageBase {
public:
    ShowMoveArrowsMessage(kernel::SenderRef sender, std::vector<world::Cell> cells, bool invalid,
                          std::optional<std::vector<platform::Vector3>> actionSpotDirections,
                          bool waterOffset)
        : MessageBase(std::move(sender)), Cells(std::move(cells)), Invalid(invalid),
          ActionSpotDirections(std::move(actionSpotDirections)), WaterOffset(waterOffset) {}

    std::vector<world::Cell> Cells;
    bool Invalid;
    std::optional<std::vector<platform::Vector3>> ActionSpotDirections;
    bool WaterOffset;
};

// A move arrow was tapped: move the object one step this way.
class MoveArrowClickedMessage : public kernel::MessageBase {
public:
    MoveArrowClickedMessage(kernel::SenderRef sender, float x, float y)
        : MessageBase(std::move(sender)), Direction{x, y} {}

    platform::Vector2 Direction;
};

} // namespace mirelon::presentation
