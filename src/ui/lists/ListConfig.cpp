/*
 * Sets one shared scroll sensitivity on the scroll rect above a list's layout; a null layout or
 * one outside such a rect is left alone.
 */
#include "ui/lists/ListConfig.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Layout.h"

namespace mirelon::ui {

void SetListScrollSensitivity(platform::LayoutGroup* layout) {
    static constexpr float ScrollSensitivity = 50.0f;
    if (layout == nullptr) {
        return;
    }
    if (auto* scroll = layout->Owner().GetComponentInParent<platform::ScrollRect>(true)) {
        scroll->SetScrollSensitivity(ScrollSensitivity);
    }
}

} // namespace mirelon::ui
