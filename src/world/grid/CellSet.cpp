/*
 * Keeps unique grid cells in a list, _cells, whose order steers iteration, ties and the byte
 * formats. Small sets are searched linearly; once a set reaches IndexedFrom members, an
 * open-addressing table maps a cell to its slot in the list, and every change to the list must
 * keep the two in step. _bounds caches the enclosing rectangle: Add grows it, removals drop it and
 * Bounds recomputes it on demand. Whole-set transforms and the readers build their result aside
 * first, so a cell out of range or malformed bytes leave the set as it was.
 */
#include "world/grid/CellSet.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace mirelon::world {

namespace {

// The compact format stores the rectangle count and both sides as unsigned bytes and the corner as
// two signed bytes, which sets these four limits.
constexpr std::size_t MaxCompactRectangles = 255;
constexpr std::int32_t MinCompactCoordinate = -128;
constexpr std::int32_t MaxCompactCoordinate = 127;
constexpr std::int32_t MaxCompactSide = 255;

std::string ToText(const Rectangle2D& r) {
    return "(" + r.ToString() + ")";
}

// A neighbour past the edge of the coordinate range is no cell: a set read from the full format
// may hold cells on that edge, and its border queries must still answer.
void AddIfCell(CellSet& set, std::int64_t x, std::int64_t y) {
    if (x >= Cell::MinCoordinate && x <= Cell::MaxCoordinate && y >= Cell::MinCoordinate &&
        y <= Cell::MaxCoordinate) {
        set.Add(Cell::GetCell(x, y));
    }
}

} // namespace

CellSet::CellSet(const CellSet& other)
    : _cells(other._cells), _tableSize(other._tableSize), _bounds(other._bounds) {
    // Table entries are slot numbers, not pointers, so a plain copy stays valid beside the copied
    // list, which has the same order.
    if (other._table) {
        _table = std::make_unique<std::uint32_t[]>(_tableSize);
        std::copy_n(other._table.get(), _tableSize, _table.get());
    }
}

