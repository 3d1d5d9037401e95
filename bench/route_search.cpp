// The route search beside Boost Graph's A* on the same park-like grid and the same 1,000 queries:
// eight directions, cost 1 per step, twice the Manhattan distance as heuristic. Both report
// queries per second (items_per_second); the ratio is read off one run of this program.
#include "movement/PathNetwork.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using mirelon::movement::PathGroups;
using mirelon::movement::PathNetwork;
using mirelon::world::Cell;
using mirelon::world::CellSet;

// Serves as both width and height, and as the row stride of every y * Size + x index below; the
// walkable table and the Boost vertices must use the same layout.
constexpr int Size = PathNetwork::Width;

// Streets two cells wide every 16 cells, a plaza every few blocks, enclosures as blocked islands
// with walkable ground of their own group, and gaps cut into the streets.
struct ParkGrid {
    PathNetwork network{nullptr, 17u};
    std::vector<std::uint8_t> walkable = std::vector<std::uint8_t>(static_cast<std::size_t>(Size) * Size, 0);
    std::vector<std::pair<Cell, Cell>> queries;

    ParkGrid() {
        network.Init();
        // Each call adds a rectangle of path ground to the network, so overlapping streets simply
        // join.
        const auto open = [&](int x, int y, int w, int h) {
            const CellSet cells(x, y, w, h);
            network.SetAccessibleCells(&cells, PathGroups::ParkPaths);
        };
        // The starts are 0, 16, up to 496, which gives 32 streets in each direction. They cover
        // cells 0 to 510 along their length.
        for (int i = 0; i < 511; i += 16) {
            open(i, 0, 2, 511);
            open(0, i, 511, 2);
        }
        // A fixed seed, with plain remainders instead of a library distribution, gives the same
        // park and the same queries on every run and with every standard library.
        std::mt19937 random(4242);
        for (int block = 0; block < 120; ++block) {
            // Starts just past a two-cell street: 16 * 30 + 2 = 482 is the largest value, and a
            // 14-cell plaza from there ends at 495, right before the street at 496.
            const int bx = 16 * static_cast<int>(random() % 31) + 2;
            const int by = 16 * static_cast<int>(random() % 31) + 2;
            if (block % 3 == 0) {
                open(bx, by, 14, 14);
            } else {
                // The cut takes the full width of the street left of the block. Its rows start 0
                // to 11 below by and so end within the block's 14 rows, which leaves the crossing
                // streets whole.
                const CellSet cut(bx - 2, by + static_cast<int>(random() % 12), 2, 2);
                network.SetInaccessibleCells(&cut, PathGroups::All);
            }
        }
        // Copied from the finished network, so the Boost graph gets the same ground. This must
        // come after the last opening and cut.
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size; ++x) {
                walkable[static_cast<std::size_t>(y) * Size + static_cast<std::size_t>(x)] =
                    network.IsCellFree(Cell::GetCell(x, y), PathGroups::ParkPaths) ? 1 : 0;
            }
        }
        // Pairs of path cells up to 40 cells apart whose route the search finds.
        std::vector<Cell> cells;
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size; ++x) {
                if (walkable[static_cast<std::size_t>(y) * Size + static_cast<std::size_t>(x)] != 0) {
                    cells.push_back(Cell::GetCell(x, y));
                }
            }
        }
        // Draws until 1,000 pairs are accepted. A pair 41 cells apart on either axis is thrown
        // away, and so is one for which the network finds no route, so neither benchmark spends
        // time on hopeless searches.
        while (queries.size() < 1000) {
            const Cell from = cells[random() % cells.size()];
            const Cell to = cells[random() % cells.size()];
            if (std::abs(from.X() - to.X()) > 40 || std::abs(from.Y() - to.Y()) > 40) {
                continue;
            }
            if (!network.FindPath(from, to, PathGroups::ParkPaths).empty()) {
                queries.emplace_back(from, to);
            }
        }
    }
};

// Built once, on the first call, and shared by both benchmarks, so they answer identical queries.
// Callers fetch it before their timed loop, which keeps the construction out of the results.
ParkGrid& Park() {
    static ParkGrid park;
    return park;
}

