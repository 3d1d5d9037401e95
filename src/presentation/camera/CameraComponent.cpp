/*
 * Turns two-finger gestures, zoom and rotation messages and the saved zoom into the camera's local
 * z, a pitch derived from that z, and turns of the rig. Configure must run first, since it stores
 * the environment and subscribes the handlers; OnLateUpdate then advances a running rotation
 * before it handles bounds and touches. Zoom tweens and stepped rotations share the _tweening
 * flag, so one excludes the other and both hold off gestures. After a zoom the view is refocused
 * through the context menu, the pet input mode or the park input, in that order of preference.
 */
#include "presentation/camera/CameraComponent.h"

#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/INavigator.h"
#include "kernel/seams/IPopupManager.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IInitializable.h"
#include "kernel/services/IMessageBus.h"
#include "platform/input/Input.h"
#include "platform/scene/Camera.h"
#include "platform/scene/KeptComponent.h"
#include "platform/scene/Physics.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/IKeyValueStore.h"
#include "platform/tween/TweenManager.h"
#include "presentation/camera/CameraMessages.h"
#include "presentation/camera/CameraSeams.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mirelon::presentation {
namespace {

using platform::Vector2;
using platform::Vector3;

// The two thresholds are the twist in degrees and the change in finger distance that start a
// gesture within one update; once it has started, smaller changes count too.
constexpr float TwistThreshold = 0.5f;
constexpr float TwistFactor = 6.0f;
constexpr float PinchThreshold = 1.0f;
constexpr float PinchFactor = 0.2f;
constexpr float RotateFactor = -0.2f;
constexpr float OutOfRangeZ = 15.0f;
constexpr float ZoomTweenSeconds = 0.4f;
constexpr Vector3 RotationAxis{0.0f, -1.0f, 0.0f};

float Length(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The comparison is exact because a zero vector stands for no focus target, so a target at the
// origin also reads as none.
bool IsZero(Vector3 v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Turns object about the line through point along axis.
void RotateAround(platform::SceneObject& object, Vector3 point, Vector3 axis, float degrees) {
    const platform::Quaternion turn = platform::Quaternion::AngleAxis(degrees, axis);
    object.SetPosition(point + turn * (object.Position() - point));
    object.SetRotation(turn * object.Rotation());
}

bool Ended(const platform::Touch& touch) {
    return touch.phase == platform::TouchPhase::Ended || touch.phase == platform::TouchPhase::Canceled;
}

} // namespace

CameraComponent* CameraComponent::Find(platform::SceneGraph& graph) {
    return platform::FindKeptComponent<CameraComponent>(graph);
}

// Does nothing before Configure, because the pointer is kept inside the environment; a later
// Configure replaces it with the one it is given.
void CameraComponent::SetParkInput(IParkViewInput* parkInput) {
    if (_env) {
        _env->ParkInput = parkInput;
    }
}

void CameraComponent::Configure(platform::Camera& mainCamera, platform::Camera* uiCamera,
                                platform::SceneObject* directionNavPoint, CameraEnvironment environment) {
    _mainCamera = &mainCamera;
    _uiCamera = uiCamera;
    _directionNavPoint = directionNavPoint;
    _env.emplace(environment);
    _tokens.clear();
    kernel::IMessageBus& bus = _env->Bus;
    _tokens.push_back(bus.Subscribe<ContextMenuOpenedMessage>([this](const auto&) { _lockRotation = true; }));
    _tokens.push_back(
        bus.Subscribe<ContextMenuClosedMessage>([this](const auto&) { _lockRotation = false; }));
    _tokens.push_back(bus.Subscribe<ZoomCameraMessage>([this](const auto& m) { OnZoomCamera(m); }));
    _tokens.push_back(bus.Subscribe<RotateCameraMessage>([this](const auto& m) { OnRotateCamera(m); }));
    _tokens.push_back(bus.Subscribe<kernel::InitializedMessage>([this](const kernel::InitializedMessage& m) {
        if (m.InitializedObject() != nullptr && m.InitializedObject()->IsInitialized()) {
            HandlePostProcessing();
        }
    }));
    _tokens.push_back(
        bus.Subscribe<kernel::LoadingScreenHiddenMessage>([this](const auto&) { LoadLastZoom(); }));
    // The minimum must be set before SetCameraZ, whose pitch depends on it. The camera keeps its z
    // here, but its x and y become zero.
    SetMinPositionZoom(_env->Store != nullptr && _env->Store->GetInt("CheatZoomBounds") == 1);
    SetCameraZ(_mainCamera->Owner().LocalPosition().z);
    _startRotation = Owner().Rotation();
}

// With bounds -8 and 33, z 12.5 gives 20.5 × 0.99 / 41 + 0.01 = 0.505. Without a main camera the
// result is 0.01, the value at the minimum.
float CameraComponent::Zoom() const {
    const float z = _mainCamera ? _mainCamera->Owner().LocalPosition().z : _minPositionZoom;
    return (z - _minPositionZoom) * 0.99f / (_maxPositionZoom - _minPositionZoom) + 0.01f;
}

// Inverse of Zoom: 0.505 gives back 12.5. Nothing is clamped, so a zoom of 0 lands at about -8.41,
// below the minimum.
float CameraComponent::ZoomToPosition(float zoom) const {
    return _minPositionZoom + (zoom - 0.01f) * (_maxPositionZoom - _minPositionZoom) / 0.99f;
}

// Pitch runs linearly from 0 degrees at the minimum z to -9 at the maximum; z 12.5 is halfway and
// gives -4.5.
float CameraComponent::PitchFor(float z) const {
    return (z - _minPositionZoom) / (_maxPositionZoom - _minPositionZoom) * _cameraZoomRotation;
}

void CameraComponent::SetCameraZ(float z) {
    platform::SceneObject& camera = _mainCamera->Owner();
    Vector3 position = camera.LocalPosition();
    position = {0.0f, 0.0f, z};
    camera.SetLocalPosition(position);
    camera.SetLocalRotation(platform::Quaternion::Euler(PitchFor(z), 0.0f, 0.0f));
}

Vector3 CameraComponent::ViewCentre() const {
    return _env && _env->ParkInput ? _env->ParkInput->GetCurrentWorldViewPosition() : Vector3{};
}

void CameraComponent::SaveLastZoom() {
    if (_env && _env->Store) {
        _env->Store->SetFloat(LastZoomKey, Zoom());
    }
}

void CameraComponent::SetMinPositionZoom(bool /*useCheat*/) {
    // The wider debug range stays unused in every build: a stored debug flag must not change
    // how far players can zoom out.
    _minPositionZoom = _normalMinPositionZoom;
}

void CameraComponent::OnLateUpdate(float dt) {
    // The rotation steps first, so the update in which it ends clears _tweening in time for
    // UpdateCamera to read touches in the same frame.
    if (_rotation) {
        StepRotation(dt);
    }
    UpdateCamera();
}

void CameraComponent::UpdateCamera() {
    if (!_mainCamera || !_env) {
        return;
    }
    platform::SceneObject& camera = _mainCamera->Owner();
    const Vector3 local = camera.LocalPosition();
    if (local.z > _maxPositionZoom || local.z < _minPositionZoom) {
        camera.SetLocalPosition({local.x, local.y, OutOfRangeZ});
    }
    platform::Input* input = _env->Touches;
    if (_tweening || input == nullptr || input->TouchCount() == 0) {
        return;
    }
    if (input->TouchCount() == 2) {
        const platform::Touch& t0 = *input->GetTouch(0);
        const platform::Touch& t1 = *input->GetTouch(1);
        const bool moved = t0.phase == platform::TouchPhase::Moved || t1.phase == platform::TouchPhase::Moved;
        if (moved && !IsZoomingBlocked()) {
            // Subtracting each finger's movement restores its previous position, so angle and
            // distance can be compared with the last update without storing either.
            const Vector2 previous0 = t0.position - t0.deltaPosition;
            const Vector2 previous1 = t1.position - t1.deltaPosition;
            // Going from 358 to 2 degrees gives a raw difference of -356, which wraps to 4; times
            // 6 and -0.2 that turns the rig by -4.8 degrees about the downward axis.
            const float twist =
                WrapTwist(CalculateAngle(t0.position, t1.position) - CalculateAngle(previous0, previous1));
            if (_rotateMode || std::abs(twist) > TwistThreshold) {
                RotateCamera(ViewCentre(), twist * TwistFactor);
                _rotateMode = true;
            }
            // Fingers moving apart give a negative diff: a distance going from 200 to 210 is -10,
            // scaled to -2, and at speed 0.5 ZoomCamera raises z by 1.
            const float diff = Length(previous0 - previous1) - Length(t0.position - t1.position);
            if (std::abs(diff) > PinchThreshold || _zoomMode) {
                ZoomCamera(diff * PinchFactor);
                _zoomMode = true;
            }
        }
        if (Ended(t1)) {
            _zoomMode = false;
            _rotateMode = false;
        }
    } else if (input->TouchCount() == 1 && Ended(*input->GetTouch(0))) {
        _zoomMode = false;
        _rotateMode = false;
    }
}

float CameraComponent::CalculateAngle(Vector2 pos1, Vector2 pos2) {
    const Vector2 dir = pos2 - pos1;
    const float length = Length(dir);
    if (length < 1e-15f) {
        return 0.0f;
    }
    // acos covers only 0 to 180 degrees, so a direction with negative y is mirrored: (0, -1) gives
    // 90 and becomes 270. The clamp keeps rounding from pushing the argument outside acos's
    // domain.
    float angle = std::acos(std::clamp(dir.x / length, -1.0f, 1.0f)) * 180.0f / std::numbers::pi_v<float>;
    if (dir.y < 0.0f) {
        angle = 360.0f - angle;
    }
    return angle >= 360.0f ? 0.0f : angle;
}

float CameraComponent::WrapTwist(float angle) {
    // The floor step brings the angle into 0 to 360 first: -350 becomes 10, and -10 becomes 350
    // and then -10 again. The clamp absorbs rounding at the ends.
    angle -= 360.0f * std::floor(angle / 360.0f);
    angle = std::clamp(angle, 0.0f, 360.0f);
    return angle > 180.0f ? angle - 360.0f : angle;
}

void CameraComponent::RotateCamera(Vector3 pos, float delta) {
    if (_lockRotation) {
        return;
    }
    RotateAround(Owner(), pos, RotationAxis, delta * RotateFactor);
}

// Needs the main camera and the environment, which UpdateCamera checks before calling. A positive
// d lowers z. While _tweening is set z stays as it is, and only the refocus and the save run.
void CameraComponent::ZoomCamera(float d) {
    // Read before z and pitch change, because both can shift the ground point at the screen
    // centre; focusing on the old point keeps the zoom around it.
    const Vector3 centre = ViewCentre();
    if (!_tweening) {
        const float z = std::clamp(_mainCamera->Owner().LocalPosition().z - _perspectiveZoomSpeed * d,
                                   _minPositionZoom, _maxPositionZoom);
        SetCameraZ(z);
    }
    IParkViewInput* park = _env->ParkInput;
    auto* pet = _env->InputManager ? dynamic_cast<IPetCameraFocus*>(_env->InputManager->GetCurrentInputMode())
                                   : nullptr;
    if (park != nullptr && park->ContextMenuOpen()) {
        _env->Bus.Publish(ReFocusContextMenuMessage(_sender, false));
    } else if (pet != nullptr) {
        pet->Focus(false);
        pet->SetCameraZoomed(true);
        SaveLastZoom();
        return;
    } else if (park != nullptr) {
        const bool keepTarget = park->Tweening() && _tweening && !IsZero(_focusTarget);
        park->FocusWorldPosition(keepTarget ? _focusTarget : centre, 0.0f, false);
    }
    SaveLastZoom();
}

void CameraComponent::OnZoomCamera(const ZoomCameraMessage& message) {
    if (_tweening || !_mainCamera || !_env) {
        return;
    }
    // Without a zoom saved before there is nothing to return to: zoom 0 would jump past the
    // minimum and the frame check would throw the camera to z 15.
    if (message.Type == ZoomType::REVERT && !_lastZoom) {
        return;
    }
    _focusTarget = message.FocusTarget;
    float zoom = Zoom();
    if (message.Type == ZoomType::REVERT) {
        zoom = *_lastZoom;
    } else if (message.Type == ZoomType::FIXEDVALUE) {
        zoom = message.NewZoomValue;
    }
    zoom = std::clamp(zoom, 0.0f, 1.0f);
    // The last zoom was read above before it is overwritten here, so a revert that also saves
    // swaps the two: with 0.4 saved and 0.9 current it heads for 0.4 and saves 0.9.
    if (message.SetLastZoom) {
        _lastZoom = Zoom();
    }
    const float zt = ZoomToPosition(zoom);
    IParkViewInput* park = _env->ParkInput;
    auto* pet = _env->InputManager ? dynamic_cast<IPetCameraFocus*>(_env->InputManager->GetCurrentInputMode())
                                   : nullptr;
    if (!message.Tween || _env->Tweens == nullptr) {
        // No sender asks for this: the zoom is applied at once and refocused without a tween.
        SetCameraZ(std::clamp(zt, _minPositionZoom, _maxPositionZoom));
        if (park != nullptr && park->ContextMenuOpen()) {
            _env->Bus.Publish(ReFocusContextMenuMessage(_sender, false));
        } else if (pet != nullptr) {
            pet->Focus(false);
            pet->SetCameraZoomed(true);
        } else if (park != nullptr) {
            park->FocusWorldPosition(IsZero(_focusTarget) ? ViewCentre() : _focusTarget, 0.0f, false);
        }
        SaveLastZoom();
        return;
    }
    _targetZoom = zoom;
    _tweening = true;
    // The centre has to be taken before SetCameraZ moves the view; it is the fallback focus below.
    _previousWordViewPos = ViewCentre();
    platform::SceneObject& camera = _mainCamera->Owner();
    const Vector3 position = camera.LocalPosition();
    const platform::Quaternion rotation = camera.LocalRotation();
    SetCameraZ(zt); // the focus step works with the final framing
    if (park != nullptr && park->ContextMenuOpen()) {
        _env->Bus.Publish(ReFocusContextMenuMessage(_sender, true));
    } else if (pet != nullptr) {
        pet->Focus(true);
        pet->SetCameraZoomed(true);
    } else if (park != nullptr) {
        // The requested target is used only while the park input's own focus tween is running;
        // otherwise the zoom holds the centre captured above.
        const bool keepTarget = park->Tweening() && !IsZero(_focusTarget);
        park->FocusWorldPosition(keepTarget ? _focusTarget : _previousWordViewPos, 0.0f, true);
    }
    // The starting pose is put back so that the tween runs from what was on screen instead of
    // beginning at its end.
    camera.SetLocalPosition(position);
    camera.SetLocalRotation(rotation);
    _zoomTween = _env->Tweens->LocalMoveZ(camera, zt, ZoomTweenSeconds);
    _zoomTween->SetEase(platform::Ease::InOutCubic);
    _zoomTween->OnUpdate([this] {
        const float z = _mainCamera->Owner().LocalPosition().z;
        _mainCamera->Owner().SetLocalRotation(platform::Quaternion::Euler(PitchFor(z), 0.0f, 0.0f));
        _previousWordViewPos = ViewCentre();
    });
    // Until this clears _tweening, touches and further zoom or rotation requests are ignored.
    _zoomTween->OnComplete([this] {
        _tweening = false;
        if (_env->ParkInput != nullptr) {
            _env->ParkInput->ResetInertiaScrolling();
        }
    });
}

void CameraComponent::OnRotateCamera(const RotateCameraMessage& message) {
    if (_lockRotation || _tweening) {
        return;
    }
    _tweening = true;
    _rotation = SteppedRotation{message.RotationPoint, message.RotationAngle};
    if (message.RotationAngle <= 0.0f) {
        _rotation.reset();
        _tweening = false;
    }
}

void CameraComponent::StepRotation(float dt) {
    SteppedRotation& r = *_rotation;
    r.elapsed += dt;
    // For 90 degrees and a dt of 0.02 the step is 15 - 0.3 = 14.7 degrees. At a dt of 1 it would
    // be 0, and the lower bound of 1.5 degrees applies instead.
    float step = r.angle / 6.0f - (r.angle / 6.0f) * dt;
    // A long frame gives a step of 0 or less: the rotation would never end and would block zoom
    // and rotation for good. The smallest step and the time limit make it finish.
    step = std::max(step, r.angle * MinRotationStepShare);
    if (r.elapsed >= RotationTimeLimit) {
        step = std::max(step, r.angle - r.turned);
    }
    RotateAround(Owner(), r.point, RotationAxis, step);
    r.turned += step;
    if (r.turned >= r.angle) {
        _rotation.reset();
        _tweening = false;
    }
}

void CameraComponent::ResetRotation() {
    Owner().SetRotation(_startRotation);
}

void CameraComponent::LoadLastZoom() {
    if (!_env || !_env->Store || !_env->Store->Has(LastZoomKey)) {
        return;
    }
    _targetZoom = _env->Store->GetFloat(LastZoomKey);
    // The camera starts where the player left it; a stored value out of range is brought back
    // into it, never trusted as it is.
    if (std::isfinite(_targetZoom) && !_tweening && _mainCamera) {
        // 0.01 is the zoom at the minimum z, so a stored 0 ends at -8, while a stored 5 becomes 1
        // and ends at 33.
        SetCameraZ(ZoomToPosition(std::clamp(_targetZoom, 0.01f, 1.0f)));
    }
    UpdateCamera();
}

// Expects Configure to have run. A popup or an open window blocks pinch and twist alike, except
// when the base window is the warehouse; an open window whose type is not known blocks too.
bool CameraComponent::IsZoomingBlocked() const {
    if (_env->Popups != nullptr && _env->Popups->IsAnyPopupActive(false)) {
        return true;
    }
    if (_env->Navigator == nullptr || !_env->Navigator->IsAnyWindowOpen()) {
        return false;
    }
    const std::optional<std::string> window = _env->Navigator->CurrentBaseWindowType();
    return !window || *window != "WarehouseWindow";
}

void CameraComponent::HandlePostProcessing() {
    constexpr const char* Key = kernel::constkeys::ClientShowPostcolors;
    if (_env->Constants != nullptr && _env->Constants->HasConstant(Key)) {
        _postProcessing = _env->Constants->GetNumber(Key) == 1.0f;
    }
}

Vector3 CameraComponent::GetVisualFocuspoint() const {
    if (_mainCamera != nullptr) {
        const auto hit = platform::Raycast(Owner().Graph(), _mainCamera->ViewportPointToRay({0.5f, 0.5f}));
        if (hit) {
            return hit->point;
        }
    }
    return Owner().Position();
}

void CameraComponent::OnDestroy() {
    // The tween's callbacks capture this, so it is stopped before the component goes away.
    if (_zoomTween) {
        _zoomTween->Kill();
    }
    _tokens.clear();
}

} // namespace mirelon::presentation