CellSet& CellSet::operator=(const CellSet& other) {
    if (this != &other) {
        // The copy is complete before this set changes; if an allocation throws, the old contents
        // remain.
        CellSet copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CellSet::CellSet(CellSet&& other) noexcept
    : _cells(std::move(other._cells)), _table(std::move(other._table)),
      _tableSize(std::exchange(other._tableSize, 0u)), _bounds(std::exchange(other._bounds, std::nullopt)) {
    // A moved-from vector is only promised to be valid, not empty. Clearing it makes the source a
    // usable empty set that matches its null table and zero table size.
    other._cells.clear();
}

CellSet& CellSet::operator=(CellSet&& other) noexcept {
    // Without this test a self-move would end in the clear below and lose the members.
    if (this != &other) {
        _cells = std::move(other._cells);
        other._cells.clear();
        _table = std::move(other._table);
        _tableSize = std::exchange(other._tableSize, 0u);
        _bounds = std::exchange(other._bounds, std::nullopt);
    }
    return *this;
}

CellSet::CellSet(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    // A side of zero or less leaves the set empty, and a rectangle reaching outside the coordinate
    // range throws std::out_of_range.
    Add(x, y, width, height);
}

CellSet CellSet::FromCells(std::span<const Cell> cells) {
    CellSet set;
    for (const Cell& cell : cells) {
        set.Add(cell);
    }
    return set;
}

std::size_t CellSet::Home(Cell cell) const {
    // X fills the high half and Y the low half. The cast to 32 unsigned bits comes first, since a
    // negative Y widened directly would set all the high bits and swamp X.
    const std::uint64_t key = (std::uint64_t{static_cast<std::uint32_t>(cell.X())} << 32) |
                              std::uint64_t{static_cast<std::uint32_t>(cell.Y())};
    // Fibonacci hashing spreads neighbouring cells over the table.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (_tableSize - 1);
}

// Finds the table position of a cell by linear probing: either the entry that names it or the
// empty position where it would go. Entries hold slot + 1 so that 0 can mean empty. Needs a table,
// and one with free positions, or the loop for an absent cell would not end; Add and Rehash keep
// it at most half full.
std::size_t CellSet::Probe(Cell cell) const {
    std::size_t at = Home(cell);
    while (_table[at] != 0 && _cells[_table[at] - 1] != cell) {
        at = (at + 1) & (_tableSize - 1);
    }
    return at;
}

void CellSet::Rehash() {
    // Between a quarter and a half full: short probes at 8 to 16 bytes a member. Add rehashes just
    // past half full, so twice the members rounded up doubles the table.
    _tableSize =
        static_cast<std::uint32_t>(std::bit_ceil(std::max<std::size_t>(_cells.size() * 2, 2 * IndexedFrom)));
    _table = std::make_unique<std::uint32_t[]>(_tableSize);
    // Slots are entered in list order, and each Probe sees only earlier ones. As an example of the
    // size: 513 members ask for 1026 positions, which rounds up to 2048.
    for (std::uint32_t slot = 0; slot < _cells.size(); ++slot) {
        _table[Probe(_cells[slot])] = slot + 1;
    }
}

// Takes the entry at a table position out. The list must still be unchanged at this point, because
// the homes of the following entries are worked out from the cells they name.
void CellSet::EraseEntry(std::size_t at) {
    // Backward-shift deletion: later entries of the run move up unless they already sit between
    // their home and the gap, so every probe still reaches its entry without tombstones.
    const std::size_t mask = _tableSize - 1;
    std::size_t gap = at;
    std::size_t next = at;
    for (;;) {
        next = (next + 1) & mask;
        if (_table[next] == 0) {
            break;
        }
        const std::size_t home = Home(_cells[_table[next] - 1]);
        // The second form is for a run that wraps past the table's end. With 8 positions, gap 6
        // and next 1, an entry with home 7 stays, since 6 < 7; one with home 6 satisfies neither
        // test and moves into the gap, as a probe from 6 would otherwise stop there.
        const bool staysPut = gap <= next ? (gap < home && home <= next) : (gap < home || home <= next);
        if (staysPut) {
            continue;
        }
        _table[gap] = _table[next];
        gap = next;
    }
    // The last gap is followed by an empty position or by entries that need not move, so it can
    // become empty itself.
    _table[gap] = 0;
}

// Gives a cell's index in the list, through the table when there is one and by a linear search
// otherwise. The index holds only until the next removal or reordering.
std::optional<std::uint32_t> CellSet::SlotOf(Cell cell) const {
    if (_table) {
        const std::uint32_t entry = _table[Probe(cell)];
        return entry == 0 ? std::nullopt : std::optional<std::uint32_t>(entry - 1);
    }
    const auto found = std::find(_cells.begin(), _cells.end(), cell);
    return found == _cells.end()
               ? std::nullopt
               : std::optional<std::uint32_t>(static_cast<std::uint32_t>(found - _cells.begin()));
}

bool CellSet::Holds(Cell cell) const {
    return SlotOf(cell).has_value();
}

void CellSet::Add(Cell cell) {
    if (Holds(cell)) {
        return;
    }
    // Growing the cached bounds is exact and keeps Add-then-Contains loops linear.
    if (_bounds && !_cells.empty()) {
        // The cached rectangle of an empty set is not grown but dropped below, so the next Bounds
        // call starts from the first real member.
        _bounds->AddCell(cell);
    } else {
        _bounds.reset();
    }
    _cells.push_back(cell);
    // The size already counts the new cell, so it equals slot + 1, the value the entry needs.
    // Probe finds no entry for the cell yet and returns the empty position.
    if (_table && _cells.size() * 2 <= _tableSize) {
        _table[Probe(cell)] = static_cast<std::uint32_t>(_cells.size());
    } else if (_table || _cells.size() >= IndexedFrom) {
        // Large enough for lookups to pay for the table: it covers every member from now on.
        Rehash();
    }
}

void CellSet::Add(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    // Both corners are checked first, so a rectangle that reaches out adds nothing.
    const Cell first = Cell::GetCell(x, y);
    // The far corner is added up in 64 bits, so a large width cannot overflow before the range
    // check. With x = 32766, width 2 ends at 32767 and is accepted, while width 3 throws.
    const Cell last = Cell::GetCell(std::int64_t{x} + width - 1, std::int64_t{y} + height - 1);
    for (std::int32_t i = first.X(); i <= last.X(); ++i) {
        for (std::int32_t j = first.Y(); j <= last.Y(); ++j) {
            Add(Cell::GetCell(i, j));
        }
    }
}

void CellSet::AddSet(const CellSet& set) {
    // Adding a set to itself appends nothing, since each cell is already held, so the list does
    // not change under the loop.
    for (const Cell& cell : set._cells) {
        Add(cell);
    }
}

void CellSet::Merge(const CellSet& other) {
    AddSet(other);
}

// Removes in constant time by moving the last member into the freed slot, which changes the order:
// taking b out of a, b, c, d leaves a, d, c. Slot numbers and iterators obtained before the call
// must not be used after it. An absent cell leaves the members alone, though the cached bounds are
// still dropped.
void CellSet::Remove(Cell cell) {
    _bounds.reset();
    const std::optional<std::uint32_t> found = SlotOf(cell);
    if (!found) {
        return;
    }
    const std::uint32_t slot = *found;
    if (_table) {
        // The table entry goes first, while the list still holds the cell that Probe has to
        // compare with.
        EraseEntry(Probe(cell));
    }
    if (slot + 1 != _cells.size()) {
        if (_table) {
            // The last member takes the freed slot; its entry still finds it at the end.
            _table[Probe(_cells.back())] = slot + 1;
        }
        _cells[slot] = _cells.back();
    }
    _cells.pop_back();
}

void CellSet::Remove(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    _bounds.reset();
    // Only the part inside the coordinate range can hold members.
    const std::int64_t x0 = std::max<std::int64_t>(x, Cell::MinCoordinate);
    // The ends are exclusive, hence the + 1 on the limit. For x = -40000 and width 10000 the scan
    // runs from -32768 up to, but not including, -30000.
    const std::int64_t x1 =
        std::min<std::int64_t>(std::int64_t{x} + width, std::int64_t{Cell::MaxCoordinate} + 1);
    const std::int64_t y0 = std::max<std::int64_t>(y, Cell::MinCoordinate);
    const std::int64_t y1 =
        std::min<std::int64_t>(std::int64_t{y} + height, std::int64_t{Cell::MaxCoordinate} + 1);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    // The cost is kept to the smaller of the rectangle's area and the member count; the area is
    // taken in 64 bits because the full range has 65536 x 65536 cells.
    if ((x1 - x0) * (y1 - y0) > Count()) {
        // Wider than the set: visit the members instead, removed in the order the scan would take.
        std::vector<Cell> inside;
        // The hits are gathered before anything is removed, because Remove reorders the list being
        // walked.
        for (const Cell& cell : _cells) {
            if (cell.X() >= x0 && cell.X() < x1 && cell.Y() >= y0 && cell.Y() < y1) {
                inside.push_back(cell);
            }
        }
        // Sorting by x, then y matters: each removal moves the last member, so another removal
        // order would leave the survivors in a different order than the scan below.
        std::sort(inside.begin(), inside.end(),
                  [](Cell a, Cell b) { return a.X() != b.X() ? a.X() < b.X() : a.Y() < b.Y(); });
        for (const Cell& cell : inside) {
            Remove(cell);
        }
        return;
    }
    for (std::int64_t i = x0; i < x1; ++i) {
        for (std::int64_t j = y0; j < y1; ++j) {
            if (Has(i, j)) {
                Remove(Cell::GetCell(i, j));
            }
        }
    }
}

void CellSet::Clear() {
    _bounds.reset();
    _cells.clear();
    // Without a table the set goes back to linear search until it again reaches IndexedFrom
    // members.
    _table.reset();
    _tableSize = 0;
}

// Rebuilds list, table and bounds from scratch in the order of the given cells; of duplicates the
// first one counts. The list comes by value, so Clear cannot empty it before it is read.
void CellSet::Replace(std::vector<Cell> cells) {
    Clear();
    _cells.reserve(cells.size());
    for (const Cell& cell : cells) {
        Add(cell);
    }
}

void CellSet::Translate(std::int32_t tx, std::int32_t ty) {
    std::vector<Cell> moved;
    moved.reserve(_cells.size());
    for (const Cell& cell : _cells) {
        // Translated throws when a cell would leave the coordinate range. That happens while only
        // the side list has been touched, so this set keeps all its cells.
        moved.push_back(cell.Translated(tx, ty));
    }
    Replace(std::move(moved));
}

void CellSet::Flip() {
    std::vector<Cell> flipped;
    flipped.reserve(_cells.size());
    for (const Cell& cell : _cells) {
        flipped.push_back(cell.Flipped());
    }
    Replace(std::move(flipped));
}

// The set can shrink here, because truncation may send two cells to one place. A quarter turn
// about (0.25, 0.25) gives (0, 0) an x of 0.5 and (0, 1) an x of -0.5; both truncate to 0, and
// Replace keeps a single (0, 0).
void CellSet::RotateAround(float centerX, float centerY, double rad) {
    std::vector<Cell> rotated;
    rotated.reserve(_cells.size());
    for (const Cell& cell : _cells) {
        rotated.push_back(cell.RotatedAround(centerX, centerY, rad));
    }
    Replace(std::move(rotated));
}

CellSet CellSet::Translated(std::int32_t tx, std::int32_t ty) const {
    CellSet copy = Clone();
    copy.Translate(tx, ty);
    return copy;
}

CellSet CellSet::Flipped() const {
    CellSet copy = Clone();
    copy.Flip();
    return copy;
}

CellSet CellSet::RotatedAround(float centerX, float centerY, double rad) const {
    CellSet copy = Clone();
    copy.RotateAround(centerX, centerY, rad);
    return copy;
}

void CellSet::TranslatedCopyTo(std::int32_t tx, std::int32_t ty, CellSet& target) const {
    // The result is finished before target is assigned, so target may be this very set, and it
    // keeps its old cells if the translation throws.
    CellSet result = Translated(tx, ty);
    target = std::move(result);
}

void CellSet::FlippedCopyTo(CellSet& target) const {
    CellSet result = Flipped();
    target = std::move(result);
}

void CellSet::RotatedAroundCopyTo(float centerX, float centerY, double rad, CellSet& target) const {
    CellSet result = RotatedAround(centerX, centerY, rad);
    target = std::move(result);
}

// Peels one layer off: a cell survives only if all eight cells around it are members. A 5 x 5
// block becomes its inner 3 x 3, and a strip one or two cells wide vanishes.
CellSet CellSet::RemoveRimCells(const CellSet& cells) {
    const CellSet rim = cells.GetInnerRimCells();
    CellSet interior;
    for (const Cell& cell : cells) {
        if (!rim.Contains(cell)) {
            interior.Add(cell);
        }
    }
    return interior;
}

CellSet CellSet::RemoveRimCellsFromList(std::span<const Cell> list) {
    return RemoveRimCells(FromCells(list));
}

// Answers from the cache or scans the members and fills the cache, so even this const call writes
// to _bounds. An empty set gives a default Rectangle2D.
Rectangle2D CellSet::Bounds() const {
    if (_bounds) {
        return *_bounds;
    }
    Rectangle2D bounds;
    if (!_cells.empty()) {
        std::int32_t minX = _cells.front().X();
        std::int32_t maxX = minX;
        std::int32_t minY = _cells.front().Y();
        std::int32_t maxY = minY;
        for (const Cell& cell : _cells) {
            minX = std::min(minX, cell.X());
            maxX = std::max(maxX, cell.X());
            minY = std::min(minY, cell.Y());
            maxY = std::max(maxY, cell.Y());
        }
        // Both ends belong to the rectangle, hence the + 1: cells (2, 3) and (5, 3) give corner
        // (2, 3), width 4, height 1.
        bounds.Reset(minX, minY, maxX - minX + 1, maxY - minY + 1);
    }
    _bounds = bounds;
    return bounds;
}

// Takes 64-bit coordinates so that callers can ask about x + 1 or y - 1 at the very edge of the
// range: such a position is simply not held, where GetCell would throw.
bool CellSet::Has(std::int64_t x, std::int64_t y) const {
    if (x < Cell::MinCoordinate || y < Cell::MinCoordinate || x > Cell::MaxCoordinate ||
        y > Cell::MaxCoordinate) {
        return false;
    }
    return Holds(Cell::GetCell(x, y));
}

bool CellSet::Contains(Cell vec) const {
    // The rectangle rejects far cells without a lookup. After a Remove the first call rescans all
    // members for the bounds, so loops that alternate the two pay for a scan each time.
    return Bounds().Contains(vec) && Holds(vec);
}

bool CellSet::Contains(const CellSet& other) const {
    // A set whose rectangle sticks out must have a cell this one lacks, so the members need no
    // visit.
    if (!Bounds().Contains(other.Bounds())) {
        return false;
    }
    for (const Cell& cell : other._cells) {
        if (!Holds(cell)) {
            return false;
        }
    }
    return true;
}

bool CellSet::Intersects(const CellSet& other) const {
    if (!Bounds().Intersects(other.Bounds())) {
        return false;
    }
    // Walking the smaller set and looking up in the larger keeps the number of lookups low; the
    // answer is the same either way.
    const CellSet& small = other.Count() <= Count() ? other : *this;
    const CellSet& large = other.Count() <= Count() ? *this : other;
    for (const Cell& cell : small._cells) {
        if (large.Holds(cell)) {
            return true;
        }
    }
    return false;
}

bool CellSet::HasContactOrIntersects(const CellSet& other) const {
    if (!Bounds().HasContactOrIntersects(other.Bounds())) {
        return false;
    }
    // Overlapping or touching rectangles prove nothing about the cells in them, so each cell of
    // the other set is tested until one is a member here or touches one.
    for (const Cell& cell : other._cells) {
        if (HasContactOrContains(cell)) {
            return true;
        }
    }
    return false;
}

bool CellSet::HasContactOrContains(Cell cell) const {
    if (Contains(cell)) {
        return true;
    }
    if (!Bounds().HasContactOrContains(cell)) {
        return false;
    }
    const std::int64_t x = cell.X();
    const std::int64_t y = cell.Y();
    // Contact means a shared edge. For a set holding just (0, 0), the cell (1, 0) has contact and
    // (1, 1) has not.
    return Has(x + 1, y) || Has(x - 1, y) || Has(x, y + 1) || Has(x, y - 1);
}

// Picks the smallest x and, among equals, the smallest y; an empty set answers (0, 0), which
// cannot be told from a real member there.
Cell CellSet::GetTopLeftCell() const {
    if (_cells.empty()) {
        return Cell::Empty();
    }
    Cell best = _cells.front();
    for (const Cell& cell : _cells) {
        if (cell.X() < best.X() || (cell.X() == best.X() && cell.Y() < best.Y())) {
            best = cell;
        }
    }
    return best;
}

// Picks the smallest x + y, ties going to the smaller x. Of (0, 3) and (1, 1) this takes (1, 1)
// with sum 2, while GetTopLeftCell takes (0, 3).
Cell CellSet::GetBottomLeftCell() const {
    if (_cells.empty()) {
        return Cell::Empty();
    }
    Cell best = _cells.front();
    for (const Cell& cell : _cells) {
        const std::int64_t sum = std::int64_t{cell.X()} + cell.Y();
        const std::int64_t bestSum = std::int64_t{best.X()} + best.Y();
        if (sum < bestSum || (sum == bestSum && cell.X() < best.X())) {
            best = cell;
        }
    }
    return best;
}

Cell CellSet::GetBottomRightCell() const {
    if (_cells.empty()) {
        return Cell::Empty();
    }
    Cell taken = Cell::GetCell(Cell::MinCoordinate, Cell::MinCoordinate);
    for (const Cell& cell : _cells) {
        // A cell replaces the current one only if neither coordinate is smaller, so the result can
        // depend on list order: (3, 0) followed by (0, 3) gives (3, 0), and the reverse order
        // gives (0, 3).
        if (cell.X() >= taken.X() && cell.Y() >= taken.Y()) {
            taken = cell;
        }
    }
    return taken;
}

Vector3 CellSet::CalcBarycenter() const {
    // An empty set gives a default Vector3 here, whereas the overload with two references gives
    // NaN.
    if (_cells.empty()) {
        return {};
    }
    float x = 0.0f;
    float y = 0.0f;
    CalcBarycenter(x, y);
    // The grid's y becomes the third component, as in CellExtensions::ToWorldPos.
    return {x, 0.0f, y};
}

void CellSet::CalcBarycenter(float& x, float& y) const {
    if (_cells.empty()) {
        x = std::numeric_limits<float>::quiet_NaN();
        y = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    // The sums are whole 64-bit numbers and therefore exact; rounding enters only with the
    // division and the narrowing to float, so member order does not affect the result.
    std::int64_t sumX = 0;
    std::int64_t sumY = 0;
    for (const Cell& cell : _cells) {
        sumX += cell.X();
        sumY += cell.Y();
    }
    const auto count = static_cast<double>(_cells.size());
    x = static_cast<float>(static_cast<double>(sumX) / count);
    y = static_cast<float>(static_cast<double>(sumY) / count);
}

Cell CellSet::CenterCell() const {
    // The empty case has to leave here, because the barycenter would be NaN and converting that to
    // an integer is undefined.
    if (_cells.empty()) {
        return Cell::Empty();
    }
    float x = 0.0f;
    float y = 0.0f;
    CalcBarycenter(x, y);
    // The conversion truncates toward zero, so a mean of 1.5 gives 1 and -1.5 gives -1. The cell
    // need not be a member: for a ring it lies in the hole.
    return Cell::GetCell(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}

// A member is its own nearest cell, which saves the scan. Otherwise exact integer distances are
// compared and the earliest of equally near members wins; an empty set gives none.
std::optional<Cell> CellSet::GetClosest(Cell vec) const {
    if (Holds(vec)) {
        return vec;
    }
    std::optional<Cell> best;
    std::int64_t bestDistance = 0;
    for (const Cell& cell : _cells) {
        const std::int64_t distance = cell.DistanceSqrExact(vec);
        if (!best || distance < bestDistance) {
            best = cell;
            bestDistance = distance;
        }
    }
    return best;
}

std::optional<Cell> CellSet::GetClosest(float x, float y) const {
    std::optional<Cell> best;
    double bestDistance = 0.0;
    for (const Cell& cell : _cells) {
        if (static_cast<float>(cell.X()) == x && static_cast<float>(cell.Y()) == y) {
            return cell;
        }
        // The squared distance ranks cells just as the distance would, without a root for each
        // member.
        const double distance = cell.DistanceSqr(x, y);
        if (!best || distance < bestDistance) {
            best = cell;
            bestDistance = distance;
        }
    }
    return best;
}

// Collects the cells outside the set that touch it by an edge, or also by a corner on request. Add
// drops repeats, so a cell next to several members appears once. A lone (0, 0) has a border of 4
// cells, or 8 with corners.
CellSet CellSet::GetBorderingCells(bool includeCornerBorder) const {
    static constexpr std::int32_t edge[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    static constexpr std::int32_t corner[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    CellSet border;
    for (const Cell& cell : _cells) {
        for (const auto& d : edge) {
            if (!Has(std::int64_t{cell.X()} + d[0], std::int64_t{cell.Y()} + d[1])) {
                AddIfCell(border, std::int64_t{cell.X()} + d[0], std::int64_t{cell.Y()} + d[1]);
            }
        }
        if (includeCornerBorder) {
            for (const auto& d : corner) {
                if (!Has(std::int64_t{cell.X()} + d[0], std::int64_t{cell.Y()} + d[1])) {
                    AddIfCell(border, std::int64_t{cell.X()} + d[0], std::int64_t{cell.Y()} + d[1]);
                }
            }
        }
    }
    return border;
}

// Collects the members that lack at least one of their eight neighbours, in list order. In a 3 x 3
// block that is all but the middle cell. Positions past the coordinate range count as lacking, so
// members on that edge are in the rim.
CellSet CellSet::GetInnerRimCells() const {
    static constexpr std::int32_t around[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                                  {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
    CellSet rim;
    for (const Cell& cell : _cells) {
        for (const auto& d : around) {
            if (!Has(std::int64_t{cell.X()} + d[0], std::int64_t{cell.Y()} + d[1])) {
                rim.Add(cell);
                // One missing neighbour settles it; the rest need no lookup.
                break;
            }
        }
    }
    return rim;
}

// For each member with two adjoining sides open, takes the cell diagonally beyond them. A lone (0,
// 0) yields all four diagonals, and a filled rectangle yields the four cells just off its corners.
CellSet CellSet::GetCornerCells() const {
    CellSet corners;
    for (const Cell& cell : _cells) {
        const std::int64_t x = cell.X();
        const std::int64_t y = cell.Y();
        const bool left = Has(x - 1, y);
        const bool right = Has(x + 1, y);
        const bool down = Has(x, y - 1);
        const bool up = Has(x, y + 1);
        if (!left && !down) {
            AddIfCell(corners, x - 1, y - 1);
        }
        if (!right && !down) {
            AddIfCell(corners, x + 1, y - 1);
        }
        if (!left && !up) {
            AddIfCell(corners, x - 1, y + 1);
        }
        if (!right && !up) {
            AddIfCell(corners, x + 1, y + 1);
        }
    }
    return corners;
}

// Gives a step, not a position: the direction that leads from a border cell away from the set. A
// member on the left gives (1, 0). None is returned when no rule applies, for example when no
// member is among the eight cells around.
std::optional<Cell> CellSet::GetNextCellInBorderDirection(Cell borderCell) const {
    const std::int64_t x = borderCell.X();
    const std::int64_t y = borderCell.Y();
    const bool left = Has(x - 1, y);
    const bool right = Has(x + 1, y);
    const bool up = Has(x, y + 1);
    const bool down = Has(x, y - 1);
    // Diagonals count only when no edge neighbour is a member. With (x + 1, y + 1) held and (x -
    // 1, y - 1) not, the step is (-1, -1), straight away from the member.
    if (!left && !right && !up && !down) {
        if (!Has(x - 1, y - 1) && Has(x + 1, y + 1)) {
            return Cell::GetCell(-1, -1);
        }
        if (!Has(x + 1, y - 1) && Has(x - 1, y + 1)) {
            return Cell::GetCell(1, -1);
        }
        if (!Has(x - 1, y + 1) && Has(x + 1, y - 1)) {
            return Cell::GetCell(-1, 1);
        }
        if (!Has(x + 1, y + 1) && Has(x - 1, y - 1)) {
            return Cell::GetCell(1, 1);
        }
    }
    // With members on several sides the first match in the order left, right, up, down decides, so
    // a cell between a left and a right member gets (1, 0).
    if (left) {
        return Cell::GetCell(1, 0);
    }
    if (right) {
        return Cell::GetCell(-1, 0);
    }
    if (up) {
        return Cell::GetCell(0, -1);
    }
    if (down) {
        return Cell::GetCell(0, 1);
    }
    return std::nullopt;
}

// Splits the set into rectangles that do not overlap and together cover each member once. Every
// round starts at the first uncovered member in list order and grows greedily, so the split
// depends on that order and need not be the smallest possible. For (0, 0), (1, 0), (0, 1) it gives
// a 2 x 1 rectangle at (0, 0) and a 1 x 1 at (0, 1).
std::vector<Rectangle2D> CellSet::GetLargestRectangles() const {
    std::vector<Rectangle2D> rectangles;
    // Flags are indexed by list slot, which works because the set does not change during the
    // split.
    std::vector<bool> taken(_cells.size(), false);
    std::size_t remaining = _cells.size();
    std::size_t cursor = 0;

    const auto free = [&](std::int64_t x, std::int64_t y) {
        // Has comes first, as it copes with positions past the coordinate range and guarantees
        // that SlotOf finds a slot to dereference.
        if (!Has(x, y)) {
            return false;
        }
        return !taken[*SlotOf(Cell::GetCell(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)))];
    };
    const auto freeColumn = [&](std::int64_t x, std::int64_t y0, std::int64_t y1) {
        for (std::int64_t y = y0; y <= y1; ++y) {
            if (!free(x, y)) {
                return false;
            }
        }
        return true;
    };
    const auto freeRow = [&](std::int64_t y, std::int64_t x0, std::int64_t x1) {
        for (std::int64_t x = x0; x <= x1; ++x) {
            if (!free(x, y)) {
                return false;
            }
        }
        return true;
    };

    while (remaining > 0) {
        // The cursor never has to go back, since flags are only ever set; a remaining count above
        // zero means an unset flag still lies ahead.
        while (taken[cursor]) {
            ++cursor;
        }
        const Cell start = _cells[cursor];
        // The grown rectangle, ends inclusive. It stays a rectangle because each step adds a whole side.
        std::int64_t x0 = start.X();
        std::int64_t x1 = x0;
        std::int64_t y0 = start.Y();
        std::int64_t y1 = y0;
        for (;;) {
            // After each successful step the tests begin again with the left side, so width is
            // exhausted before height is tried. Changing this order changes the rectangles and
            // with them the compact bytes.
            if (freeColumn(x0 - 1, y0, y1)) {
                --x0;
            } else if (freeColumn(x1 + 1, y0, y1)) {
                ++x1;
            } else if (freeRow(y0 - 1, x0, x1)) {
                --y0;
            } else if (freeRow(y1 + 1, x0, x1)) {
                ++y1;
            } else {
                break;
            }
        }
        for (std::int64_t x = x0; x <= x1; ++x) {
            for (std::int64_t y = y0; y <= y1; ++y) {
                // Each cell in the grown rectangle was free, so each flag is set once and the
                // remaining count reaches exactly zero.
                taken[*SlotOf(Cell::GetCell(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)))] =
                    true;
                --remaining;
            }
        }
        rectangles.emplace_back(static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0),
                                static_cast<std::int32_t>(x1 - x0 + 1),
                                static_cast<std::int32_t>(y1 - y0 + 1));
    }
    return rectangles;
}

// Writes a 4-byte count and then 2 bytes each for x and y per cell, high byte first, in list
// order. Negative values are stored in two's complement: the cell (-2, 3) becomes FF FE 00 03.
std::vector<std::uint8_t> CellSet::Serialize() const {
    for (const Cell& cell : _cells) {
        if (cell.X() < std::numeric_limits<std::int16_t>::min() ||
            cell.X() > std::numeric_limits<std::int16_t>::max() ||
            cell.Y() < std::numeric_limits<std::int16_t>::min() ||
            cell.Y() > std::numeric_limits<std::int16_t>::max()) {
            throw CellSetFormatError("cell set does not fit the full format: cell " + cell.ToString() +
                                     " is outside -32768..32767");
        }
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(4 + 4 * _cells.size());
    const auto count = static_cast<std::uint32_t>(_cells.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(count >> shift));
    }
    for (const Cell& cell : _cells) {
        const auto x = static_cast<std::uint16_t>(cell.X());
        const auto y = static_cast<std::uint16_t>(cell.Y());
        bytes.push_back(static_cast<std::uint8_t>(x >> 8));
        bytes.push_back(static_cast<std::uint8_t>(x));
        bytes.push_back(static_cast<std::uint8_t>(y >> 8));
        bytes.push_back(static_cast<std::uint8_t>(y));
    }
    return bytes;
}

// Reads what Serialize writes and keeps the order of the cells. Repeated cells collapse into one,
// so the set may end up smaller than the stored count.
void CellSet::Deserialize(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4) {
        throw CellSetFormatError("cell set stream ends inside the cell count (" +
                                 std::to_string(bytes.size()) + " bytes)");
    }
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        count = (count << 8) | bytes[i];
    }
    // Computed in 64 bits, as four times a large 32-bit count would wrap and could match a short
    // stream. The exact comparison also rejects trailing bytes, and it keeps the reads below
    // within the span.
    const std::uint64_t expected = 4 + 4 * std::uint64_t{count};
    if (bytes.size() != expected) {
        throw CellSetFormatError("cell set stream of " + std::to_string(count) + " cells must be " +
                                 std::to_string(expected) + " bytes, got " + std::to_string(bytes.size()));
    }
    // Cells go into a separate set that replaces this one only after the whole stream has been
    // read.
    CellSet read;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = 4 + 4 * k;
        // The two bytes are joined unsigned and then reinterpreted as signed: FF FE is 65534,
        // which becomes -2.
        const auto x =
            static_cast<std::int16_t>(static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]));
        const auto y =
            static_cast<std::int16_t>(static_cast<std::uint16_t>((bytes[at + 2] << 8) | bytes[at + 3]));
        read.Add(Cell::GetCell(x, y));
    }
    *this = std::move(read);
}

