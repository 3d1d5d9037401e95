#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Physics.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/Vector3.h"

#include <vector>

namespace mirelon::platform {

class SceneGraph;

// Where a camera stands and how it projects, taken at one moment: mapping many points through it
// skips walking the camera's parent chain and reading the screen for each point.
struct CameraView {
    Vector3 position;
    Quaternion inverseRotation;
    Vector2 halfExtent; // see Camera::HalfExtent
    bool orthographic = false;
    float nearClipPlane = 0.0f;
    float farClipPlane = 0.0f;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    friend bool operator==(const CameraView&, const CameraView&) = default;
};

// A view of the scene from its object: it looks along the object's forward axis (+z), with +y up
// and +x to the right, onto the whole screen. Perspective by a vertical field of view, or
// orthographic by half the view's height.
//
// Viewport points run from (0, 0) at the lower-left to (1, 1) at the upper-right corner of the
// screen; screen points are those in pixels. In both, z is the distance in front of the camera
// along its forward axis (negative behind it). The camera object's scale plays no part.
class Camera : public Component {
public:
    void SetOrthographic(bool value) { _orthographic = value; }
    // Degrees, vertical; values outside (0, 180) are refused with an error line.
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees);
    // Half the height of the orthographic view in world units; must be positive.
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size);
    float NearClipPlane() const { return _nearClipPlane; }
    void SetNearClipPlane(float distance) { _nearClipPlane = distance; }
    float FarClipPlane() const { return _farClipPlane; }
    void SetFarClipPlane(float distance) { _farClipPlane = distance; }
    // The layers whose renderers the camera sees, one bit a layer (all by default): a camera that
    // sees none of the park's layers leaves the park's culling alone.
    int CullingMask() const { return _cullingMask; }
    void SetCullingMask(int mask) { _cullingMask = mask; }
    bool Sees(int layer) const { return layer >= 0 && layer < 32 && ((_cullingMask >> layer) & 1) != 0; }
    void SetMain(bool value) { _main = value; }

    float PixelWidth() const;
    float PixelHeight() const;
    // Width over height of the screen.
    float Aspect() const;

    CameraView View() const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near clip plane into the scene; the direction has unit length.
    Ray ViewportPointToRay(Vector2 viewport) const;
    Ray ScreenPointToRay(Vector2 screen) const;

    // The first active and enabled camera marked main, in the order they were enabled; else null.
    static Camera* Main(SceneGraph& graph);
    // Every active and enabled camera, in the order they were enabled.
    static const std::vector<Camera*>& AllCameras(SceneGraph& graph);

    template <class V> void Visit(V& v) {
        v("orthographic", _orthographic);
        v("fieldOfView", _fieldOfView);
        v("orthographicSize", _orthographicSize);
        v("nearClipPlane", _nearClipPlane);
        v("farClipPlane", _farClipPlane);
        v("main", _main);
        v("cullingMask", _cullingMask);
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    // Half the view's width and height at distance 1 (perspective) or in world units (orthographic).
    Vector2 HalfExtent() const;

    bool _orthographic = false;
    float _fieldOfView = 60.0f;
    float _orthographicSize = 5.0f;
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000.0f;
    bool _main = false;
    int _cullingMask = -1;
};

} // namespace mirelon::platform
