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

std::optional<float> BoxCollider::BoundsEntry(const Ray& ray, float length) {
    const SceneObject& object = Owner();
    if (!_boundsKnown || object.MovedSince(_boundsAt)) {
        _boundsKnown = true;
        _boundsAt = object.Graph().TransformCount();
        const Vector3 scale = object.LossyScale();
        _unbounded = scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f;
        // The box's world centre and its three half-axes; the world box spans their absolute sums.
        const Vector3 h = _size * 0.5f;
        const Vector3 c = _center;
        const Vector3 centre = object.TransformPoint(c);
        const Vector3 ax = object.TransformPoint({c.x + h.x, c.y, c.z}) - centre;
        const Vector3 ay = object.TransformPoint({c.x, c.y + h.y, c.z}) - centre;
        const Vector3 az = object.TransformPoint({c.x, c.y, c.z + h.z}) - centre;
        const Vector3 reach{std::abs(ax.x) + std::abs(ay.x) + std::abs(az.x),
                            std::abs(ax.y) + std::abs(ay.y) + std::abs(az.y),
                            std::abs(ax.z) + std::abs(ay.z) + std::abs(az.z)};
        // Padded, so that rounding never makes the box smaller than the one Intersect tests.
        const auto pad = [](float centreAt, float reachOf) {
            return reachOf + 1e-4f * (1.0f + std::abs(centreAt) + reachOf);
        };
        const Vector3 padded{pad(centre.x, reach.x), pad(centre.y, reach.y), pad(centre.z, reach.z)};
        _boundsMin = centre - padded;
        _boundsMax = centre + padded;
        _unbounded = _unbounded || !std::isfinite(_boundsMin.x + _boundsMin.y + _boundsMin.z + _boundsMax.x +
                                                  _boundsMax.y + _boundsMax.z);
    }
    if (_unbounded) {
        return 0.0f;
    }
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float lo[3] = {_boundsMin.x, _boundsMin.y, _boundsMin.z};
    const float hi[3] = {_boundsMax.x, _boundsMax.y, _boundsMax.z};
    float tMin = 0.0f;
    float tMax = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        if (d[axis] == 0.0f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) {
                return std::nullopt;
            }
            continue;
        }
        float t0 = (lo[axis] - o[axis]) / d[axis];
        float t1 = (hi[axis] - o[axis]) / d[axis];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) {
            return std::nullopt;
        }
    }
    return tMin * length * (1.0f - 1e-5f); // kept below Intersect's distance through rounding
}

// The enabled colliders of active objects, in no particular order: a ray cast checks each one's
// object and layer, and breaks ties by hierarchy order itself.
struct ColliderSet {
    explicit ColliderSet(SceneGraph&) {}

    void Add(BoxCollider& collider) {
        if (!collider._listed) {
            collider._listed = true;
            collider._setIndex = colliders.size();
            colliders.push_back(&collider);
        }
    }

    void Remove(BoxCollider& collider) {
        if (collider._listed) {
            collider._listed = false;
            BoxCollider* last = colliders.back();
            colliders[collider._setIndex] = last;
            last->_setIndex = collider._setIndex;
            colliders.pop_back();
        }
    }

    std::vector<BoxCollider*> colliders;
};

void BoxCollider::OnEnable() {
    Owner().Graph().Extension<ColliderSet>().Add(*this);
}

void BoxCollider::OnDisable() {
    Owner().Graph().Extension<ColliderSet>().Remove(*this);
}

namespace {

// Index of the scene holding a root among the scenes a ray cast searches, in their order.
std::size_t SceneRank(const SceneGraph& graph, const Scene* scene) {
    const std::vector<const Scene*> scenes = graph.LoadedScenes();
    return static_cast<std::size_t>(std::find(scenes.begin(), scenes.end(), scene) - scenes.begin());
}

std::size_t Depth(const SceneObject* object) {
    std::size_t depth = 0;
    for (; object->Parent(); object = object->Parent()) {
        ++depth;
    }
    return depth;
}

// Whether a comes before b in a depth-first walk of the scenes that meets an object's colliders
// (in attach order) before its children's. Only ties need it.
bool HierarchyBefore(const SceneGraph& graph, const BoxCollider& a, const BoxCollider& b) {
    const SceneObject* x = &a.Owner();
    const SceneObject* y = &b.Owner();
    if (x == y) {
        for (const Component* component : x->Components()) {
            if (component == &a || component == &b) {
                return component == &a;
            }
        }
        return false;
    }
    std::size_t dx = Depth(x);
    std::size_t dy = Depth(y);
    // An ancestor comes before its descendants.
    const SceneObject* ux = x;
    const SceneObject* uy = y;
    for (; dx > dy; --dx) {
        ux = ux->Parent();
    }
    for (; dy > dx; --dy) {
        uy = uy->Parent();
    }
    if (ux == uy) {
        return ux == x;
    }
    while (ux->Parent() != uy->Parent()) {
        ux = ux->Parent();
        uy = uy->Parent();
    }
    if (!ux->Parent() && ux->GetScene() != uy->GetScene()) {
        return SceneRank(graph, ux->GetScene()) < SceneRank(graph, uy->GetScene());
    }
    return ux->SiblingIndex() < uy->SiblingIndex();
}

} // namespace

std::optional<RaycastHit> Raycast(const SceneGraph& graph, const Ray& ray, int layerMask, float maxDistance) {
    std::optional<RaycastHit> best;
    // The set and the colliders' world boxes are the graph's own caches; reading them changes
    // nothing a caller can see.
    const auto& set = const_cast<SceneGraph&>(graph).Extension<ColliderSet>();
    const float length = std::sqrt(ray.direction.x * ray.direction.x + ray.direction.y * ray.direction.y +
                                   ray.direction.z * ray.direction.z);
    for (BoxCollider* collider : set.colliders) {
        SceneObject& object = collider->Owner();
        // As a walk of the loaded scenes' active objects would find them: objects detached for
        // destruction and stored templates are in no loaded scene.
        if (!collider->Enabled() || collider->IsTrigger() || (layerMask & (1 << object.Layer())) == 0 ||
            object.IsTemplate() || !object.GetScene() || !object.ActiveInHierarchy()) {
            continue;
        }
        // The world box first: most colliders are missed there, or lie beyond the best hit.
        const auto entry = collider->BoundsEntry(ray, length);
        if (!entry || *entry > maxDistance || (best && *entry > best->distance)) {
            continue;
        }
        const auto distance = collider->Intersect(ray);
        if (!distance || !(*distance <= maxDistance)) {
            continue;
        }
        if (!best || *distance < best->distance ||
            (*distance == best->distance && HierarchyBefore(graph, *collider, *best->collider))) {
            const float t = length > 0.0f ? *distance / length : 0.0f;
            best = RaycastHit{collider, &object, *distance, ray.origin + ray.direction * t};
        }
    }
    return best;
}

} // namespace mirelon::platform
