#pragma once

#include "world/entities/IGameEntityModule.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::world {

// Marks an entity (an enclosure) whose ground material is drawn on the terrain.
class GroundModule : public GameEntityModule {
public:
    // The presentation side sets it to the skin of the visual's ground component.
    std::optional<std::string> MaterialName;
    float Margin = 0.0f;
    std::int32_t CardId = 0;
    std::int32_t SortingOrder = 10;
};

} // namespace mirelon::world
