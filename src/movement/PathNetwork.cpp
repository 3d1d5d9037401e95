/*
 * Keeps a bit mask of walker groups per cell and answers from it which cells are open, which route
 * joins two cells and which free cell suits a search. Init allocates the grid and the route
 * finder; until then, and after DeInit, cells read as blocked and edits do nothing. Opening or
 * closing cells changes the masks at once, but the entrance flags follow only when
 * RefreshEntranceConnections runs. The overloads with raw group bits convert their arguments and
 * forward to the PathGroups ones. Random picks and route searches use shared members, so they are
 * not const.
 */
#include "movement/PathNetwork.h"

#include "platform/core/RandomSeed.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace mirelon::movement {

using world::Cell;
using world::CellSet;
using world::Rectangle2D;

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The decimal integers of a comma-separated list, each in 0..511; an empty text is an empty list.
std::vector<std::int32_t> ParseCoordinates(std::string_view text) {
    std::vector<std::int32_t> values;
    text = Trimmed(text);
    if (text.empty()) {
        return values;
    }
    std::size_t position = 0;
    // The comparison includes text.size() so that a trailing comma yields one more, empty entry,
    // which is rejected: "3," throws, while "3" ends the loop with position at 2.
    while (position <= text.size()) {
        std::size_t next = text.find(',', position);
        if (next == std::string_view::npos) {
            next = text.size();
        }
        const std::string_view entry = Trimmed(text.substr(position, next - position));
        std::int32_t value = 0;
        const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
        // Comparing end with the entry's end rejects trailing characters such as "12a", which
        // from_chars would otherwise accept as 12.
        if (entry.empty() || error != std::errc() || end != entry.data() + entry.size() || value < 0 ||
            value >= PathNetwork::Width) {
            throw std::invalid_argument("BlockedCells entry " + std::to_string(values.size() + 1) + " \"" +
                                        std::string(entry) + "\" is not a coordinate in 0..511");
        }
        values.push_back(value);
        position = next + 1;
    }
    if (values.size() % 2 != 0) {
        throw std::invalid_argument("BlockedCells holds an odd number of coordinates (" +
                                    std::to_string(values.size()) + ")");
    }
    return values;
}

// Takes 64 bits so that the caller can add a distance to a coordinate without overflowing 32 bits
// before the clamp.
std::int32_t ClampToGrid(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, PathNetwork::Width - 1));
}

} // namespace

PathNetwork::PathNetwork(BlockedCellsSource blockedCells)
    : PathNetwork(std::move(blockedCells), platform::NextRandomSeed()) {}

PathNetwork::PathNetwork(BlockedCellsSource blockedCells, std::uint32_t randomSeed)
    : _blockedCells(std::move(blockedCells)), _random(randomSeed) {}

// Starts with zero masks, so no cell is open until SetAccessibleCells runs. The blocked cells come
// last because loading them needs the grid; if their text is malformed, the exception leaves here
// with the grid already allocated.
void PathNetwork::Init() {
    _masks.assign(static_cast<std::size_t>(Width) * Height, 0u);
    _staticallyBlocked.assign(static_cast<std::size_t>(Width) * Height, 0u);
    _entranceChunks.assign(static_cast<std::size_t>(ChunkCount) * ChunkCount, 0u);
    _floodStack.reserve(static_cast<std::size_t>(ChunkCount) * ChunkCount);
    _finder = std::make_unique<RouteFinder>(_masks, Width, Height);
    InitializeStaticallyBlockedCells();
}

// Emptying _masks is what makes HasGrid false. The finder goes first because it was built over
// that vector.
void PathNetwork::DeInit() {
    _finder.reset();
    _masks = {};
    _staticallyBlocked = {};
    _entranceChunks = {};
    Dispose();
}

