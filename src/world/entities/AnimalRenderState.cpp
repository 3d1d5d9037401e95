/*
 * Builds the state name from the shortened variant id and the suffixes, for example "lion_white"
 * with template "lion", baby and low graphics gives "_white_baby_low".
 */
#include "world/entities/AnimalRenderState.h"

namespace mirelon::world {

std::optional<std::string> AnimalRenderState(const std::optional<std::string>& variantId,
                                             const std::string& templateId, bool baby, bool lowGraphics) {
    std::string suffix = baby ? "_baby" : "";
    if (lowGraphics) {
        suffix += "_low";
    }
    if (!variantId || variantId->empty()) {
        return suffix.empty() ? std::nullopt : std::optional<std::string>(suffix);
    }
    std::string variant = *variantId;
    // An empty search text matches at every position and erases nothing, so without this test the
    // loop would never end.
    if (!templateId.empty()) {
        for (auto at = variant.find(templateId); at != std::string::npos; at = variant.find(templateId, at)) {
            variant.erase(at, templateId.size());
        }
    }
    return variant + suffix;
}

} // namespace mirelon::world
