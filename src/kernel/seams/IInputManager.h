#pragma once

#include <cstdint>

namespace mirelon::kernel {

enum class InputModeStop : std::int32_t { Cancel = 0, Commit = 1 };

// An input mode; the kinds the back key tells apart implement the marker interfaces below.
class IInputMode {
public:
    virtual ~IInputMode() = default;
};

// The modes of cleaning, playing with and feeding an enclosure's animals.
class IEnclosureCareInputMode : public virtual IInputMode {};
class IEnclosurePlayInputMode : public virtual IInputMode {};
class IEnclosureFeedInputMode : public virtual IInputMode {};

// The park's pointer input; it is also the park's default input mode.
class IParkInputComponent : public virtual IInputMode {
public:
    virtual bool ContextMenuOpen() const = 0;
};

// The input-mode switchboard.
class IInputManager {
public:
    virtual ~IInputManager() = default;
    // The active mode, or nullptr.
    virtual IInputMode* GetCurrentInputMode() = 0;
    virtual void StopInputMode(InputModeStop stop) = 0;
};

} // namespace mirelon::kernel
