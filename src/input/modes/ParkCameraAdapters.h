#pragma once

#include "input/modes/ParkPointerSeams.h"
#include "platform/scene/SceneRef.h"
#include "presentation/camera/CameraSeams.h"

namespace mirelon::presentation {
class CameraComponent;
}

namespace mirelon::input {

class ParkInputComponent;

// The park camera as the pointer input moves it. The camera sits below the input layer, so it
// does not know the rig contract; this adapter speaks it for the camera.
class CameraRigAdapter final : public IParkCameraRig {
public:
    // The camera must have been configured with its main camera.
    explicit CameraRigAdapter(presentation::CameraComponent& camera) : _camera(camera) {}
    platform::SceneObject& Rig() override;
    platform::Camera& MainCamera() override;
    platform::Vector3 DirectionNavPoint() const override;
    void RotateCamera(platform::Vector3 pos, float delta) override;
    void ResetRotation() override;

private:
    presentation::CameraComponent& _camera;
};

// The pointer input as the park camera asks it to keep the view's focus while zooming.
class ParkViewInputAdapter final : public presentation::IParkViewInput {
public:
    explicit ParkViewInputAdapter(ParkInputComponent& input) : _input(input) {}
    platform::Vector3 GetCurrentWorldViewPosition() const override;
    void FocusWorldPosition(platform::Vector3 position, float yOffset, bool tween) override;
    bool ContextMenuOpen() const override;
    bool Tweening() const override;
    void ResetInertiaScrolling() override;

private:
    ParkInputComponent& _input;
};

} // namespace mirelon::input
