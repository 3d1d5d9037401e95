/*
 * Lets the camera's rig answer the menus' camera contract. On waking, the component registers
 * itself with the service locator; each reading is then taken from the camera component on the
 * same object, with no copy kept here. When that camera is missing, it reports no tween and a zoom
 * of 1.
 */
#include "ui/menus/ContextMenuCamera.h"

#include "kernel/services/ServiceLocator.h"
#include "platform/scene/SceneObject.h"
#include "presentation/camera/CameraComponent.h"

namespace mirelon::ui {

ContextMenuCamera& ContextMenuCamera::Attach(presentation::CameraComponent& camera) {
    return camera.Owner().AddComponent<ContextMenuCamera>();
}

void ContextMenuCamera::Awake() {
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        locator->RegisterInstance<IContextMenuCamera>(std::nullopt, this);
    }
}

void ContextMenuCamera::OnDestroy() {
    // Clears the registration only while it still points here, so that a rig destroyed after
    // another has registered leaves the newer one in place.
    if (auto* locator = kernel::ServiceLocator::Instance();
        locator != nullptr && locator->GetService<IContextMenuCamera>() == this) {
        locator->RegisterInstance<IContextMenuCamera>(std::nullopt, nullptr);
    }
}

const presentation::CameraComponent* ContextMenuCamera::Camera() const {
    return Owner().GetComponent<presentation::CameraComponent>();
}

bool ContextMenuCamera::Tweening() const {
    const auto* camera = Camera();
    return camera != nullptr && camera->Tweening();
}

float ContextMenuCamera::TargetZoom() const {
    const auto* camera = Camera();
    return camera != nullptr ? camera->TargetZoom() : 1.0f;
}

float ContextMenuCamera::Zoom() const {
    const auto* camera = Camera();
    return camera != nullptr ? camera->Zoom() : 1.0f;
}

float ContextMenuCamera::Yaw() const {
    return Owner().Rotation().EulerAngles().y;
}

} // namespace mirelon::ui
