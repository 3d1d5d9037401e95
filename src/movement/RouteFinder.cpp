#include "movement/RouteFinder.h"

#include <bit>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

namespace mirelon::movement {

namespace {

struct Direction {
    std::int32_t dx;
    std::int32_t dy;
};

// The order decides among equal F values, and with it the routes.
constexpr Direction Directions[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};

bool IsGridSize(std::int32_t size) {
    return size > 0 && size <= 32768 && std::has_single_bit(static_cast<std::uint32_t>(size));
}

} // namespace

std::int32_t NodeHeap::Compare(std::int32_t a, std::int32_t b) const {
    const std::int32_t fa = _cells[static_cast<std::size_t>(a)].F;
    const std::int32_t fb = _cells[static_cast<std::size_t>(b)].F;
    return fa < fb ? -1 : (fa > fb ? 1 : 0);
}

std::int32_t NodeHeap::Push(std::int32_t item) {
    std::int32_t p = Count();
    _items.push_back(item);
    while (p > 0) {
        const std::int32_t q = (p - 1) / 2;
        if (Compare(_items[static_cast<std::size_t>(p)], _items[static_cast<std::size_t>(q)]) < 0) {
            std::swap(_items[static_cast<std::size_t>(p)], _items[static_cast<std::size_t>(q)]);
            p = q;
        } else {
            break;
        }
    }
    return p;
}

std::int32_t NodeHeap::Pop() {
    const std::int32_t result = _items.front();
    _items.front() = _items.back();
    _items.pop_back();
    const std::int32_t count = Count();
    std::int32_t p = 0;
    while (true) {
        const std::int32_t pn = p;
        const std::int32_t c1 = 2 * p + 1;
        const std::int32_t c2 = 2 * p + 2;
        // The second test compares against p as the first test may have moved it.
        if (count > c1 &&
            Compare(_items[static_cast<std::size_t>(p)], _items[static_cast<std::size_t>(c1)]) > 0) {
            p = c1;
        }
        if (count > c2 &&
            Compare(_items[static_cast<std::size_t>(p)], _items[static_cast<std::size_t>(c2)]) > 0) {
            p = c2;
        }
        if (p == pn) {
            break;
        }
        std::swap(_items[static_cast<std::size_t>(p)], _items[static_cast<std::size_t>(pn)]);
    }
    return result;
}

RouteFinder::RouteFinder(std::span<const std::uint32_t> masks, std::int32_t width, std::int32_t height)
    : _masks(masks), _width(0), _height(0), _xMask(0), _yShift(0), _open(std::span<const SearchCell>()) {
    if (!IsGridSize(width) || !IsGridSize(height)) {
        throw std::invalid_argument("route grid " + std::to_string(width) + " x " + std::to_string(height) +
                                    " is not a power of two on each side");
    }
    const std::size_t cellCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (masks.size() != cellCount) {
        throw std::invalid_argument("route grid masks hold " + std::to_string(masks.size()) +
                                    " cells, expected " + std::to_string(cellCount));
    }
    _width = static_cast<std::uint16_t>(width);
    _height = static_cast<std::uint16_t>(height);
    _xMask = width - 1;
    // Rows are width cells apart, so the shift follows the width; a grid that is not square
    // would otherwise fold rows into each other.
    _yShift = std::countr_zero(static_cast<std::uint32_t>(width));
}

void RouteFinder::Allocate() {
    // The search state is as large as the grid (16 bytes a cell), so it waits for the first search:
    // a park starts and may run a long time before anything asks for a route.
    _cells.assign(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), SearchCell{});
    _open = NodeHeap(_cells);
    // Enough for the largest search the closed limit lets through, so searches do not grow it.
    _open.Reserve(static_cast<std::size_t>(ClosedLimit + 2) * 8);
    _result.reserve(static_cast<std::size_t>(ClosedLimit) + 2);
}

