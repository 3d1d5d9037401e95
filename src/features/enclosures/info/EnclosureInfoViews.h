#pragma once

namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::features {

// The enclosure information window and its tabs, as its template names them.
void RegisterEnclosureInfoViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
