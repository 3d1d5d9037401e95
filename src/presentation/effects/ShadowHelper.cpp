/*
 * Holds two scene components. One takes its own position at start, then copies a target's x and z
 * into it on each update, so the y taken at start is kept. The other records debug positions in
 * optional fields and moves one reusable sphere.
 */
#include "presentation/effects/ShadowHelper.h"

#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <stdexcept>

namespace mirelon::presentation {

void ShadowHelper::OnStart() {
    _newposition = Owner().Position();
}

void ShadowHelper::OnUpdate(float /*dt*/) {
    if (_targetTransform != nullptr) {
        FixPosition();
    }
}

void ShadowHelper::FixPosition() {
    const platform::Vector3 target = _targetTransform->Position();
    _newposition.x = target.x;
    _newposition.z = target.z;
    Owner().SetPosition(_newposition);
}

void GizmoHelper::SetGizmoSphere(platform::Vector3 position, platform::HtmlColor color) {
    GizmoSphere = std::make_pair(position, color);
    CreateDebugSphere(position);
}

void GizmoHelper::CreateDebugSphere(platform::Vector3 position) {
    // One sphere serves call after call; one whose destruction is already requested is replaced,
    // since it is about to vanish.
    if (_debugSphere.Destroyed() || _debugSphere->DestroyRequested()) {
        _debugSphere = Owner().Graph().CreateObject("DEBUG_SPHERE").Ref();
    }
    _debugSphere->SetPosition(position);
}

void GizmoHelper::SetGizmoSpheres(const std::vector<platform::Vector3>& positions,
                                  platform::HtmlColor color) {
    if (GizmoSpheres) {
        GizmoSpheres->clear();
    } else {
        GizmoSpheres.emplace();
    }
    for (const platform::Vector3& position : positions) {
        // On a repeat, the positions before it are already in the map when this throws.
        if (!GizmoSpheres->emplace(position, color).second) {
            throw std::invalid_argument("the position is marked twice");
        }
    }
}

} // namespace mirelon::presentation
