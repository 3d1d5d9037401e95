#include "platform/scene/Renderer.h"

#include "platform/scene/SceneObject.h"

namespace mirelon::platform {

void Renderer::SetVisible(bool visible) {
    if (_visible == visible) {
        return;
    }
    _visible = visible;
    Owner().SendMessage(visible ? "OnBecameVisible" : "OnBecameInvisible");
}

void Renderer::OnStart() {
    SetVisible(true);
}

} // namespace mirelon::platform
