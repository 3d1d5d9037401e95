#pragma once

#include "kernel/services/IServiceLocator.h"
#include "kernel/services/TypeName.h"
#include "platform/core/EventFwd.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mirelon::kernel {

// The constructor dependencies of an implementation, declared in the class next to its constructor:
//
//     class UserManager : public IUserManager {
//     public:
//         using Inject = kernel::Inject<UserService, IMessageBus, kernel::Optional<IStatistics>,
//                                       kernel::Later<IProductManager>>;
//         UserManager(UserService& service, IMessageBus& bus, IStatistics* statistics,
//                     kernel::Later<IProductManager> products);
//
// The container resolves each listed type without a key, in list order. A plain type is required:
// the constructor gets a reference, and building fails with a clear error when it is not
// registered. `Optional<T>` passes a pointer that is null when T is not registered. `Later<T>`
// is for a service registered after its user: it is resolved when first used, not at
// construction. A class without `Inject` is built with its default constructor.
template <class... Services> struct Inject {};

// A dependency that may be absent: the constructor receives T* (nullptr when unregistered).
template <class T> struct Optional {};

// A dependency on a service registered after its user: resolved on first use and then kept.
// Get() is nullptr while the service is not registered.
template <class T> class Later {
public:
    Later() = default;
    explicit Later(IServiceLocator& locator) : _locator(&locator) {}
    // Already known (tests, and owners that build the user themselves).
    explicit Later(T& service) : _resolved(&service) {}

    T* Get() const {
        if (_resolved == nullptr && _locator != nullptr) {
            _resolved = _locator->template GetService<T>();
        }
        return _resolved;
    }

private:
    IServiceLocator* _locator = nullptr;
    mutable T* _resolved = nullptr;
};

// The property dependencies of a class: setters, each taking a pointer to an interface, that
// InjectDependencies calls with that interface resolved without a key. Declared after the setters:
//
//     class StatsView {
//     public:
//         void SetBus(IMessageBus* bus);
//         void SetUsers(IUserManager* users);
//         using ServiceDependencies = kernel::ServiceDependency<&StatsView::SetBus, &StatsView::SetUsers>;
//
// A setter whose interface is unregistered is not called, so the member keeps its value.
template <auto... Setters> struct ServiceDependency {};

namespace detail {

template <class Setter> struct SetterOf;
template <class Owner, class Service> struct SetterOf<void (Owner::*)(Service*)> {
    using OwnerType = Owner;
    using ServiceType = Service;
};

template <class T>
concept DeclaresServiceDependencies = requires {
    typename T::ServiceDependencies;
};

} // namespace detail

// Property injection into an object the container did not build.
class IDependencyInjector {
public:
    virtual ~IDependencyInjector() = default;

    template <class T> void InjectDependencies(T& instance) {
        if constexpr (detail::DeclaresServiceDependencies<T>) {
            InjectDeclared(instance, static_cast<typename T::ServiceDependencies*>(nullptr));
        }
    }

protected:
    // The object registered for the type without a key, or nullptr.
    virtual void* ResolveDependency(std::type_index service) = 0;

private:
    template <class T, auto... Setters> void InjectDeclared(T& instance, ServiceDependency<Setters...>*) {
        (InjectOne<T, Setters>(instance), ...);
    }
    template <class T, auto Setter> void InjectOne(T& instance) {
        using Traits = detail::SetterOf<decltype(Setter)>;
        using Service = typename Traits::ServiceType;
        static_assert(std::is_base_of_v<typename Traits::OwnerType, T>,
                      "the setter must belong to the object's class");
        static_assert(std::is_abstract_v<Service>, "only interface-typed properties are injected");
        if (void* resolved = ResolveDependency(typeid(Service))) {
            (instance.*Setter)(static_cast<Service*>(resolved));
        }
    }
};

// The common base the container gives every object it builds, so that the `Activated` hook can
// ask a built object for any role interface it implements.
class ContainerObject {
public:
    virtual ~ContainerObject() = default;
};

namespace detail {

template <class TImpl> class Built final : public TImpl, public ContainerObject {
public:
    using TImpl::TImpl;
};

template <class T>
concept DeclaresInjection = requires {
    typename T::Inject;
};

} // namespace detail

// An object the container has just built, as the `Activated` handlers see it.
class ActivatedInstance {
public:
    ActivatedInstance(ContainerObject& object, const std::type_info& type) : _object(&object), _type(&type) {}

    // The object as role R (an interface it implements), or nullptr.
    template <class R> R* As() const { return dynamic_cast<R*>(_object); }
    // The implementation type that was built.
    const std::type_info& Type() const { return *_type; }

private:
    ContainerObject* _object;
    const std::type_info* _type;
};

