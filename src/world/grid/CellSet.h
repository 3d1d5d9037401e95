#pragma once

#include "world/grid/Array2D.h"
#include "world/grid/Cell.h"
#include "world/grid/Rectangle2D.h"
#include "world/grid/Vector3.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace mirelon::world {

// A byte stream that does not hold a cell set, or a set that one of the byte formats cannot hold.
class CellSetFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The set of cells every footprint, enclosure shape and outline is described in.
//
// Enumeration order is insertion order, except that removing a cell moves the last cell into its
// place. Results that depend on the order (ties, the rectangle split) are therefore deterministic
// for a given history; readers of both byte formats accept any order.
class CellSet {
public:
    using const_iterator = std::vector<Cell>::const_iterator;

    CellSet() = default;
    CellSet(const CellSet& other);
    CellSet(CellSet&& other) noexcept;
    CellSet& operator=(const CellSet& other);
    CellSet& operator=(CellSet&& other) noexcept;
    ~CellSet() = default;
    CellSet(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    static CellSet FromCells(std::span<const Cell> cells);

    // Changes. Removals drop the cached bounds; additions grow them.
    void Add(Cell cell);
    // Throws std::out_of_range, adding nothing, when the rectangle reaches outside the cell
    // coordinate range.
    void Add(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void AddSet(const CellSet& set);
    void Merge(const CellSet& other);
    void Remove(Cell cell);
    void Remove(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void Clear();

    // In-place transforms; a transform that fails (a cell beyond the coordinate limit) leaves the
    // set unchanged.
    void Translate(std::int32_t tx, std::int32_t ty);
    void Flip();
    // Cells that land on the same cell merge, so the set can shrink.
    void RotateAround(float centerX, float centerY, double rad);

    CellSet Clone() const { return *this; }
    CellSet Translated(std::int32_t tx, std::int32_t ty) const;
    CellSet Flipped() const;
    CellSet RotatedAround(float centerX, float centerY, double rad) const;
    void TranslatedCopyTo(std::int32_t tx, std::int32_t ty, CellSet& target) const;
    void FlippedCopyTo(CellSet& target) const;
    void RotatedAroundCopyTo(float centerX, float centerY, double rad, CellSet& target) const;

    // A grid array over Bounds holding data at every member and T's default elsewhere.
    template <class T> Array2D<T> ToArray(const T& data) const {
        const Rectangle2D bounds = Bounds();
        Array2D<T> array(bounds.Width, bounds.Height, bounds.X, bounds.Y);
        for (const Cell& cell : _cells) {
            array.set(cell.X(), cell.Y(), data);
        }
        return array;
    }

    // The interior: the cells minus those with a neighbour (diagonals included) outside.
    static CellSet RemoveRimCells(const CellSet& cells);
    static CellSet RemoveRimCellsFromList(std::span<const Cell> list);

    // Queries.
    std::int32_t Count() const { return static_cast<std::int32_t>(_cells.size()); }
    bool Empty() const { return _cells.empty(); }
    const_iterator begin() const { return _cells.begin(); }
    const_iterator end() const { return _cells.end(); }

    // (0, 0, 0, 0) for an empty set; computed at most once per removal or transform.
    Rectangle2D Bounds() const;

    bool Contains(Cell vec) const;
    bool Contains(const CellSet& other) const;
    bool Intersects(const CellSet& other) const;
    // Bounds in contact (corners included), then edge contact or overlap of some cell.
    bool HasContactOrIntersects(const CellSet& other) const;
    // Membership or edge contact.
    bool HasContactOrContains(Cell cell) const;

    // These three answer (0, 0) for an empty set.
    Cell GetTopLeftCell() const;
    Cell GetBottomLeftCell() const;
    // A member that no later member dominates in both coordinates.
    Cell GetBottomRightCell() const;

    Vector3 CalcBarycenter() const;
    // Not-a-number for an empty set.
    void CalcBarycenter(float& x, float& y) const;
    Cell CenterCell() const;

    // The first member at the least distance: exact for a cell, by squared distance in double
    // precision for a point.
    std::optional<Cell> GetClosest(Cell vec) const;
    std::optional<Cell> GetClosest(float x, float y) const;

    // Neighbours past the edge of the coordinate range are left out: they are no cells.
    CellSet GetBorderingCells(bool includeCornerBorder) const;
    CellSet GetInnerRimCells() const;
    CellSet GetCornerCells() const;
    // The unit step pointing away from the set at a cell next to it; none when it touches nothing.
    std::optional<Cell> GetNextCellInBorderDirection(Cell borderCell) const;

    // Disjoint rectangles covering every cell once, grown from the first remaining cell.
    std::vector<Rectangle2D> GetLargestRectangles() const;

    // Full format: u32 count, then per cell X and Y as big-endian 16-bit two's complement.
    // Throws CellSetFormatError for a coordinate outside 16 bits.
    std::vector<std::uint8_t> Serialize() const;
    // Compact format: u8 rectangle count, then per rectangle X, Y (signed 8-bit), Width, Height
    // (unsigned 8-bit). Throws CellSetFormatError, writing nothing, for a shape beyond those limits.
    std::vector<std::uint8_t> SerializeCompact() const;

    // Replace the contents with the bytes of one whole form. A short or oversized stream throws
    // CellSetFormatError and leaves the set as it was.
    void Deserialize(std::span<const std::uint8_t> bytes);
    void DeserializeCompact(std::span<const std::uint8_t> bytes);

    // Same cells, whatever the order.
    friend bool operator==(const CellSet& a, const CellSet& b);

private:
    // Below this many members a scan of the list is as quick as the index and needs no memory:
    // most footprints are a few cells, and every entity keeps several sets.
    static constexpr std::size_t IndexedFrom = 16;

    bool Has(std::int64_t x, std::int64_t y) const;
    bool Holds(Cell cell) const;
    std::optional<std::uint32_t> SlotOf(Cell cell) const;
    std::size_t Home(Cell cell) const;
    // The table position holding the cell's entry, or the empty one where it would go.
    std::size_t Probe(Cell cell) const;
    void Rehash();
    void EraseEntry(std::size_t at);
    void Replace(std::vector<Cell> cells);

    std::vector<Cell> _cells;
    // None, or an open-addressing table of slot + 1 in _cells (0: free) for every member.
    std::unique_ptr<std::uint32_t[]> _table;
    std::uint32_t _tableSize = 0;
    mutable std::optional<Rectangle2D> _bounds;
};

} // namespace mirelon::world
