#pragma once

#include <cstdint>

namespace mirelon::kernel {

// An integer pair; equal when both coordinates are.
struct IntVector {
    std::int32_t X = 0;
    std::int32_t Y = 0;

    constexpr IntVector() = default;
    constexpr IntVector(std::int32_t x, std::int32_t y) : X(x), Y(y) {}

    friend constexpr bool operator==(const IntVector&, const IntVector&) = default;
};

} // namespace mirelon::kernel
