#pragma once

#include "platform/scene/Vector3.h"

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

namespace mirelon::kernel {

// Plane geometry and small integer helpers. Points "on the ground plane" are 3-D points read as
// (x, z); their height is ignored.
struct MathUtilities {
    // Of the magnitudes; 0 only when both are 0.
    static std::int64_t GreatestCommonFactor(std::int64_t a, std::int64_t b);

    // The centre of area of the outline; for an outline without area (a line, a point) the mean
    // of its corners. std::invalid_argument for no corners.
    static platform::Vector2 Centroid(std::span<const platform::Vector2> polygon);

    // min <= value <= max.
    static bool InRange(double value, double min, double max) { return value >= min && value <= max; }

    // A whole value as a 32-bit integer, clamped to that range (0 for a value that is not a number),
    // where a plain conversion of a value outside it would be undefined.
    static std::int32_t ClampToInt32(double value);

    // value rounded to the nearest whole number (a tie to the even one), then up to the next
    // multiple of step (a multiple stays). std::invalid_argument for a step below 1 or a value
    // that is not finite or beyond the 64-bit range.
    static std::int64_t RoundToStep(double value, std::int64_t step);
};

// A reproducible random sequence: the same seed gives the same numbers on every platform and
// standard library (only the engine's raw output is used, never a library distribution).
class SeededRandom {
public:
    explicit SeededRandom(std::uint32_t seed) : _engine(seed) {}

    // [minInclusive, maxExclusive); minInclusive when the range is empty.
    std::int32_t Next(std::int32_t minInclusive, std::int32_t maxExclusive);
    // [0, 1)
    double NextDouble();
    // The indices 0 .. count - 1 in a uniformly random order.
    std::vector<std::int32_t> Permutation(std::int32_t count);

private:
    std::mt19937 _engine;
};

} // namespace mirelon::kernel
