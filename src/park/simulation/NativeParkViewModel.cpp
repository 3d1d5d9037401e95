/*
 * Turns a park type into the sprite name, tool tip key and replacements of its badge. SetParkType
 * is the one caller of Refresh, so the badge is empty until the first call and keeps its texts and
 * bonus numbers until the next.
 */
#include "park/simulation/NativeParkViewModel.h"

#include "content/localisation/Loca.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "platform/json/EnumNames.h"

#include <charconv>
#include <string_view>

namespace mirelon::park {

namespace {

// A value without a listed member falls back to its number, so the name is never empty for lack of
// a match.
std::string MemberName(ParkType type) {
    for (const auto& member : platform::json::EnumNames<ParkType>::Members) {
        if (member.value == type) {
            return std::string(member.name);
        }
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

// The shortest text that reads back as the same number ("10", "12.5").
std::string NumberText(float value) {
    // The shortest form of a float fits well within 32 characters, so the error code is not
    // checked. to_chars writes no terminator, hence the end pointer.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

void NativeParkViewModel::SetParkType(ParkType value) {
    _parkType = value;
    Refresh();
}

void NativeParkViewModel::Refresh() {
    const std::string name = MemberName(_parkType);
    const auto constant = [this](std::string_view key) {
        return _constants != nullptr && _constants->HasConstant(key) ? _constants->GetNumber(key) : 0.0f;
    };
    _badge.Image = "icon_park_" + name + "_small";
    _badge.ToolTipKey = "animal_buffed_park_tooltip";
    _badge.ToolTipReplacements = {
        {"park", content::Loca::Get("park_" + name + "_name")},
        {"xp", NumberText(constant(kernel::constkeys::ParkXpBonusPercentage))},
        {"chance", NumberText(constant(kernel::constkeys::ParkBreedingBonusPercentage))},
    };
}

} // namespace mirelon::park
