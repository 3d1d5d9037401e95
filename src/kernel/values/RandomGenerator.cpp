/*
 * Draws integers and fractions from one engine, whose state moves on with the draws, so the order
 * of calls decides which numbers a caller gets.
 */
#include "kernel/values/RandomGenerator.h"

#include "platform/core/RandomSeed.h"

#include <stdexcept>

namespace mirelon::kernel {

RandomGenerator::RandomGenerator() : _engine(platform::NextRandomSeed()) {}

std::int32_t RandomGenerator::Next(std::int32_t minInclusive, std::int32_t maxExclusive) {
    if (minInclusive > maxExclusive) {
        throw std::invalid_argument("minInclusive must not exceed maxExclusive");
    }
    // An empty range is answered without touching the engine; the distribution below needs a lower
    // bound no greater than its upper one.
    if (minInclusive == maxExclusive) {
        return minInclusive;
    }
    // The distribution includes both bounds, hence the - 1: Next(0, 6) draws 0 to 5.
    std::uniform_int_distribution<std::int64_t> distribution(minInclusive,
                                                             static_cast<std::int64_t>(maxExclusive) - 1);
    return static_cast<std::int32_t>(distribution(_engine));
}

double RandomGenerator::NextDouble() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(_engine);
}

} // namespace mirelon::kernel
