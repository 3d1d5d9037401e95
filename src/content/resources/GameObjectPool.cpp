/*
 * Hands out scene objects per prefab and reuses those that were deactivated. A request first drops
 * dead references, then takes the first inactive instance, and builds a new one only when none is
 * free. Building copies the stored body template of the prefab's name, or else makes a plain
 * object from the prefab's own data. Instance lists are keyed by the prefab's address, templates
 * by its name.
 */
#include "content/resources/GameObjectPool.h"

#include "content/resources/IContentHost.h"
#include "content/resources/Repositories.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <stdexcept>

namespace mirelon::content {
GameObjectPool::GameObjectPool(PrefabRepository& prefabs, IContentHost& host)
    : _prefabRepo(prefabs), _scene(host.Scene()) {}

GameObjectPool::GameObjectPool(PrefabRepository& prefabs, platform::SceneGraph& scene)
    : _prefabRepo(prefabs), _scene(scene) {}

platform::SceneObject* GameObjectPool::Instantiate(const platform::Prefab& prefab) {
    // A body template is stored once in the scene graph and copied, so each copy's components
    // come from the registry with the template's fields.
    if (const auto stored = _templates.find(prefab.Name()); stored != _templates.end()) {
        // A destroyed body template gives no instance at all; the plain form below is only for
        // prefabs that never had one.
        if (stored->second.Destroyed()) {
            return nullptr;
        }
        platform::SceneObject& instance = _scene.Instantiate(*stored->second.Get());
        instance.SetName(prefab.Name());
        return &instance;
    }
    platform::SceneObject& instance = _scene.CreateObject(prefab.Name());
    instance.SetLocalPosition(prefab.Position());
    instance.SetLocalRotation(prefab.Rotation());
    for (const std::string& child : prefab.ChildNames()) {
        // Children are bare objects with a name, all directly under the instance.
        _scene.CreateObject(child, &instance);
    }
    return &instance;
}

void GameObjectPool::StoreTemplate(const std::string& prefabName, std::string_view templateText) {
    platform::SceneObject& root = _scene.AddTemplate(StoredTemplateName(prefabName), templateText);
    // Reached only when the scene graph accepted the text, so a failed call keeps an earlier
    // template of this name. A successful one makes later instances copy the new template.
    _templates[prefabName] = root.Ref();
}

std::string GameObjectPool::StoredTemplateName(const std::string& prefabName) {
    return "prefabs/" + prefabName;
}

platform::SceneObject* GameObjectPool::GetPrefabInstance(const std::shared_ptr<platform::Prefab>& prefab) {
    if (!prefab) {
        return nullptr;
    }
    // The first request for a prefab creates its empty list here.
    PoolList& list = _pool[prefab.get()];
    if (!list.Template) {
        list.Template = prefab;
    }
    // Must run before the loop below, which dereferences each reference. Objects whose destruction
    // is only requested still exist, but must not be handed out again.
    std::erase_if(list.Instances, [](const platform::SceneRef<platform::SceneObject>& ref) {
        return ref.Destroyed() || ref->DestroyRequested();
    });
    for (auto& ref : list.Instances) {
        if (!ref->ActiveInHierarchy()) {
            ref->SetActive(true);
            return ref.Get();
        }
    }
    // Tested only after the search, so a destroyed prefab still serves its free instances and
    // merely gets no new ones.
    if (prefab->Destroyed()) {
        return nullptr;
    }
    platform::SceneObject* instance = Instantiate(*prefab);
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
        // Forgets the list and its references; the scene objects themselves are not destroyed
        // here, and a later request starts a new list.
        _pool.erase(prefab.get());
    }
}

std::size_t GameObjectPool::InstanceCount(const std::shared_ptr<platform::Prefab>& prefab) const {
    // Uses find because the index operator would add a list for an unknown prefab. The count
    // covers instances in use and free ones, and also those destroyed since the last request.
    auto it = _pool.find(prefab.get());
    return it == _pool.end() ? 0 : it->second.Instances.size();
}

} // namespace mirelon::content
