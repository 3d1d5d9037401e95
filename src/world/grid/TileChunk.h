#pragma once

#include "world/grid/Array2D.h"
#include "world/grid/Cell.h"
#include "world/grid/CellSet.h"
#include "world/grid/Rectangle2D.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace mirelon::world {

// One cell of an outline. type tells on which sides the cell borders the outside: north-west is
// x - 1, north-east y + 1, south-east x + 1, south-west y - 1.
struct Tile {
    static constexpr std::int32_t CENTRAL = 0;
    static constexpr std::int32_t EDGE_NW = 1;
    static constexpr std::int32_t EDGE_NE = 2;
    static constexpr std::int32_t EDGE_SE = 4;
    static constexpr std::int32_t EDGE_SW = 8;
    static constexpr std::int32_t CORNER_N = EDGE_NW | EDGE_NE;
    static constexpr std::int32_t CORNER_E = EDGE_NE | EDGE_SE;
    static constexpr std::int32_t CORNER_S = EDGE_SE | EDGE_SW;
    static constexpr std::int32_t CORNER_W = EDGE_NW | EDGE_SW;
    static constexpr std::int32_t TIP_N = 16;  // (x - 1, y + 1) outside
    static constexpr std::int32_t TIP_E = 32;  // (x + 1, y + 1) outside
    static constexpr std::int32_t TIP_S = 64;  // (x + 1, y - 1) outside
    static constexpr std::int32_t TIP_W = 128; // (x - 1, y - 1) outside

    static constexpr bool isEdge(std::int32_t type) {
        return type == EDGE_NW || type == EDGE_NE || type == EDGE_SE || type == EDGE_SW;
    }
    static constexpr bool isTip(std::int32_t type) { return type != 0 && (type & 0xF) == 0; }
    // Also true for tip combinations divisible by 3, such as 48 or 144.
    static constexpr bool isCorner(std::int32_t type) { return type != 0 && type % 3 == 0; }

    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t type = CENTRAL;
};

// The outline of a connected group of cells, one tile per cell. Tiles are shared between a chunk
// and its clones, so translating one moves the other's tiles too.
class TileChunk {
public:
    using TilePtr = std::shared_ptr<Tile>;

    TileChunk() = default;
    explicit TileChunk(std::int32_t terrainId) : terrainID(terrainId) {}

    // One tile per member, in the set's order; non-members count as outside.
    static TileChunk buildFromSet(const CellSet& cells);
    // Edge bits of the neighbours that read as baseMapId (outside the map and 0 included); tip
    // bits only when no edge bit is set.
    static std::int32_t calcTransition(std::int32_t x, std::int32_t y, const Array2D<std::int32_t>& reference,
                                       std::int32_t baseMapId);
    // The connected regions (edge neighbours) of equal value other than baseTerrainMapID, each
    // a chunk of its tiles in breadth-first discovery order typed from transitionMap.
    static std::vector<TileChunk>
    extractChunksFromMap(const Array2D<std::int32_t>& referenceMap,
                         const Array2D<std::int32_t>& transitionMap, std::int32_t baseTerrainMapID,
                         const std::optional<Rectangle2D>& clipRect = std::nullopt);
    // Depth-first collection of the cells holding id, in the array's own index space; collected
    // positions are marked -1.
    static void flood(Array2D<std::int32_t>& map, std::int32_t x, std::int32_t y, std::int32_t id,
                      std::vector<Cell>& result);

    void addTiles(const CellSet& members, const Array2D<std::int32_t>& referenceMap, std::int32_t baseMapId);
    void addTiles(std::span<const Cell> members, const Array2D<std::int32_t>& referenceMap,
                  std::int32_t baseMapId);

    CellSet getRimCells() const;
    CellSet getInnerCells() const;
    CellSet getCellsByType(std::int32_t tileType) const;
    CellSet GetCornerCells() const;
    // One step inward from each rim tile; a tile with tip bits only gives its own cell.
    CellSet getInnerRimCells() const;
    CellSet getInnerInnerRimCells() const;
    // The outside cells beside the rim; without corners only tiles with exactly one edge bit count.
    CellSet getSpotCells(bool includeCorners) const;

    const Tile* getTile(std::int32_t cellX, std::int32_t cellY) const;

    TileChunk clone() const;
    void translate(std::int32_t x, std::int32_t y);
    void removeAll(std::int32_t type);
    void removeTile(std::int32_t cellX, std::int32_t cellY);
    void updateBounds();
    void clearBounds() { bounds = Rectangle2D(); }

    std::int32_t terrainID = 1;
    std::vector<TilePtr> tiles;
    Rectangle2D bounds;

private:
    void addTile(std::int32_t x, std::int32_t y, std::int32_t type);
    template <class Pick> CellSet collect(Pick pick) const;
};

} // namespace mirelon::world
