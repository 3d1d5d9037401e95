#pragma once

#include "kernel/values/RandomGenerator.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace mirelon::kernel {

struct ListHelper {
    // A uniform in-place shuffle (Fisher-Yates) drawing from rnd, or from a fresh generator when
    // rnd is empty.
    template <class List> static void Shuffle(List& list, RandomRange rnd = {}) {
        std::optional<RandomGenerator> own;
        if (!rnd) {
            rnd = own.emplace().AsRange();
        }
        for (auto m = static_cast<std::int32_t>(list.size()); m >= 2; --m) {
            const std::int32_t j = rnd(0, m);
            Swap(list, static_cast<std::size_t>(m - 1), static_cast<std::size_t>(j));
        }
    }

    template <class List> static void Swap(List& list, std::size_t i, std::size_t j) {
        using std::swap;
        swap(list[i], list[j]);
    }
};

} // namespace mirelon::kernel
