#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/scene/Component.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/Vector3.h"

#include <memory>
#include <optional>
#include <vector>

namespace mirelon::kernel {
class IGameConstants;
class IInputManager;
class IMessageBus;
class INavigator;
class IPopupManager;
} // namespace mirelon::kernel
namespace mirelon::platform {
class Camera;
class IKeyValueStore;
class Input;
class SceneGraph;
class Tween;
class TweenManager;
} // namespace mirelon::platform

namespace mirelon::presentation {

class IParkViewInput;
class RotateCameraMessage;
class ZoomCameraMessage;

// What the park camera works with; everything but the bus may be absent.
struct CameraEnvironment {
    kernel::IMessageBus& Bus;
    platform::Input* Touches = nullptr;
    platform::TweenManager* Tweens = nullptr;
    platform::IKeyValueStore* Store = nullptr;
    kernel::IInputManager* InputManager = nullptr;
    IParkViewInput* ParkInput = nullptr;
    kernel::IPopupManager* Popups = nullptr;
    kernel::INavigator* Navigator = nullptr;
    kernel::IGameConstants* Constants = nullptr;
};

// The park camera, on the root of the camera rig with the main camera as a child. It owns the
// camera's distance along the rig (zoom) and its pitch, which follows the zoom: two-finger pinch
// and twist, tweened zoom and stepped rotation requests, and the saved zoom. The rig itself is
// moved by the park input. There is one per park scene: find it with Find(graph).
class CameraComponent : public platform::Component {
public:
    static constexpr const char* LastZoomKey = "last_zoom";
    // A stepped rotation turns at least this share of its angle a frame and finishes within
    // RotationTimeLimit seconds, whatever the frame times.
    static constexpr float MinRotationStepShare = 1.0f / 60.0f;
    static constexpr float RotationTimeLimit = 1.0f;

    static CameraComponent* Find(platform::SceneGraph& graph);

    // The cameras and the rig's navigation point (a child on the view direction); then the
    // environment: subscribes, reads the debug zoom bounds, sets the pitch, records the rotation.
    void Configure(platform::Camera& mainCamera, platform::Camera* uiCamera,
                   platform::SceneObject* directionNavPoint, CameraEnvironment environment);

    // The park input is built after the camera (it moves the camera's rig); none detaches it.
    void SetParkInput(IParkViewInput* parkInput);

    platform::Camera* MainCamera() const { return _mainCamera; }
    platform::Camera* UICamera() const { return _uiCamera; }
    platform::SceneObject* DirectionNavPoint() const { return _directionNavPoint; }

    // (z − min) × 0.99 / (max − min) + 0.01: 0.01 at the minimum z, 1 at the maximum.
    float Zoom() const;
    // The camera's local z for a zoom value.
    float ZoomToPosition(float zoom) const;
    float PitchFor(float z) const;

    bool Tweening() const { return _tweening; }
    float TargetZoom() const { return _targetZoom; }
    bool LockRotation() const { return _lockRotation; }
    void SetLockRotation(bool locked) { _lockRotation = locked; }
    float PerspectiveZoomSpeed() const { return _perspectiveZoomSpeed; }
    void SetPerspectiveZoomSpeed(float speed) { _perspectiveZoomSpeed = speed; }

    void UpdateCamera();
    void ZoomCamera(float deltaMagnitudeDiff);
    // Turns the rig about the vertical line through pos by delta × -0.2 degrees about (0, -1, 0).
    void RotateCamera(platform::Vector3 pos, float delta);
    void OnZoomCamera(const ZoomCameraMessage& message);
    void OnRotateCamera(const RotateCameraMessage& message);
    void ResetRotation();
    // Keeps the normal minimum: the wider debug range is never applied.
    void SetMinPositionZoom(bool useCheat);
    void LoadLastZoom();
    bool IsZoomingBlocked() const;
    // Direction of pos2 − pos1 counter-clockwise from the x axis, degrees in [0, 360).
    static float CalculateAngle(platform::Vector2 pos1, platform::Vector2 pos2);
    // An angle in degrees wrapped into (-180, 180].
    static float WrapTwist(float angle);
    // The hit of a ray from the main camera through the view's centre, else the rig's position.
    platform::Vector3 GetVisualFocuspoint() const;

    void OnLateUpdate(float dt) override;
    void OnDestroy() override;

private:
    struct SteppedRotation {
        platform::Vector3 point;
        float angle;
        float turned = 0.0f;
        float elapsed = 0.0f;
    };

    void SetCameraZ(float z);
    platform::Vector3 ViewCentre() const;
    void SaveLastZoom();
    void StepRotation(float dt);
    void HandlePostProcessing();

    platform::Camera* _mainCamera = nullptr;
    platform::Camera* _uiCamera = nullptr;
    platform::SceneObject* _directionNavPoint = nullptr;
    std::optional<CameraEnvironment> _env;

    float _normalMinPositionZoom = -8.0f;
    float _maxPositionZoom = 33.0f;
    float _cameraZoomRotation = -9.0f;
    float _cheatMinPositionZoom = -100.0f;
    float _perspectiveZoomSpeed = 0.5f;

    float _minPositionZoom = -8.0f;
    std::optional<float> _lastZoom; // none until a request saved one
    platform::Vector3 _focusTarget;
    platform::Vector3 _previousWordViewPos;
    platform::Quaternion _startRotation;
    bool _zoomMode = false;
    bool _rotateMode = false;
    bool _tweening = false;
    bool _lockRotation = false;
    float _targetZoom = 0.0f;
    bool _postProcessing = false;
    std::optional<SteppedRotation> _rotation;
    std::shared_ptr<platform::Tween> _zoomTween;
    std::vector<kernel::MessageSubscriptionToken> _tokens;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::presentation
