/*
 * Pure functions that choose where a litter's badges and models go, how large the models are, and
 * which model, material and sound names they use. Nothing here keeps state or loads a resource:
 * plain values come in, and a value goes out, or nullopt where no entry fits. Model and material
 * names share one scheme, a variant suffix followed by the baby and low-graphics endings.
 */
#include "features/breeding/ui/BabyWindowRules.h"

#include <algorithm>
#include <cmath>

namespace mirelon::features {

std::optional<BabySpot> BabyBadgePosition(std::int32_t index, std::int32_t count) {
    // This check also guards the plain spots[index] read below; a count of 0 fails it for any
    // index.
    if (index < 0 || index >= count) {
        return std::nullopt;
    }
    switch (count) {
    case 1:
        return BabySpot{0.0f, 0.0f};
    case 2:
        return index == 0 ? BabySpot{360.0f, 0.0f} : BabySpot{-360.0f, 0.0f};
    case 3: {
        constexpr BabySpot spots[] = {{535.0f, 125.0f}, {-535.0f, 125.0f}, {0.0f, -50.0f}};
        return spots[index];
    }
    default:
        return std::nullopt;
    }
}

std::optional<BabyModelPlacement> BabyModelPosition(std::int32_t index, std::int32_t count) {
    // Counts of 0 and 1 share one spot. There is no common range check in this function, so each
    // branch tests index before it reads its table.
    if (count <= 1) {
        return index == 0 ? std::optional<BabyModelPlacement>(BabyModelPlacement{-6.0f, 11.0f, 0.0f})
                          : std::nullopt;
    }
    if (count == 2) {
        constexpr BabyModelPlacement spots[] = {{100.0f, 32.0f, -60.0f}, {-112.0f, -10.0f, 15.0f}};
        return index >= 0 && index < 2 ? std::optional<BabyModelPlacement>(spots[index]) : std::nullopt;
    }
    if (count == 3) {
        constexpr BabyModelPlacement spots[] = {
            {151.0f, 74.0f, -60.0f}, {-162.0f, 12.0f, 15.0f}, {-6.0f, -2.0f, -25.0f}};
        return index >= 0 && index < 3 ? std::optional<BabyModelPlacement>(spots[index]) : std::nullopt;
    }
    return std::nullopt;
}

float BabyModelScale(float babyScale, bool isBaby, bool waterAnimal, bool growWindow, float rootBoneY,
                     float rootParentY, float boundsY) {
    float a = 1.0f;
    if (isBaby) {
        a = babyScale;
        if (waterAnimal) {
            a /= 1.5f;
        }
        if (growWindow) {
            a /= 2.0f;
        }
    }
    // The floor of 0.2 keeps the division by h away from zero and negative products. For an adult
    // with h = 2 the power is 2, so s = (115 - 37.5) / 2 = 38.75, or 58.125 in the grow window.
    const float h = std::max(rootBoneY * rootParentY * boundsY, 0.2f);
    float s = std::fabs(115.0f - 75.0f / std::pow(2.0f, a * h * 0.5f)) / h;
    if (growWindow && !isBaby) {
        s *= 1.5f;
    }
    return s;
}

std::string BabyModelName(const std::string& base, const std::optional<std::string>& variant,
                          const std::vector<std::string>& modelVariants, bool isBaby, bool lowGraphics) {
    std::string name = base;
    // An unmatched variant keeps the plain base name, whereas BabyMaterialName then returns
    // nothing. With base "stego" and suffix "_a", the variant "animal_stego_a" gives "stego_a",
    // and for a baby in low graphics "stego_a_baby_low".
    if (variant && !variant->empty()) {
        const auto suffix = std::ranges::find_if(
            modelVariants, [&](const std::string& m) { return "animal_" + base + m == *variant; });
        if (suffix != modelVariants.end()) {
            name += *suffix;
        }
    }
    if (isBaby) {
        name += "_baby";
    }
    if (lowGraphics) {
        name += "_low";
    }
    return name;
}

std::optional<std::string> BabyMaterialName(const std::string& base,
                                            const std::optional<std::string>& variant,
                                            const std::vector<std::string>& colorVariants, bool isBaby,
                                            bool lowGraphics) {
    if (!variant || variant->empty()) {
        return std::nullopt;
    }
    const auto suffix = std::ranges::find_if(
        colorVariants, [&](const std::string& c) { return "animal_" + base + c == *variant; });
    if (suffix == colorVariants.end()) {
        return std::nullopt;
    }
    std::string name = base + *suffix;
    if (isBaby) {
        name += "_baby";
    }
    if (lowGraphics) {
        name += "_low";
    }
    return name;
}

std::optional<std::string> BabySpeciesSound(const std::string& templateId) {
    const auto first = templateId.find('_');
    if (first == std::string::npos) {
        return std::nullopt;
    }
    const auto second = templateId.find('_', first + 1);
    // In "animal_stego_red" the underscores sit at 6 and 12, so five characters from 7 are taken,
    // giving "stego_sound".
    return templateId.substr(first + 1,
                             second == std::string::npos ? std::string::npos : second - first - 1) +
           "_sound";
}

} // namespace mirelon::features
