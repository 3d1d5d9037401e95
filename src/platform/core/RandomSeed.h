#pragma once

#include <cstdint>

namespace mirelon::platform {

// The seed of each of the game's random sequences: fresh from the device, or, once FixRandomSeeds
// has been called, the next of a fixed series, so that a scripted run that makes its sequences
// in the same order draws the same walks, spots and shuffles each time.
std::uint32_t NextRandomSeed();
void FixRandomSeeds(std::uint32_t first);

} // namespace mirelon::platform
