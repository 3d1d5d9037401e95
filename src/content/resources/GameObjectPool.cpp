#include "content/resources/GameObjectPool.h"

#include "content/resources/IContentHost.h"
#include "content/resources/Repositories.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace mirelon::content {
GameObjectPool::GameObjectPool(PrefabRepository& prefabs, IContentHost& host)
    : _prefabRepo(prefabs), _scene(host.Scene()) {}

GameObjectPool::GameObjectPool(PrefabRepository& prefabs, platform::SceneGraph& scene)
    : _prefabRepo(prefabs), _scene(scene) {}

platform::SceneObject* GameObjectPool::Instantiate(const platform::Prefab& prefab, PoolList& list) {
    if (prefab.TemplateText().empty()) {
        platform::SceneObject& instance = _scene.CreateObject(prefab.Name());
        instance.SetLocalPosition(prefab.Position());
        instance.SetLocalRotation(prefab.Rotation());
        for (const std::string& child : prefab.ChildNames()) {
            _scene.CreateObject(child, &instance);
        }
        return &instance;
    }
    // A tree with components is stored once as a scene template and copied, so each copy's
    // components come from the registry with the template's fields.
    if (list.Stored.Destroyed()) {
        try {
            list.Stored = _scene.AddTemplate(StoredTemplateName(prefab.Name()), prefab.TemplateText()).Ref();
        } catch (const std::exception& e) {
            platform::EngineLog::Error(std::string("[Resources] prefab \"") + prefab.Name() +
                                       "\": " + e.what());
            return nullptr;
        }
    }
    platform::SceneObject& instance = _scene.Instantiate(*list.Stored.Get());
    instance.SetName(prefab.Name());
    return &instance;
}

std::string GameObjectPool::StoredTemplateName(const std::string& prefabName) {
    return "prefabs/" + prefabName;
}

platform::SceneObject* GameObjectPool::GetPrefabInstance(const std::shared_ptr<platform::Prefab>& prefab) {
    if (!prefab) {
        return nullptr;
    }
    PoolList& list = _pool[prefab.get()];
    if (!list.Template) {
        list.Template = prefab;
    }
    std::erase_if(list.Instances, [](const platform::SceneRef<platform::SceneObject>& ref) {
        return ref.Destroyed() || ref->DestroyRequested();
    });
    for (auto& ref : list.Instances) {
        if (!ref->ActiveInHierarchy()) {
            ref->SetActive(true);
            return ref.Get();
        }
    }
    if (prefab->Destroyed()) {
        return nullptr;
    }
    platform::SceneObject* instance = Instantiate(*prefab, list);
    if (instance == nullptr) {
        return nullptr;
    }
    list.Instances.push_back(instance->Ref());
    return instance;
}

platform::SceneObject* GameObjectPool::GetPrefabInstance(const std::string& prefabName) {
    return GetPrefabInstance(_prefabRepo.GetEntry(prefabName));
}

void GameObjectPool::DestroyPrefabPool(const std::shared_ptr<platform::Prefab>& prefab) {
    if (prefab && !prefab->Destroyed()) {
        _pool.erase(prefab.get());
    }
}

std::size_t GameObjectPool::InstanceCount(const std::shared_ptr<platform::Prefab>& prefab) const {
    auto it = _pool.find(prefab.get());
    return it == _pool.end() ? 0 : it->second.Instances.size();
}

} // namespace mirelon::content
