#pragma once

#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"

namespace mirelon::tasks {

// Conditions are records built by the JSON reader with no arguments, so they find their
// services in the locator, on construction and again on every registration. Null when absent.
template <class T> T* Service() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

} // namespace mirelon::tasks
