// Cell-set work on an enclosure-sized shape: union, intersection test and the rectangle split
// that runs whenever an enclosure shape is written.
#include "world/grid/CellSet.h"

#include <benchmark/benchmark.h>

namespace {

using mirelon::world::Cell;
using mirelon::world::CellSet;

// A 100 x 100 enclosure with a ragged rim and a pond cut out, so the split has work to do.
CellSet Enclosure(int x0, int y0) {
    CellSet set(x0, y0, 100, 100);
    for (int i = 0; i < 100; i += 7) {
        set.Remove(x0 + i, y0, 3, 2);
        set.Remove(x0, y0 + i, 2, 3);
    }
    set.Remove(x0 + 40, y0 + 40, 15, 10);
    return set;
}

void BM_CellSetUnion(benchmark::State& state) {
    const CellSet a = Enclosure(0, 0);
    const CellSet b = Enclosure(50, 50);
    for (auto _ : state) {
        CellSet merged = a;
        merged.Merge(b);
        benchmark::DoNotOptimize(merged.Count());
    }
    state.SetItemsProcessed(state.iterations() * b.Count());
}
BENCHMARK(BM_CellSetUnion);

void BM_CellSetIntersects(benchmark::State& state) {
    const CellSet a = Enclosure(0, 0);
    // Overlapping bounds but no shared cell: the worst case walks every cell.
    const CellSet pond(40, 40, 15, 10);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.Intersects(pond));
    }
}
BENCHMARK(BM_CellSetIntersects);

void BM_CellSetRectangleSplit(benchmark::State& state) {
    const CellSet a = Enclosure(-50, -50);
    std::size_t rectangles = 0;
    for (auto _ : state) {
        rectangles = a.GetLargestRectangles().size();
        benchmark::DoNotOptimize(rectangles);
    }
    state.counters["rectangles"] = static_cast<double>(rectangles);
}
BENCHMARK(BM_CellSetRectangleSplit);

void BM_CellSetCompactRoundTrip(benchmark::State& state) {
    const CellSet a = Enclosure(-50, -50);
    CellSet read;
    for (auto _ : state) {
        read.DeserializeCompact(a.SerializeCompact());
        benchmark::DoNotOptimize(read.Count());
    }
}
BENCHMARK(BM_CellSetCompactRoundTrip);

} // namespace

BENCHMARK_MAIN();
