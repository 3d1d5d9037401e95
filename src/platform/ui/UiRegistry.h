#pragma once

namespace mirelon::platform {

class ComponentRegistry;

// Registers every class of the UI toolkit, the animator and the colliders under its class name,
// so that templates can name them and views can be found by class name.
void RegisterUiComponents(ComponentRegistry& registry);

} // namespace mirelon::platform
