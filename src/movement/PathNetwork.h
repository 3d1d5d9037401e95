#pragma once

#include "movement/PathGroups.h"
#include "movement/RouteFinder.h"
#include "park/instances/IPathNetwork.h"
#include "park/instances/IPathRouting.h"
#include "world/grid/Cell.h"
#include "world/grid/CellSet.h"
#include "world/grid/Rectangle2D.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace mirelon::movement {

// The walkability grid of one park instance: per cell the groups of walkers that may stand on it,
// the cells blocked for good, and per 4 x 4 chunk whether paths connect it to the entrance.
// Rows and columns 511 and beyond, and negative coordinates, are blocked for every group.
class PathNetwork : public park::IPathNetwork, public park::IPathRouting {
public:
    static constexpr std::int32_t Width = 512;
    static constexpr std::int32_t Height = 512;
    // Cells 0..510 on each axis can be opened.
    static constexpr std::int32_t UsableLimit = 511;
    static constexpr std::int32_t ChunkCount = 200;
    static constexpr std::int32_t ChunkSize = 4;
    // Where the entrance road meets the park; connected without a path on it.
    static constexpr std::int32_t EntranceChunkX = 9;
    static constexpr std::int32_t EntranceChunkY = 7;

    // The text of the built-in "BlockedCells" resource, or nothing when the app has none.
    using BlockedCellsSource = std::function<std::optional<std::string>()>;

    // The generator is seeded from the clock.
    explicit PathNetwork(BlockedCellsSource blockedCells);
    PathNetwork(BlockedCellsSource blockedCells, std::uint32_t randomSeed);

    void Init() override;
    void DeInit() override;
    void Dispose() override { _disposed = true; }
    bool IsDisposed() const { return _disposed; }

    // Throws std::invalid_argument naming the entry when the text is not a list of pairs of
    // integers in 0..511; nothing is applied then.
    void InitializeStaticallyBlockedCells();

    bool IsCellBlocked(world::Cell cell, PathGroups pathGroup) const;
    bool IsCellFree(world::Cell cell, PathGroups group) const { return !IsCellBlocked(cell, group); }
    // False outside 0..511 and without a grid.
    bool IsCellStaticallyBlocked(world::Cell cell) const;
    bool IsBlocked(const world::CellSet& set, PathGroups groups) const;
    // Both ends included: a rectangle of W x H tests (W + 1) x (H + 1) cells.
    bool IsBlocked(const world::Rectangle2D& rect, PathGroups groups) const;
    bool IsFree(const world::Rectangle2D& rect, PathGroups groups) const;
    bool IsCellConnectedWithEntrance(world::Cell cell) const override;
    std::int32_t GetWidth() const { return Width; }
    std::int32_t GetHeight() const { return Height; }

    void SetAccessibleCells(const world::CellSet* cells, PathGroups pathGroup);
    void SetInaccessibleCells(const world::CellSet* cells, PathGroups group);
    void RefreshEntranceConnections() override;

    // From `to` back to `from`, both included; empty when there is no route or either end is off
    // the grid. The nodes stay valid until the next search on this network.
    std::span<const RouteNode> FindPath(world::Cell from, world::Cell to, PathGroups pathGroup);

    // The routing view the park model uses while it opens cells for one walk; groups are the
    // PathGroups bits.
    bool IsCellBlocked(world::Cell cell, std::uint32_t group) const override;
    void SetAccessibleCells(const std::vector<world::Cell>& cells, std::uint32_t group) override;
    void SetInaccessibleCells(const std::vector<world::Cell>& cells, std::uint32_t group) override;
    std::vector<world::Cell> FindPath(world::Cell from, world::Cell to, std::uint32_t group) override;
    std::optional<world::Cell> GetRandomFreeCellAmong(std::uint32_t group,
                                                      std::span<const world::CellSet* const> cells) override;

    // A random free cell among the occupied cells of the given entities (in order), or else among
    // the window around nextTo (the whole grid without it); nothing when there is no candidate.
    std::optional<world::Cell>
    GetRandomFreeCell(PathGroups group, std::optional<world::Cell> nextTo, std::int32_t maxDistance,
                      std::optional<std::span<const world::CellSet* const>> entityCells);
    // The free cell with the least squared distance to from (smallest x, then y, on ties).
    std::optional<world::Cell> GetNearestFreeCell(PathGroups group, world::Cell from,
                                                  const world::CellSet* enclosureCells) const;
    std::optional<world::Cell> GetNextFreeCell(const world::CellSet& set, PathGroups groups,
                                               std::int32_t limit) const;
    // The cell itself when free, else the first free cell of the rings around it; nothing once the
    // rings lie wholly outside the grid.
    std::optional<world::Cell> GetNextFreeCell(world::Cell cell, PathGroups group) const;

private:
    bool HasGrid() const { return !_masks.empty(); }
    static bool IsUsable(std::int32_t x, std::int32_t y) {
        return x >= 0 && y >= 0 && x < UsableLimit && y < UsableLimit;
    }
    static std::size_t CellIndex(std::int32_t x, std::int32_t y) {
        return static_cast<std::size_t>(y) * Width + static_cast<std::size_t>(x);
    }
    static std::size_t ChunkIndex(std::int32_t cx, std::int32_t cy) {
        return static_cast<std::size_t>(cy) * ChunkCount + static_cast<std::size_t>(cx);
    }
    bool IsBlocked(std::int32_t x, std::int32_t y, std::uint32_t groups) const;

    BlockedCellsSource _blockedCells;
    std::mt19937 _random;
    std::vector<std::uint32_t> _masks;
    std::vector<std::uint8_t> _staticallyBlocked;
    std::vector<std::uint8_t> _entranceChunks;
    std::vector<std::int32_t> _floodStack;
    std::vector<world::Cell> _candidates;
    std::unique_ptr<RouteFinder> _finder;
    bool _disposed = false;
};

} // namespace mirelon::movement
