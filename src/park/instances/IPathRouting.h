#pragma once

#include "world/grid/Cell.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mirelon::world {
class CellSet;
}

namespace mirelon::park {

// The walkability queries and route search of a park instance's path network that the park model
// needs while it briefly opens cells for one walk, and the entrance and free-cell queries that
// place a new character. Groups are the path groups' flag values
// (Enclosure = 8). The movement layer's network offers them beside park::IPathNetwork.
class IPathRouting {
public:
    static constexpr std::uint32_t EnclosureGroup = 8;

    virtual ~IPathRouting() = default;
    virtual bool IsCellBlocked(world::Cell cell, std::uint32_t group) const = 0;
    // Statically blocked cells stay blocked.
    virtual void SetAccessibleCells(const std::vector<world::Cell>& cells, std::uint32_t group) = 0;
    virtual void SetInaccessibleCells(const std::vector<world::Cell>& cells, std::uint32_t group) = 0;
    // The route's cells from `to` back to `from`; empty when there is none.
    virtual std::vector<world::Cell> FindPath(world::Cell from, world::Cell to, std::uint32_t group) = 0;
    // Whether the entrance flood reached the cell's chunk.
    virtual bool IsCellConnectedWithEntrance(world::Cell cell) const = 0;
    // Floods the entrance flags again after the paths changed.
    virtual void RefreshEntranceConnections() = 0;
    // A random cell free for the group among the given sets' cells; none when no cell is free.
    virtual std::optional<world::Cell>
    GetRandomFreeCellAmong(std::uint32_t group, std::span<const world::CellSet* const> cells) = 0;
};

} // namespace mirelon::park
