#pragma once

namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::ui {

// Registers the view classes of this layer under their class names, as templates name them.
void RegisterUiViews(platform::ComponentRegistry& registry);

} // namespace mirelon::ui
