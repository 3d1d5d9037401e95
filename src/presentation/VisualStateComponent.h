#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"

#include <string>
#include <vector>

namespace mirelon::platform {
class BoxCollider;
class Renderer;
} // namespace mirelon::platform

namespace mirelon::world {
class VisualGameEntityBinding;
}

namespace mirelon::presentation {

// A part of a visual that shows only while the bound entity has every required state flag and
// none of the forbidden ones: its renderer (with its collider), or, without a renderer, its own
// object.
class VisualStateComponent : public platform::Component {
public:
    VisualStateComponent() = default;
    VisualStateComponent(std::vector<std::string> required, std::vector<std::string> forbidden)
        : _required(std::move(required)), _forbidden(std::move(forbidden)) {}

    const std::vector<std::string>& RequiredStateFlags() const { return _required; }
    const std::vector<std::string>& ForbiddenStateFlags() const { return _forbidden; }

    // The binding on this object or its nearest ancestor that has one; renderer and collider of
    // this object (either may be absent).
    void Setup();
    bool IsStateGiven() const;
    // Without a binding nothing changes.
    void UpdateVisualState();

private:
    std::vector<std::string> _required;
    std::vector<std::string> _forbidden;
    platform::SceneRef<world::VisualGameEntityBinding> _entityBinding;
    platform::SceneRef<platform::Renderer> _meshRenderer;
    platform::SceneRef<platform::BoxCollider> _collider;
};

} // namespace mirelon::presentation
