/*
 * Turns groups of grid cells into outlines, where each cell becomes a tile whose type bits record
 * which neighbours lie outside the group. calcTransition computes those bits for addTiles, while
 * extractChunksFromMap splits a map into regions and takes ready-made types from a second map. The
 * cell queries then work from the stored types alone and never go back to a map. Moving or
 * removing tiles updates neither the types of the tiles that stay nor bounds, so bounds is only as
 * current as the last updateBounds call.
 */
#include "world/grid/TileChunk.h"

#include <algorithm>

namespace mirelon::world {

namespace {

// Gives a flag as 0 or 1 so that it can serve as a coordinate step; the masked value itself would
// be 8 for EDGE_SW.
std::int32_t Bit(std::int32_t type, std::int32_t bit) {
    return (type & bit) != 0 ? 1 : 0;
}

} // namespace

TileChunk TileChunk::buildFromSet(const CellSet& cells) {
    const Array2D<std::int32_t> referenceMap = cells.ToArray<std::int32_t>(1);
    TileChunk chunk(1);
    chunk.addTiles(cells, referenceMap, 0);
    return chunk;
}

std::int32_t TileChunk::calcTransition(std::int32_t x, std::int32_t y, const Array2D<std::int32_t>& reference,
                                       std::int32_t baseMapId) {
    const auto outside = [&](std::int32_t nx, std::int32_t ny) {
        return reference.get(nx, ny, baseMapId) == baseMapId;
    };
    std::int32_t type = 0;
    if (outside(x - 1, y))
        type |= Tile::EDGE_NW;
    if (outside(x, y + 1))
        type |= Tile::EDGE_NE;
    if (outside(x + 1, y))
        type |= Tile::EDGE_SE;
    if (outside(x, y - 1))
        type |= Tile::EDGE_SW;
    // Edges and tips never mix in one type. With (x - 1, y) and (x, y + 1) outside, the result is
    // 1 | 2 = 3, CORNER_N, and the diagonals are not looked at; with only (x - 1, y + 1) outside,
    // it is 16.
    if (type != 0) {
        return type;
    }
    if (outside(x - 1, y + 1))
        type |= Tile::TIP_N;
    if (outside(x + 1, y + 1))
        type |= Tile::TIP_E;
    if (outside(x + 1, y - 1))
        type |= Tile::TIP_S;
    if (outside(x - 1, y - 1))
        type |= Tile::TIP_W;
    return type;
}

void TileChunk::addTile(std::int32_t x, std::int32_t y, std::int32_t type) {
    tiles.push_back(std::make_shared<Tile>(Tile{x, y, type}));
}

void TileChunk::addTiles(const CellSet& members, const Array2D<std::int32_t>& referenceMap,
                         std::int32_t baseMapId) {
    for (const Cell& cell : members) {
        addTile(cell.X(), cell.Y(), calcTransition(cell.X(), cell.Y(), referenceMap, baseMapId));
    }
}

void TileChunk::addTiles(std::span<const Cell> members, const Array2D<std::int32_t>& referenceMap,
                         std::int32_t baseMapId) {
    for (const Cell& cell : members) {
        addTile(cell.X(), cell.Y(), calcTransition(cell.X(), cell.Y(), referenceMap, baseMapId));
    }
}

template <class Pick> CellSet TileChunk::collect(Pick pick) const {
    CellSet result;
    for (const TilePtr& tile : tiles) {
        pick(*tile, result);
    }
    return result;
}

CellSet TileChunk::getRimCells() const {
    return collect([](const Tile& t, CellSet& out) {
        if (t.type != 0)
            out.Add(Cell::GetCell(t.x, t.y));
    });
}

CellSet TileChunk::getInnerCells() const {
    return getCellsByType(Tile::CENTRAL);
}

CellSet TileChunk::getCellsByType(std::int32_t tileType) const {
    return collect([tileType](const Tile& t, CellSet& out) {
        if (t.type == tileType)
            out.Add(Cell::GetCell(t.x, t.y));
    });
}

CellSet TileChunk::GetCornerCells() const {
    return collect([](const Tile& t, CellSet& out) {
        // Besides two adjacent edges this accepts 15, a lone cell with four outside neighbours,
        // but not a strip's 5 or 10.
        if (Tile::isCorner(t.type))
            out.Add(Cell::GetCell(t.x, t.y));
    });
}

CellSet TileChunk::getInnerRimCells() const {
    return collect([](const Tile& t, CellSet& out) {
        if (t.type == 0)
            return;
        // The step leads away from the outside: a type 3 tile at (4, 7) gives (4 + 1, 7 - 1) = (5,
        // 6). Opposite edges cancel, so a strip one cell wide with type 5 yields its own cells.
        out.Add(Cell::GetCell(t.x + Bit(t.type, Tile::EDGE_NW) - Bit(t.type, Tile::EDGE_SE),
                              t.y + Bit(t.type, Tile::EDGE_SW) - Bit(t.type, Tile::EDGE_NE)));
    });
}

CellSet TileChunk::getInnerInnerRimCells() const {
    return collect([](const Tile& t, CellSet& out) {
        if (t.type == 0)
            return;
        // Same direction as getInnerRimCells but two cells deep: type 3 at (4, 7) gives (6, 5).
        // The target comes from the type alone and is not looked up among the tiles.
        out.Add(Cell::GetCell(t.x + 2 * Bit(t.type, Tile::EDGE_NW) - 2 * Bit(t.type, Tile::EDGE_SE),
                              t.y + 2 * Bit(t.type, Tile::EDGE_SW) - 2 * Bit(t.type, Tile::EDGE_NE)));
    });
}

CellSet TileChunk::getSpotCells(bool includeCorners) const {
    return collect([includeCorners](const Tile& t, CellSet& out) {
        // Tips have no edge bit and give nothing in either mode. With corners, type 3 at (4, 7)
        // adds both (4, 8) and (3, 7).
        if (!includeCorners && !Tile::isEdge(t.type))
            return;
        if (t.type & Tile::EDGE_NE)
            out.Add(Cell::GetCell(t.x, t.y + 1));
        if (t.type & Tile::EDGE_SE)
            out.Add(Cell::GetCell(t.x + 1, t.y));
        if (t.type & Tile::EDGE_SW)
            out.Add(Cell::GetCell(t.x, t.y - 1));
        if (t.type & Tile::EDGE_NW)
            out.Add(Cell::GetCell(t.x - 1, t.y));
    });
}

const Tile* TileChunk::getTile(std::int32_t cellX, std::int32_t cellY) const {
    for (const TilePtr& tile : tiles) {
        if (tile->x == cellX && tile->y == cellY) {
            return tile.get();
        }
    }
    return nullptr;
}

TileChunk TileChunk::clone() const {
    TileChunk copy(terrainID);
    // Copies the pointers, not the tiles, so removing from one chunk leaves the other's list
    // alone. bounds is not carried over and starts at its default.
    copy.tiles = tiles;
    return copy;
}

void TileChunk::translate(std::int32_t x, std::int32_t y) {
    for (const TilePtr& tile : tiles) {
        tile->x += x;
        tile->y += y;
    }
}

void TileChunk::removeAll(std::int32_t type) {
    std::erase_if(tiles, [type](const TilePtr& tile) { return tile->type == type; });
}

void TileChunk::removeTile(std::int32_t cellX, std::int32_t cellY) {
    std::erase_if(tiles, [&](const TilePtr& tile) { return tile->x == cellX && tile->y == cellY; });
}

void TileChunk::updateBounds() {
    if (tiles.empty()) {
        clearBounds();
        return;
    }
    std::int32_t minX = tiles.front()->x;
    std::int32_t maxX = minX;
    std::int32_t minY = tiles.front()->y;
    std::int32_t maxY = minY;
    for (const TilePtr& tile : tiles) {
        minX = std::min(minX, tile->x);
        maxX = std::max(maxX, tile->x);
        minY = std::min(minY, tile->y);
        maxY = std::max(maxY, tile->y);
    }
    // Both extremes are inclusive, hence the + 1: tiles from x = 3 to x = 5 give a width of 3.
    bounds = Rectangle2D(minX, minY, maxX - minX + 1, maxY - minY + 1);
}

std::vector<TileChunk> TileChunk::extractChunksFromMap(const Array2D<std::int32_t>& referenceMap,
                                                       const Array2D<std::int32_t>& transitionMap,
                                                       std::int32_t baseTerrainMapID,
                                                       const std::optional<Rectangle2D>& clipRect) {
    Array2D<std::int32_t> remaining =
        clipRect ? referenceMap.clipped(clipRect->X, clipRect->Y, clipRect->Width, clipRect->Height)
                 : referenceMap.clone();
    std::vector<TileChunk> chunks;
    for (std::int32_t y = remaining.top(); y <= remaining.bottom(); ++y) {
        for (std::int32_t x = remaining.left(); x <= remaining.right(); ++x) {
            const std::int32_t id = remaining.get(x, y, baseTerrainMapID);
            // Negative ids never start a chunk, which covers both cells already taken, marked -1,
            // and negative values of the map itself.
            if (id < 0 || id == baseTerrainMapID) {
                continue;
            }
            TileChunk chunk(id);
            const auto take = [&](std::int32_t tx, std::int32_t ty) {
                // Marked on discovery rather than on expansion, so a cell reachable from two tiles
                // enters the chunk once.
                remaining.set(tx, ty, -1);
                chunk.addTile(tx, ty, transitionMap.get(tx, ty, 0));
            };
            take(x, y);
            // The tile list doubles as the search queue: take appends while the loop runs, so
            // size() is read anew each round and tiles are reached by index, which survives a
            // reallocation.
            for (std::size_t i = 0; i < chunk.tiles.size(); ++i) {
                const std::int32_t tx = chunk.tiles[i]->x;
                const std::int32_t ty = chunk.tiles[i]->y;
                const std::int32_t around[4][2] = {{tx + 1, ty}, {tx, ty + 1}, {tx - 1, ty}, {tx, ty - 1}};
                for (const auto& n : around) {
                    if (remaining.get(n[0], n[1], 0) == id) {
                        take(n[0], n[1]);
                    }
                }
            }
            chunks.push_back(std::move(chunk));
        }
    }
    return chunks;
}

void TileChunk::flood(Array2D<std::int32_t>& map, std::int32_t x, std::int32_t y, std::int32_t id,
                      std::vector<Cell>& result) {
    // px and py are zero-based array indices, as directGet takes them; set works in map
    // coordinates, hence left() and top() added below.
    const auto inside = [&](std::int32_t px, std::int32_t py) {
        return px >= 0 && py >= 0 && px < map.width() && py < map.height();
    };
    std::vector<std::pair<std::int32_t, std::int32_t>> stack{{x, y}};
    while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        // Checked when popped, not when pushed, so a position may be stacked several times and is
        // dropped here once it is marked.
        if (!inside(px, py) || map.directGet(px, py) != id) {
            continue;
        }
        result.push_back(Cell::GetCell(px, py));
        map.set(px + map.left(), py + map.top(), -1);
        stack.emplace_back(px - 1, py);
        stack.emplace_back(px, py - 1);
        stack.emplace_back(px, py + 1);
        stack.emplace_back(px + 1, py);
    }
}

} // namespace mirelon::world
