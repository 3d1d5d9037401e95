#include "platform/scene/Physics.h"

#include "platform/scene/Scene.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace mirelon::platform {

std::optional<float> BoxCollider::Intersect(const Ray& ray) const {
    // Into the box's local space, where it is axis-aligned; the ray's parameter t is the same in
    // both spaces because the mapping is affine.
    const SceneObject& object = Owner();
    const Vector3 origin = object.InverseTransformPoint(ray.origin);
    const Vector3 through = object.InverseTransformPoint(ray.origin + ray.direction);
    const Vector3 direction = through - origin;
    const float o[3] = {origin.x - _center.x, origin.y - _center.y, origin.z - _center.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float half[3] = {std::abs(_size.x) / 2, std::abs(_size.y) / 2, std::abs(_size.z) / 2};
    float tMin = 0.0f;
    float tMax = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        if (d[axis] == 0.0f) {
            if (o[axis] < -half[axis] || o[axis] > half[axis]) {
                return std::nullopt;
            }
            continue;
        }
        float t0 = (-half[axis] - o[axis]) / d[axis];
        float t1 = (half[axis] - o[axis]) / d[axis];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) {
            return std::nullopt;
        }
    }
    const float length = std::sqrt(ray.direction.x * ray.direction.x + ray.direction.y * ray.direction.y +
                                   ray.direction.z * ray.direction.z);
    return tMin * length;
}

namespace {

void Collect(SceneObject& object, const Ray& ray, int layerMask, float maxDistance,
             std::optional<RaycastHit>& best) {
    if (!object.ActiveSelf()) {
        return;
    }
    if ((layerMask & (1 << object.Layer())) != 0) {
        for (BoxCollider* collider : object.GetComponents<BoxCollider>()) {
            if (!collider->Enabled() || collider->IsTrigger()) {
                continue;
            }
            const auto distance = collider->Intersect(ray);
            if (distance && *distance <= maxDistance && (!best || *distance < best->distance)) {
                const float length =
                    std::sqrt(ray.direction.x * ray.direction.x + ray.direction.y * ray.direction.y +
                              ray.direction.z * ray.direction.z);
                const float t = length > 0.0f ? *distance / length : 0.0f;
                best = RaycastHit{collider, &object, *distance, ray.origin + ray.direction * t};
            }
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        Collect(*object.Child(i), ray, layerMask, maxDistance, best);
    }
}

} // namespace

std::optional<RaycastHit> Raycast(const SceneGraph& graph, const Ray& ray, int layerMask, float maxDistance) {
    std::optional<RaycastHit> best;
    for (const Scene* scene : graph.LoadedScenes()) {
        for (SceneObject* root : scene->RootObjects()) {
            Collect(*root, ray, layerMask, maxDistance, best);
        }
    }
    return best;
}

} // namespace mirelon::platform
