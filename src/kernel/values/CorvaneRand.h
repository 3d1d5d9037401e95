#pragma once

#include <cstdint>

namespace mirelon::kernel {

// Shortcut to the shared random sequence for code the container does not build. The generator is
// looked up through the service locator on every call rather than cached, so a reload or a test
// container never leaves a stale pointer behind.
struct CorvaneRand {
    // GetNextInt(max) of the registered MirelontasticRandomNumbers; std::logic_error when no
    // locator is installed or no generator is registered.
    static std::int32_t Get(std::int32_t max);
};

} // namespace mirelon::kernel
