#pragma once

#include "movement/PathGroups.h"
#include "world/grid/Cell.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace mirelon::movement {

// Per-cell state of the search. Status holds a marker of the search that wrote it; a status from
// another search is neither open nor closed, so the matrix is never cleared between searches.
struct SearchCell {
    std::int32_t F = 0;
    std::int32_t G = 0;
    std::uint16_t PX = 0;
    std::uint16_t PY = 0;
    std::uint8_t Status = 0;
};

// One cell of a found route.
struct RouteNode {
    std::int32_t F = 0;
    std::int32_t G = 0;
    std::int32_t H = 0;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t PX = 0;
    std::int32_t PY = 0;

    friend bool operator==(const RouteNode&, const RouteNode&) = default;
};

// A binary min-heap of search-cell indices, ordered by the F each indexed cell holds at the moment
// of a comparison. Only strict comparisons move elements, so equal F values keep the order these
// exact steps give, which the routes depend on.
class NodeHeap {
public:
    explicit NodeHeap(std::span<const SearchCell> cells) : _cells(cells) {}

    // The position where the item came to rest.
    std::int32_t Push(std::int32_t item);
    // The least item; the heap must not be empty.
    std::int32_t Pop();
    void Clear() { _items.clear(); }
    std::int32_t Count() const { return static_cast<std::int32_t>(_items.size()); }
    void Reserve(std::size_t capacity) { _items.reserve(capacity); }

private:
    std::int32_t Compare(std::int32_t a, std::int32_t b) const;

    std::span<const SearchCell> _cells;
    std::vector<std::int32_t> _items;
};

// A* over a grid of group masks: eight directions, every step costs 1, the heuristic is twice the
// Manhattan distance, and a search gives up once more than 2000 cells are closed. The mask matrix
// is held by reference, so every change of walkability is seen by the next search.
class RouteFinder {
public:
    static constexpr std::int32_t ClosedLimit = 2000;
    static constexpr std::int32_t HeuristicFactor = 2;

    // masks is indexed (y * width) + x and must outlive the finder. Throws std::invalid_argument
    // unless width and height are powers of two up to 32768 and masks holds width * height cells.
    RouteFinder(std::span<const std::uint32_t> masks, std::int32_t width, std::int32_t height);

    // The route from end back to start, both included, or nothing when there is none. The list is
    // the finder's own and stays valid until the next search. Throws std::out_of_range when start
    // or end lies outside the grid.
    std::optional<std::span<const RouteNode>> FindPath(world::Cell start, world::Cell end,
                                                       PathGroups pathGroup);

private:
    void Allocate();
    void AdvanceMarkers();

    std::span<const std::uint32_t> _masks;
    std::uint16_t _width;
    std::uint16_t _height;
    std::int32_t _xMask;
    std::int32_t _yShift;
    std::vector<SearchCell> _cells;
    NodeHeap _open;
    std::vector<RouteNode> _result;
    std::uint8_t _openMarker = 1;
    std::uint8_t _closedMarker = 2;
    std::mutex _lock;
};

} // namespace mirelon::movement
