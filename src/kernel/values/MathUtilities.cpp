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

} // namespace

std::int64_t MathUtilities::GreatestCommonFactor(std::int64_t a, std::int64_t b) {
    auto magnitude = [](std::int64_t v) {
        return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    };
    const std::uint64_t factor = std::gcd(magnitude(a), magnitude(b));
    if (factor > static_cast<std::uint64_t>(INT64_MAX)) {
        throw std::out_of_range("GreatestCommonFactor: 2^63 does not fit a 64-bit signed number");
    }
    return static_cast<std::int64_t>(factor);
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
        const double cross = static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        area2 += cross;
        cx += (static_cast<double>(a.x) + b.x) * cross;
        cy += (static_cast<double>(a.y) + b.y) * cross;
        mx += a.x;
        my += a.y;
    }
    const auto count = static_cast<double>(polygon.size());
    if (std::abs(area2) <= 1e-12) {
        return origin + Vector2{static_cast<float>(mx / count), static_cast<float>(my / count)};
    }
    return origin + Vector2{static_cast<float>(cx / (3.0 * area2)), static_cast<float>(cy / (3.0 * area2))};
}

std::int32_t MathUtilities::ClampToInt32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

std::int64_t MathUtilities::RoundToStep(double value, std::int64_t step) {
    if (step < 1) {
        throw std::invalid_argument("RoundToStep: step " + std::to_string(step) + " is not positive");
    }
    const double whole = std::nearbyint(value); // the default rounding mode: a tie to even
    if (!std::isfinite(whole) || whole < -9.2e18 || whole > 9.2e18) {
        throw std::invalid_argument("RoundToStep: value out of range");
    }
    const auto n = static_cast<std::int64_t>(whole);
    std::int64_t remainder = n % step;
    if (remainder < 0) {
        remainder += step;
    }
    if (remainder == 0) {
        return n;
    }
    const std::int64_t up = step - remainder;
    if (n > INT64_MAX - up) {
        throw std::invalid_argument("RoundToStep: value out of range");
    }
    return n + up;
}

std::int32_t SeededRandom::Next(std::int32_t minInclusive, std::int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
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
    return static_cast<double>(_engine()) / 4294967296.0;
}

std::vector<std::int32_t> SeededRandom::Permutation(std::int32_t count) {
    std::vector<std::int32_t> indices(static_cast<std::size_t>(std::max(count, 0)));
    std::iota(indices.begin(), indices.end(), 0);
    for (auto m = static_cast<std::int32_t>(indices.size()); m >= 2; --m) {
        std::swap(indices[static_cast<std::size_t>(m - 1)], indices[static_cast<std::size_t>(Next(0, m))]);
    }
    return indices;
}

} // namespace mirelon::kernel
