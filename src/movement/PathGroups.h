#pragma once

#include <cstdint>

namespace mirelon::movement {

// Which walkers may stand on a cell; a cell's mask combines the groups that opened it.
enum class PathGroups : std::uint32_t {
    None = 0,
    ParkPaths = 1,
    PathBorders = 2,
    EntrancePaths = 4,
    Enclosure = 8,
    EnclosureObjects = 16,
    EnclosureDecos = 32,
    // 28 bits, not 32: closing with All leaves the top four bits alone.
    All = 268435455,
};

constexpr PathGroups operator|(PathGroups a, PathGroups b) {
    return static_cast<PathGroups>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr PathGroups operator&(PathGroups a, PathGroups b) {
    return static_cast<PathGroups>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr std::uint32_t Bits(PathGroups groups) {
    return static_cast<std::uint32_t>(groups);
}

} // namespace mirelon::movement
