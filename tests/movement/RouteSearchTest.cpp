/*
 * Pins down the route search through its three layers: the network that holds which cells are
 * open, the finder that searches a grid of masks, and the heap that orders the open cells. Most
 * tests open cells on a new network, run a search and compare the cells of the route, which is
 * listed from the end back to the start. Exact routes are expected, so a change in the order of
 * equal candidates can fail these tests even if the new routes are just as short. Others run many
 * searches on one network, because a search leaves marks in the cells that later ones must not
 * mistake for their own.
 */
#include "movement/PathNetwork.h"
#include "movement/RouteFinder.h"

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::movement {
namespace {

using world::Cell;
using world::CellSet;
using XY = std::pair<int, int>;

CellSet Rect(int x, int y, int w, int h) {
    return CellSet(x, y, w, h);
}

// No cell is open after Init, so each test has to open the cells it wants to be walkable.
std::unique_ptr<PathNetwork> MakeNetwork() {
    auto network = std::make_unique<PathNetwork>(nullptr, 7u);
    network->Init();
    return network;
}

// The park-like square of the worked routes: 0..59 on both axes free, all else blocked.
std::unique_ptr<PathNetwork> OpenSquare() {
    auto network = MakeNetwork();
    const CellSet square = Rect(0, 0, 60, 60);
    network->SetAccessibleCells(&square, PathGroups::ParkPaths);
    return network;
}

// Copies only the coordinates, so the result stays valid after the network is gone and costs do
// not enter the comparison.
std::vector<XY> Cells(std::span<const RouteNode> route) {
    std::vector<XY> cells;
    for (const RouteNode& node : route) {
        cells.emplace_back(node.X, node.Y);
    }
    return cells;
}

TEST(RouteSearch, WorkedRoutesComeOutExactly) {
    struct Case {
        std::string name;
        std::optional<CellSet> blocked;
        Cell from;
        Cell to;
        std::vector<XY> route;
    };
    // The wall fills x = 12 for y = 5..19. Passing its low end at y = 4 takes 6 steps there and 6
    // back, 12 in all and 13 cells; passing the high end at y = 20 would take 20 steps.
    const std::vector<Case> cases = {
        {"open square",
         std::nullopt,
         Cell::GetCell(10, 10),
         Cell::GetCell(13, 12),
         {{13, 12}, {12, 12}, {11, 11}, {10, 10}}},
        {"around a wall",
         Rect(12, 5, 1, 15),
         Cell::GetCell(10, 10),
         Cell::GetCell(14, 10),
         {{14, 10},
          {14, 9},
          {14, 8},
          {14, 7},
          {14, 6},
          {13, 5},
          {12, 4},
          {11, 5},
          {11, 6},
          {11, 7},
          {11, 8},
          {11, 9},
          {10, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Blocked cells stay blocked, so each case needs its own network to keep the wall out of
        // the others.
        auto network = OpenSquare();
        if (c.blocked) {
            // Blocking for All also closes the cells to the ParkPaths search below.
            network->SetInaccessibleCells(&*c.blocked, PathGroups::All);
        }
        EXPECT_EQ(Cells(network->FindPath(c.from, c.to, PathGroups::ParkPaths)), c.route);
    }
}

TEST(RouteSearch, NodesCarryCostsAndParents) {
    auto network = OpenSquare();
    const std::span<const RouteNode> route =
        network->FindPath(Cell::GetCell(10, 10), Cell::GetCell(13, 12), PathGroups::ParkPaths);
    ASSERT_EQ(route.size(), 4u);
    // End first: G counts the steps, H is not kept, and each node names the next one as parent.
    EXPECT_EQ(route[0], (RouteNode{3, 3, 0, 13, 12, 12, 12}));
    // The first value is not the sum of the next two: it is 4 here although G is 2 and H reads 0.
    EXPECT_EQ(route[1], (RouteNode{4, 2, 0, 12, 12, 11, 11}));
    // The start is its own parent, which marks where following the parents has to stop.
    EXPECT_EQ(route[3], (RouteNode{2, 0, 0, 10, 10, 10, 10}));
}

TEST(RouteSearch, EdgeRoutes) {
    struct Case {
        std::string name;
        std::vector<CellSet> open;
        Cell from;
        Cell to;
        std::vector<XY> route;
    };
    // A diagonal step needs only its target open, even with both cells beside it blocked. The
    // start's own mask is not tested, but a blocked end gives an empty route. The last case runs
    // along x = 0 and y = 0, where neighbours with negative coordinates must be skipped.
    const std::vector<Case> cases = {
        {"start is end", {Rect(0, 0, 60, 60)}, Cell::GetCell(20, 20), Cell::GetCell(20, 20), {{20, 20}}},
        {"blocked end beside the start", {Rect(5, 5, 1, 1)}, Cell::GetCell(5, 5), Cell::GetCell(6, 5), {}},
        {"diagonal past two blocked sides",
         {Rect(5, 5, 1, 1), Rect(6, 6, 1, 1)},
         Cell::GetCell(5, 5),
         Cell::GetCell(6, 6),
         {{6, 6}, {5, 5}}},
        {"start may be blocked",
         {Rect(6, 5, 2, 1)},
         Cell::GetCell(5, 5),
         Cell::GetCell(7, 5),
         {{7, 5}, {6, 5}, {5, 5}}},
        {"along the low edges",
         {Rect(0, 0, 3, 1)},
         Cell::GetCell(2, 0),
         Cell::GetCell(0, 0),
         {{0, 0}, {1, 0}, {2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto network = MakeNetwork();
        for (const CellSet& set : c.open) {
            // Opening adds to what is already open, so a case can build its area from several
            // rectangles.
            network->SetAccessibleCells(&set, PathGroups::ParkPaths);
        }
        const auto route = network->FindPath(c.from, c.to, PathGroups::ParkPaths);
        EXPECT_EQ(Cells(route), c.route);
        if (c.from == c.to) {
            ASSERT_EQ(route.size(), 1u);
            EXPECT_EQ(route[0].PX, route[0].X);
            EXPECT_EQ(route[0].PY, route[0].Y);
        }
    }
}

// A one-cell-wide corridor of `rows` rows of 500 cells joined at alternating ends: every cell of
// it is closed on the way, so its length decides whether the closed limit is reached.
TEST(RouteSearch, GivesUpAfterTwoThousandClosedCells) {
    struct Case {
        int rows;
        bool found;
    };
    // Three rows have 3 * 500 + 2 = 1502 open cells, below the limit of 2000; five rows have 2504,
    // and the search ends without a route although one exists.
    for (const Case c : {Case{3, true}, Case{5, false}}) {
        SCOPED_TRACE(c.rows);
        auto network = MakeNetwork();
        for (int row = 0; row < c.rows; ++row) {
            const CellSet line = Rect(0, 2 * row, 500, 1);
            network->SetAccessibleCells(&line, PathGroups::ParkPaths);
            if (row + 1 < c.rows) {
                // Joints alternate between x = 499 and x = 0, so each row is walked in full. The
                // blocked rows between the lines rule out any shortcut.
                const CellSet joint = Rect(row % 2 == 0 ? 499 : 0, 2 * row + 1, 1, 1);
                network->SetAccessibleCells(&joint, PathGroups::ParkPaths);
            }
        }
        const Cell end = Cell::GetCell((c.rows - 1) % 2 == 0 ? 499 : 0, 2 * (c.rows - 1));
        const auto route = network->FindPath(Cell::GetCell(0, 0), end, PathGroups::ParkPaths);
        EXPECT_EQ(!route.empty(), c.found);
        if (c.found) {
            // Two joint cells, less one cell cut diagonally at each end of either joint.
            EXPECT_EQ(route.size(), static_cast<std::size_t>(3 * 500 + 2 - 4));
        }
    }
}

TEST(RouteSearch, OffGridEndsGiveNoRouteAndLeaveTheNetworkWorking) {
    auto network = OpenSquare();
    const std::vector<std::pair<Cell, Cell>> queries = {
        {Cell::GetCell(-1, 10), Cell::GetCell(13, 12)},
        {Cell::GetCell(10, 10), Cell::GetCell(13, -5)},
        {Cell::GetCell(512, 10), Cell::GetCell(13, 12)},
        {Cell::GetCell(10, 10), Cell::GetCell(13, 600)},
    };
    for (const auto& [from, to] : queries) {
        SCOPED_TRACE(from.ToString() + " -> " + to.ToString());
        EXPECT_TRUE(network->FindPath(from, to, PathGroups::ParkPaths).empty());
        // A normal search after each refused one shows that the refusal left nothing behind that
        // changes a later route.
        EXPECT_EQ(
            Cells(network->FindPath(Cell::GetCell(10, 10), Cell::GetCell(13, 12), PathGroups::ParkPaths)),
            (std::vector<XY>{{13, 12}, {12, 12}, {11, 11}, {10, 10}}));
    }
}

// Unlike the network, which answers with an empty route, the finder throws. Column 64 is the first
// one outside a width of 64, and a valid search must still work after both exceptions.
TEST(RouteSearch, FinderRejectsOffGridEnds) {
    std::vector<std::uint32_t> masks(64 * 64, 1u);
    RouteFinder finder(masks, 64, 64);
    EXPECT_THROW(finder.FindPath(Cell::GetCell(-1, 0), Cell::GetCell(3, 3), PathGroups::ParkPaths),
                 std::out_of_range);
    EXPECT_THROW(finder.FindPath(Cell::GetCell(0, 0), Cell::GetCell(64, 3), PathGroups::ParkPaths),
                 std::out_of_range);
    ASSERT_TRUE(finder.FindPath(Cell::GetCell(0, 0), Cell::GetCell(3, 3), PathGroups::ParkPaths).has_value());
}

// Searches leave their statuses behind; however many ran before (past any wrap of the byte
// markers), a search must equal the same search on a fresh network, found or failed.
TEST(RouteSearch, ManySearchesOnOneNetworkEqualFreshSearches) {
    const auto build = [] {
        auto network = OpenSquare();
        const CellSet wall = Rect(12, 5, 1, 15);
        network->SetInaccessibleCells(&wall, PathGroups::All);
        return network;
    };
    // The fourth query ends at (70, 10), outside the open square, so failed searches are mixed in
    // with the found ones.
    const std::vector<std::pair<Cell, Cell>> queries = {
        {Cell::GetCell(10, 10), Cell::GetCell(14, 10)}, {Cell::GetCell(0, 0), Cell::GetCell(59, 59)},
        {Cell::GetCell(30, 2), Cell::GetCell(5, 40)},   {Cell::GetCell(10, 10), Cell::GetCell(70, 10)},
        {Cell::GetCell(14, 12), Cell::GetCell(11, 12)},
    };
    std::vector<std::vector<XY>> fresh;
    for (const auto& [from, to] : queries) {
        // The network is a temporary that ends with this statement, so the route has to be copied
        // out within it.
        fresh.push_back(Cells(build()->FindPath(from, to, PathGroups::ParkPaths)));
    }
    ASSERT_FALSE(fresh[0].empty());
    ASSERT_TRUE(fresh[3].empty());

    auto network = build();
    // 320 searches are more than the 256 values of a byte, and each of the five queries runs 64
    // times.
    for (int search = 0; search < 320; ++search) {
        const std::size_t q = static_cast<std::size_t>(search) % queries.size();
        ASSERT_EQ(Cells(network->FindPath(queries[q].first, queries[q].second, PathGroups::ParkPaths)),
                  fresh[q])
            << "search " << search;
    }
}

// Each search runs in a region no earlier search touched, so every cell it meets still has the
// status it was created with; a marker that wrapped onto that status would block the search.
TEST(RouteSearch, SearchesInUntouchedRegionsKeepFindingRoutesPastAnyMarkerWrap) {
    auto network = MakeNetwork();
    // Squares of 20 cells at a spacing of 28 leave 8 blocked cells between neighbours, so a search
    // cannot leave its square. The 18 by 18 squares give 324 searches, again more than 256, and
    // the last one ends at 17 * 28 + 19 = 495.
    constexpr int regionSize = 28;
    std::vector<std::pair<int, int>> origins;
    for (int ry = 0; ry < 18; ++ry) {
        for (int rx = 0; rx < 18; ++rx) {
            origins.emplace_back(rx * regionSize, ry * regionSize);
            const CellSet square = Rect(rx * regionSize, ry * regionSize, 20, 20);
            network->SetAccessibleCells(&square, PathGroups::ParkPaths);
        }
    }
    for (std::size_t i = 0; i < origins.size(); ++i) {
        const auto [ox, oy] = origins[i];
        const auto route = network->FindPath(Cell::GetCell(ox + 10, oy + 10), Cell::GetCell(ox + 13, oy + 12),
                                             PathGroups::ParkPaths);
        ASSERT_EQ(
            Cells(route),
            (std::vector<XY>{{ox + 13, oy + 12}, {ox + 12, oy + 12}, {ox + 11, oy + 11}, {ox + 10, oy + 10}}))
            << "search " << i;
    }
}

TEST(RouteSearch, GridThatIsNotSquareIndexesRowsByItsWidth) {
    // 8 wide, 4 high; only column 7 is open.
    constexpr int width = 8;
    constexpr int height = 4;
    std::vector<std::uint32_t> masks(width * height, 0u);
    for (int y = 0; y < height; ++y) {
        // The open cells are at indexes 7, 15, 23 and 31. Using the height as row length would
        // look up (7, 1) at 11, which is blocked, and the search would fail.
        masks[static_cast<std::size_t>(y * width + 7)] = 1u;
    }
    RouteFinder finder(masks, width, height);
    const auto route = finder.FindPath(Cell::GetCell(7, 0), Cell::GetCell(7, 3), PathGroups::ParkPaths);
    ASSERT_TRUE(route.has_value());
    EXPECT_EQ(Cells(*route), (std::vector<XY>{{7, 3}, {7, 2}, {7, 1}, {7, 0}}));
}

TEST(RouteSearch, FinderRefusesGridsItCannotIndex) {
    std::vector<std::uint32_t> masks(48 * 64, 1u);
    // The mask count fits 48 by 64, so it is the width that is refused; 48 is not a power of two,
    // unlike the 8 and 64 accepted above. The next call asks for 4096 cells but has only 3072
    // masks.
    EXPECT_THROW(RouteFinder(masks, 48, 64), std::invalid_argument);
    EXPECT_THROW(RouteFinder(masks, 64, 64), std::invalid_argument);
}

// The heap holds cell indexes and orders them by the F of those cells, so F must be set before
// Push. Push returns the slot where the index settles: index 3 with F = 1 starts in slot 3, passes
// F = 5 and F = 3 and ends in slot 0, while index 7, also F = 1, stops in slot 1 because a tie
// does not move up. Indexes 1, 2 and 5 share F = 3 and leave as 1, 5, 2.
TEST(NodeHeap, PopsLeastFirstAndKeepsTheOrderOfItsStepsOnTies) {
    std::vector<SearchCell> cells(8);
    const int f[] = {5, 3, 3, 1, 4, 3, 9, 1};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i].F = f[i];
    }
    NodeHeap heap(cells);
    std::vector<std::int32_t> positions;
    for (std::int32_t i = 0; i < 8; ++i) {
        positions.push_back(heap.Push(i));
    }
    EXPECT_EQ(positions, (std::vector<std::int32_t>{0, 0, 2, 0, 4, 5, 6, 1}));
    std::vector<std::int32_t> popped;
    while (heap.Count() > 0) {
        popped.push_back(heap.Pop());
    }
    // Equal F values come out in the order the exact sift steps leave them, not by insertion.
    EXPECT_EQ(popped, (std::vector<std::int32_t>{3, 7, 1, 5, 2, 4, 0, 6}));
}

} // namespace
} // namespace mirelon::movement
