#include "platform/core/RandomSeed.h"

#include <atomic>
#include <random>

namespace mirelon::platform {
namespace {

std::atomic<bool> fixed{false};
std::atomic<std::uint32_t> next{0};

} // namespace

std::uint32_t NextRandomSeed() {
    if (fixed.load()) {
        // Far-apart seeds, so that neighbouring sequences do not start alike.
        return next.fetch_add(1) * 2654435761u;
    }
    return std::random_device{}();
}

void FixRandomSeeds(std::uint32_t first) {
    next.store(first);
    fixed.store(true);
}

} // namespace mirelon::platform
