/*
 * Turns a screen point into a ray, meets it with the rectangle's plane, and converts the hit to
 * local space for the containment test. Each step builds on the one before, so a ray that misses
 * the plane comes out as no point, and finally as not contained.
 */
#include "platform/ui/RectTransformUtility.h"

#include "platform/scene/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"

#include <cmath>

namespace mirelon::platform::RectTransformUtility {

namespace {

float Dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

std::optional<Vector3> ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                          const Camera* camera) {
    const Ray ray =
        camera ? camera->ScreenPointToRay(screen) : Ray{{screen.x, screen.y, -1000.0f}, {0, 0, 1}};
    const SceneObject& object = rect.Owner();
    const Vector3 normal = object.Rotation() * Vector3{0.0f, 0.0f, 1.0f};
    const float facing = Dot(normal, ray.direction);
    // The ray is almost parallel to the plane, and the division below would blow up.
    if (std::abs(facing) < 1e-9f) {
        return std::nullopt;
    }
    // Distance along the ray to the plane. For an unrotated overlay rectangle at z 0, facing is 1
    // and t is 0 - (-1000) = 1000, which lands on z 0 with the screen's x and y.
    const float t = Dot(normal, object.Position() - ray.origin) / facing;
    // An overlay's ray is a line through the screen: its plane may lie on either side.
    if (camera && t < 0.0f) {
        return std::nullopt;
    }
    return ray.origin + ray.direction * t;
}

std::optional<Vector2> ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                          const Camera* camera) {
    const auto world = ScreenPointToWorldPointInRectangle(rect, screen, camera);
    if (!world) {
        return std::nullopt;
    }
    const Vector3 local = rect.Owner().InverseTransformPoint(*world);
    // The hit lies in the rectangle's plane, so its local z carries no information.
    return Vector2{local.x, local.y};
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen, const Camera* camera) {
    const auto local = ScreenPointToLocalPointInRectangle(rect, screen, camera);
    return local && rect.GetRect().Contains(*local);
}

Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world) {
    if (!camera) {
        return {world.x, world.y};
    }
    const Vector3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

} // namespace mirelon::platform::RectTransformUtility
