/*
 * Checks how a movement network opens and closes grid cells per path group, and how its searches
 * behave on the result. The tests start from a network whose cells are all closed, apart from one
 * that is never initialised, then open chosen cells and compare query answers with hand-worked
 * ones. Searches fall into routes, nearest, random and next free cells, plus a flood from the
 * entrance over chunks of 4 x 4 cells. The flood's answers are stored, so they follow a change to
 * the cells only after RefreshEntranceConnections has run again.
 */
#include "movement/PathNetwork.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::movement {
namespace {

using world::Cell;
using world::CellSet;
using world::Rectangle2D;

// The provider lambda keeps its own copy of the text, so the list outlives the caller's argument.
// Init runs here because a network without it reports every cell as blocked, whatever is opened.
std::unique_ptr<PathNetwork> MakeNetwork(std::optional<std::string> blockedCells = std::nullopt) {
    auto network = std::make_unique<PathNetwork>([blockedCells] { return blockedCells; }, 11u);
    network->Init();
    return network;
}

// The set is passed on by address, so a temporary CellSet from the caller lives only until the
// call's full expression ends.
void Open(PathNetwork& network, const CellSet& cells, PathGroups groups = PathGroups::ParkPaths) {
    network.SetAccessibleCells(&cells, groups);
}

TEST(PathNetwork, OnlyCellsZeroTo510CanBeOpened) {
    auto network = MakeNetwork();
    // Covers 505..511 on both axes, so it deliberately asks for row and column 511, which must
    // stay closed although every group is requested.
    Open(*network, CellSet(505, 505, 7, 7), PathGroups::All);
    struct Case {
        int x, y;
        bool blocked;
    };
    // (510, 510) is the last usable corner. (510, 511) lies inside the opened square and is still
    // blocked, which shows that the limit holds for each axis separately. Negative coordinates
    // must answer blocked rather than index the grid.
    for (const Case c : {Case{510, 510, false}, Case{511, 300, true}, Case{300, 511, true},
                         Case{510, 511, true}, Case{-1, 0, true}, Case{0, -1, true}, Case{512, 512, true}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(network->IsCellBlocked(Cell::GetCell(c.x, c.y), PathGroups::All), c.blocked);
    }
    EXPECT_TRUE(network->IsCellBlocked(Cell::GetCell(511, 511), PathGroups::ParkPaths));
}

TEST(PathNetwork, GroupsOpenAndCloseIndependently) {
    auto network = MakeNetwork();
    const Cell cell = Cell::GetCell(40, 40);
    const CellSet one(40, 40, 1, 1);
    Open(*network, one, PathGroups::ParkPaths | PathGroups::Enclosure);
    // Closes one group's hold on the cell and must leave the other group's in place.
    network->SetInaccessibleCells(&one, PathGroups::ParkPaths);
    EXPECT_TRUE(network->IsCellBlocked(cell, PathGroups::ParkPaths));
    EXPECT_TRUE(network->IsCellFree(cell, PathGroups::Enclosure));
    // A mask of several groups asks whether any one of them has the cell open: Enclosure alone is
    // enough here, although ParkPaths is closed.
    EXPECT_TRUE(network->IsCellFree(cell, PathGroups::Enclosure | PathGroups::ParkPaths));
    // A null set is accepted and changes nothing to be seen below: the cell is still blocked after
    // the close that follows.
    network->SetAccessibleCells(nullptr, PathGroups::All);
    network->SetInaccessibleCells(&one, PathGroups::All);
    EXPECT_TRUE(network->IsCellBlocked(cell, PathGroups::All));
}

TEST(PathNetwork, StaticallyBlockedCellsStayBlocked) {
    // The list is one flat run of numbers read as x, y pairs, with spaces and line breaks allowed
    // around them. It yields (3, 4), (511, 511) and (7, 8); 511 is accepted here although that row
    // and column can never be opened.
    auto network = MakeNetwork(" 3, 4,\n 511 ,511, 7,8");
    Open(*network, CellSet(0, 0, 10, 10), PathGroups::All);
    EXPECT_TRUE(network->IsCellBlocked(Cell::GetCell(3, 4), PathGroups::All));
    EXPECT_TRUE(network->IsCellBlocked(Cell::GetCell(7, 8), PathGroups::All));
    // The swapped pair is free, so the first number of each entry is x.
    EXPECT_FALSE(network->IsCellBlocked(Cell::GetCell(4, 3), PathGroups::All));
    const CellSet blocked(3, 4, 1, 1);
    // Closing and then reopening the cell must not wash out the static mark, which is kept apart
    // from the groups' own state.
    network->SetInaccessibleCells(&blocked, PathGroups::All);
    Open(*network, blocked, PathGroups::All);
    EXPECT_TRUE(network->IsCellBlocked(Cell::GetCell(3, 4), PathGroups::All));
    EXPECT_TRUE(network->IsCellStaticallyBlocked(Cell::GetCell(3, 4)));
    EXPECT_TRUE(network->IsCellStaticallyBlocked(Cell::GetCell(511, 511)));
    EXPECT_FALSE(network->IsCellStaticallyBlocked(Cell::GetCell(4, 3)));
}

// The park model opens cells for one walk through the routing view and closes them again.
TEST(PathNetwork, RoutingViewOpensFindsAndClosesTheSameCells) {
    auto network = MakeNetwork(" 12, 10");
    // The same object seen through the park's interface, where groups travel as plain integer
    // masks instead of PathGroups.
    park::IPathRouting& routing = *network;
    constexpr std::uint32_t Enclosure = park::IPathRouting::EnclosureGroup;
    std::vector<Cell> strip;
    // Builds a strip five cells long and two wide. With (12, 10) statically blocked, row 10 is cut
    // in the middle and row 11 is the only way round.
    for (int x = 10; x <= 14; ++x) {
        strip.push_back(Cell::GetCell(x, 10));
        strip.push_back(Cell::GetCell(x, 11));
    }
    routing.SetAccessibleCells(strip, Enclosure);
    EXPECT_FALSE(routing.IsCellBlocked(Cell::GetCell(11, 11), Enclosure));
    // Opening for one group must not leak into another.
    EXPECT_TRUE(routing.IsCellBlocked(Cell::GetCell(11, 11), Bits(PathGroups::ParkPaths)));
    EXPECT_TRUE(routing.IsCellBlocked(Cell::GetCell(12, 10), Enclosure)) << "statically blocked";

    const std::vector<Cell> route = routing.FindPath(Cell::GetCell(10, 10), Cell::GetCell(14, 10), Enclosure);
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(route.front(), Cell::GetCell(14, 10)) << "from the goal back to the start";
    EXPECT_EQ(route.back(), Cell::GetCell(10, 10));
    for (const Cell cell : route) {
        EXPECT_NE(cell, Cell::GetCell(12, 10)) << "the route avoids the blocked cell";
    }
    // The same two ends have no route for a group that was never opened; failure is an empty
    // vector, not an exception.
    EXPECT_TRUE(
        routing.FindPath(Cell::GetCell(10, 10), Cell::GetCell(14, 10), Bits(PathGroups::ParkPaths)).empty());

    // Closing takes the very list that was opened, so nothing of the strip stays walkable for the
    // group.
    routing.SetInaccessibleCells(strip, Enclosure);
    EXPECT_TRUE(routing.IsCellBlocked(Cell::GetCell(11, 11), Enclosure));
    EXPECT_TRUE(routing.FindPath(Cell::GetCell(10, 10), Cell::GetCell(14, 10), Enclosure).empty());
}

TEST(PathNetwork, MalformedBlockedCellsAreRefusedWithTheEntry) {
    // One entry per kind of mistake: an odd count of numbers, a value that is no number, an empty
    // entry, a coordinate above 511 and a negative one.
    for (const std::string text : {"1, 2, 3", "1, x", "1,,2", "1, 512", "-1, 4"}) {
        SCOPED_TRACE(text);
        // Construction accepts any provider; the text is read and checked in Init, which is where
        // the exception must come from.
        PathNetwork network([text] { return std::optional<std::string>(text); }, 1u);
        EXPECT_THROW(network.Init(), std::invalid_argument);
    }
    // Empty and absent lists are valid.
    EXPECT_NO_THROW(MakeNetwork(""));
    EXPECT_NO_THROW(MakeNetwork(std::nullopt));
}

TEST(PathNetwork, WithoutGridEverythingIsBlockedAndNothingIsFound) {
    // Never initialised and given no provider, so each query below has to cope with a grid that
    // does not exist yet.
    PathNetwork before(nullptr, 1u);
    auto after = MakeNetwork();
    Open(*after, CellSet(0, 0, 60, 60));
    // Cells were open before this call, so blocked answers afterwards show that the old grid is no
    // longer consulted.
    after->DeInit();
    EXPECT_TRUE(after->IsDisposed());
    for (PathNetwork* network : {&before, after.get()}) {
        const CellSet cells(0, 0, 60, 60);
        network->SetAccessibleCells(&cells, PathGroups::All);
        EXPECT_TRUE(network->IsCellBlocked(Cell::GetCell(10, 10), PathGroups::All));
        EXPECT_TRUE(network->FindPath(Cell::GetCell(10, 10), Cell::GetCell(11, 10), PathGroups::All).empty());
        EXPECT_EQ(network->GetRandomFreeCell(PathGroups::All, std::nullopt, 0, std::nullopt), std::nullopt);
        EXPECT_EQ(network->GetNearestFreeCell(PathGroups::All, Cell::GetCell(10, 10), nullptr), std::nullopt);
        // (37, 29) lies in chunk (9, 7), which the flood reports as connected even without any
        // path, so only the absence of the grid makes this false.
        EXPECT_FALSE(network->IsCellConnectedWithEntrance(Cell::GetCell(37, 29)));
    }
}

TEST(PathNetwork, RectangleTestsIncludeBothEnds) {
    auto network = MakeNetwork();
    Open(*network, CellSet(10, 10, 3, 3));
    // A Rectangle2D counts both ends: 10..12 on each axis, nine cells, the same as the 3 x 3
    // CellSet opened above. A CellSet's size is a plain count instead.
    const Rectangle2D rect(10, 10, 2, 2);
    EXPECT_FALSE(network->IsBlocked(rect, PathGroups::ParkPaths));
    const CellSet corner(12, 12, 1, 1);
    network->SetInaccessibleCells(&corner, PathGroups::All);
    // One closed cell at the far end is enough for IsBlocked.
    EXPECT_TRUE(network->IsBlocked(rect, PathGroups::ParkPaths));

    auto sparse = MakeNetwork();
    Open(*sparse, corner);
    // IsFree asks for at least one free cell, not for all of them, so it is not the opposite of
    // IsBlocked. Only (12, 12) is open here, and the inclusive end reaches it.
    EXPECT_TRUE(sparse->IsFree(rect, PathGroups::ParkPaths));
    // Spans 9..11 and so misses the open cell by one.
    EXPECT_FALSE(sparse->IsFree(Rectangle2D(9, 9, 2, 2), PathGroups::ParkPaths));
    // Covers 11..12 on both axes: one open cell and three closed ones, which counts as blocked.
    EXPECT_TRUE(sparse->IsBlocked(CellSet(11, 11, 2, 2), PathGroups::ParkPaths));
    EXPECT_FALSE(sparse->IsBlocked(corner, PathGroups::ParkPaths));
}

// A path tile opens the probe cell (4cx + 1, 4cy + 1) of its chunk.
void LayTile(PathNetwork& network, int cx, int cy, PathGroups groups = PathGroups::ParkPaths) {
    Open(network, CellSet(4 * cx + 1, 4 * cy + 1, 2, 2), groups);
}

bool Connected(const PathNetwork& network, int cx, int cy) {
    return network.IsCellConnectedWithEntrance(Cell::GetCell(4 * cx + 2, 4 * cy + 3));
}

TEST(PathNetwork, EntranceFloodFollowsConnectedTilesOnly) {
    auto network = MakeNetwork();
    network->RefreshEntranceConnections();
    // With no path laid, chunk (9, 7), cells 36..39 x 28..31, is already connected: it is where
    // the flood begins.
    EXPECT_TRUE(network->IsCellConnectedWithEntrance(Cell::GetCell(36, 28)));
    EXPECT_TRUE(network->IsCellConnectedWithEntrance(Cell::GetCell(39, 31)));
    EXPECT_FALSE(network->IsCellConnectedWithEntrance(Cell::GetCell(40, 28)));

    // The first two tiles touch chunk (9, 7) and use different groups, both of which carry the
    // flood. The third is cut off by the empty chunk (11, 7), and the last is adjacent but laid
    // for a group the flood ignores.
    LayTile(*network, 10, 7);
    LayTile(*network, 9, 6, PathGroups::EntrancePaths);
    LayTile(*network, 12, 7);
    LayTile(*network, 8, 7, PathGroups::PathBorders);
    network->RefreshEntranceConnections();
    EXPECT_TRUE(Connected(*network, 10, 7));
    EXPECT_TRUE(Connected(*network, 9, 6));
    EXPECT_FALSE(Connected(*network, 12, 7)) << "a tile that does not touch the chain";
    EXPECT_FALSE(Connected(*network, 8, 7)) << "rim cells do not carry visitors";

    // Fills the gap between chunks 10 and 12, but the stored flags still show the earlier flood.
    LayTile(*network, 11, 7);
    EXPECT_FALSE(Connected(*network, 12, 7)) << "flags change only on refresh";
    network->RefreshEntranceConnections();
    EXPECT_TRUE(Connected(*network, 12, 7));

    // (45, 29) is the probe cell of chunk (11, 7): 4 * 11 + 1 and 4 * 7 + 1. Closing it alone
    // breaks the link although the tile's other three cells stay open, and chunk 12 falls away
    // with it, so a refresh must also drop old flags.
    const CellSet probe(45, 29, 1, 1);
    network->SetInaccessibleCells(&probe, PathGroups::All);
    network->RefreshEntranceConnections();
    EXPECT_FALSE(Connected(*network, 11, 7));
    EXPECT_FALSE(Connected(*network, 12, 7));
    // Cells off the grid on either side are answered with false.
    EXPECT_FALSE(network->IsCellConnectedWithEntrance(Cell::GetCell(-1, 30)));
    EXPECT_FALSE(network->IsCellConnectedWithEntrance(Cell::GetCell(800, 30)));
}

TEST(PathNetwork, EntranceFloodReachesAWholeOpenPark) {
    auto network = MakeNetwork();
    // Opens 0..510 on both axes, so the flood has to spread from the entrance to chunk 0 and to
    // chunk 127.
    Open(*network, CellSet(0, 0, 511, 511), PathGroups::ParkPaths);
    network->RefreshEntranceConnections();
    EXPECT_TRUE(network->IsCellConnectedWithEntrance(Cell::GetCell(0, 0)));
    EXPECT_TRUE(network->IsCellConnectedWithEntrance(Cell::GetCell(508, 508)));
    // Chunk 127's probe (509, 509) is open; beyond it the probes lie off the usable grid.
    EXPECT_FALSE(network->IsCellConnectedWithEntrance(Cell::GetCell(512, 0)));
}

TEST(PathNetwork, NearestFreeCellBreaksTiesBySmallerXThenY) {
    struct Case {
        std::string name;
        std::vector<Cell> free;
        Cell expected;
    };
    // The first two cases are ties at squared distance 25. In the third, (0, 0) would be scanned
    // first but lies at 200, against 2 for (11, 11).
    const std::vector<Case> cases = {
        {"x decides", {Cell::GetCell(15, 10), Cell::GetCell(5, 10)}, Cell::GetCell(5, 10)},
        {"then y", {Cell::GetCell(10, 15), Cell::GetCell(10, 5)}, Cell::GetCell(10, 5)},
        {"nearest wins over scan order", {Cell::GetCell(0, 0), Cell::GetCell(11, 11)}, Cell::GetCell(11, 11)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh network per case keeps cells opened by an earlier case from answering.
        auto network = MakeNetwork();
        for (const Cell cell : c.free) {
            Open(*network, CellSet(cell.X(), cell.Y(), 1, 1), PathGroups::Enclosure);
        }
        EXPECT_EQ(network->GetNearestFreeCell(PathGroups::Enclosure, Cell::GetCell(10, 10), nullptr),
                  c.expected);
    }
    auto network = MakeNetwork();
    Open(*network, CellSet(9, 9, 1, 1), PathGroups::Enclosure);
    Open(*network, CellSet(30, 30, 1, 1), PathGroups::Enclosure);
    const CellSet enclosure(25, 25, 10, 10);
    // (9, 9) is far nearer but not in the given set, so (30, 30) must win.
    EXPECT_EQ(network->GetNearestFreeCell(PathGroups::Enclosure, Cell::GetCell(10, 10), &enclosure),
              Cell::GetCell(30, 30));
    EXPECT_EQ(network->GetNearestFreeCell(PathGroups::ParkPaths, Cell::GetCell(10, 10), nullptr),
              std::nullopt);
}

// The answer among given cells must be the whole grid's answer restricted to them, whatever order
// the set holds its cells in.
TEST(PathNetwork, NearestFreeCellAmongGivenCellsIsTheWholeGridAnswer) {
    // A slow reference search to compare against. It visits the cells in rising x, then rising y,
    // and keeps only free members of the set, so an empty set gives no answer.
    const auto wholeGrid = [](const PathNetwork& network, Cell from, const CellSet& cells) {
        // The grid's scan order (x outer, y inner) over the part of it the cells span.
        const Rectangle2D bounds = cells.Bounds();
        std::optional<Cell> best;
        double bestDistance = 1e300;
        // Clamping keeps the loop on usable cells when the set reaches past an edge, as with (-1,
        // 5) or (511, 5).
        for (int x = std::max(0, bounds.X); x < std::min(PathNetwork::UsableLimit, bounds.X + bounds.Width);
             ++x) {
            for (int y = std::max(0, bounds.Y);
                 y < std::min(PathNetwork::UsableLimit, bounds.Y + bounds.Height); ++y) {
                const Cell cell = Cell::GetCell(x, y);
                // The strict comparison settles ties: from (10, 10), both (8, 10) and (12, 10) are
                // at 4, and the one visited first, with the smaller x, is kept.
                if (network.IsCellFree(cell, PathGroups::Enclosure) && cells.Contains(cell) &&
                    cell.DistanceSqr(from) < bestDistance) {
                    bestDistance = cell.DistanceSqr(from);
                    best = cell;
                }
            }
        }
        return best;
    };
    struct Case {
        std::string name;
        std::vector<Cell> cells; // in the order the set is built
        Cell from;
        std::optional<Cell> expected;
    };
    const std::vector<Case> cases = {
        {"tie on x, larger x first in the set",
         {Cell::GetCell(12, 10), Cell::GetCell(8, 10)},
         Cell::GetCell(10, 10),
         Cell::GetCell(8, 10)},
        {"tie on y, larger y first in the set",
         {Cell::GetCell(10, 12), Cell::GetCell(10, 8)},
         Cell::GetCell(10, 10),
         Cell::GetCell(10, 8)},
        {"four-way tie built backwards",
         {Cell::GetCell(11, 11), Cell::GetCell(11, 9), Cell::GetCell(9, 11), Cell::GetCell(9, 9)},
         Cell::GetCell(10, 10),
         Cell::GetCell(9, 9)},
        {"cells off the grid never answer",
         {Cell::GetCell(-1, 5), Cell::GetCell(511, 5), Cell::GetCell(400, 5)},
         Cell::GetCell(-3, 5),
         Cell::GetCell(400, 5)},
        {"blocked cells never answer",
         {Cell::GetCell(21, 20), Cell::GetCell(25, 20)},
         Cell::GetCell(20, 20),
         Cell::GetCell(25, 20)},
        {"nothing free", {Cell::GetCell(21, 20)}, Cell::GetCell(20, 20), std::nullopt},
        {"no cells", {}, Cell::GetCell(20, 20), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto network = MakeNetwork();
        Open(*network, CellSet(0, 0, 60, 60), PathGroups::Enclosure);
        // Opens 400..510 of row 5. In the off-grid case (-1, 5) and (511, 5) drop out, leaving
        // (400, 5) despite its distance.
        Open(*network, CellSet(400, 5, 111, 1), PathGroups::Enclosure);
        // Closes (21, 20), the nearest candidate in the blocked case, so (25, 20) has to be found
        // instead.
        const CellSet pond(21, 20, 1, 1);
        network->SetInaccessibleCells(&pond, PathGroups::All);
        const CellSet cells = CellSet::FromCells(c.cells);
        // Checked against the written answer and then against the reference, so that a mistake in
        // the reference cannot pass unnoticed in these cases.
        EXPECT_EQ(network->GetNearestFreeCell(PathGroups::Enclosure, c.from, &cells), c.expected);
        EXPECT_EQ(network->GetNearestFreeCell(PathGroups::Enclosure, c.from, &cells),
                  wholeGrid(*network, c.from, cells));
    }
    // A 12 x 12 enclosure built in a scrambled order, with a pond, from every point around it.
    auto network = MakeNetwork();
    std::vector<Cell> scrambled;
    for (int i = 0; i < 144; ++i) {
        // 89 and 144 share no factor, so k takes each value from 0 to 143 once, out of order: i =
        // 1 gives k = 89, cell (105, 207), and i = 2 gives k = 34, cell (110, 202).
        const int k = (i * 89) % 144;
        scrambled.push_back(Cell::GetCell(100 + k % 12, 200 + k / 12));
    }
    const CellSet enclosure = CellSet::FromCells(scrambled);
    Open(*network, enclosure, PathGroups::Enclosure);
    // From (94, 194) the cell (93, 193) is at squared distance 2 while the enclosure's nearest,
    // (100, 200), is at 72, so ignoring the set would show at once.
    Open(*network, CellSet(90, 190, 4, 4), PathGroups::Enclosure); // free, but not the enclosure's
    const CellSet pond(104, 204, 4, 4);
    network->SetInaccessibleCells(&pond, PathGroups::All);
    // The starting points lie outside the enclosure, within it and on the closed pond in its
    // middle.
    for (int x = 94; x < 118; ++x) {
        for (int y = 194; y < 218; y += 3) {
            const Cell from = Cell::GetCell(x, y);
            ASSERT_EQ(network->GetNearestFreeCell(PathGroups::Enclosure, from, &enclosure),
                      wholeGrid(*network, from, enclosure))
                << "from " << x << "," << y;
        }
    }
}

TEST(PathNetwork, RandomFreeCellPicksOnlyFreeCandidates) {
    auto network = MakeNetwork();
    Open(*network, CellSet(100, 100, 1, 1));
    Open(*network, CellSet(0, 0, 1, 1));
    const CellSet blockedEntity(200, 200, 3, 3);
    // Covers 99..101 on both axes, of which only (100, 100) is open.
    const CellSet mixedEntity(99, 99, 3, 3);
    const std::vector<const CellSet*> allBlocked = {&blockedEntity};
    // A pick must not give up when it meets the fully blocked set, since the other one still holds
    // a free cell. The vector holds addresses, so both sets must outlive the calls.
    const std::vector<const CellSet*> mixed = {&blockedEntity, &mixedEntity};
    // Picks are random, so each expectation is repeated; every one has just a single valid answer.
    for (int draw = 0; draw < 20; ++draw) {
        EXPECT_EQ(network->GetRandomFreeCell(PathGroups::ParkPaths, std::nullopt, 0, allBlocked),
                  std::nullopt);
        EXPECT_EQ(network->GetRandomFreeCell(PathGroups::ParkPaths, std::nullopt, 0, mixed),
                  Cell::GetCell(100, 100));
        // The window is clamped at the low edge and finds (0, 0), a usable cell, not "none".
        EXPECT_EQ(network->GetRandomFreeCell(PathGroups::ParkPaths, Cell::GetCell(2, 2), 3, std::nullopt),
                  Cell::GetCell(0, 0));
        // The window spans 101..109 and misses (100, 100) by one cell.
        EXPECT_EQ(network->GetRandomFreeCell(PathGroups::ParkPaths, Cell::GetCell(105, 105), 4, std::nullopt),
                  std::nullopt);
    }
    // Both cells turn up over the whole grid.
    bool sawOrigin = false;
    bool sawOther = false;
    for (int draw = 0; draw < 64; ++draw) {
        const auto cell = network->GetRandomFreeCell(PathGroups::ParkPaths, std::nullopt, 0, std::nullopt);
        // An assertion rather than an expectation, because the lines below dereference the result.
        ASSERT_TRUE(cell.has_value());
        sawOrigin = sawOrigin || *cell == Cell::GetCell(0, 0);
        sawOther = sawOther || *cell == Cell::GetCell(100, 100);
    }
    EXPECT_TRUE(sawOrigin && sawOther);
}

TEST(PathNetwork, NextFreeCellAroundACell) {
    struct Case {
        std::string name;
        std::vector<Cell> free;
        Cell from;
        std::optional<Cell> expected;
    };
    // The search grows square rings around the start. Within a ring it takes the row with smaller
    // y, then the one with larger y, then the left and right columns. Ring order is not distance
    // order: from (50, 50), the corner (52, 52) at squared distance 8 beats (48, 50) at 4.
    // Starting at (-40, -3), ring 40 is the first to touch (0, 0).
    const std::vector<Case> cases = {
        {"itself", {Cell::GetCell(50, 50)}, Cell::GetCell(50, 50), Cell::GetCell(50, 50)},
        {"row below before row above",
         {Cell::GetCell(51, 51), Cell::GetCell(51, 49)},
         Cell::GetCell(50, 50),
         Cell::GetCell(51, 49)},
        {"rows before columns",
         {Cell::GetCell(48, 50), Cell::GetCell(52, 52)},
         Cell::GetCell(50, 50),
         Cell::GetCell(52, 52)},
        {"left column first",
         {Cell::GetCell(52, 50), Cell::GetCell(48, 50)},
         Cell::GetCell(50, 50),
         Cell::GetCell(48, 50)},
        {"from outside the grid", {Cell::GetCell(0, 0)}, Cell::GetCell(-40, -3), Cell::GetCell(0, 0)},
        {"nothing free", {}, Cell::GetCell(50, 50), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto network = MakeNetwork();
        for (const Cell cell : c.free) {
            Open(*network, CellSet(cell.X(), cell.Y(), 1, 1));
        }
        EXPECT_EQ(network->GetNextFreeCell(c.from, PathGroups::ParkPaths), c.expected);
    }
}

TEST(PathNetwork, NextFreeCellForASetShiftsItsBounds) {
    auto network = MakeNetwork();
    Open(*network, CellSet(20, 20, 10, 10));
    const CellSet inside(21, 21, 2, 2);
    // The bounds already fit, testing 21..23 on both axes, so the answer is their own corner,
    // unshifted.
    EXPECT_EQ(network->GetNextFreeCell(inside, PathGroups::ParkPaths, 5), Cell::GetCell(21, 21));
    // The bounds' inclusive test covers 18..20 x 22..24; the first shift wholly on the open
    // square is two steps right.
    const CellSet edge(18, 22, 2, 2);
    EXPECT_EQ(network->GetNextFreeCell(edge, PathGroups::ParkPaths, 5), Cell::GetCell(20, 22));
    // The needed shift of two is not tried with a limit of 2: the limit itself is excluded.
    EXPECT_EQ(network->GetNextFreeCell(edge, PathGroups::ParkPaths, 2), std::nullopt);
    const CellSet far(100, 100, 2, 2);
    // Reaching the open square, which ends at 29, would take far more than ten steps, so the
    // search gives up.
    EXPECT_EQ(network->GetNextFreeCell(far, PathGroups::ParkPaths, 10), std::nullopt);
}

} // namespace
} // namespace mirelon::movement