class ServiceManager;

// Fills a container with registrations; the game's registration list implements it.
class IServiceLocatorConfig {
public:
    virtual ~IServiceLocatorConfig() = default;
    virtual void ConfigureServiceLocator(ServiceManager& locator) = 0;
};

// The game's dependency-injection container: an ordered list of registrations (type, optional key,
// factory). The list order is the order of first registration of each (type, key) pair and is the
// build order of LoadServices. The container owns every object it builds until it is destroyed
// (in reverse build order, so dependents go before their dependencies). Main thread only.
class ServiceManager final : public IServiceLocator, public IDependencyInjector {
public:
    using FactoryMethod = std::function<void*(ServiceManager&)>;

    struct ContainerEntry {
        ServiceKey Key;
        std::type_index Service;
        std::shared_ptr<const FactoryMethod> Factory;
    };

    ServiceManager();
    // An empty container filled by config (when given).
    explicit ServiceManager(IServiceLocatorConfig* config);
    ~ServiceManager() override;
    ServiceManager(const ServiceManager&) = delete;
    ServiceManager& operator=(const ServiceManager&) = delete;

    // Built on first use, the same object on every later use.
    template <class TService, class TImpl = TService>
    void RegisterSingleton(const ServiceKey& key = std::nullopt);

    // A new object on every use.
    template <class TService, class TImpl = TService>
    void RegisterPerRequest(const ServiceKey& key = std::nullopt);

    // Resolves TTarget (without a key) on every use, so the alias yields the target's object.
    template <class TAlias, class TTarget> void RegisterAlias(const ServiceKey& key = std::nullopt);

    // The primitive under every registration: finds or creates the entry for (T, key) and sets
    // its factory.
    template <class T>
    void RegisterHandler(const ServiceKey& key, std::function<T*(ServiceManager&)> handler);

    // Builds TImpl now: resolves its declared dependencies, constructs it, raises Activated, keeps
    // it. Throws std::logic_error when TImpl is already being built further up the call chain.
    template <class TImpl> TImpl* BuildInstance();

    // Property injection: the same as InjectDependencies.
    template <class T> void BuildUp(T& instance) { InjectDependencies(instance); }

    // Calls the factory of every entry once, in list order (entries added meanwhile included).
    // The first exception stops the loading and reaches the caller.
    void LoadServices();

    using IServiceLocator::HasService;
    // Whether any entry bears this key, whatever its type.
    bool HasService(const ServiceKey& key) const;

    bool HasEntry(std::type_index service, const ServiceKey& key) const override;
    void* GetInstance(std::type_index service, const ServiceKey& key) override;
    void RegisterInstanceOf(std::type_index service, const ServiceKey& key, void* implementation) override;

    // Raised for every object the container constructs, inside the build and before a singleton
    // is stored; objects registered as instances are never announced.
    platform::Event<const ActivatedInstance&>& Activated() { return *_activated; }

    const std::vector<ContainerEntry>& Entries() const { return _entries; }

    // A look-up that found nothing and whose type and key still have no entry: a feature behind
    // it does nothing. A look-up answered later (a service registered after its first user asked)
    // is not one.
    struct UnansweredLookup {
        std::string Type;
        ServiceKey Key;
        bool operator==(const UnansweredLookup&) const = default;
    };
    // By type name, then key.
    std::vector<UnansweredLookup> UnansweredLookups() const;

protected:
    void* ResolveDependency(std::type_index service) override { return GetInstance(service, std::nullopt); }

private:
    std::optional<std::size_t> GetEntry(std::type_index service, const ServiceKey& key) const;
    void SetFactory(std::type_index service, const ServiceKey& key, FactoryMethod factory);
    void Announce(ContainerObject& object, const std::type_info& type);

    // How one entry of an `Inject` list reaches the constructor.
    template <class Owner, class Spec> struct Argument {
        // Converts to a pointer as well, for constructors not yet taking references.
        struct Required {
            Spec& service;
            operator Spec&() const { return service; }
            operator Spec*() const { return &service; }
        };
        static Required Resolve(ServiceManager& container) {
            Spec* service = container.GetService<Spec>();
            if (service == nullptr) {
                throw std::logic_error("Missing dependency " + TypeName(typeid(Spec)) + " of " +
                                       TypeName(typeid(Owner)));
            }
            return Required{*service};
        }
    };
    template <class Owner, class T> struct Argument<Owner, Optional<T>> {
        static T* Resolve(ServiceManager& container) { return container.GetService<T>(); }
    };
    template <class Owner, class T> struct Argument<Owner, Later<T>> {
        static Later<T> Resolve(ServiceManager& container) { return Later<T>(container); }
    };

