#pragma once

#include "kernel/messages/MessageBase.h"
#include "platform/scene/Vector3.h"
#include "world/grid/Cell.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the placement modes tell the cell overlay, the move arrows and the placement buttons.

namespace mirelon::input {

// The cell overlay draws each non-empty set in its own colour and hides each empty or absent one,
// so a message with every set absent clears it.
class ShowCellsMessage : public kernel::MessageBase {
public:
    using Cells = std::optional<std::vector<world::Cell>>;
    // The bulldozer's outline is accepted and not kept.
    ShowCellsMessage(kernel::SenderRef sender, Cells validCells, Cells invalidCells, Cells innerCells,
                     Cells /*bulldozerOutline*/, Cells spotCells, bool waterOffset)
        : MessageBase(std::move(sender)), ValidCells(std::move(validCells)),
          InvalidCells(std::move(invalidCells)), InnerCells(std::move(innerCells)),
          SpotCells(std::move(spotCells)), WaterOffset(waterOffset) {}
    Cells ValidCells;
    Cells InvalidCells;
    Cells InnerCells;
    Cells SpotCells;
    bool WaterOffset;
};

// The overlay hides its arrows and, when Cells is not empty, shows them around those cells.
class ShowMoveArrowsMessage : public kernel::MessageBase {
public:
    ShowMoveArrowsMessage(kernel::SenderRef sender, std::vector<world::Cell> cells, bool invalid,
                          std::optional<std::vector<platform::Vector3>> actionSpotDirections,
                          bool waterOffset)
        : MessageBase(std::move(sender)), Cells(std::move(cells)),
          ActionSpotDirections(std::move(actionSpotDirections)), Invalid(invalid), WaterOffset(waterOffset) {}
    std::vector<world::Cell> Cells;
    std::optional<std::vector<platform::Vector3>> ActionSpotDirections;
    bool Invalid;
    bool WaterOffset;
};

// One of the overlay's arrows: (1, 0) east, (0, 1) north, (-1, 0) west, (0, -1) south.
class MoveArrowClickedMessage : public kernel::MessageBase {
public:
    MoveArrowClickedMessage(kernel::SenderRef sender, platform::Vector2 direction)
        : MessageBase(std::move(sender)), Direction(direction) {}
    platform::Vector2 Direction;
};

enum class PlacementButtonTypes : std::int32_t {
    Confirm = 1,
    Cancel = 2,
    Rotate = 4,
    EnclosureExtension = 8,
    All = 4095
};

constexpr PlacementButtonTypes operator|(PlacementButtonTypes a, PlacementButtonTypes b) {
    return static_cast<PlacementButtonTypes>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}

// The placement button bar enables its buttons from it.
class SetPlacementButtonActiveMessage : public kernel::MessageBase {
public:
    SetPlacementButtonActiveMessage(kernel::SenderRef sender, PlacementButtonTypes types,
                                    std::optional<std::string> info)
        : MessageBase(std::move(sender)), Types(types), Info(std::move(info)) {}
    PlacementButtonTypes Types;
    std::optional<std::string> Info;
};

// The warehouse bar waits before it handles its next selection.
class DelayWarehouseSelectionMessage : public kernel::MessageBase {
public:
    DelayWarehouseSelectionMessage(float delay, kernel::SenderRef sender)
        : MessageBase(std::move(sender)), Delay(delay) {}
    float Delay;
};

} // namespace mirelon::input
