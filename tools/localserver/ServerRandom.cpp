/*
 * Serves every draw from one engine for the whole process, under a mutex held for one draw or one
 * reseed.
 */
#include "localserver/ServerRandom.h"

#include <mutex>

namespace mirelon::localserver {
namespace {

std::mutex guard;

std::mt19937_64& Engine() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

} // namespace

ServerRandom::result_type ServerRandom::operator()() {
    const std::lock_guard lock(guard);
    return Engine()();
}

// Each digit locks through operator(); holding `guard` here too would deadlock, as std::mutex is
// not recursive.
std::string ServerRandom::Hex(std::size_t digits) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text(digits, '0');
    for (char& c : text) {
        c = Digits[(*this)() % 16];
    }
    return text;
}

void ServerRandom::Seed(std::optional<std::uint32_t> seed) {
    const std::lock_guard lock(guard);
    Engine().seed(seed ? *seed : std::random_device{}());
}

} // namespace mirelon::localserver
