#pragma once

#include "platform/assets/HtmlColor.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "platform/scene/Vector3.h"

#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace mirelon::presentation {

// Keeps a flat shadow under a moving target: the target's x and z, the shadow's own height.
class ShadowHelper : public platform::Component {
public:
    void SetTarget(platform::SceneObject* target) { _targetTransform = target; }
    void OnStart() override;
    void OnUpdate(float dt) override;
    void FixPosition();

    template <class V> void Visit(V& v) { v("targetTransform", _targetTransform); }

private:
    platform::SceneObject* _targetTransform = nullptr;
    platform::Vector3 _newposition;
};

// Marks positions while debugging: one sphere object "DEBUG_SPHERE" moved to the last position,
// and a set of coloured positions for an overlay to draw.
class GizmoHelper : public platform::Component {
public:
    struct PositionLess {
        bool operator()(platform::Vector3 a, platform::Vector3 b) const {
            return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
        }
    };

    std::optional<std::pair<platform::Vector3, platform::HtmlColor>> GizmoSphere;
    std::optional<std::map<platform::Vector3, platform::HtmlColor, PositionLess>> GizmoSpheres;

    void SetGizmoSphere(platform::Vector3 position, platform::HtmlColor color);
    // A repeated position is the caller's error: std::invalid_argument.
    void SetGizmoSpheres(const std::vector<platform::Vector3>& positions, platform::HtmlColor color);
    platform::SceneObject* DebugSphere() const { return _debugSphere.Get(); }

    template <class V> void Visit(V&) {}

private:
    void CreateDebugSphere(platform::Vector3 position);

    platform::SceneRef<platform::SceneObject> _debugSphere;
};

// Placeholders that scenes and templates name; they do nothing.
class EnvironmentSpawner : public platform::Component {
public:
    template <class V> void Visit(V&) {}
};
class RainViewModel : public platform::Component {
public:
    template <class V> void Visit(V&) {}
};

} // namespace mirelon::presentation
