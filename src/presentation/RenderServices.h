#pragma once

#include <functional>

namespace mirelon::content {
class IGameObjectPool;
class IResourceManager;
class MaterialRepository;
class PrefabRepository;
} // namespace mirelon::content

namespace mirelon::kernel {
class IInputManager;
class IMessageBus;
class IUpdater;
} // namespace mirelon::kernel

namespace mirelon::park {
class IInstanceManager;
}

namespace mirelon::platform {
class Component;
class SceneGraph;
} // namespace mirelon::platform

namespace mirelon::presentation {

// What an entity render component works with. Scene components are not built by the container,
// so the running client fills this from the service locator when the component starts; tests
// hand in their own.
struct RenderServices {
    content::IResourceManager* Resources = nullptr;
    content::PrefabRepository* Prefabs = nullptr;
    content::MaterialRepository* Materials = nullptr;
    park::IInstanceManager* Instances = nullptr;
    content::IGameObjectPool* Pool = nullptr;
    kernel::IInputManager* Input = nullptr; // may be absent
    kernel::IMessageBus* Bus = nullptr;
    kernel::IUpdater* Updater = nullptr;
    // Whether the definition manifest has been read; visuals are chosen only after that.
    std::function<bool()> ManifestLoadingFinished;

    // Throws std::logic_error naming the first required service that is not registered.
    static RenderServices FromLocator();
    // Every required service is registered with the locator.
    static bool Available();
    // Runs `init` now when the services are registered, else from a routine of `component` once
    // they are: the park scene is made with the application and its services are registered
    // during the start-up that follows.
    static void InitWhenAvailable(platform::Component& component, std::function<void()> init);
};

} // namespace mirelon::presentation
