#pragma once

namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::features {

// The decorations area's view classes (the fuel shop and gauge) under their class names.
void RegisterDecorationViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
