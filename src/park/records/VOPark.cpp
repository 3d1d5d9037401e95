/*
 * Builds the packages of object pointers that a park is spawned from, after making sure that the
 * park has an entrance path. The pointers lead into the park's own lists, so the park must outlive
 * them and its lists must not grow, shrink or be replaced while they are in use. The park's
 * special members are also defined here, because destroying the employee teams held by unique_ptr
 * needs their full type from EmployeeRecords.h.
 */
#include "park/records/VOPark.h"

#include "park/records/EmployeeRecords.h"

#include <algorithm>
#include <array>
#include <utility>

namespace mirelon::park {

namespace {
// A straight line of 4×4 tiles from the entrance, then a ring of eight tiles around (36, 32).
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 15> DefaultPathCells = {{{36, 0},
                                                                                     {36, 4},
                                                                                     {36, 8},
                                                                                     {36, 12},
                                                                                     {36, 16},
                                                                                     {36, 20},
                                                                                     {36, 24},
                                                                                     {36, 28},
                                                                                     {40, 28},
                                                                                     {40, 32},
                                                                                     {40, 36},
                                                                                     {32, 28},
                                                                                     {32, 32},
                                                                                     {32, 36},
                                                                                     {36, 36}}};

// Takes the list by mutable reference and stores the address of each element as its base type.
// Nothing is copied, so a change made through a pointer changes the park's record.
template <class T> std::vector<VOParkObject*> Package(std::vector<T>& list) {
    std::vector<VOParkObject*> package;
    package.reserve(list.size());
    for (T& record : list) {
        package.push_back(&record);
    }
    return package;
}
} // namespace

VOPark::VOPark() = default;
VOPark::VOPark(VOPark&& other) noexcept = default;
VOPark& VOPark::operator=(VOPark&& other) noexcept = default;
VOPark::~VOPark() = default;

std::vector<std::vector<VOParkObject*>> VOPark::GetAllObjectsPackageWise() {
    // Only the cell (36, 0) decides; path tiles elsewhere do not count as an entrance.
    const bool hasEntranceTile = std::any_of(Grounds.begin(), Grounds.end(), [](const VOGround& ground) {
        return ground.CellX == 36 && ground.CellY == 0;
    });
    if (!hasEntranceTile) {
        // The tiles must be added before Grounds is packaged, because push_back can move the
        // list's storage and would leave earlier pointers dangling. The first cell added is (36,
        // 0), so the check above finds it on the next call.
        for (const auto& [x, y] : DefaultPathCells) {
            VOGround tile;
            tile.GroundId = "ground_path_sand";
            tile.CellX = x;
            tile.CellY = y;
            tile.DefaultEntranceTile = true;
            Grounds.push_back(std::move(tile));
        }
    }
    std::vector<std::vector<VOParkObject*>> packages;
    // There are seven packages whatever the park holds, as an empty list still gives an empty
    // package. Positions are therefore fixed: 0 is the grounds and 5 the animals, even in a park
    // without buildings.
    packages.reserve(7);
    packages.push_back(Package(Grounds));
    packages.push_back(Package(Enclosures));
    packages.push_back(Package(Buildings));
    packages.push_back(Package(EnclosureDecorations));
    packages.push_back(Package(EnclosureObjects));
    packages.push_back(Package(Animals));
    packages.push_back(Package(Decorations));
    return packages;
}

} // namespace mirelon::park
