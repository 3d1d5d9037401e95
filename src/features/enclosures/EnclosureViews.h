#pragma once

namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::features {

// The views of the enclosures area that templates name: the need panels and their tools.
void RegisterEnclosureViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
