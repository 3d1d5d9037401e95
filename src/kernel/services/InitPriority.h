#pragma once

#include <cstdint>
#include <string>

namespace mirelon::kernel {

// The initialisation phases, walked in ascending order.
enum class InitPriority : std::int32_t {
    PreInit1 = 1,
    PreInit2 = 2,
    PreInit3 = 3,
    PreInit4 = 4,
    Init = 5,
    PostInit = 6,
    Done = 7,
};

// The member name, or the number for a value without a member ("8").
std::string InitPriorityName(InitPriority phase);

} // namespace mirelon::kernel
