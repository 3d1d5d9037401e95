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
    const nlohmann::json& record = settings->Settings();
    const auto found = record.find("placement_zoom_strength");
    if (found == record.end()) {
        return 0;
    }
    if (!found->is_number_integer() || found->get<std::int64_t>() < 0 || found->get<std::int64_t>() > 3) {
        platform::EngineLog::Warning("Placement: placement_zoom_strength is not 0 to 3: " + found->dump());
        return 0;
    }
    return found->get<int>();
}

std::optional<float> PlacementZoomValue(int strength, std::size_t occupiedCells) {
    if (occupiedCells > MaxZoomedPlacementCells) {
        return std::nullopt;
    }
    const float factor = 1.0f - static_cast<float>(occupiedCells) / 19.0f;
    return static_cast<float>(strength) / 3.0f * factor;
}

} // namespace mirelon::input
