#pragma once

#include "world/grid/Cell.h"

#include <cstdint>
#include <vector>

namespace mirelon::world {

// The walkability queries and route search of a park instance's path network that the park model
// needs while it briefly opens cells for one walk. Groups are the path groups' flag values
// (Enclosure = 8). The movement layer's network offers them beside world::IPathNetwork.
class IPathRouting {
public:
    static constexpr std::uint32_t EnclosureGroup = 8;

    virtual ~IPathRouting() = default;
    virtual bool IsCellBlocked(Cell cell, std::uint32_t group) const = 0;
    // Statically blocked cells stay blocked.
    virtual void SetAccessibleCells(const std::vector<Cell>& cells, std::uint32_t group) = 0;
    virtual void SetInaccessibleCells(const std::vector<Cell>& cells, std::uint32_t group) = 0;
    // The route's cells from `to` back to `from`; empty when there is none.
    virtual std::vector<Cell> FindPath(Cell from, Cell to, std::uint32_t group) = 0;
};

} // namespace mirelon::world
