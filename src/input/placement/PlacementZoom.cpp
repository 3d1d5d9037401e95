/*
 * Turns the player's zoom strength setting and an object's cell count into the zoom value for the
 * start of its placement.
 */
#include "input/placement/PlacementZoom.h"

#include "platform/core/Log.h"
#include "server/seams/ISettingsManager.h"

#include <cstdint>
#include <nlohmann/json.hpp>

namespace mirelon::input {

int AutoZoomStrength(const server::ISettingsManager* settings) {
    if (settings == nullptr) {
        return 0;
    }
    // The record's reader keeps the strength within 0 to 3.
    const auto record = settings->Settings();
    return record ? static_cast<int>(record->AutoZoomStrength()) : 0;
}

std::optional<float> PlacementZoomValue(int strength, std::size_t occupiedCells) {
    if (occupiedCells > MaxZoomedPlacementCells) {
        return std::nullopt;
    }
    // Strength 3 with 4 cells gives 1 × (1 − 4/19), about 0.79; strength 0 gives zero, not an
    // empty result.
    const float factor = 1.0f - static_cast<float>(occupiedCells) / 19.0f;
    return static_cast<float>(strength) / 3.0f * factor;
}

} // namespace mirelon::input
