// The nearest free cell of a 12 x 12 enclosure for an animal that strayed, the query a stroll
// makes when its animal stands off its ground; beside the same query over the whole grid.
#include "movement/PathNetwork.h"

#include <benchmark/benchmark.h>
#include <optional>

namespace {

using mirelon::movement::PathGroups;
using mirelon::movement::PathNetwork;
using mirelon::world::Cell;
using mirelon::world::CellSet;

struct EnclosureGrid {
    PathNetwork network{nullptr, 17u};
    CellSet enclosure{200, 200, 12, 12};

    EnclosureGrid() {
        network.Init();
        // Other enclosures' ground all over the park, so the whole grid has many candidates.
        for (int x = 8; x < 500; x += 40) {
            for (int y = 8; y < 500; y += 40) {
                const CellSet other(x, y, 12, 12);
                network.SetAccessibleCells(&other, PathGroups::Enclosure);
            }
        }
        network.SetAccessibleCells(&enclosure, PathGroups::Enclosure);
        // A pond in the middle: some of the enclosure's cells are not free.
        const CellSet pond(204, 204, 4, 4);
        network.SetInaccessibleCells(&pond, PathGroups::All);
    }
};

void BM_NearestFreeCellOfEnclosure(benchmark::State& state) {
    EnclosureGrid grid;
    const Cell from = Cell::GetCell(205, 197);
    for (auto _ : state) {
        const std::optional<Cell> cell =
            grid.network.GetNearestFreeCell(PathGroups::Enclosure, from, &grid.enclosure);
        if (!cell) {
            state.SkipWithError("no free cell in the enclosure");
            break;
        }
        benchmark::DoNotOptimize(cell);
    }
}
BENCHMARK(BM_NearestFreeCellOfEnclosure)->Unit(benchmark::kMicrosecond);

void BM_NearestFreeCellOfWholeGrid(benchmark::State& state) {
    EnclosureGrid grid;
    const Cell from = Cell::GetCell(205, 197);
    for (auto _ : state) {
        const std::optional<Cell> cell =
            grid.network.GetNearestFreeCell(PathGroups::Enclosure, from, nullptr);
        if (!cell) {
            state.SkipWithError("no free cell on the grid");
            break;
        }
        benchmark::DoNotOptimize(cell);
    }
}
BENCHMARK(BM_NearestFreeCellOfWholeGrid)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
