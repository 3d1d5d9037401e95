/*
 * Calculates with store prices as 64-bit integers and works out an item's discount percentage.
 * Parse turns text into digits and a scale, and DividedRounded rounds on whole numbers and
 * converts to double only in its last step.
 */
#include "store/payment/PaymentItem.h"

#include <cmath>
#include <cstdlib>

namespace corvane::payment {

namespace {

std::int64_t Pow10(int n) {
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i) {
        p *= 10;
    }
    return p;
}

// numerator / denominator rounded to the nearest whole number, halves to even (denominator > 0).
std::int64_t DivideHalfEven(std::int64_t numerator, std::int64_t denominator) {
    // Rounding works on the magnitude and the sign returns at the end, so ties are symmetric: 5/2
    // gives 2, 7/2 gives 4 and -5/2 gives -2.
    const bool negative = numerator < 0;
    const std::int64_t n = negative ? -numerator : numerator;
    std::int64_t q = n / denominator;
    const std::int64_t r = n % denominator;
    if (2 * r > denominator || (2 * r == denominator && q % 2 == 1)) {
        ++q;
    }
    return negative ? -q : q;
}

} // namespace

std::optional<PaymentDecimal> PaymentDecimal::Parse(std::string_view text) {
    PaymentDecimal result;
    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        // The size test runs before the multiplication, which keeps the mantissa near 10^15 at
        // most. A second point also fails here.
        if (c < '0' || c > '9' || result.mantissa > 100000000000000LL) {
            return std::nullopt;
        }
        digits = true;
        result.mantissa = result.mantissa * 10 + (c - '0');
        if (point) {
            ++result.scale;
        }
    }
    // Refuses "", "-" and ".", while "5." and ".5" pass.
    if (!digits || result.scale > 9) {
        return std::nullopt;
    }
    if (negative) {
        result.mantissa = -result.mantissa;
    }
    return result;
}

std::string PaymentDecimal::ToString() const {
    const std::int64_t p = Pow10(scale);
    const std::int64_t whole = std::llabs(mantissa) / p;
    std::string text = (mantissa < 0 ? "-" : "") + std::to_string(whole);
    if (scale > 0) {
        // The remainder loses its leading zeros, so they are put back: mantissa 405 with scale 2
        // gives "4" and "5", padded to "4.05".
        std::string fraction = std::to_string(std::llabs(mantissa) % p);
        text += "." + std::string(static_cast<std::size_t>(scale) - fraction.size(), '0') + fraction;
    }
    return text;
}

double PaymentDecimal::DividedRounded(std::int64_t divisor, int digits) const {
    if (divisor == 0) {
        return 0.0;
    }
    // mantissa / 10^scale / divisor at 10^digits: mantissa * 10^digits / (divisor * 10^scale).
    std::int64_t numerator = mantissa * Pow10(digits);
    // 4.99 divided by 100 at two decimals: 49900 / 10000 rounds to 5, which returns 0.05.
    std::int64_t denominator = divisor * Pow10(scale);
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return static_cast<double>(DivideHalfEven(numerator, denominator)) / static_cast<double>(Pow10(digits));
}

std::int32_t PaymentItem::Discount() const {
    if (Value == 0) {
        return 0;
    }
    // Value 100 with BonusValue 120 gives a ratio of 1.2 and a result of 20.
    const float ratio = static_cast<float>(BonusValue) / static_cast<float>(Value);
    const float percent = (ratio - 1.0f) * 100.0f;
    return static_cast<std::int32_t>(std::nearbyint(percent));
}

} // namespace corvane::payment
