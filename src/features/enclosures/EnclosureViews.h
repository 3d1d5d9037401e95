#pragma once

namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::features {

// The views of the enclosures area that templates name: the need panels and their tools, the
// footprints and their spawner.
void RegisterEnclosureViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