void PathNetwork::InitializeStaticallyBlockedCells() {
    if (!HasGrid() || !_blockedCells) {
        return;
    }
    const std::optional<std::string> text = _blockedCells();
    if (!text) {
        return;
    }
    // The whole text is parsed before the first cell is marked, so a bad entry leaves the grid
    // untouched.
    const std::vector<std::int32_t> values = ParseCoordinates(*text);
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
        const std::int32_t x = values[i];
        const std::int32_t y = values[i + 1];
        // Recorded even for row or column 511, which has no usable mask. The pair 511, 0 therefore
        // sets this flag only, while 3, 7 also closes the cell's mask.
        _staticallyBlocked[CellIndex(x, y)] = 1;
        if (x < UsableLimit && y < UsableLimit) {
            _masks[CellIndex(x, y)] = 0;
        }
    }
}

bool PathNetwork::IsBlocked(std::int32_t x, std::int32_t y, std::uint32_t groups) const {
    if (!HasGrid() || !IsUsable(x, y)) {
        return true;
    }
    // One shared group is enough: a cell with mask 5 is open to groups 6, because 5 & 6 is 4.
    // Asking with None always reports blocked.
    return (_masks[CellIndex(x, y)] & groups) == 0;
}

bool PathNetwork::IsCellBlocked(Cell cell, PathGroups pathGroup) const {
    return IsBlocked(cell.X(), cell.Y(), Bits(pathGroup));
}

bool PathNetwork::IsCellStaticallyBlocked(Cell cell) const {
    // Bounds are the full 512 here, not UsableLimit, because the blocked list may name row or
    // column 511.
    if (!HasGrid() || cell.X() < 0 || cell.Y() < 0 || cell.X() >= Width || cell.Y() >= Height) {
        return false;
    }
    return _staticallyBlocked[CellIndex(cell.X(), cell.Y())] == 1;
}

// An empty set counts as not blocked.
bool PathNetwork::IsBlocked(const CellSet& set, PathGroups groups) const {
    return std::any_of(set.begin(), set.end(), [&](Cell cell) { return IsCellBlocked(cell, groups); });
}

bool PathNetwork::IsBlocked(const Rectangle2D& rect, PathGroups groups) const {
    for (std::int32_t x = rect.X; x <= rect.X2(); ++x) {
        for (std::int32_t y = rect.Y; y <= rect.Y2(); ++y) {
            if (IsBlocked(x, y, Bits(groups))) {
                return true;
            }
        }
    }
    return false;
}

// True as soon as one cell is open, so this is not the opposite of IsBlocked: a rectangle with one
// open and one closed cell makes both return true.
bool PathNetwork::IsFree(const Rectangle2D& rect, PathGroups groups) const {
    for (std::int32_t x = rect.X; x <= rect.X2(); ++x) {
        for (std::int32_t y = rect.Y; y <= rect.Y2(); ++y) {
            if (!IsBlocked(x, y, Bits(groups))) {
                return true;
            }
        }
    }
    return false;
}

std::optional<Cell> PathNetwork::GetRandomFreeCellAmong(std::uint32_t group,
                                                        std::span<const CellSet* const> cells) {
    // With a cell list given, the empty nextTo and the distance 0 are not used.
    return GetRandomFreeCell(static_cast<PathGroups>(group), std::nullopt, 0, cells);
}

bool PathNetwork::IsCellConnectedWithEntrance(Cell cell) const {
    // Negative coordinates must go before the division, which truncates towards zero: -1 / 4 is 0
    // and would read the first chunk.
    if (!HasGrid() || cell.X() < 0 || cell.Y() < 0) {
        return false;
    }
    const std::int32_t cx = cell.X() / ChunkSize;
    const std::int32_t cy = cell.Y() / ChunkSize;
    if (cx >= ChunkCount || cy >= ChunkCount) {
        return false;
    }
    // The answer is per chunk, whatever the cell's own mask: cell (37, 30) reads chunk (9, 7).
    // Until the first refresh after Init, even the entrance chunk reads as unconnected.
    return _entranceChunks[ChunkIndex(cx, cy)] != 0;
}

