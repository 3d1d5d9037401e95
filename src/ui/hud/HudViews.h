#pragma once

namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::ui {

// The HUD's view classes and the settings window it opens, by the names templates use.
void RegisterHudViews(platform::ComponentRegistry& registry);

} // namespace mirelon::ui
