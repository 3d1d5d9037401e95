/*
 * Turns the screen's safe area into relative anchors once, on waking, and registers this one
 * component under three names that scenes may use.
 */
#include "services/portal/SafeAreaFitter.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/scene/TemplateFields.h"

namespace mirelon::services::portal {

void SafeAreaFitter::Awake() {
    auto* rect = Owner().GetComponent<platform::RectTransform>();
    // Without a RectTransform there is nothing to anchor, so the object is left alone.
    if (rect == nullptr) {
        return;
    }
    const platform::Screen& screen = Owner().Graph().Extension<platform::Screen>();
    const platform::Vector2 size = screen.Size();
    const platform::Vector2 at = screen.SafeAreaPosition();
    const platform::Vector2 area = screen.SafeAreaSize();
    // A 1000 x 2000 screen with a safe area at (0, 100) sized 1000 x 1800 gives min (0, 0.05) and
    // max (1, 0.95).
    rect->SetAnchorMin({at.x / size.x, at.y / size.y});
    rect->SetAnchorMax({(at.x + area.x) / size.x, (at.y + area.y) / size.y});
}

void RegisterSafeAreaFitters(platform::ComponentRegistry& registry) {
    for (const char* name : {"PortalSafeAreaFitter", "SDKSafeAreaFitter", "UADSafeAreaFitter"}) {
        platform::RegisterComponent<SafeAreaFitter>(registry, name);
    }
}

} // namespace mirelon::services::portal
