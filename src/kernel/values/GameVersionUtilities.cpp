/*
 * Cuts a version text before its second dot: "1.24.3" gives "1.24", and text with fewer dots comes
 * back whole.
 */
#include "kernel/values/GameVersionUtilities.h"

namespace mirelon::kernel {

std::string GameVersionUtilities::GetGameRelease(std::string_view versionText) {
    const auto first = versionText.find('.');
    if (first == std::string_view::npos) {
        return std::string(versionText);
    }
    const auto second = versionText.find('.', first + 1);
    return std::string(versionText.substr(0, second));
}

} // namespace mirelon::kernel
