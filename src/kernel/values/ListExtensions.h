#pragma once

#include "kernel/values/RandomGenerator.h"

#include <cstdint>
#include <iterator>
#include <ranges>
#include <stdexcept>
#include <vector>

namespace mirelon::kernel {

struct ListExtensions {
    // The element at a random index; std::out_of_range for an empty sequence. A sequence without
    // random access is copied first.
    template <std::ranges::input_range Sequence>
    static auto GetRandom(const Sequence& sequence, RandomGenerator& random) {
        if constexpr (std::ranges::random_access_range<const Sequence> && std::ranges::sized_range<const Sequence>) {
            const auto count = static_cast<std::int32_t>(std::ranges::size(sequence));
            if (count == 0) {
                throw std::out_of_range("GetRandom of an empty list");
            }
            return *(std::ranges::begin(sequence) + random.Next(0, count));
        } else {
            std::vector<std::ranges::range_value_t<Sequence>> copy(std::ranges::begin(sequence),
                                                                   std::ranges::end(sequence));
            return GetRandom(copy, random);
        }
    }
};

struct ArrayExtensions {
    // Calls action for each element in index order; returns the array.
    template <class Array, class Action>
    static Array& ForEach(Array& array, Action&& action) {
        for (auto& element : array) {
            action(element);
        }
        return array;
    }
};

} // namespace mirelon::kernel
