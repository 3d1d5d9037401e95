/*
 * Turns layer names into numbers and single-bit masks through a fixed table; matching is exact and
 * case-sensitive.
 */
#include "platform/scene/Layers.h"

#include <utility>

namespace mirelon::platform {
namespace {

constexpr std::pair<std::string_view, int> Named[] = {
    {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2},      {"Water", 4},
    {"UI", 5},      {"Animal", 8},        {"EnclosureObjectFood", 9}, {"FootPrint", 10},
};

} // namespace

int LayerMask::NameToLayer(std::string_view name) {
    for (const auto& [known, layer] : Named) {
        if (known == name) {
            return layer;
        }
    }
    return -1;
}

int LayerMask::GetMask(std::string_view name) {
    const int layer = NameToLayer(name);
    // "Water" is layer 4 and gives 16. Layer 0 is valid and gives 1, hence the test against 0
    // inclusive.
    return layer >= 0 ? 1 << layer : 0;
}

} // namespace mirelon::platform
