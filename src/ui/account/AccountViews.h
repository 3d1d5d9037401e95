#pragma once

namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::ui {

// The statistics window, the event log window and the help window with their rows and tiles.
void RegisterAccountViews(platform::ComponentRegistry& registry);

} // namespace mirelon::ui
