// The two byte formats of cell sets (footprints and shapes stored by the server): a stream is read
// whole or refused with CellSetFormatError, leaving the set as it was; a set that was read writes
// bytes that read back to the same set; the shape queries hold on whatever was read. The first
// input byte picks the format.

#include "FuzzSupport.h"
#include "world/grid/CellSet.h"

#include <cstdint>
#include <span>
#include <vector>

namespace world = mirelon::world;
using mirelon::fuzz::Input;

namespace {

// A few compact rectangles make millions of cells: such sets are only read, sets of thousands are
// read and written, and the shape queries (quadratic in places) run on small ones.
constexpr std::int32_t RoundTripLimit = 1 << 16;
constexpr std::int32_t ShapeQueryLimit = 256;

void CheckRoundTrips(const world::CellSet& set) {
    world::CellSet full;
    full.Deserialize(set.Serialize());
    FUZZ_CHECK(full == set, "full format round trip");
    std::vector<std::uint8_t> compact;
    try {
        compact = set.SerializeCompact();
    } catch (const world::CellSetFormatError&) {
        return; // beyond the compact format's limits
    }
    world::CellSet back;
    back.DeserializeCompact(compact);
    FUZZ_CHECK(back == set, "compact format round trip");
}

void CheckShape(const world::CellSet& set) {
    const world::Rectangle2D bounds = set.Bounds();
    std::int64_t covered = 0;
    for (const world::Rectangle2D& rectangle : set.GetLargestRectangles()) {
        covered += std::int64_t{rectangle.Width} * rectangle.Height;
        for (std::int32_t x = rectangle.X; x < rectangle.X + rectangle.Width; ++x) {
            for (std::int32_t y = rectangle.Y; y < rectangle.Y + rectangle.Height; ++y) {
                FUZZ_CHECK(set.Contains(world::Cell::GetCell(x, y)), "a rectangle covers only members");
            }
        }
    }
    FUZZ_CHECK(covered == set.Count(), "the rectangles cover every cell once");
    for (const world::Cell& cell : set) {
        FUZZ_CHECK(bounds.Contains(cell), "bounds hold every cell");
    }
    for (const world::Cell& cell : set.GetBorderingCells(true)) {
        FUZZ_CHECK(!set.Contains(cell), "a bordering cell is outside the set");
    }
    for (const world::Cell& cell : world::CellSet::RemoveRimCells(set)) {
        FUZZ_CHECK(set.Contains(cell), "the interior is part of the set");
    }
    if (!set.Empty()) {
        const auto closest = set.GetClosest(world::Cell::GetCell(0, 0));
        FUZZ_CHECK(closest && set.Contains(*closest), "the closest cell is a member");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    Input input(data, size);
    const bool compact = input.Byte() % 2 == 1;
    const std::string_view rest = input.Rest();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(rest.data()),
                                              rest.size());

    world::CellSet set(0, 0, 2, 1);
    const world::CellSet before = set;
    try {
        if (compact) {
            set.DeserializeCompact(bytes);
        } else {
            set.Deserialize(bytes);
        }
    } catch (const world::CellSetFormatError&) {
        FUZZ_CHECK(set == before, "a refused stream leaves the set as it was");
        return 0;
    }
    if (set.Count() <= RoundTripLimit) {
        CheckRoundTrips(set);
    }
    if (set.Count() <= ShapeQueryLimit) {
        CheckShape(set);
    }
    return 0;
}
