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
    // The set is the graph's own cache; reading it changes nothing a caller can see.
    const auto& set = const_cast<SceneGraph&>(graph).Extension<ColliderSet>();
    for (BoxCollider* collider : set.colliders) {
        SceneObject& object = collider->Owner();
        // As a walk of the loaded scenes' active objects would find them: objects detached for
        // destruction and stored templates are in no loaded scene.
        if (!collider->Enabled() || collider->IsTrigger() || (layerMask & (1 << object.Layer())) == 0 ||
            object.IsTemplate() || !object.GetScene() || !object.ActiveInHierarchy()) {
            continue;
        }
        const auto distance = collider->Intersect(ray);
        if (!distance || !(*distance <= maxDistance)) {
            continue;
        }
        if (!best || *distance < best->distance ||
            (*distance == best->distance && HierarchyBefore(graph, *collider, *best->collider))) {
            const float length =
                std::sqrt(ray.direction.x * ray.direction.x + ray.direction.y * ray.direction.y +
                          ray.direction.z * ray.direction.z);
            const float t = length > 0.0f ? *distance / length : 0.0f;
            best = RaycastHit{collider, &object, *distance, ray.origin + ray.direction * t};
        }
    }
    return best;
}

} // namespace mirelon::platform
