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
    // False (the default): at most one phase is completed per frame. True: a phase whose services
    // are all initialised moves on to the next in the same frame; a phase still waits for the
    // services that wait for a server.
    virtual bool ContinueReadyPhases() const = 0;
    virtual void ContinueReadyPhases(bool continueReadyPhases) = 0;
};

} // namespace mirelon::kernel
