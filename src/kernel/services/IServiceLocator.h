#pragma once

#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace mirelon::kernel {

// A registration key; absent for an ordinary registration.
using ServiceKey = std::optional<std::string>;

// What the rest of the game sees of the service container. Lookups return borrowed pointers:
// the container owns what it built, and an unregistered type yields nullptr.
class IServiceLocator {
public:
    virtual ~IServiceLocator() = default;

    template <class T> bool HasService(const ServiceKey& key = std::nullopt) const {
        return HasEntry(typeid(T), key);
    }

    template <class T> T* GetService(const ServiceKey& key = std::nullopt) {
        // The entry for T only ever yields a T*, erased to void* from exactly that type.
        return static_cast<T*>(GetInstance(typeid(T), key));
    }

    // Registers an object the container did not build; the caller keeps it alive.
    template <class T> void RegisterInstance(const ServiceKey& key, T* implementation) {
        RegisterInstanceOf(typeid(T), key, static_cast<void*>(implementation));
    }

    // Type-erased primitives behind the templates above.
    virtual bool HasEntry(std::type_index service, const ServiceKey& key) const = 0;
    virtual void* GetInstance(std::type_index service, const ServiceKey& key) = 0;
    virtual void RegisterInstanceOf(std::type_index service, const ServiceKey& key, void* implementation) = 0;
};

} // namespace mirelon::kernel
