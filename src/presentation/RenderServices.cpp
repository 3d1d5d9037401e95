/*
 * Gathers what the entity renderers need from the global service locator, either at once or after
 * waiting for start-up to register it. InitWhenAvailable tests Available and runs the given
 * callback now or from a routine; FromLocator then fills the struct and throws if a required
 * service is absent.
 */
#include "presentation/RenderServices.h"

#include "content/resources/GameObjectPool.h"
#include "content/resources/IResourceManager.h"
#include "content/resources/Repositories.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IUpdater.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/startup/Bootstrap.h"
#include "park/instances/IInstanceManager.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Component.h"

#include <stdexcept>
#include <string>

namespace mirelon::presentation {
namespace {

template <class T> T* Required(kernel::IServiceLocator& locator, const char* name) {
    T* service = locator.GetService<T>();
    if (!service) {
        throw std::logic_error(std::string("the park renderer needs ") + name);
    }
    return service;
}

} // namespace

// This list must match the services FromLocator demands through Required: one left out here could
// end the wait early and make FromLocator throw. A null locator counts as not available, so
// waiting may begin before it exists.
bool RenderServices::Available() {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    return locator && locator->HasService<content::IResourceManager>() &&
           locator->HasService<content::PrefabRepository>() &&
           locator->HasService<content::MaterialRepository>() &&
           locator->HasService<park::IInstanceManager>() && locator->HasService<content::IGameObjectPool>() &&
           locator->HasService<kernel::IMessageBus>() && locator->HasService<kernel::IUpdater>();
}

RenderServices RenderServices::FromLocator() {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    if (!locator) {
        throw std::logic_error("the park renderer needs the service locator");
    }
    RenderServices services;
    services.Resources = Required<content::IResourceManager>(*locator, "IResourceManager");
    services.Prefabs = Required<content::PrefabRepository>(*locator, "PrefabRepository");
    services.Materials = Required<content::MaterialRepository>(*locator, "MaterialRepository");
    services.Instances = Required<park::IInstanceManager>(*locator, "IInstanceManager");
    services.Pool = Required<content::IGameObjectPool>(*locator, "IGameObjectPool");
    // Fetched without Required, so it may stay null and does not hold up Available.
    services.Input = locator->GetService<kernel::IInputManager>();
    services.Bus = Required<kernel::IMessageBus>(*locator, "IMessageBus");
    services.Updater = Required<kernel::IUpdater>(*locator, "IUpdater");
    kernel::Bootstrap* root = locator->GetService<kernel::Bootstrap>();
    // The pointer is looked up once, here; if it is null, this copy answers false for good.
    services.ManifestLoadingFinished = [root] { return root && root->ManifestLoadingFinished(); };
    return services;
}

namespace {

// The callback is taken by value so that the suspended coroutine owns it; a reference could dangle
// once InitWhenAvailable has returned.
platform::Routine InitOnceAvailable(std::function<void()> init) {
    auto ready = platform::WaitUntil([] { return RenderServices::Available(); });
    co_await ready;
    init();
}

} // namespace

void RenderServices::InitWhenAvailable(platform::Component& component, std::function<void()> init) {
    // On this path init has finished before the call returns; on the other it may run later.
    if (Available()) {
        init();
    } else {
        component.StartRoutine(InitOnceAvailable(std::move(init)));
    }
}

} // namespace mirelon::presentation