void BM_RouteSearch(benchmark::State& state) {
    ParkGrid& park = Park();
    std::size_t nodes = 0;
    for (auto _ : state) {
        for (const auto& [from, to] : park.queries) {
            // Adding up the route lengths uses every result, so the searches cannot be dropped as
            // unused.
            nodes += park.network.FindPath(from, to, PathGroups::ParkPaths).size();
        }
    }
    benchmark::DoNotOptimize(nodes);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(park.queries.size()));
}
BENCHMARK(BM_RouteSearch)->Unit(benchmark::kMillisecond);

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, int>>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

// Thrown to leave astar_search, which offers no other way to stop once the goal is reached.
struct FoundGoal {};

class GoalVisitor : public boost::default_astar_visitor {
public:
    explicit GoalVisitor(Vertex goal) : _goal(goal) {}
    // Boost calls this when a vertex is taken from the queue for expansion, not when it is first
    // seen, so the search ends once the goal itself is at the front.
    void examine_vertex(Vertex v, const Graph&) const {
        if (v == _goal) {
            throw FoundGoal();
        }
    }

private:
    Vertex _goal;
};

class ManhattanTwice : public boost::astar_heuristic<Graph, int> {
public:
    // Undoes the index: with a Size of 512, vertex 1029 is x 5, y 2.
    ManhattanTwice(Vertex goal) : _gx(static_cast<int>(goal % Size)), _gy(static_cast<int>(goal / Size)) {}
    int operator()(Vertex v) const {
        // From (10, 10) to (13, 14) this gives 2 * (3 + 4) = 14, though four steps would do with
        // diagonals. The estimate can exceed the true cost, so the search heads for the goal and
        // expands fewer cells, but the route found need not be the shortest.
        return 2 * (std::abs(static_cast<int>(v % Size) - _gx) + std::abs(static_cast<int>(v / Size) - _gy));
    }

private:
    int _gx;
    int _gy;
};

void BM_BoostGraphAStar(benchmark::State& state) {
    ParkGrid& park = Park();
    // Vertices are all grid cells (index y * 512 + x); edges lead only into walkable cells.
    Graph graph(static_cast<std::size_t>(Size) * Size);
    constexpr int steps[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            for (const auto& step : steps) {
                const int nx = x + step[0];
                const int ny = y + step[1];
                // The bounds are tested before the table is read, so neighbours beyond the border
                // never index it. Blocked cells get outgoing edges but no incoming ones; as
                // queries start on walkable cells, a search never enters them.
                if (nx < 0 || ny < 0 || nx >= Size || ny >= Size ||
                    park.walkable[static_cast<std::size_t>(ny) * Size + static_cast<std::size_t>(nx)] == 0) {
                    continue;
                }
                boost::add_edge(static_cast<Vertex>(y * Size + x), static_cast<Vertex>(ny * Size + nx), 1,
                                graph);
            }
        }
    }
    // Both arrays are allocated once and reused. astar_search resets their entries for all
    // vertices at the start of each call, so no query sees the last one's values, and that reset
    // is part of each query's time.
    std::vector<Vertex> predecessors(boost::num_vertices(graph));
    std::vector<int> distances(boost::num_vertices(graph));
    std::size_t found = 0;
    for (auto _ : state) {
        for (const auto& [from, to] : park.queries) {
            const auto start = static_cast<Vertex>(from.Y() * Size + from.X());
            const auto goal = static_cast<Vertex>(to.Y() * Size + to.X());
            // The exception is the normal end of a search; a plain return would mean the goal was
            // not reached, and found would not grow.
            try {
                boost::astar_search(graph, start, ManhattanTwice(goal),
                                    boost::predecessor_map(predecessors.data())
                                        .distance_map(distances.data())
                                        .visitor(GoalVisitor(goal)));
            } catch (const FoundGoal&) {
                ++found;
            }
        }
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(park.queries.size()));
}
BENCHMARK(BM_BoostGraphAStar)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
