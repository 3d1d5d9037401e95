/*
 * Implements plane geometry, integer helpers and a seeded random sequence. The geometry is
 * stateless, and its 2-D and 3-D overloads share the templates Nearest and EvenOdd. SeededRandom
 * does carry state: its draws all advance one engine, so a repeatable result needs the same calls
 * in the same order, not just the same seed.
 */
#include "kernel/values/MathUtilities.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>

namespace mirelon::kernel {

namespace {

using platform::Vector2;
using platform::Vector3;

float Dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}
float Dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

// Projects the point onto the line. length is the squared length of direction, so the direction
// need not be normalised: from (0, 0) along (2, 0), the point (3, 5) gives 6 / 4 = 1.5 and lands
// on (3, 0).
template <class Vector> Vector Nearest(Vector linePoint, Vector direction, Vector point) {
    const float length = Dot(direction, direction);
    if (length == 0.0f) {
        return linePoint;
    }
    return linePoint + direction * (Dot(point - linePoint, direction) / length);
}

template <class Corners, class Project> bool EvenOdd(Vector2 p, const Corners& polygon, Project project) {
    if (polygon.size() < 3) {
        return false;
    }
    bool inside = false;
    // j trails i by one corner and starts at the last, so the closing edge is tested too. The
    // height comparison comes first in the condition, which keeps horizontal edges away from the
    // division by b.y - a.y.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vector2 a = project(polygon[i]);
        const Vector2 b = project(polygon[j]);
        // The edge straddles the ray's height (half-open, so a shared corner counts once) and
        // crosses it to the right of the point.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
            inside = !inside;
        }
    }
    return inside;
}

} // namespace

std::int64_t MathUtilities::GreatestCommonFactor(std::int64_t a, std::int64_t b) {
    // Negating in unsigned arithmetic gives INT64_MIN its true magnitude of 2^63, which a signed
    // negation would overflow.
    auto magnitude = [](std::int64_t v) {
        return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    };
    const std::uint64_t factor = std::gcd(magnitude(a), magnitude(b));
    // Reached only when one argument is INT64_MIN and the other is INT64_MIN or 0.
    if (factor > static_cast<std::uint64_t>(INT64_MAX)) {
        throw std::out_of_range("GreatestCommonFactor: 2^63 does not fit a 64-bit signed number");
    }
    return static_cast<std::int64_t>(factor);
}

bool MathUtilities::IsPointInPolygon(Vector2 point, std::span<const Vector2> polygon) {
    return EvenOdd(point, polygon, [](Vector2 v) { return v; });
}

bool MathUtilities::IsPointInPolygon(Vector3 point, std::span<const Vector3> polygon) {
    return EvenOdd(Vector2{point.x, point.z}, polygon, [](Vector3 v) { return Vector2{v.x, v.z}; });
}

Vector2 MathUtilities::NearestPointOnLine(Vector2 linePoint, Vector2 lineDirection, Vector2 point) {
    return Nearest(linePoint, lineDirection, point);
}

Vector3 MathUtilities::NearestPointOnLine(Vector3 linePoint, Vector3 lineDirection, Vector3 point) {
    return Nearest(linePoint, lineDirection, point);
}

Vector2 MathUtilities::Centroid(std::span<const Vector2> polygon) {
    if (polygon.empty()) {
        throw std::invalid_argument("Centroid of a polygon without corners");
    }
    // Shoelace sums in double, relative to the first corner to keep far-off outlines exact.
    const Vector2 origin = polygon[0];
    double area2 = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    double mx = 0.0;
    double my = 0.0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vector2 a = polygon[i] - origin;
        const Vector2 b = polygon[(i + 1) % polygon.size()] - origin;
        // Twice the signed area of the triangle formed by the origin and this edge. For the unit
        // square from (0, 0) the crosses add up to 2 and cx to 3, so the centre's x is 3 / (3 * 2)
        // = 0.5. A clockwise outline flips the sign of both sums, which cancels in the quotient.
        const double cross = static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        area2 += cross;
        cx += (static_cast<double>(a.x) + b.x) * cross;
        cy += (static_cast<double>(a.y) + b.y) * cross;
        mx += a.x;
        my += a.y;
    }
    const auto count = static_cast<double>(polygon.size());
    // Without area the quotient below would divide by almost zero, so the corner mean collected in
    // the same loop is used.
    if (std::abs(area2) <= 1e-12) {
        return origin + Vector2{static_cast<float>(mx / count), static_cast<float>(my / count)};
    }
    return origin + Vector2{static_cast<float>(cx / (3.0 * area2)), static_cast<float>(cy / (3.0 * area2))};
}

