// Counts heap allocations of this test program, to show that route searches allocate nothing once
// the finder is built.
#include "movement/PathNetwork.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
// Every other form too: a library in this program may allocate through one form and free through
// another, and the sanitizer's own forms must not meet these.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace mirelon::movement {
namespace {

using world::Cell;

TEST(RouteSearch, SearchesAllocateNothingOnceTheFinderIsBuilt) {
    PathNetwork network(nullptr, 5u);
    network.Init();
    const world::CellSet park(0, 0, 200, 200);
    network.SetAccessibleCells(&park, PathGroups::ParkPaths);
    const world::CellSet wall(100, 0, 1, 150);
    network.SetInaccessibleCells(&wall, PathGroups::All);
    // Found, failed at the closed limit, off the grid (caught inside), and a marker restart.
    const auto searchAll = [&] {
        std::size_t nodes = 0;
        nodes +=
            network.FindPath(Cell::GetCell(10, 10), Cell::GetCell(190, 20), PathGroups::ParkPaths).size();
        nodes +=
            network.FindPath(Cell::GetCell(10, 10), Cell::GetCell(190, 199), PathGroups::ParkPaths).size();
        nodes += network.FindPath(Cell::GetCell(0, 0), Cell::GetCell(300, 20), PathGroups::ParkPaths).size();
        nodes += network.FindPath(Cell::GetCell(-4, 0), Cell::GetCell(3, 3), PathGroups::ParkPaths).size();
        return nodes;
    };
    const std::size_t firstNodes = searchAll();
    ASSERT_GT(firstNodes, 0u);
    const long before = allocations.load();
    std::size_t nodes = 0;
    for (int round = 0; round < 40; ++round) {
        nodes +=
            network.FindPath(Cell::GetCell(10, 10), Cell::GetCell(190, 20), PathGroups::ParkPaths).size();
        nodes +=
            network.FindPath(Cell::GetCell(10, 10), Cell::GetCell(190, 199), PathGroups::ParkPaths).size();
        nodes += network.FindPath(Cell::GetCell(0, 0), Cell::GetCell(300, 20), PathGroups::ParkPaths).size();
    }
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_GT(nodes, 0u);
}

} // namespace
} // namespace mirelon::movement
