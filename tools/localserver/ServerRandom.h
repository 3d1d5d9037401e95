#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace mirelon::localserver {

// The local server's draws (ids, breeding rolls, rewards, shuffles), from one engine shared by
// every handler and thread: seeded from the device, or from a given seed so that a scripted run
// against a fresh server draws the same each time.
class ServerRandom {
public:
    using result_type = std::mt19937_64::result_type;
    static constexpr result_type min() { return std::mt19937_64::min(); }
    static constexpr result_type max() { return std::mt19937_64::max(); }
    result_type operator()();
    // A text of `digits` lower-case hexadecimal digits, as the server's new ids are made of.
    std::string Hex(std::size_t digits);

    // Restarts the draws from `seed`, or from the device when there is none.
    static void Seed(std::optional<std::uint32_t> seed);
};

} // namespace mirelon::localserver
