/*
 * Produces a repeatable number sequence in which each draw is computed from the previous one, and
 * holds two percentage helpers. _base is the state: GetNextInt replaces it with base * multiplier
 * + add, reduced by the modulo, and reads it from the player record when it is negative. The
 * config callback replaces the step's parameters but leaves _base alone, so the sequence goes on
 * from where it was. Wrapping and remainders must match the server's arithmetic, or the two
 * sequences drift apart.
 */
#include "kernel/values/MirelontasticRandomNumbers.h"

#include "kernel/values/InvariantCulture.h"
#include "platform/core/Log.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace mirelon::kernel {

namespace {

// Two's complement wrap to 32 bits, as the server's integer arithmetic does.
std::int32_t Wrap(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// The result takes the dividend's sign, so a negative dividend never gives a positive remainder.
std::int32_t Remainder(std::int32_t dividend, std::int32_t divisor) {
    if (divisor == -1) {
        return 0; // INT32_MIN % -1 would trap
    }
    return dividend % divisor;
}

// ceil(max / multiplier) in single precision; a quotient without a 32-bit value (infinite, NaN,
// too large) becomes the smallest 32-bit integer, as the float-to-int conversion of the server's
// runtime does.
std::int32_t GuardLimit(std::int64_t maxValue, std::int32_t multiplier) {
    // A maximum of 1000 and a multiplier of 300 give 3.33, so the limit is 4. A multiplier of 0
    // gives an infinity or NaN and takes the branch below.
    const float quotient = static_cast<float>(maxValue) / static_cast<float>(multiplier);
    const float limit = std::ceil(quotient);
    if (!std::isfinite(limit) || limit >= 2147483648.0f || limit < -2147483648.0f) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(limit);
}

std::int32_t ToInt32Checked(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        throw std::overflow_error("percentage result does not fit 32 bits");
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

MirelontasticRandomNumbers::MirelontasticRandomNumbers(SeedSource recordSeed)
    : _recordSeed(std::move(recordSeed)) {
    if (_recordSeed) {
        if (auto seed = _recordSeed()) {
            _base = *seed;
        }
    }
}

std::int32_t MirelontasticRandomNumbers::GetNextInt(std::int32_t max) {
    // With a limit of 4 and an add of 3, a base above 1 restarts at 1. The subtraction wraps as
    // well: the smallest 32-bit integer less 3 becomes 2147483645, which hardly any base exceeds.
    if (_base > Wrap(static_cast<std::int64_t>(GuardLimit(_maxValue, _multipier)) - _add)) {
        _base = 1;
    }
    if (_base < 0) {
        // The record's seed enters the step unguarded, as on the server.
        std::optional<std::int32_t> seed = _recordSeed ? _recordSeed() : std::nullopt;
        if (!seed) {
            throw std::logic_error("shared random numbers drawn before the player record arrived");
        }
        _base = *seed;
    }
    // Base 5, multiplier 3, add 4 and modulo 11 give 19 and then 8. The 64-bit product is exact
    // before it is wrapped.
    std::int32_t next =
        Wrap(static_cast<std::int64_t>(Wrap(static_cast<std::int64_t>(_base) * _multipier)) + _add);
    if (_modulo != 0) {
        next = Remainder(next, _modulo);
    }
    _base = next;
    platform::EngineLog::Info("Next Seed: " + InvariantCulture::ToText(_base));
    // max shapes only the returned value: with a base of 8, a max of 5 returns 3 while the next
    // step still starts from 8.
    return max == 0 ? _base : Remainder(_base, max);
}

std::int32_t MirelontasticRandomNumbers::GetObfuscatedRandom() {
    const std::int32_t roll = GetNextInt(101);
    return Wrap(static_cast<std::int64_t>(roll) << kBreedingRollShift) ^ kBreedingRollMask;
}

std::int32_t MirelontasticRandomNumbers::DecodeObfuscatedRandom(std::int32_t value) {
    // A negative roll encodes to a large negative value, so "at most 100" alone would take it
    // for a plain one.
    if (value >= -100 && value <= 100) {
        return value;
    }
    // The right shift moves the roll back and drops the mask's low bits, so only the mask's upper
    // part has to be undone. Encoding and decoding must use the same two constants.
    return (value >> kBreedingRollShift) ^ (kBreedingRollMask >> kBreedingRollShift);
}

std::int32_t MirelontasticRandomNumbers::UpdateBaseSeed(std::int32_t baseSeed) {
    // Seed 2 gives 65438 + 3 = 65441, and the remainder is 32692. _base is not touched.
    return Remainder(Wrap(static_cast<std::int64_t>(Wrap(static_cast<std::int64_t>(baseSeed) * 32'719)) + 3),
                     32'749);
}

void MirelontasticRandomNumbers::GetRandomNumbersConfig_OnComplete(const RandomNumberConfig& result) {
    _maxValue = result.max_value;
    _multipier = result.multiplier;
    _modulo = result.modulo;
    _add = result.add;
    if (_maxValue < 0) {
        throw std::runtime_error("max value overflow detected! change server config!");
    }
}

std::string MirelontasticRandomNumbers::ToString() const {
    return "[TotallyRandomNumberGenerator]\nmax value: " + InvariantCulture::ToText(_maxValue) +
           "\nmultiplier: " + InvariantCulture::ToText(_multipier) +
           "\nmodulo: " + InvariantCulture::ToText(_modulo) + "\nadd: " + InvariantCulture::ToText(_add) +
           "\nbase: " + InvariantCulture::ToText(_base);
}

std::int32_t PercentUtil::GetPercent(std::int32_t baseAmount, std::int32_t percent) {
    // Multiplying before dividing keeps the precision, and the division truncates towards zero: 50
    // percent of 7 is 3.
    return ToInt32Checked(static_cast<std::int64_t>(baseAmount) * percent / 100);
}

std::int32_t PercentUtil::GetBonusOnly(std::int32_t baseXp, std::int32_t percent) {
    // percent is the total including the base: 150 percent of 200 is 300, a bonus of 100. Below
    // 100 percent the result is negative for a positive base.
    return ToInt32Checked(static_cast<std::int64_t>(baseXp) * percent / 100 - baseXp);
}

} // namespace mirelon::kernel
