#pragma once

#include <optional>
#include <string>

namespace mirelon::world {

// The render state of an animal's model: "_baby" for a baby, then "_low" in low graphics, led by
// the variant id with every occurrence of the species' template id removed; none when all of it
// is empty. These are the states the animal factory registers on the model.
std::optional<std::string> AnimalRenderState(const std::optional<std::string>& variantId,
                                             const std::string& templateId, bool baby, bool lowGraphics);

} // namespace mirelon::world
