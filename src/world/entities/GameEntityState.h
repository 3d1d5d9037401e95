#pragma once

#include <cstdint>

namespace mirelon::world {

enum class GameEntityState : std::int32_t {
    Undefined = 0, // freshly constructed; characters stay in it
    Default = 1,   // placed and live in the park
    Placing = 2,   // being placed or moved by the player
    Selected = 3,
    Pet = 4,
};

} // namespace mirelon::world
