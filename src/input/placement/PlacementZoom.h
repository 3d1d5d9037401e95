#pragma once

#include <cstddef>
#include <optional>

namespace mirelon::server {
class ISettingsManager;
}

namespace mirelon::input {

// Objects larger than this are not zoomed on when their placement starts.
inline constexpr std::size_t MaxZoomedPlacementCells = 99;

// The player's placement zoom strength (settings "placement_zoom_strength", 0 to 3); a missing
// setting, or one outside 0..3, counts as 0 (off) and the latter is logged.
int AutoZoomStrength(const server::ISettingsManager* settings);

// The zoom asked for when an object of that many cells starts its placement: strength / 3 ×
// (1 − cells / 19), in single precision (negative above 19 cells: the camera clamps it); none above
// MaxZoomedPlacementCells.
std::optional<float> PlacementZoomValue(int strength, std::size_t occupiedCells);

} // namespace mirelon::input
