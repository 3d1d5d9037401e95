/*
 * Keeps each started placement mode alive in _modes and hands it to the InputManager, while one
 * sweep at the end of the frame drops those that have cleaned up and are no longer current.
 */
#include "input/placement/PlacementModeRunner.h"

#include "input/modes/InputManager.h"
#include "input/placement/MoveEntityInputMode.h"
#include "platform/loop/IFrameLoop.h"

#include <algorithm>

namespace mirelon::input {

PlacementModeRunner::PlacementModeRunner(InputManager& input, platform::IFrameLoop& loop)
    : _input(input), _loop(loop) {}

PlacementModeRunner::~PlacementModeRunner() = default;

MoveEntityInputMode& PlacementModeRunner::Start(std::unique_ptr<MoveEntityInputMode> mode) {
    MoveEntityInputMode& started = *mode;
    _modes.push_back(std::move(mode));
    if (!_sweepQueued) {
        _sweepQueued = true;
        // The callback may run after this runner is gone; the weak pointer then reads as expired
        // and Sweep is not called on a dead object.
        std::weak_ptr<bool> alive = _alive;
        _loop.AtEndOfFrame([this, alive] {
            if (!alive.expired()) {
                Sweep();
            }
        });
    }
    _input.StartInputMode(started);
    return started;
}

void PlacementModeRunner::Sweep() {
    _sweepQueued = false;
    const kernel::IInputMode* current = _input.GetCurrentInputMode();
    std::erase_if(_modes, [current](const std::unique_ptr<MoveEntityInputMode>& mode) {
        return mode.get() != current && mode->CleanedUp();
    });
}

} // namespace mirelon::input
