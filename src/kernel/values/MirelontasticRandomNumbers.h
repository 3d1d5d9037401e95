#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace mirelon::kernel {

// The server's constants of the shared generator (reply of util.getRandomNumbersConfig).
struct RandomNumberConfig {
    std::int64_t max_value = 2'147'483'647;
    std::int32_t multiplier = 32'719;
    std::int32_t modulo = 32'749;
    std::int32_t add = 3;
};

// The random sequence shared with the server: a 32-bit linear congruential generator seeded with
// the player record's random seed, so that booster and breeding rolls are determined by server
// data. All arithmetic wraps at 32 bits and a remainder takes the sign of the dividend, exactly as
// the server computes it.
//
// The owner wires it up: ResetToSeed(record seed) on every UserDataReceivedMessage,
// GetRandomNumbersConfig_OnComplete with the server's constants, SetBase(-1) on initialisation.
class MirelontasticRandomNumbers {
public:
    // The player record's random seed; nullopt while no record has arrived.
    using SeedSource = std::function<std::optional<std::int32_t>()>;

    // Shift and mask of the encoded breeding roll; shared with the server and every reader of
    // "breeding_info". A roll is -100 to 100 (negative when the record's seed makes the state
    // negative); the mask puts every encoded roll outside that range, a roll of 0 or more far above
    // it and a negative roll far below, so the two forms never meet.
    static constexpr int kBreedingRollShift = 3;
    static constexpr std::int32_t kBreedingRollMask = 0x2D5A0000;

    explicit MirelontasticRandomNumbers(SeedSource recordSeed);

    // One step; a number in [0, max) for a non-negative state (max 0 returns the state itself).
    std::int32_t GetNextInt(std::int32_t max);
    // One breeding roll (-100 to 100, 0 to 100 from a non-negative state) in its encoded form.
    std::int32_t GetObfuscatedRandom();
    // A "breeding_info" value as a plain roll: values from -100 to 100 are plain already.
    static std::int32_t DecodeObfuscatedRandom(std::int32_t value);

    // One step with the default constants, without touching the state.
    static std::int32_t UpdateBaseSeed(std::int32_t baseSeed);

    // Restarts the sequence from the player record's seed.
    void ResetToSeed(std::int32_t seed) { _base = seed; }
    std::int32_t Base() const { return _base; }
    // A negative state makes the next draw seed itself from the player record.
    void SetBase(std::int32_t base) { _base = base; }

    // Takes all four constants, even bad ones; then throws std::runtime_error for a negative
    // max_value.
    void GetRandomNumbersConfig_OnComplete(const RandomNumberConfig& result);

    std::string ToString() const;

private:
    SeedSource _recordSeed;
    std::int32_t _base = -1;
    std::int64_t _maxValue = 2'147'483'647;
    std::int32_t _multipier = 32'719;
    std::int32_t _modulo = 32'749;
    std::int32_t _add = 3;
};

// Percentages of amounts: callers pass the total percentage (100 plus a bonus, or 100 minus a
// discount). The product is taken in 64 bits so large amounts do not wrap; a result beyond 32
// bits throws std::overflow_error.
struct PercentUtil {
    // baseAmount * percent / 100, truncated toward zero.
    static std::int32_t GetPercent(std::int32_t baseAmount, std::int32_t percent);
    // The bonus part alone: baseXp * percent / 100 - baseXp.
    static std::int32_t GetBonusOnly(std::int32_t baseXp, std::int32_t percent);
};

} // namespace mirelon::kernel
