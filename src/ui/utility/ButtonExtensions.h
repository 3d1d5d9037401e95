#pragma once

#include "platform/ui/UiTypes.h"

namespace mirelon::platform {
class Button;
} // namespace mirelon::platform

namespace corvane::services::utility {

class ButtonExtensions {
public:
    // Normal and selected tints become the colour, highlighted a paler opaque shade (saturation
    // x 0.55), pressed a darker opaque one (value x 0.7); disabled colour, multiplier and fade stay.
    static void SetColor(mirelon::platform::Button& button, mirelon::platform::Color colour);
};

} // namespace corvane::services::utility
