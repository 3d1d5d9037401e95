#pragma once

#include "platform/scene/Component.h"
#include "world/seams/ISceneVisual.h"

#include <memory>

namespace mirelon::platform {
class Prefab;
}

namespace mirelon::world {
class MeshRenderModule;
}

namespace mirelon::presentation {

// On the visual instance of an entity: what the entity's render module holds as its prefab
// instance, and the template the instance came from (for dropping its pool). Clears the render
// module's pointer when the instance goes, so the module never holds a destroyed visual.
class SceneVisual : public platform::Component, public world::ISceneVisual {
public:
    explicit SceneVisual(std::shared_ptr<platform::Prefab> prefab) : _prefab(std::move(prefab)) {}
    // A scene torn down frees its components without destroying them one by one.
    ~SceneVisual() override { Detach(); }
    SceneVisual(const SceneVisual&) = delete;
    SceneVisual& operator=(const SceneVisual&) = delete;

    const std::shared_ptr<platform::Prefab>& Template() const { return _prefab; }
    void Attach(world::MeshRenderModule* module);
    void Detach();

    world::Vector3 Position() const override;
    void SetPosition(world::Vector3 position) override;
    void RenderModuleDestroyed() override { _module = nullptr; }

    void OnDestroy() override { Detach(); }

private:
    std::shared_ptr<platform::Prefab> _prefab;
    world::MeshRenderModule* _module = nullptr;
};

} // namespace mirelon::presentation