std::optional<Vector2> MathUtilities::LineIntersection(Vector2 a1, Vector2 a2, Vector2 b1, Vector2 b2) {
    const Vector2 r = a2 - a1;
    const Vector2 s = b2 - b1;
    const float denominator = Cross(r, s);
    if (denominator == 0.0f) {
        return std::nullopt;
    }
    // t counts in lengths of r from a1 and is not limited to 0..1, so the crossing may lie outside
    // both point pairs. For (0, 0)-(2, 0) and (1, -1)-(1, 1) it is 2 / 4 = 0.5, giving (1, 0).
    const float t = Cross(b1 - a1, s) / denominator;
    return a1 + r * t;
}

bool MathUtilities::IsPointOnSegment(Vector2 point, Vector2 a, Vector2 b, float tolerance) {
    const Vector2 nearest = [&] {
        const Vector2 ab = b - a;
        const float length = Dot(ab, ab);
        if (length == 0.0f) {
            return a;
        }
        // The clamp turns the line into a segment: a point beyond an end is measured to that end
        // point.
        const float t = std::clamp(Dot(point - a, ab) / length, 0.0f, 1.0f);
        return a + ab * t;
    }();
    const Vector2 offset = point - nearest;
    return Dot(offset, offset) <= tolerance * tolerance;
}

float MathUtilities::NormalizeClamped(float value, float min, float max) {
    if (min == max) {
        return 0.0f;
    }
    // A descending range works too: 3 between 10 and 0 is -7 / -10 = 0.7.
    return std::clamp((value - min) / (max - min), 0.0f, 1.0f);
}

std::int32_t MathUtilities::ClampToInt32(double value) {
    // NaN has to be caught first, since it fails both comparisons below and would reach the cast.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    // The cast drops any fraction towards zero: 2.9 gives 2.
    return static_cast<std::int32_t>(value);
}

int MathUtilities::BitCount(std::int32_t value) {
    // std::popcount takes only unsigned types; -1 counts 32 bits here and 64 in the other
    // overload.
    return std::popcount(static_cast<std::uint32_t>(value));
}

int MathUtilities::BitCount(std::int64_t value) {
    return std::popcount(static_cast<std::uint64_t>(value));
}

std::int64_t MathUtilities::RoundToStep(double value, std::int64_t step) {
    if (step < 1) {
        throw std::invalid_argument("RoundToStep: step " + std::to_string(step) + " is not positive");
    }
    const double whole = std::nearbyint(value); // the default rounding mode: a tie to even
    // The bounds lie a little inside the 64-bit limits of about 9.22e18, so the cast below is
    // defined.
    if (!std::isfinite(whole) || whole < -9.2e18 || whole > 9.2e18) {
        throw std::invalid_argument("RoundToStep: value out of range");
    }
    const auto n = static_cast<std::int64_t>(whole);
    // % takes the sign of n, so a negative remainder is moved into 0..step - 1. For -7 and step 5,
    // -2 becomes 3, up is 2 and the result is -5, the next multiple upwards.
    std::int64_t remainder = n % step;
    if (remainder < 0) {
        remainder += step;
    }
    if (remainder == 0) {
        return n;
    }
    const std::int64_t up = step - remainder;
    // Written as a subtraction because n + up could itself overflow.
    if (n > INT64_MAX - up) {
        throw std::invalid_argument("RoundToStep: value out of range");
    }
    return n + up;
}

std::int32_t SeededRandom::Next(std::int32_t minInclusive, std::int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Widened first, because a span can reach 2^32 - 1. For a span of 10 the limit is 4294967290,
    // and the six draws from there up are repeated.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely: draws from the incomplete last block are redrawn.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - (std::uint64_t{1} << 32) % span;
    std::uint64_t draw = 0;
    do {
        draw = _engine();
    } while (draw >= limit);
    return static_cast<std::int32_t>(minInclusive + static_cast<std::int64_t>(draw % span));
}

double SeededRandom::NextDouble() {
    // The largest engine output is 2^32 - 1, so the quotient stays below 1.
    return static_cast<double>(_engine()) / 4294967296.0;
}

std::vector<std::int32_t> SeededRandom::Permutation(std::int32_t count) {
    // A negative count gives an empty list.
    std::vector<std::int32_t> indices(static_cast<std::size_t>(std::max(count, 0)));
    std::iota(indices.begin(), indices.end(), 0);
    // Next(0, m) may return m - 1 itself; an element must be able to stay in place for all orders
    // to be equally likely.
    for (auto m = static_cast<std::int32_t>(indices.size()); m >= 2; --m) {
        std::swap(indices[static_cast<std::size_t>(m - 1)], indices[static_cast<std::size_t>(Next(0, m))]);
    }
    return indices;
}

} // namespace mirelon::kernel
