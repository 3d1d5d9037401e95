#pragma once

#include <cstdint>
#include <functional>
#include <random>

namespace mirelon::kernel {

// Draws an integer in [minInclusive, maxExclusive); the seam through which tests script random
// choices.
using RandomRange = std::function<std::int32_t(std::int32_t minInclusive, std::int32_t maxExclusive)>;

// A free pseudo-random generator for choices that do not follow the player's server-side
// sequence. Not for secrets: tokens draw from platform::crypto.
class RandomGenerator {
public:
    // Seeded from the system's entropy source, so that generators made in the same instant differ.
    RandomGenerator();
    explicit RandomGenerator(std::uint32_t seed) : _engine(seed) {}

    // [0, 2,147,483,647)
    std::int32_t Next() { return Next(0, INT32_MAX); }
    // [minInclusive, maxExclusive); minInclusive when both are equal; std::invalid_argument when
    // minInclusive > maxExclusive.
    std::int32_t Next(std::int32_t minInclusive, std::int32_t maxExclusive);
    // [0, 1)
    double NextDouble();

    // This generator as a RandomRange; the generator must outlive the returned function.
    RandomRange AsRange() {
        return [this](std::int32_t minInclusive, std::int32_t maxExclusive) {
            return Next(minInclusive, maxExclusive);
        };
    }

private:
    std::mt19937 _engine;
};

} // namespace mirelon::kernel
