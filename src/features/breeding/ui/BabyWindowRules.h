#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::features {

struct BabySpot {
    float X = 0.0f;
    float Y = 0.0f;
};

// Where badge index of count sits (count 1 to 3); none outside the table.
std::optional<BabySpot> BabyBadgePosition(std::int32_t index, std::int32_t count);

// The species sound of a template id: its second "_" part followed by "_sound" ("animal_stego"
// plays "stego_sound"); none for an id without "_".
std::optional<std::string> BabySpeciesSound(const std::string& templateId);

} // namespace mirelon::features
