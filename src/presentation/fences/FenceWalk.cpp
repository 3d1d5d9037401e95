#include "presentation/fences/FenceWalk.h"

#include "world/grid/CellSet.h"

#include <algorithm>
#include <optional>

namespace mirelon::presentation {
namespace {

struct Point {
    std::int64_t x;
    std::int64_t y;
    Point operator+(FenceDirection d) const { return {x + d.dx, y + d.dy}; }
};

FenceDirection Times(FenceDirection d, std::int32_t k) {
    return {d.dx * k, d.dy * k};
}

// The rim cells the walk has not covered yet.
class Rim {
public:
    explicit Rim(world::CellSet cells) : _cells(std::move(cells)) {}
    bool Has(Point p) const {
        return p.x >= world::Cell::MinCoordinate && p.x <= world::Cell::MaxCoordinate &&
               p.y >= world::Cell::MinCoordinate && p.y <= world::Cell::MaxCoordinate &&
               _cells.Contains(world::Cell::GetCell(p.x, p.y));
    }
    void Remove(Point p) {
        if (Has(p)) {
            _cells.Remove(world::Cell::GetCell(p.x, p.y));
        }
    }
    bool Empty() const { return _cells.Empty(); }
    std::int32_t Count() const { return _cells.Count(); }
    // The smallest x, among those the smallest y.
    Point Lowest() const {
        const auto it = std::min_element(_cells.begin(), _cells.end(), [](world::Cell a, world::Cell b) {
            return a.X() != b.X() ? a.X() < b.X() : a.Y() < b.Y();
        });
        return {it->X(), it->Y()};
    }

private:
    world::CellSet _cells;
};

struct Step {
    Point cell;
    FenceDirection direction;
    int attempt = 0; // 0 edge, 1 outer corner, 2 inner corner, 3 done
};

// One attempt at a cell; on success, removes what the piece covers, reports it and gives the cell
// and direction where the walk goes on.
std::optional<Step> Attempt(int attempt, Rim& rim, Point c, FenceDirection d,
                            const std::function<void(const FencePiece&)>& onPiece) {
    if (rim.Empty()) {
        return std::nullopt;
    }
    const FenceDirection r = GetRightRotated(d);
    const FenceDirection l = GetLeftRotated(d);
    const auto report = [&](FencePieceKind kind) {
        if (onPiece) {
            onPiece(FencePiece{kind, d, static_cast<std::int32_t>(c.x), static_cast<std::int32_t>(c.y)});
        }
    };
    switch (attempt) {
    case 0: {
        if (!rim.Has(c) || !rim.Has(c + d)) {
            return std::nullopt;
        }
        // The side turns here.
        if (rim.Has(c + Times(d, 2) + r) || rim.Has(c + Times(d, 2) + Times(r, 2)) || rim.Has(c + d + l)) {
            return std::nullopt;
        }
        rim.Remove(c);
        rim.Remove(c + d);
        report(FencePieceKind::Edge);
        return Step{c + Times(d, 2), d};
    }
    case 1: {
        if (!rim.Has(c + d) || !rim.Has(c + d + l)) {
            return std::nullopt;
        }
        rim.Remove(c);
        rim.Remove(c + d);
        rim.Remove(c + d + l);
        report(FencePieceKind::OuterCorner);
        return Step{c + d + Times(l, 2), l};
    }
    case 2: {
        const Point covered[4] = {c + d, c + Times(d, 2), c + Times(d, 2) + r, c + Times(d, 2) + Times(r, 2)};
        if (!std::all_of(std::begin(covered), std::end(covered), [&](Point p) { return rim.Has(p); })) {
            return std::nullopt;
        }
        rim.Remove(c);
        for (const Point& p : covered) {
            rim.Remove(p);
        }
        report(FencePieceKind::InnerCorner);
        return Step{c + Times(d, 2) + Times(r, 3), r};
    }
    default:
        return std::nullopt;
    }
}

// At one cell: an edge, then an outer corner, then an inner corner, each on the rim as the previous
// attempt and the walk it started left it. Kept on an explicit stack, so a long rim cannot
// exhaust the call stack.
void BuildupFrom(Rim& rim, Point start, FenceDirection d,
                 const std::function<void(const FencePiece&)>& onPiece) {
    std::vector<Step> stack{Step{start, d}};
    while (!stack.empty()) {
        Step& top = stack.back();
        if (top.attempt > 2) {
            stack.pop_back();
            continue;
        }
        const int attempt = top.attempt++;
        const Point cell = top.cell;
        const FenceDirection direction = top.direction;
        if (std::optional<Step> next = Attempt(attempt, rim, cell, direction, onPiece)) {
            stack.push_back(*next);
        }
    }
}

} // namespace

FenceDirection GetLeftRotated(FenceDirection d) {
    return {d.dx != 0 ? 0 : d.dy, d.dy != 0 ? 0 : -d.dx};
}

FenceDirection GetRightRotated(FenceDirection d) {
    return {d.dx != 0 ? 0 : -d.dy, d.dy != 0 ? 0 : d.dx};
}

std::int32_t WalkFence(const world::CellSet& cells, const std::function<void(const FencePiece&)>& onPiece,
                       const std::function<void()>& onSecondOutline) {
    Rim rim(cells.GetInnerRimCells());
    if (rim.Empty()) {
        return 0;
    }
    const Point s = rim.Lowest();
    BuildupFrom(rim, {s.x + 1, s.y}, {-1, 0}, onPiece);
    while (!rim.Empty()) {
        const std::int32_t before = rim.Count();
        const Point c = rim.Lowest();
        const bool holeRim =
            c.y - 1 >= world::Cell::MinCoordinate && cells.Contains(world::Cell::GetCell(c.x, c.y - 1));
        if (holeRim) {
            BuildupFrom(rim, {c.x, c.y + 2}, {0, -1}, onPiece);
        } else {
            if (onSecondOutline) {
                onSecondOutline();
            }
            BuildupFrom(rim, {c.x + 1, c.y}, {-1, 0}, onPiece);
        }
        if (rim.Count() == before) {
            break; // nothing more can be covered
        }
    }
    return rim.Count();
}

} // namespace mirelon::presentation
