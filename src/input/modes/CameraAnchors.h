#pragma once

#include "kernel/messages/MessageSender.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "world/seams/IGameEntityView.h"

#include <optional>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::input {

// The anchors of an entity's visual, set in its template: where the camera focuses the entity and
// where its pin hangs. An anchor that is not set or is gone reads as none.
class FocusTransformProvider : public platform::Component, public world::IFocusTransformProvider {
public:
    void SetFocusTransform(platform::SceneObject* anchor);
    std::optional<world::Vector3> FocusTransform() const override;
    std::optional<world::Vector3> PinTransform() const override;

private:
    platform::SceneRef<platform::SceneObject> _focus;
    platform::SceneRef<platform::SceneObject> _pin;
};

// The HUD's rotate-camera button: hidden when created; a click turns the camera by 40 degrees
// about the screen centre.
class RotateCameraButtonComponent : public platform::Component {
public:
    static constexpr float RotationAngle = 40.0f;

    // Before it is first enabled; without it the bus comes from the locator.
    void SetMessageBus(kernel::IMessageBus* bus) { _bus = bus; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnClickRotate();

private:
    kernel::IMessageBus* _bus = nullptr;
    kernel::MessageSender _sender{this};
    int _listener = 0;
};

} // namespace mirelon::input
