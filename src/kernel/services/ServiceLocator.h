#pragma once

#include "kernel/services/IServiceLocator.h"

namespace mirelon::kernel {

// The one process-wide locator. It is installed once at start-up and never replaced; objects that
// are not built by the container (views, commands, scene components) reach services through it.
class ServiceLocator {
public:
    // The installed locator, or nullptr before installation.
    static IServiceLocator* Instance();

    // Installs the locator; throws std::logic_error "Only one service Locator may be set!" when
    // one is already installed (the first stays installed).
    static void SetInstance(IServiceLocator* locator);

    // Test support only: forgets the installed locator without touching it, so that each test can
    // install its own container. The game never calls this.
    static void ResetForTests();

private:
    friend class ServiceManager;
    // A container being destroyed withdraws itself, so the locator never points at a dead object.
    static void Withdraw(const IServiceLocator* locator);
};

} // namespace mirelon::kernel
