#pragma once

#include "kernel/services/InitPriority.h"

namespace mirelon::kernel {

class IInitializable;

class IInitializer {
public:
    virtual ~IInitializer() = default;
    virtual bool AllInitialized() const = 0;
    virtual void InitializeAll() = 0;
    // The initializable is borrowed: the container owns it for the life of the process.
    virtual void RegisterInitializable(IInitializable* initializable, int priority) = 0;
    virtual InitPriority LoginInitThreshold() const = 0;
    virtual void LoginInitThreshold(InitPriority threshold) = 0;
    virtual bool LoggedIn() const = 0;
    virtual void LoggedIn(bool loggedIn) = 0;
    virtual int GetToInitializeCount() const = 0;
};

} // namespace mirelon::kernel
