#pragma once

#include "kernel/values/MongoId.h"
#include "kernel/values/RandomGenerator.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace mirelon::kernel {

// Makes the ids of objects the client creates before the server has seen them. The server keeps
// such an id, so it must be unique across the player's devices and every run: 12 bytes of
// server-corrected Unix seconds (little-endian), the folded device identifier, a folded random
// value and a 3-byte counter that starts at a random value. One generator per process.
class MongoIdGenerator {
public:
    using UnixMillisSource = std::function<std::int64_t()>;

    static constexpr std::int32_t kCounterLimit = (1 << 24) - 1;

    // serverNowMillis: the server-corrected now in Unix milliseconds (DateUtils::GetMirelonUtcUnixTicks).
    // random: the source of the random part and of the counter's start; a seeded generator of
    // its own when empty.
    MongoIdGenerator(UnixMillisSource serverNowMillis, std::string_view deviceUniqueIdentifier,
                     RandomRange random = {});

    MongoId CreateNew();
    // The counter climbs one step per id from a random start in [-L, L) and wraps from L - 1 to -L
    // (L = 2^24 - 1).
    std::int32_t GetNext3ByteCount();

private:
    UnixMillisSource _serverNowMillis;
    std::array<std::uint8_t, 3> _devicePart{};
    std::unique_ptr<RandomGenerator> _ownRandom;
    RandomRange _random;
    std::int32_t _threeByteCounter = INT32_MIN; // not started yet
};

} // namespace mirelon::kernel