void RouteFinder::AdvanceMarkers() {
    // A marker that wrapped would meet statuses of earlier searches (and 0, the untouched cells),
    // so the statuses are cleared once and the markers start again instead.
    if (_closedMarker > 253) {
        for (SearchCell& cell : _cells) {
            cell.Status = 0;
        }
        _openMarker = 1;
        _closedMarker = 2;
        return;
    }
    _openMarker = static_cast<std::uint8_t>(_openMarker + 2);
    _closedMarker = static_cast<std::uint8_t>(_closedMarker + 2);
}

std::optional<std::span<const RouteNode>> RouteFinder::FindPath(world::Cell start, world::Cell end,
                                                                PathGroups pathGroup) {
    const std::lock_guard guard(_lock);
    bool found = false;
    std::int32_t closedCount = 0;
    AdvanceMarkers();
    _open.Clear();
    _result.clear();

    const auto inside = [this](world::Cell cell) {
        return cell.X() >= 0 && cell.Y() >= 0 && cell.X() < _width && cell.Y() < _height;
    };
    if (!inside(start) || !inside(end)) {
        throw std::out_of_range("route from " + start.ToString() + " to " + end.ToString() + " leaves the " +
                                std::to_string(_width) + " x " + std::to_string(_height) + " grid");
    }
    if (_cells.empty()) {
        Allocate();
    }
    const std::int32_t startIndex = (start.Y() << _yShift) + start.X();
    const std::int32_t endIndex = (end.Y() << _yShift) + end.X();
    const std::int32_t endX = end.X();
    const std::int32_t endY = end.Y();
    const std::uint32_t group = Bits(pathGroup);

    SearchCell& first = _cells[static_cast<std::size_t>(startIndex)];
    first.G = 0;
    first.F = HeuristicFactor;
    first.PX = static_cast<std::uint16_t>(start.X());
    first.PY = static_cast<std::uint16_t>(start.Y());
    first.Status = _openMarker;
    _open.Push(startIndex);

    while (_open.Count() > 0) {
        const std::int32_t index = _open.Pop();
        SearchCell& current = _cells[static_cast<std::size_t>(index)];
        if (current.Status == _closedMarker) {
            continue;
        }
        if (index == endIndex) {
            current.Status = _closedMarker;
            found = true;
            break;
        }
        if (closedCount > ClosedLimit) {
            return std::nullopt;
        }
        const auto x = static_cast<std::uint16_t>(index & _xMask);
        const auto y = static_cast<std::uint16_t>(index >> _yShift);
        for (const Direction& direction : Directions) {
            // 16-bit arithmetic: a step off the low edge wraps to a large value and fails the test.
            const auto nx = static_cast<std::uint16_t>(x + direction.dx);
            const auto ny = static_cast<std::uint16_t>(y + direction.dy);
            if (nx >= _width || ny >= _height) {
                continue;
            }
            const std::int32_t neighbourIndex = (ny << _yShift) + nx;
            if ((_masks[static_cast<std::size_t>(neighbourIndex)] & group) == 0) {
                continue;
            }
            SearchCell& neighbour = _cells[static_cast<std::size_t>(neighbourIndex)];
            const std::int32_t newG = current.G + 1;
            if ((neighbour.Status == _openMarker || neighbour.Status == _closedMarker) &&
                neighbour.G <= newG) {
                continue;
            }
            neighbour.PX = x;
            neighbour.PY = y;
            neighbour.G = newG;
            const std::int32_t h = HeuristicFactor * (std::abs(nx - endX) + std::abs(ny - endY));
            neighbour.F = newG + h;
            _open.Push(neighbourIndex);
            neighbour.Status = _openMarker;
        }
        ++closedCount;
        current.Status = _closedMarker;
    }

    if (!found) {
        return std::nullopt;
    }
    std::int32_t cx = endX;
    std::int32_t cy = endY;
    while (true) {
        const SearchCell& cell = _cells[static_cast<std::size_t>((cy << _yShift) + cx)];
        const RouteNode node{cell.F, cell.G, 0, cx, cy, cell.PX, cell.PY};
        _result.push_back(node);
        if (cx == node.PX && cy == node.PY) {
            break;
        }
        cx = node.PX;
        cy = node.PY;
    }
    return std::span<const RouteNode>(_result);
}

} // namespace mirelon::movement
