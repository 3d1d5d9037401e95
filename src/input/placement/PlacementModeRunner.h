#pragma once

#include <memory>
#include <vector>

namespace mirelon::platform {
class IFrameLoop;
}

namespace mirelon::input {

class InputManager;
class MoveEntityInputMode;

// Owns the modes of placement runs. A run is a chain of fresh modes, each started from the
// commit of the one before, so a mode must outlive the call that replaces it: finished modes are
// released at the end of the frame, a mode still waiting (for a popup answer) is kept.
class PlacementModeRunner {
public:
    PlacementModeRunner(InputManager& input, platform::IFrameLoop& loop);
    ~PlacementModeRunner();
    PlacementModeRunner(const PlacementModeRunner&) = delete;
    PlacementModeRunner& operator=(const PlacementModeRunner&) = delete;

    // Starts the mode through the switchboard (which cancels the running one) and keeps it.
    MoveEntityInputMode& Start(std::unique_ptr<MoveEntityInputMode> mode);

private:
    void Sweep();

    InputManager& _input;
    platform::IFrameLoop& _loop;
    std::vector<std::unique_ptr<MoveEntityInputMode>> _modes;
    bool _sweepQueued = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace mirelon::input