void PathNetwork::SetAccessibleCells(const CellSet* cells, PathGroups pathGroup) {
    if (!HasGrid() || cells == nullptr) {
        return;
    }
    for (const Cell cell : *cells) {
        if (IsUsable(cell.X(), cell.Y()) && _staticallyBlocked[CellIndex(cell.X(), cell.Y())] == 0) {
            // Adds bits and keeps those of other groups. Statically blocked cells are skipped
            // above, so they stay closed to every group.
            _masks[CellIndex(cell.X(), cell.Y())] |= Bits(pathGroup);
        }
    }
}

void PathNetwork::SetInaccessibleCells(const CellSet* cells, PathGroups group) {
    if (!HasGrid() || cells == nullptr) {
        return;
    }
    for (const Cell cell : *cells) {
        if (IsUsable(cell.X(), cell.Y())) {
            // Bits are not counted: if two callers opened a cell for the same group, one close
            // shuts it for both.
            _masks[CellIndex(cell.X(), cell.Y())] &= ~Bits(group);
        }
    }
}

// Floods from the entrance chunk to its four-sided neighbours, testing one probe cell per chunk:
// chunk (10, 7) is entered when cell (41, 29) is open to park or entrance walkers. It reads the
// masks as they are now, so run it after a batch of edits.
void PathNetwork::RefreshEntranceConnections() {
    if (!HasGrid()) {
        return;
    }
    std::fill(_entranceChunks.begin(), _entranceChunks.end(), std::uint8_t{0});
    const std::uint32_t walkers = Bits(PathGroups::ParkPaths | PathGroups::EntrancePaths);
    _floodStack.clear();
    _entranceChunks[ChunkIndex(EntranceChunkX, EntranceChunkY)] = 1;
    _floodStack.push_back(static_cast<std::int32_t>(ChunkIndex(EntranceChunkX, EntranceChunkY)));
    constexpr std::int32_t steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    // An explicit stack: the flood can reach 16384 chunks, too deep for recursion.
    while (!_floodStack.empty()) {
        const std::int32_t chunk = _floodStack.back();
        _floodStack.pop_back();
        const std::int32_t cx = chunk % ChunkCount;
        const std::int32_t cy = chunk / ChunkCount;
        for (const auto& step : steps) {
            const std::int32_t nx = cx + step[0];
            const std::int32_t ny = cy + step[1];
            // Probe cells outside the grid are blocked, which also keeps nx, ny inside the matrix.
            if (IsBlocked(ChunkSize * nx + 1, ChunkSize * ny + 1, walkers)) {
                continue;
            }
            std::uint8_t& flag = _entranceChunks[ChunkIndex(nx, ny)];
            if (flag != 0) {
                continue;
            }
            // Marked when pushed, not when popped, so a chunk enters the stack at most once and
            // the flood ends.
            flag = 1;
            _floodStack.push_back(static_cast<std::int32_t>(ChunkIndex(nx, ny)));
        }
    }
}

namespace {

// Drops the top four bits, which lie outside All.
PathGroups Groups(std::uint32_t bits) {
    return static_cast<PathGroups>(bits & Bits(PathGroups::All));
}

CellSet SetOf(const std::vector<Cell>& cells) {
    CellSet set;
    for (const Cell cell : cells) {
        set.Add(cell);
    }
    return set;
}

} // namespace

bool PathNetwork::IsCellBlocked(Cell cell, std::uint32_t group) const {
    return IsCellBlocked(cell, Groups(group));
}

void PathNetwork::SetAccessibleCells(const std::vector<Cell>& cells, std::uint32_t group) {
    const CellSet set = SetOf(cells);
    SetAccessibleCells(&set, Groups(group));
}

void PathNetwork::SetInaccessibleCells(const std::vector<Cell>& cells, std::uint32_t group) {
    const CellSet set = SetOf(cells);
    SetInaccessibleCells(&set, Groups(group));
}

