#pragma once

namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::features {

// The views of the buildings area that templates name: the construction's acceleration choice.
void RegisterBuildingViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