    template <class TImpl, class... Specs>
    std::unique_ptr<detail::Built<TImpl>> Construct(Inject<Specs...>*) {
        // A braced list evaluates left to right, so dependencies are built in declaration order.
        std::tuple<decltype(Argument<TImpl, Specs>::Resolve(*this))...> arguments{
            Argument<TImpl, Specs>::Resolve(*this)...};
        return std::apply(
            [](auto&&... resolved) {
                return std::make_unique<detail::Built<TImpl>>(std::forward<decltype(resolved)>(resolved)...);
            },
            std::move(arguments));
    }

    // Marks a registration as being built for the duration of one build.
    struct BuildGuard {
        explicit BuildGuard(bool& flag, const std::type_info& type) : _flag(flag) {
            if (_flag) {
                throw std::logic_error("Dependency cycle while building " + TypeName(type));
            }
            _flag = true;
        }
        ~BuildGuard() { _flag = false; }
        BuildGuard(const BuildGuard&) = delete;
        BuildGuard& operator=(const BuildGuard&) = delete;
        bool& _flag;
    };

    std::vector<ContainerEntry> _entries;
    // The positions in _entries of each type's entries, in list order.
    std::unordered_map<std::type_index, std::vector<std::size_t>> _entriesByService;
    std::vector<std::unique_ptr<ContainerObject>> _owned;
    // Held by pointer so that the many includers of this header need not see the event machinery.
    std::unique_ptr<platform::Event<const ActivatedInstance&>> _activated;
    // Every (type, key) a look-up missed, kept cheaply: the names are made only for a report.
    std::unordered_map<std::type_index, std::vector<ServiceKey>> _missed;
};

template <class TService, class TImpl> void ServiceManager::RegisterSingleton(const ServiceKey& key) {
    static_assert(std::is_convertible_v<TImpl*, TService*>,
                  "the implementation must derive from the service type");
    struct Slot {
        TService* instance = nullptr;
        bool building = false;
    };
    auto slot = std::make_shared<Slot>();
    SetFactory(typeid(TService), key, [slot](ServiceManager& container) -> void* {
        if (slot->instance == nullptr) {
            BuildGuard guard(slot->building, typeid(TImpl));
            // Stored only after the build (and its Activated) has completed; a throwing
            // constructor leaves the slot empty for the next attempt.
            TService* built = container.BuildInstance<TImpl>();
            slot->instance = built;
        }
        return static_cast<void*>(slot->instance);
    });
}

template <class TService, class TImpl> void ServiceManager::RegisterPerRequest(const ServiceKey& key) {
    static_assert(std::is_convertible_v<TImpl*, TService*>,
                  "the implementation must derive from the service type");
    auto building = std::make_shared<bool>(false);
    SetFactory(typeid(TService), key, [building](ServiceManager& container) -> void* {
        BuildGuard guard(*building, typeid(TImpl));
        TService* built = container.BuildInstance<TImpl>();
        return static_cast<void*>(built);
    });
}

template <class TAlias, class TTarget> void ServiceManager::RegisterAlias(const ServiceKey& key) {
    static_assert(std::is_convertible_v<TTarget*, TAlias*>,
                  "the alias target must derive from the alias type");
    SetFactory(typeid(TAlias), key, [](ServiceManager& container) -> void* {
        TAlias* target = container.GetService<TTarget>();
        return static_cast<void*>(target);
    });
}

template <class T>
void ServiceManager::RegisterHandler(const ServiceKey& key, std::function<T*(ServiceManager&)> handler) {
    if (!handler) {
        throw std::invalid_argument("handler");
    }
    SetFactory(typeid(T), key, [handler = std::move(handler)](ServiceManager& container) -> void* {
        return static_cast<void*>(handler(container));
    });
}

template <class TImpl> TImpl* ServiceManager::BuildInstance() {
    static_assert(!std::is_final_v<TImpl>,
                  "the container builds a subclass of each implementation; do not mark it final");
    static_assert(!std::is_abstract_v<TImpl>, "an abstract class cannot be built");
    std::unique_ptr<detail::Built<TImpl>> object;
    if constexpr (detail::DeclaresInjection<TImpl>) {
        object = Construct<TImpl>(static_cast<typename TImpl::Inject*>(nullptr));
    } else {
        object = std::make_unique<detail::Built<TImpl>>();
    }
    TImpl* typed = object.get();
    ContainerObject& announced = *object;
    // Kept before it is announced: a handler that throws must not leave others holding a dead object.
    _owned.push_back(std::move(object));
    Announce(announced, typeid(TImpl));
    return typed;
}

} // namespace mirelon::kernel
