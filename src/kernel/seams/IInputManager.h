#pragma once

#include <cstdint>

namespace mirelon::kernel {

enum class InputModeStop : std::int32_t { Cancel = 0, Commit = 1 };

class IInputManager;

// An input mode. Each mode answers the back key itself, so the frame driver needs to know no
// game feature: a mode that shows an interface (an enclosure's care, play or feed mode) stops
// itself and hides it.
class IInputMode {
public:
    virtual ~IInputMode() = default;
    // True when the back key ends here. By default the mode is cancelled.
    virtual bool HandleBackKey(IInputManager& input);
};

// The park's pointer input; it is also the park's default input mode, which lets the back key
// go on to the quit question.
class IParkInputComponent : public virtual IInputMode {
public:
    virtual bool ContextMenuOpen() const = 0;
    bool HandleBackKey(IInputManager&) override { return false; }
};

// The input-mode switchboard.
class IInputManager {
public:
    virtual ~IInputManager() = default;
    // The active mode, or nullptr.
    virtual IInputMode* GetCurrentInputMode() = 0;
    virtual void StopInputMode(InputModeStop stop) = 0;
};

inline bool IInputMode::HandleBackKey(IInputManager& input) {
    input.StopInputMode(InputModeStop::Cancel);
    return true;
}

} // namespace mirelon::kernel