// Copies the nodes into cells, so the result outlives the next search. The order stays target
// first. Converting the bits to PathGroups selects the other overload rather than calling this one
// again.
std::vector<Cell> PathNetwork::FindPath(Cell from, Cell to, std::uint32_t group) {
    std::vector<Cell> cells;
    for (const RouteNode& node : FindPath(from, to, Groups(group))) {
        cells.push_back(Cell::GetCell(node.X, node.Y));
    }
    return cells;
}

std::span<const RouteNode> PathNetwork::FindPath(Cell from, Cell to, PathGroups pathGroup) {
    if (!_finder) {
        return {};
    }
    try {
        const std::optional<std::span<const RouteNode>> route = _finder->FindPath(from, to, pathGroup);
        // No route, no grid and a search that threw a std::exception all reach the caller as the
        // same empty span.
        return route.value_or(std::span<const RouteNode>());
    } catch (const std::exception&) {
        // Off-grid ends are part of normal play (a character stranded beside the park); no route.
        return {};
    }
}

// Collects the free cells first and then draws one uniformly. A given cell list replaces the
// window, so nextTo and maxDistance are ignored, and an empty list yields nothing rather than a
// search of the whole grid. A cell held by two sets is collected twice and is twice as likely to
// be drawn.
std::optional<Cell>
PathNetwork::GetRandomFreeCell(PathGroups group, std::optional<Cell> nextTo, std::int32_t maxDistance,
                               std::optional<std::span<const CellSet* const>> entityCells) {
    if (!HasGrid()) {
        return std::nullopt;
    }
    _candidates.clear();
    if (entityCells) {
        for (const CellSet* cells : *entityCells) {
            if (cells == nullptr) {
                continue;
            }
            for (const Cell cell : *cells) {
                if (IsCellFree(cell, group)) {
                    _candidates.push_back(cell);
                }
            }
        }
    } else {
        std::int32_t minX = 0;
        std::int32_t maxX = Width - 1;
        std::int32_t minY = 0;
        std::int32_t maxY = Height - 1;
        if (nextTo) {
            // Both window ends are included: nextTo (3, 10) with distance 5 scans x 0..8 and y
            // 5..15.
            minX = ClampToGrid(static_cast<std::int64_t>(nextTo->X()) - maxDistance);
            maxX = ClampToGrid(static_cast<std::int64_t>(nextTo->X()) + maxDistance);
            minY = ClampToGrid(static_cast<std::int64_t>(nextTo->Y()) - maxDistance);
            maxY = ClampToGrid(static_cast<std::int64_t>(nextTo->Y()) + maxDistance);
        }
        for (std::int32_t x = minX; x <= maxX; ++x) {
            for (std::int32_t y = minY; y <= maxY; ++y) {
                if (!IsBlocked(x, y, Bits(group))) {
                    _candidates.push_back(Cell::GetCell(x, y));
                }
            }
        }
    }
    if (_candidates.empty()) {
        return std::nullopt;
    }
    // The distribution includes its upper bound, hence size - 1; the empty check above keeps that
    // from wrapping round.
    std::uniform_int_distribution<std::size_t> pick(0, _candidates.size() - 1);
    return _candidates[pick(_random)];
}

