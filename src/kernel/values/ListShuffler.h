#pragma once

#include "platform/crypto/Crypto.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace mirelon::kernel {

// Shuffles with the cryptographic random source, every order equally likely. Draws are 32-bit
// with rejection of the uneven tail, so lists of any length are handled.
struct ListShuffler {
    using Random32 = std::function<std::uint32_t()>;

    template <class List>
    static List& Shuffle(List& list, const Random32& random = platform::crypto::RandomUInt32) {
        std::uint64_t n = list.size();
        while (n > 1) {
            const std::uint64_t accepted = n * ((std::uint64_t{1} << 32) / n);
            std::uint64_t draw = random();
            while (draw >= accepted) {
                draw = random();
            }
            const std::uint64_t k = draw % n;
            --n;
            using std::swap;
            swap(list[k], list[n]);
        }
        return list;
    }
};

} // namespace mirelon::kernel
