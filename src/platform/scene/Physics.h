#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Vector3.h"

#include <limits>
#include <optional>

namespace mirelon::platform {

class SceneGraph;
class SceneObject;

struct Ray {
    Vector3 origin;
    Vector3 direction; // need not be unit length; distances are in its units
};

// A box in its object's local space (so it turns and scales with the object), hit by ray casts
// on its object's layer. While enabled and active it is in its graph's collider set, which ray
// casts search instead of the whole scene.
class BoxCollider : public Component {
public:
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center) { _center = center; }
    Vector3 Size() const { return _size; }
    void SetSize(Vector3 size) { _size = size; }
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger) { _isTrigger = trigger; }

    // Distance along the ray to the box, if it is hit in front of the origin.
    std::optional<float> Intersect(const Ray& ray) const;

    template <class V> void Visit(V& v) {
        v("center", _center);
        v("size", _size);
        v("isTrigger", _isTrigger);
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct ColliderSet;

    Vector3 _center;
    Vector3 _size{1, 1, 1};
    std::size_t _setIndex = 0; // its place in the collider set, when listed
    bool _isTrigger = false;
    bool _listed = false;
};

struct RaycastHit {
    BoxCollider* collider = nullptr;
    SceneObject* object = nullptr;
    float distance = 0.0f;
    Vector3 point;
};

// The nearest enabled collider of an active object whose layer is in layerMask (bit n for layer
// n; -1 for all), within maxDistance. Trigger volumes are not hit. Of colliders hit at the same
// distance, the first in hierarchy order wins (scenes in load order, then depth first, an
// object's colliders in attach order before its children's).
std::optional<RaycastHit> Raycast(const SceneGraph& graph, const Ray& ray, int layerMask = -1,
                                  float maxDistance = std::numeric_limits<float>::infinity());

} // namespace mirelon::platform
