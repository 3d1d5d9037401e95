#pragma once

#include "world/grid/CellSet.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::park {

class VOPark;
class VOParkObject;

// The rules a park's records must keep before their objects spawn, checked one object at a time so
// that a bad object is refused and the rest of the park spawns. Packages are the spawn order's
// (0 grounds, 1 enclosures, 2 buildings, 3 enclosure decorations, 4 enclosure objects, 5 animals,
// 6 decorations).
class SpawnChecks {
public:
    // Grid cells the park's map covers (map index = grid coordinate + 20).
    static constexpr std::int32_t MinCell = -20;
    static constexpr std::int32_t MaxCell = 491;

    // Park-wide counts below zero are set to zero; one reason each.
    static std::vector<std::string> MendParkCounts(VOPark& park);

    // Before the entity is made: the reason to refuse the record, none when it may spawn. Its id
    // counts as taken from here, refused later or not.
    std::optional<std::string> BeforeCreate(std::size_t package, const VOParkObject& record);
    // After: the reason when the entity's cells overlap another object's; none claims them.
    std::optional<std::string> Claim(std::size_t package, const world::GameEntity& entity);
    // The record's entity is in the park: contents may name it as their enclosure.
    void Spawned(std::size_t package, const VOParkObject& record);

private:
    std::set<std::string> _ids;
    std::set<std::string> _enclosures;
    // Cells of grounds, enclosures, buildings and decorations; and of what stands in enclosures.
    world::CellSet _outside;
    world::CellSet _inside;
};

} // namespace mirelon::park
