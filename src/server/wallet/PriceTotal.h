#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace mirelon::server {

// amount x price per unit in 64 bits; nothing when the product does not fit a signed 64-bit
// amount (such a request is refused rather than charged a wrapped total).
constexpr std::optional<std::int64_t> PriceTotal(std::uint32_t pricePerUnit, std::uint32_t amount) {
    const std::uint64_t total = static_cast<std::uint64_t>(pricePerUnit) * amount;
    if (total > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(total);
}

// "price_payed" and the server's payment answer are signed 32-bit numbers.
inline constexpr std::int64_t MaxPayableTotal = std::numeric_limits<std::int32_t>::max();

// The total a paid request may charge: nothing when it does not fit what the wire carries, so that
// such a request is refused before anything is charged.
constexpr std::optional<std::int64_t> PayableTotal(std::uint32_t pricePerUnit, std::uint32_t amount) {
    const auto total = PriceTotal(pricePerUnit, amount);
    if (!total || *total > MaxPayableTotal) {
        return std::nullopt;
    }
    return total;
}

} // namespace mirelon::server
