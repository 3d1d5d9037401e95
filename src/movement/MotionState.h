#pragma once

#include <cstdint>

namespace mirelon::movement {

// The animator writer's state.
enum class MotionState : std::int32_t {
    Idle = 0,
    StartWalk = 1,
    Walk = 2,
    StartTurnAround = 3,
    StandTurn = 4,
    StartStandTurn = 5,
    TurnAround = 6,
    Stop = 7,
    PlayAnimation = 8,
};

// The outcome handed to the callback of a walk.
enum class MotionActionResult : std::int32_t {
    Success = 0,
    Canceled = 1,
    Failed = 2,
};

} // namespace mirelon::movement
