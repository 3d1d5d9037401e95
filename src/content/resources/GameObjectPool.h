#pragma once

#include "kernel/services/ServiceManager.h"
#include "platform/assets/Asset.h"
#include "platform/scene/SceneRef.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::platform {
class SceneGraph;
class SceneObject;
} // namespace mirelon::platform

namespace mirelon::content {

class IContentHost;
class PrefabRepository;

// Scene objects made from stored object templates are reused: an instance is free while it is
// not active in the hierarchy, and its user gives it back by deactivating it.
class IGameObjectPool {
public:
    virtual ~IGameObjectPool() = default;
    // A free instance (activated) or a new one; nullptr when the template has been destroyed.
    virtual platform::SceneObject* GetPrefabInstance(const std::shared_ptr<platform::Prefab>& prefab) = 0;
    // Looks the template up in the prefab repository (which throws "Key <name> not found").
    virtual platform::SceneObject* GetPrefabInstance(const std::string& prefabName) = 0;
    virtual void DestroyPrefabPool(const std::shared_ptr<platform::Prefab>& prefab) = 0;
};

class GameObjectPool : public IGameObjectPool {
public:
    using Inject = kernel::Inject<PrefabRepository, IContentHost>;
    GameObjectPool(PrefabRepository& prefabs, IContentHost& host);
    // For tests and tools that have a scene but no scene root.
    GameObjectPool(PrefabRepository& prefabs, platform::SceneGraph& scene);

    platform::SceneObject* GetPrefabInstance(const std::shared_ptr<platform::Prefab>& prefab) override;
    platform::SceneObject* GetPrefabInstance(const std::string& prefabName) override;
    void DestroyPrefabPool(const std::shared_ptr<platform::Prefab>& prefab) override;

    std::size_t InstanceCount(const std::shared_ptr<platform::Prefab>& prefab) const;
    // A body template: a scene-graph template (components, their fields, named children) that
    // every instance of the prefab of that name copies. Throws platform::TemplateError naming the
    // template and the field or class it cannot take; nothing is stored then.
    void StoreTemplate(const std::string& prefabName, std::string_view templateText);
    // The scene-graph name under which a body template is stored.
    static std::string StoredTemplateName(const std::string& prefabName);

private:
    struct PoolList {
        std::shared_ptr<platform::Prefab> Template; // kept so the key's address is never reused
        std::vector<platform::SceneRef<platform::SceneObject>> Instances;
    };

    // Null when the body template has been destroyed.
    platform::SceneObject* Instantiate(const platform::Prefab& prefab);

    PrefabRepository& _prefabRepo;
    platform::SceneGraph& _scene;
    std::map<const platform::Prefab*, PoolList> _pool;
    std::map<std::string, platform::SceneRef<platform::SceneObject>, std::less<>> _templates;
};

} // namespace mirelon::content
