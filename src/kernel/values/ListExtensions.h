#pragma once

#include "kernel/values/RandomGenerator.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace mirelon::kernel {

namespace detail {

// Calls action(element, index) when it takes the index, else action(element).
template <class Action, class Element>
void CallWithOptionalIndex(Action& action, Element& element, std::size_t index) {
    if constexpr (std::is_invocable_v<Action&, Element&, std::size_t>) {
        action(element, index);
    } else {
        action(element);
    }
}

} // namespace detail

// The generator these helpers draw from is a parameter: the caller owns it (one per service
// that picks at random), so no process-wide generator is needed.
struct ListExtensions {
    // The element at a random index; std::out_of_range for an empty sequence. A sequence without
    // random access is copied first.
    template <std::ranges::input_range Sequence>
    static auto GetRandom(const Sequence& sequence, RandomGenerator& random) {
        if constexpr (std::ranges::random_access_range<const Sequence> &&
                      std::ranges::sized_range<const Sequence>) {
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

    // GetRandom, or fallback for an empty sequence.
    template <std::ranges::input_range Sequence>
    static auto GetRandomOrDefault(const Sequence& sequence, RandomGenerator& random,
                                   std::ranges::range_value_t<Sequence> fallback = {}) {
        if (std::ranges::empty(sequence)) {
            return fallback;
        }
        return GetRandom(sequence, random);
    }

    // GetRandom, or nothing for an empty sequence.
    template <std::ranges::input_range Sequence>
    static auto GetRandomOrNull(const Sequence& sequence, RandomGenerator& random)
        -> std::optional<std::ranges::range_value_t<Sequence>> {
        if (std::ranges::empty(sequence)) {
            return std::nullopt;
        }
        return GetRandom(sequence, random);
    }

    // A uniform in-place shuffle drawing from random: for m = count down to 2 the element at
    // m - 1 is exchanged with one at random.Next(0, m).
    template <class List> static List& Shuffle(List& list, RandomGenerator& random) {
        using std::swap;
        for (auto m = static_cast<std::int32_t>(std::size(list)); m >= 2; --m) {
            swap(list[static_cast<std::size_t>(m - 1)], list[static_cast<std::size_t>(random.Next(0, m))]);
        }
        return list;
    }

    // A uniform in-place shuffle on a range source such as the engine's: for i = 0 up to
    // count - 2 the element at i is exchanged with one at range(i, count).
    template <class List> static List& ShuffleWithRange(List& list, const RandomRange& range) {
        using std::swap;
        const auto count = static_cast<std::int32_t>(std::size(list));
        for (std::int32_t i = 0; i + 1 < count; ++i) {
            swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(range(i, count))]);
        }
        return list;
    }

    // ShuffleWithRange on a copy; the list itself keeps its order.
    template <std::ranges::input_range Sequence>
    static auto ShuffledCopy(const Sequence& sequence, const RandomRange& range) {
        std::vector<std::ranges::range_value_t<Sequence>> copy(std::ranges::begin(sequence),
                                                               std::ranges::end(sequence));
        ShuffleWithRange(copy, range);
        return copy;
    }

    // The list then holds exactly count copies of value.
    template <class T, class A>
    static std::vector<T, A>& Initialize(std::vector<T, A>& list, std::size_t count, const T& value = T{}) {
        list.assign(count, value);
        return list;
    }

    // Calls action(element, index) in index order; returns the list.
    template <class List, class Action> static List& ForEach(List& list, Action&& action) {
        std::size_t index = 0;
        for (auto& element : list) {
            action(element, index++);
        }
        return list;
    }

    // The list, or null when it is empty.
    template <class List> static List* NullIfEmpty(List& list) {
        return std::ranges::empty(list) ? nullptr : &list;
    }
};

struct ArrayExtensions {
    // Calls action(element) or, when it takes an index, action(element, index) for each element in
    // index order; returns the array.
    template <class Array, class Action> static Array& ForEach(Array& array, Action&& action) {
        std::size_t index = 0;
        for (auto& element : array) {
            detail::CallWithOptionalIndex(action, element, index++);
        }
        return array;
    }

    // Every element of a one-dimensional array set to value (or to its default value).
    template <std::ranges::range Array>
    static Array& InitializeValue(Array& array, const std::ranges::range_value_t<Array>& value) {
        for (auto& element : array) {
            element = value;
        }
        return array;
    }
    template <std::ranges::range Array> static Array& InitializeDefault(Array& array) {
        return InitializeValue(array, std::ranges::range_value_t<Array>{});
    }

    // Two-dimensional arrays (rows of equal or unequal length): every cell of every row. These
    // overloads win over the one-dimensional ones for nested vectors and arrays.
    template <class T, class RowAlloc, class Alloc>
    static std::vector<std::vector<T, RowAlloc>, Alloc>&
    InitializeValue(std::vector<std::vector<T, RowAlloc>, Alloc>& array,
                    const std::type_identity_t<T>& value) {
        for (auto& row : array) {
            InitializeValue(row, value);
        }
        return array;
    }
    template <class T, class RowAlloc, class Alloc>
    static std::vector<std::vector<T, RowAlloc>, Alloc>&
    InitializeDefault(std::vector<std::vector<T, RowAlloc>, Alloc>& array) {
        return InitializeValue(array, T{});
    }
    template <class T, std::size_t Columns, std::size_t Rows>
    static std::array<std::array<T, Columns>, Rows>&
    InitializeValue(std::array<std::array<T, Columns>, Rows>& array, const std::type_identity_t<T>& value) {
        for (auto& row : array) {
            row.fill(value);
        }
        return array;
    }
    template <class T, std::size_t Columns, std::size_t Rows>
    static std::array<std::array<T, Columns>, Rows>&
    InitializeDefault(std::array<std::array<T, Columns>, Rows>& array) {
        return InitializeValue(array, T{});
    }
};

struct DictionaryExtensions {
    // Adds every entry of source. A key that is already there (or twice in source) throws
    // std::invalid_argument and leaves the dictionary as it was.
    template <class Dictionary, std::ranges::input_range Source>
    static Dictionary& AddRange(Dictionary& dictionary, const Source& source) {
        Dictionary merged = dictionary;
        for (const auto& [key, value] : source) {
            if (!merged.emplace(key, value).second) {
                throw std::invalid_argument("AddRange: the key is already in the dictionary");
            }
        }
        dictionary = std::move(merged);
        return dictionary;
    }

    // Calls action(value) for each entry in the dictionary's order.
    template <class Dictionary, class Action>
    static Dictionary& ForEachValue(Dictionary& dictionary, Action&& action) {
        for (auto& entry : dictionary) {
            action(entry.second);
        }
        return dictionary;
    }
};

} // namespace mirelon::kernel
