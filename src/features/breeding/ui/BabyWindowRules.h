#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {

struct BabySpot {
    float X = 0.0f;
    float Y = 0.0f;
};

// Where badge index of count sits (count 1 to 3); none outside the table.
std::optional<BabySpot> BabyBadgePosition(std::int32_t index, std::int32_t count);

struct BabyModelPlacement {
    float X = 0.0f;
    float Y = 0.0f;
    float YRotation = 0.0f;
};

// Where model index (0 main, 1 twin, 2 triplet) of count babies stands; count 0 is the grow
// window's one animal.
std::optional<BabyModelPlacement> BabyModelPosition(std::int32_t index, std::int32_t count);

// The models' uniform scale: s = |115 − 75 / 2^(a × h × 0.5)| / h with h = max(boneY × parentY ×
// boundsY, 0.2) and a the species' baby scale (÷ 1.5 in water, halved in the grow window) while
// a baby, else 1; an adult in the grow window is 1.5 times larger.
float BabyModelScale(float babyScale, bool isBaby, bool waterAnimal, bool growWindow, float rootBoneY,
                     float rootParentY, float boundsY);

// The model's resource name: the base, the model-variant suffix that names the variant, "_baby"
// while a baby, "_low" in low graphics.
std::string BabyModelName(const std::string& base, const std::optional<std::string>& variant,
                          const std::vector<std::string>& modelVariants, bool isBaby, bool lowGraphics);
// The material's name from the colour-variant suffix that names the variant; none without a
// variant or a matching suffix.
std::optional<std::string> BabyMaterialName(const std::string& base,
                                            const std::optional<std::string>& variant,
                                            const std::vector<std::string>& colorVariants, bool isBaby,
                                            bool lowGraphics);

// The species sound of a template id: its second "_" part followed by "_sound" ("animal_stego"
// plays "stego_sound"); none for an id without "_".
std::optional<std::string> BabySpeciesSound(const std::string& templateId);

} // namespace mirelon::features
