// The compact terrain bytes of a park record: a text is read whole or refused with a reason and no
// cells; what was read lies inside the 512 x 512 map, never paints more than the cell budget, and
// writes bytes that read back to the same cells. Each input has a time budget, so a text whose
// rectangles would paint far more than the map fails here rather than holding a frame.

#include "FuzzSupport.h"
#include "park/land/TerrainBytes.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

using mirelon::park::TerrainBytes;

namespace {

// Generous for a sanitizer build on a busy machine: the read takes microseconds per rectangle.
constexpr std::chrono::milliseconds TimeBudget{2000};
constexpr std::int64_t RoundTripLimit = 1 << 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    const std::span<const std::uint8_t> bytes(data, size);
    // The client's path is timed: the rectangles, no cell set.
    const auto start = std::chrono::steady_clock::now();
    const TerrainBytes::ReadResult taken = TerrainBytes::Read(bytes, TerrainBytes::CellBudget, false);
    const auto spent = std::chrono::steady_clock::now() - start;
    FUZZ_CHECK(spent < TimeBudget,
               std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(spent).count()) + " ms");
    FUZZ_CHECK(taken.Cells.Empty(), "no cell set unless asked for");
    // The cell set and the round trip cost a hash entry per cell: they are checked on smaller maps.
    if (taken.PaintedCells > RoundTripLimit) {
        return 0;
    }
    const TerrainBytes::ReadResult read = TerrainBytes::Read(bytes);
    FUZZ_CHECK(read.Rectangles.size() == taken.Rectangles.size(),
               "the same rectangles with or without cells");

    if (!read.Problem.empty()) {
        FUZZ_CHECK(read.Cells.Empty(), read.Problem);
        FUZZ_CHECK(read.PaintedCells == 0, read.Problem);
        return 0;
    }
    const std::int64_t rectangles = (static_cast<std::int64_t>(size) - 5) / 6;
    FUZZ_CHECK(read.RefusedOutside + read.RefusedOverBudget <= rectangles, "refusals of rectangles it has");
    FUZZ_CHECK(read.PaintedCells <= TerrainBytes::CellBudget, std::to_string(read.PaintedCells));
    FUZZ_CHECK(read.Cells.Count() <= read.PaintedCells, "every cell was painted");
    std::int64_t area = 0;
    for (const mirelon::world::Rectangle2D& r : read.Rectangles) {
        area += std::int64_t{r.Width} * r.Height;
    }
    FUZZ_CHECK(area == read.PaintedCells, "the rectangles taken are what was painted");
    for (const mirelon::world::Cell& cell : read.Cells) {
        FUZZ_CHECK(cell.X() >= 0 && cell.Y() >= 0 && cell.X() < TerrainBytes::MapSize &&
                       cell.Y() < TerrainBytes::MapSize,
                   "a cell inside the map");
    }
    const TerrainBytes::ReadResult back = TerrainBytes::Read(TerrainBytes::Write(read.Cells));
    FUZZ_CHECK(back.Problem.empty(), back.Problem);
    FUZZ_CHECK(back.RefusedOutside == 0 && back.RefusedOverBudget == 0,
               "what was read writes readable bytes");
    FUZZ_CHECK(back.Cells == read.Cells, "write then read gives the same cells");
    return 0;
}
