#pragma once

#include "kernel/services/InitPriority.h"

#include <string>

namespace mirelon::kernel {

// A service that must be initialised in its phase before the game starts.
class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual InitPriority Priority() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize() = 0;
    // Called on every registered object whenever a phase completes.
    virtual void InitPhase(InitPriority phase) = 0;
    virtual void DeInitialize() = 0;
    // The text form the initializer logs: the class name unless a class gives its own.
    virtual std::string ToString() const;
};

} // namespace mirelon::kernel