// Writes a count byte and four bytes per rectangle: x, y, width, height. The cells come back
// complete but not in their old order, since the reader lists them rectangle by rectangle. A set
// that breaks a limit throws CellSetFormatError.
std::vector<std::uint8_t> CellSet::SerializeCompact() const {
    const std::vector<Rectangle2D> rectangles = GetLargestRectangles();
    if (rectangles.size() > MaxCompactRectangles) {
        throw CellSetFormatError("cell set does not fit the compact format: " +
                                 std::to_string(rectangles.size()) + " rectangles, at most 255");
    }
    // All rectangles are checked before any byte is written, as the casts below would silently cut
    // larger values. A strip 256 cells long fails here because it grows into one rectangle rather
    // than being split.
    for (const Rectangle2D& r : rectangles) {
        if (r.X < MinCompactCoordinate || r.X > MaxCompactCoordinate || r.Y < MinCompactCoordinate ||
            r.Y > MaxCompactCoordinate) {
            throw CellSetFormatError("cell set does not fit the compact format: rectangle " + ToText(r) +
                                     " starts outside -128..127");
        }
        if (r.Width < 1 || r.Width > MaxCompactSide || r.Height < 1 || r.Height > MaxCompactSide) {
            throw CellSetFormatError("cell set does not fit the compact format: rectangle " + ToText(r) +
                                     " has a side outside 1..255");
        }
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(1 + 4 * rectangles.size());
    bytes.push_back(static_cast<std::uint8_t>(rectangles.size()));
    for (const Rectangle2D& r : rectangles) {
        bytes.push_back(static_cast<std::uint8_t>(r.X));
        bytes.push_back(static_cast<std::uint8_t>(r.Y));
        bytes.push_back(static_cast<std::uint8_t>(r.Width));
        bytes.push_back(static_cast<std::uint8_t>(r.Height));
    }
    return bytes;
}

void CellSet::DeserializeCompact(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        throw CellSetFormatError("compact cell set stream is empty: no rectangle count");
    }
    const std::size_t count = bytes[0];
    // Two rectangles need 1 + 4 * 2 = 9 bytes; a shorter or longer stream is refused. A single
    // zero byte is a valid empty set.
    const std::size_t expected = 1 + 4 * count;
    if (bytes.size() != expected) {
        throw CellSetFormatError("compact cell set stream of " + std::to_string(count) +
                                 " rectangles must be " + std::to_string(expected) + " bytes, got " +
                                 std::to_string(bytes.size()));
    }
    CellSet read;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = 1 + 4 * k;
        // The corner bytes are signed and the sides unsigned: FE reads as -2 for x but as 254 for
        // a width.
        const std::int32_t x = static_cast<std::int8_t>(bytes[at]);
        const std::int32_t y = static_cast<std::int8_t>(bytes[at + 1]);
        const std::int32_t width = bytes[at + 2];
        const std::int32_t height = bytes[at + 3];
        // A zero side adds no cells, and overlapping rectangles merge. The furthest coordinate is
        // 127 + 254 = 381, well within the range of GetCell.
        for (std::int32_t i = 0; i < width; ++i) {
            for (std::int32_t j = 0; j < height; ++j) {
                read.Add(Cell::GetCell(x + i, y + j));
            }
        }
    }
    *this = std::move(read);
}

// Compares membership only; list order, table and cached bounds play no part. Because members are
// unique, equal counts plus every cell of a found in b leave no room for an extra cell in b.
bool operator==(const CellSet& a, const CellSet& b) {
    if (a._cells.size() != b._cells.size()) {
        return false;
    }
    for (const Cell& cell : a._cells) {
        if (!b.Holds(cell)) {
            return false;
        }
    }
    return true;
}

} // namespace mirelon::world
