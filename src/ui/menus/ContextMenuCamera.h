#pragma once

#include "platform/scene/Component.h"
#include "ui/menus/ContextMenuConfigs.h"

namespace mirelon::presentation {
class CameraComponent;
}

namespace mirelon::ui {

// The park camera as the context menus read it: a component beside the camera on its rig, so
// that it is the menus' camera exactly as long as the camera lives. The camera sits below the
// interface and does not know the menus' contract; this speaks it for the camera.
class ContextMenuCamera : public platform::Component, public IContextMenuCamera {
public:
    // Puts one beside the camera.
    static ContextMenuCamera& Attach(presentation::CameraComponent& camera);

    void Awake() override;
    void OnDestroy() override;

    bool Tweening() const override;
    float TargetZoom() const override;
    float Zoom() const override;
    // The rig's turn about the vertical, which the camera's rotation turns.
    float Yaw() const override;

private:
    const presentation::CameraComponent* Camera() const;
};

} // namespace mirelon::ui
