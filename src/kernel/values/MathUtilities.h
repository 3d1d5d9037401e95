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

    // Even-odd rule: the point is inside when a ray from it crosses the outline an odd number of
    // times, which holds for convex and concave outlines alike. Fewer than three corners enclose
    // nothing. Points exactly on an edge may fall on either side.
    static bool IsPointInPolygon(platform::Vector2 point, std::span<const platform::Vector2> polygon);
    static bool IsPointInPolygon(platform::Vector3 point, std::span<const platform::Vector3> polygon);

    // The point of the infinite line through linePoint along lineDirection that is nearest to
    // point; linePoint itself when the direction is zero.
    static platform::Vector2 NearestPointOnLine(platform::Vector2 linePoint, platform::Vector2 lineDirection,
                                                platform::Vector2 point);
    static platform::Vector3 NearestPointOnLine(platform::Vector3 linePoint, platform::Vector3 lineDirection,
                                                platform::Vector3 point);

    // The centre of area of the outline; for an outline without area (a line, a point) the mean
    // of its corners. std::invalid_argument for no corners.
    static platform::Vector2 Centroid(std::span<const platform::Vector2> polygon);

    // The crossing of the infinite lines through a1, a2 and b1, b2; nothing when they are parallel
    // (or a line is given by two equal points).
    static std::optional<platform::Vector2> LineIntersection(platform::Vector2 a1, platform::Vector2 a2,
                                                             platform::Vector2 b1, platform::Vector2 b2);

    // The point lies within tolerance of the segment from a to b (end points included).
    static bool IsPointOnSegment(platform::Vector2 point, platform::Vector2 a, platform::Vector2 b,
                                 float tolerance = 1e-4f);

    // min <= value <= max.
    static bool InRange(double value, double min, double max) { return value >= min && value <= max; }
    // Where value lies between min and max, clamped to 0..1; 0 when min equals max.
    static float NormalizeClamped(float value, float min, float max);

    // A whole value as a 32-bit integer, clamped to that range (0 for a value that is not a number),
    // where a plain conversion of a value outside it would be undefined.
    static std::int32_t ClampToInt32(double value);

    // The number of set bits (of the two's complement form for negative values).
    static int BitCount(std::int32_t value);
    static int BitCount(std::int64_t value);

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
