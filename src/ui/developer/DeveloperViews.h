#pragma once

// Only in developer builds (MIRELON_DEVELOPER_BUILD).

namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::ui {

// The developer start scene's views, by the names templates use.
void RegisterDeveloperViews(platform::ComponentRegistry& registry);

} // namespace mirelon::ui
