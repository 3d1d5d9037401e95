#pragma once

#include "kernel/packages/IService.h"
#include "kernel/packages/RootObjects.h"
#include "kernel/packages/ServiceLogger.h"
#include "kernel/packages/TypeNames.h"
#include "platform/core/EventFwd.h"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace corvane::services::core {

// A lookup of a type that nothing registered provides.
class MissingReferenceException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The package registry: one service object per registration type, kept apart from the game's own
// container. Keys are the registration type, so a derived registration is found under a base type
// only through the assignability rule of GetService. One instance serves the process; the scene
// root owns it and hands it to whoever needs a package service.
//
// Scene-component services live on the scene graph (on the root object "SERVICES" unless one is
// already in the scene); the registry then holds them weakly and forgets one whose object has
// been destroyed. Other services are owned by the registry, or by the caller when passed in.
class ServiceManager {
public:
    // Without a graph, registering a scene-component type throws std::logic_error.
    explicit ServiceManager(mirelon::platform::SceneGraph* graph = nullptr);
    ServiceManager(const ServiceManager&) = delete;
    ServiceManager& operator=(const ServiceManager&) = delete;
    ~ServiceManager();

    // Finds or creates the service of type T (built with args) and registers it. A type already
    // registered is answered with the registered object and a warning; args are then unused.
    template <class T, class... Args>
    requires(!(sizeof...(Args) == 1 &&
               (std::is_base_of_v<T, std::remove_cvref_t<Args>> && ...))) T& Register(Args&&... args) {
        if (T* existing = FindKey<T>()) {
            WarnDuplicate(TypeNameOf<T>());
            return *existing;
        }
        if constexpr (IsSceneComponent<T>) {
            T& service = FindOrAddComponent<T>(RequireGraph(), "SERVICES", std::forward<Args>(args)...);
            AddService(typeid(T), TypeNameOf<T>(), service, nullptr, service.Owner().AliveToken());
            service.OnRegister();
            return service;
        } else {
            auto owned = std::make_unique<T>(std::forward<Args>(args)...);
            T& service = *owned;
            AddService(typeid(T), TypeNameOf<T>(), service, std::move(owned));
            service.OnRegister();
            return service;
        }
    }

    // Registers an object the caller keeps alive for as long as it is registered.
    template <class T> T& Register(T& service) {
        if (T* existing = FindKey<T>()) {
            WarnDuplicate(TypeNameOf<T>());
            return *existing;
        }
        if constexpr (IsSceneComponent<T>) {
            AddService(typeid(T), TypeNameOf<T>(), service, nullptr, service.Owner().AliveToken());
        } else {
            AddService(typeid(T), TypeNameOf<T>(), service, nullptr);
        }
        service.OnRegister();
        return service;
    }

    // The service under key T, else the first registered service that is a T.
    // Throws MissingReferenceException when there is none.
    template <class T> T& GetService() const {
        if (T* found = Find<T>()) {
            return *found;
        }
        throw MissingReferenceException("Service " + TypeNameOf<T>() + " NOT registered!");
    }

    template <class T> bool HasService() const { return Find<T>() != nullptr; }

    bool HasService(const std::function<bool(IService&)>& predicate) const;

    template <class T> std::vector<T*> GetServices() const {
        std::vector<T*> result;
        for (const auto& entry : _services) {
            if (!IsLive(entry)) {
                continue;
            }
            if (auto* t = dynamic_cast<T*>(entry.service)) {
                result.push_back(t);
            }
        }
        return result;
    }

    // Every service the predicate accepts; one that is not a T fails with std::bad_cast.
    template <class T> std::vector<T*> GetServices(const std::function<bool(IService&)>& predicate) const {
        std::vector<T*> result;
        for (const auto& entry : _services) {
            if (IsLive(entry) && predicate(*entry.service)) {
                auto* t = dynamic_cast<T*>(entry.service);
                if (t == nullptr) {
                    throw std::bad_cast();
                }
                result.push_back(t);
            }
        }
        return result;
    }

    template <class T> void UnRegister() {
        if (IService* service = FindByKey(typeid(T))) {
            service->OnUnRegister();
            RemoveService(typeid(T));
        }
    }

    // Removes the service registered under the object's runtime type.
    void UnRegister(IService& service);
    void UnRegisterAll();

    // Completes a registration group: OnAllRegistered for every service added since the last call.
    void OnRegisteredAll();

    void OnBeforeSceneChanged();
    void OnAfterSceneChanged();
    void OnSceneReady();

    // Raised once by the next OnRegisteredAll / UnRegisterAll; subscribers are then dropped.
    mirelon::platform::Event<>& EventAllRegistered() { return *_eventAllRegistered; }
    mirelon::platform::Event<>& EventAllUnregistered() { return *_eventAllUnregistered; }

    ServiceLogger& Logger() { return _logger; }
    const ServiceLogger& Logger() const { return _logger; }

    // Registered services whose object still exists.
    std::size_t Count() const;

private:
    struct Entry {
        std::type_index key;
        std::string keyName;
        IService* service;
        std::unique_ptr<IService> owned;
        bool component = false;
        std::weak_ptr<const void> alive; // the scene object's token, for components
    };

    struct Pending {
        IService* service;
        bool component;
        std::weak_ptr<const void> alive;
    };

    template <class E> static bool IsLive(const E& entry) {
        return !entry.component || !entry.alive.expired();
    }
    mirelon::platform::SceneGraph& RequireGraph() const;

    template <class T> T* FindKey() const { return dynamic_cast<T*>(FindByKey(typeid(T))); }

    template <class T> T* Find() const {
        if (T* byKey = FindKey<T>()) {
            return byKey;
        }
        for (const auto& entry : _services) {
            if (!IsLive(entry)) {
                continue;
            }
            if (auto* t = dynamic_cast<T*>(entry.service)) {
                return t;
            }
        }
        return nullptr;
    }

    IService* FindByKey(std::type_index key) const;
    void AddService(std::type_index key, std::string keyName, IService& service,
                    std::unique_ptr<IService> owned,
                    std::optional<std::weak_ptr<const void>> alive = std::nullopt);
    void RemoveService(std::type_index key);
    static void WarnDuplicate(const std::string& typeName);

    mirelon::platform::SceneGraph* _graph;
    std::vector<Entry> _services;
    std::vector<Pending> _currentServiceRegistrationGroup;
    std::unique_ptr<mirelon::platform::Event<>> _eventAllRegistered;
    std::unique_ptr<mirelon::platform::Event<>> _eventAllUnregistered;
    ServiceLogger _logger;
};

} // namespace corvane::services::core
