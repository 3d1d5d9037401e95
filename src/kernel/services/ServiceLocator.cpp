/*
 * Keeps one non-owning pointer in a function-local static, null until a locator is set, which the
 * class's static functions read, set and clear.
 */
#include "kernel/services/ServiceLocator.h"

#include <stdexcept>

namespace mirelon::kernel {
namespace {

IServiceLocator*& Installed() {
    static IServiceLocator* instance = nullptr;
    return instance;
}

} // namespace

IServiceLocator* ServiceLocator::Instance() {
    return Installed();
}

void ServiceLocator::SetInstance(IServiceLocator* locator) {
    if (Installed() != nullptr) {
        throw std::logic_error("Only one service Locator may be set!");
    }
    Installed() = locator;
}

void ServiceLocator::ResetForTests() {
    Installed() = nullptr;
}

void ServiceLocator::Withdraw(const IServiceLocator* locator) {
    // A container that was never installed must not clear another one's installation when it is
    // destroyed.
    if (Installed() == locator) {
        Installed() = nullptr;
    }
}

} // namespace mirelon::kernel
