#pragma once

#include "kernel/packages/IModule.h"
#include "kernel/packages/ModuleLogger.h"
#include "kernel/packages/RootObjects.h"
#include "kernel/packages/TypeNames.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace corvane::modules::core {

// The module registry. The key is always the type argument of the registration, never the
// module's runtime type: a module registered under an interface is found and removed only under
// that interface. One instance serves the process. Scene-component modules live on the root
// object "MODULES" (unless one is already in the scene) and are forgotten once their object is
// destroyed.
class ModuleManager {
public:
    // Without a graph, building a scene-component module throws std::logic_error.
    explicit ModuleManager(mirelon::platform::SceneGraph* graph = nullptr) : _graph(graph) {}
    ModuleManager(const ModuleManager&) = delete;
    ModuleManager& operator=(const ModuleManager&) = delete;
    ~ModuleManager();

    // Adds a module the caller keeps alive. Every failure (a duplicate key above all) is logged as
    // a warning; the argument is returned in every case.
    template <class T> T& RegisterModule(T& module) {
        try {
            Add(typeid(T), services::core::TypeNameOf<T>(), module, nullptr, AliveTokenOf(module));
            module.OnRegister();
        } catch (const std::exception& e) {
            WarnCannotRegister(e);
        }
        return module;
    }

    // Finds or builds the module of type T (built with args) and registers it.
    template <class T, class... Args>
    requires(!(sizeof...(Args) == 1 &&
               (std::is_base_of_v<T, std::remove_cvref_t<Args>> && ...))) T& RegisterModule(Args&&... args) {
        if (IModule* existing = FindByKey(typeid(T))) {
            WarnDuplicate(services::core::TypeNameOf<T>());
            return Convert<T>(*existing);
        }
        if constexpr (services::core::IsSceneComponent<T>) {
            T& module =
                services::core::FindOrAddComponent<T>(RequireGraph(), "MODULES", std::forward<Args>(args)...);
            Add(typeid(T), services::core::TypeNameOf<T>(), module, nullptr, AliveTokenOf(module));
            module.OnRegister();
            return module;
        } else {
            auto owned = std::make_unique<T>(std::forward<Args>(args)...);
            T& module = *owned;
            Add(typeid(T), services::core::TypeNameOf<T>(), module, std::move(owned));
            module.OnRegister();
            return module;
        }
    }

    // The module under T, or nullptr.
    template <class T> T* GetModule() const {
        IModule* found = FindByKey(typeid(T));
        return found == nullptr ? nullptr : &Convert<T>(*found);
    }

    template <class T> void UnregisterModule() { Unregister(typeid(T)); }

    // Disposes of every module, the last registered first.
    void UnregisterAllModules();

    // OnGameInitialized on every module in registration order.
    void OnFinishLoading();

    bool IsDevMode() const { return _isDevMode; }
    void SetIsDevMode(bool devMode) { _isDevMode = devMode; }

    ModuleLogger& Logger() { return _logger; }
    std::size_t Count() const;

private:
    struct Entry {
        std::type_index key;
        IModule* module;
        std::unique_ptr<IModule> owned;
        bool component = false;
        std::weak_ptr<const void> alive;
    };

    template <class T> static std::optional<std::weak_ptr<const void>> AliveTokenOf(T& module) {
        if constexpr (services::core::IsSceneComponent<T>) {
            return module.Owner().AliveToken();
        } else {
            // A module registered under an interface may still be a component.
            if (auto* component = dynamic_cast<mirelon::platform::Component*>(&module)) {
                return component->Owner().AliveToken();
            }
            return std::nullopt;
        }
    }
    static bool IsLive(const Entry& entry) { return !entry.component || !entry.alive.expired(); }
    mirelon::platform::SceneGraph& RequireGraph() const;

    template <class T> static T& Convert(IModule& module) {
        return dynamic_cast<T&>(module); // std::bad_cast for an object that is not a T
    }

    IModule* FindByKey(std::type_index key) const;
    void Add(std::type_index key, const std::string& keyName, IModule& module, std::unique_ptr<IModule> owned,
             std::optional<std::weak_ptr<const void>> alive = std::nullopt);
    void Unregister(std::type_index key);
    static void WarnCannotRegister(const std::exception& e);
    static void WarnDuplicate(const std::string& typeName);

    mirelon::platform::SceneGraph* _graph;
    std::vector<Entry> _modules;
    bool _isDevMode = false;
    ModuleLogger _logger;
};

} // namespace corvane::modules::core