std::optional<Cell> PathNetwork::GetNearestFreeCell(PathGroups group, Cell from,
                                                    const CellSet* enclosureCells) const {
    if (!HasGrid()) {
        return std::nullopt;
    }
    const std::uint32_t bits = Bits(group);
    std::optional<Cell> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    if (enclosureCells != nullptr) {
        // Only the given cells can answer, so walk them; the set's order is no scan order, so the
        // tie is broken by the cell itself.
        for (const Cell cell : *enclosureCells) {
            if (IsBlocked(cell.X(), cell.Y(), bits)) {
                continue;
            }
            const double distance = cell.DistanceSqr(from);
            // best is set before it is read: the first free cell beats infinity through the first
            // comparison. From (5, 5), the cells (4, 5) and (5, 4) tie and the smaller x, (4, 5),
            // wins.
            if (distance < bestDistance ||
                (distance == bestDistance &&
                 (cell.X() < best->X() || (cell.X() == best->X() && cell.Y() < best->Y())))) {
                bestDistance = distance;
                best = cell;
            }
        }
        return best;
    }
    // Scan order (x outer, y inner) with a strict comparison keeps the smallest x, then y, on ties.
    for (std::int32_t x = 0; x < UsableLimit; ++x) {
        for (std::int32_t y = 0; y < UsableLimit; ++y) {
            if (IsBlocked(x, y, bits)) {
                continue;
            }
            const Cell cell = Cell::GetCell(x, y);
            const double distance = cell.DistanceSqr(from);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = cell;
            }
        }
    }
    return best;
}

// Shifts the set's bounding rectangle along one axis at a time, never diagonally. From bounds at
// (10, 20), distance 1 tries x 11, x 9, y 21, then y 19. Distances stop at limit - 1, so a limit
// of 1 or less tries no shift. The first check tests the set's own cells, while the shifted ones
// test the full rectangle.
std::optional<Cell> PathNetwork::GetNextFreeCell(const CellSet& set, PathGroups groups,
                                                 std::int32_t limit) const {
    if (!IsBlocked(set, groups)) {
        return set.GetBottomLeftCell();
    }
    const Rectangle2D bounds = set.Bounds();
    for (std::int32_t d = 1; d < limit; ++d) {
        const std::int32_t shifts[4][2] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}};
        for (const auto& shift : shifts) {
            const Rectangle2D moved(bounds.X + shift[0], bounds.Y + shift[1], bounds.Width, bounds.Height);
            if (!IsBlocked(moved, groups)) {
                return Cell::GetCell(moved.X, moved.Y);
            }
        }
    }
    return std::nullopt;
}

// Searches square rings of growing radius, so the result is the first hit in scan order, not the
// nearest by straight line: from a blocked (5, 5), (4, 4) is tested before (5, 4).
std::optional<Cell> PathNetwork::GetNextFreeCell(Cell cell, PathGroups group) const {
    const std::int32_t x = cell.X();
    const std::int32_t y = cell.Y();
    const std::uint32_t bits = Bits(group);
    if (!IsBlocked(x, y, bits)) {
        return cell;
    }
    // Rings closer than the grid's edge lie wholly outside it; starting beyond them gives the same cell.
    const std::int32_t toGrid = std::max({1, -x, x - (UsableLimit - 1), -y, y - (UsableLimit - 1)});
    // From (600, 10) the search starts at radius 90, the first ring to touch column 510.
    for (std::int32_t r = toGrid;; ++r) {
        // Stops once the ring encloses the usable grid on four sides: from (5, 5) that is radius
        // 506, where x + r reaches 511. This also ends the search when there is no grid.
        if (x - r < 0 && y - r < 0 && x + r >= UsableLimit && y + r >= UsableLimit) {
            return std::nullopt;
        }
        for (std::int32_t i = x - r; i <= x + r; ++i) {
            if (!IsBlocked(i, y - r, bits)) {
                return Cell::GetCell(i, y - r);
            }
            if (!IsBlocked(i, y + r, bits)) {
                return Cell::GetCell(i, y + r);
            }
        }
        // The corners were tested with the two rows above, so the columns leave out one cell at
        // each end.
        for (std::int32_t j = y - r + 1; j <= y + r - 1; ++j) {
            if (!IsBlocked(x - r, j, bits)) {
                return Cell::GetCell(x - r, j);
            }
            if (!IsBlocked(x + r, j, bits)) {
                return Cell::GetCell(x + r, j);
            }
        }
    }
}

} // namespace mirelon::movement
