/*
 * Passes calls straight through between the park camera and the pointer input, in both directions:
 * one adapter lets the input drive the camera rig, the other lets the camera query and move the
 * input's view. Both hold plain references, so the camera and the input must outlive them.
 */
#include "input/modes/ParkCameraAdapters.h"

#include "input/modes/ParkInputComponent.h"
#include "platform/scene/SceneObject.h"
#include "presentation/camera/CameraComponent.h"

namespace mirelon::input {

platform::SceneObject& CameraRigAdapter::Rig() {
    return _camera.Owner();
}

platform::Camera& CameraRigAdapter::MainCamera() {
    return *_camera.MainCamera();
}

platform::Vector3 CameraRigAdapter::DirectionNavPoint() const {
    // Without a direction point a raised focus point is not shifted.
    const platform::SceneObject* point = _camera.DirectionNavPoint();
    // The rig is this same owner, so subtracting its position in
    // ParkInputComponent::FocusWorldPosition leaves a zero direction.
    return point != nullptr ? point->Position() : _camera.Owner().Position();
}

void CameraRigAdapter::RotateCamera(platform::Vector3 pos, float delta) {
    _camera.RotateCamera(pos, delta);
}

void CameraRigAdapter::ResetRotation() {
    _camera.ResetRotation();
}

platform::Vector3 ParkViewInputAdapter::GetCurrentWorldViewPosition() const {
    return _input.GetCurrentWorldViewPosition();
}

void ParkViewInputAdapter::FocusWorldPosition(platform::Vector3 position, float yOffset, bool tween) {
    _input.FocusWorldPosition(position, yOffset, tween);
}

bool ParkViewInputAdapter::ContextMenuOpen() const {
    return _input.ContextMenuOpen();
}

bool ParkViewInputAdapter::Tweening() const {
    return _input.Tweening();
}

void ParkViewInputAdapter::ResetInertiaScrolling() {
    _input.ResetInertiaScrolling();
}

} // namespace mirelon::input
