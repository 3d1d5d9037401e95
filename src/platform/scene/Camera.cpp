/*
 * Maps points between world, viewport and screen space and keeps each graph's list of enabled
 * cameras. World points are turned into the camera's own axes, scaled by the half extent and, in
 * perspective, divided by depth; the way back multiplies by the same values. Screen functions
 * build on the viewport ones and only add scaling by the Screen extension's size. OnEnable and
 * OnDisable maintain the list that AllCameras and Main read.
 */
#include "platform/scene/Camera.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace mirelon::platform {

namespace {

// The enabled cameras of one graph, in enable order.
struct CameraList {
    explicit CameraList(SceneGraph&) {}
    std::vector<Camera*> cameras;
};

// Keeps a point in the camera's own plane from dividing by zero: it lands far off screen instead
// of yielding NaN.
float SafeDepth(float z) {
    constexpr float tiny = 1e-7f;
    return std::abs(z) < tiny ? std::copysign(tiny, z) : z;
}

float Length(Vector3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

} // namespace

void Camera::SetFieldOfView(float degrees) {
    // Negated so that NaN, which fails both comparisons, is refused as well. An angle of 0 would
    // make the half extent zero, and projection divides by it.
    if (!(degrees > 0.0f && degrees < 180.0f)) {
        EngineLog::Error("Camera: refused field of view " + std::to_string(degrees) + " (\"" +
                         Owner().Name() + "\")");
        return;
    }
    _fieldOfView = degrees;
}

void Camera::SetOrthographicSize(float size) {
    if (!(size > 0.0f) || !std::isfinite(size)) {
        EngineLog::Error("Camera: refused orthographic size " + std::to_string(size) + " (\"" +
                         Owner().Name() + "\")");
        return;
    }
    _orthographicSize = size;
}

float Camera::PixelWidth() const {
    return Owner().Graph().Extension<Screen>().Width();
}

float Camera::PixelHeight() const {
    return Owner().Graph().Extension<Screen>().Height();
}

float Camera::Aspect() const {
    return PixelWidth() / PixelHeight();
}

Vector2 Camera::HalfExtent() const {
    // Dividing by 360 halves the angle and converts it to radians: 60 degrees gives tan(30
    // degrees) = 0.577, and on a 1920x1080 screen a half width of about 1.026.
    const float halfHeight = _orthographic
                                 ? _orthographicSize
                                 : static_cast<float>(std::tan(_fieldOfView * std::numbers::pi / 360.0));
    return {halfHeight * Aspect(), halfHeight};
}

Vector3 CameraView::WorldToViewportPoint(Vector3 world) const {
    const Vector3 view = inverseRotation * (world - position);
    const float w = orthographic ? 1.0f : SafeDepth(view.z);
    // In perspective at 60 degrees on a square screen, view (0.577, 0, 2) gives x = 0.5 + 0.5 *
    // 0.577 / (2 * 0.577) = 0.75. Behind the camera w is negative and mirrors x and y, so callers
    // must check the sign of z, which is returned undivided.
    return {0.5f + 0.5f * view.x / (w * halfExtent.x), 0.5f + 0.5f * view.y / (w * halfExtent.y), view.z};
}

CameraView Camera::View() const {
    const SceneObject& object = Owner();
    return {object.Position(), object.Rotation().Inverse(), HalfExtent(), _orthographic, _nearClipPlane,
            _farClipPlane};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    return View().WorldToViewportPoint(world);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Vector2 half = HalfExtent();
    // In perspective the offset grows with distance, so z = 0 collapses every viewport point onto
    // the camera's position.
    const float w = _orthographic ? 1.0f : viewport.z;
    const Vector3 view{(viewport.x - 0.5f) * 2.0f * half.x * w, (viewport.y - 0.5f) * 2.0f * half.y * w,
                       viewport.z};
    const SceneObject& object = Owner();
    return object.Position() + object.Rotation() * view;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    return {screen.x / PixelWidth(), screen.y / PixelHeight(), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * PixelWidth(), viewport.y * PixelHeight(), viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector2 viewport) const {
    const Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, _nearClipPlane});
    Vector3 direction = Owner().Rotation() * Vector3{0.0f, 0.0f, 1.0f};
    if (!_orthographic) {
        const Vector3 fromEye = origin - Owner().Position();
        const float length = Length(fromEye);
        // With a near plane of 0 the origin is the eye itself and gives no direction, so the
        // forward axis stays.
        if (length > 0.0f) {
            direction = fromEye * (1.0f / length);
        }
    }
    return {origin, direction};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    return ViewportPointToRay({screen.x / PixelWidth(), screen.y / PixelHeight()});
}

Camera* Camera::Main(SceneGraph& graph) {
    for (Camera* camera : AllCameras(graph)) {
        if (camera->_main) {
            return camera;
        }
    }
    return nullptr;
}

// Refers to the live list: enabling or disabling a camera while iterating over it changes it
// mid-loop.
const std::vector<Camera*>& Camera::AllCameras(SceneGraph& graph) {
    return graph.Extension<CameraList>().cameras;
}

void Camera::OnEnable() {
    auto& cameras = Owner().Graph().Extension<CameraList>().cameras;
    if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) {
        cameras.push_back(this);
    }
}

void Camera::OnDisable() {
    // Erasing keeps the others in order, and a camera enabled again goes to the back: with two
    // main cameras, switching the first off and on makes Main answer the second.
    std::erase(Owner().Graph().Extension<CameraList>().cameras, this);
}

} // namespace mirelon::platform
