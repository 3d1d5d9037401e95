/*
 * Keeps registrations as an ordered list of factories plus an index from type to list positions. A
 * look-up finds its entry through GetEntry and runs the factory, which may call back into the
 * container to resolve dependencies or register more. Look-ups that find nothing are remembered
 * for UnansweredLookups.
 */
#include "kernel/services/ServiceManager.h"

#include "kernel/services/ServiceLocator.h"
#include "platform/core/Event.h"

#include <algorithm>
#include <tuple>

namespace mirelon::kernel {

ServiceManager::ServiceManager()
    : _activated(std::make_unique<platform::Event<const ActivatedInstance&>>()) {}

// The delegated constructor has finished before config runs, so if config throws, the destructor
// still runs and tears down whatever was already built.
ServiceManager::ServiceManager(IServiceLocatorConfig* config) : ServiceManager() {
    if (config != nullptr) {
        config->ConfigureServiceLocator(*this);
    }
}

ServiceManager::~ServiceManager() {
    // Withdrawn first, so a service destructor that asks for the installed locator no longer
    // reaches this half-destroyed container.
    ServiceLocator::Withdraw(this);
    // Dependents were built after their dependencies: tear down in reverse build order.
    while (!_owned.empty()) {
        _owned.pop_back();
    }
}

void ServiceManager::Announce(ContainerObject& object, const std::type_info& type) {
    _activated->Raise(ActivatedInstance(object, type));
}

std::optional<std::size_t> ServiceManager::GetEntry(std::type_index service, const ServiceKey& key) const {
    // Only the type's own entries are visited: the frame's look-ups (many of services never
    // registered) no longer walk the whole container.
    const auto own = _entriesByService.find(service);
    // SetFactory creates a type's position list and appends to it at once, so a type found here
    // has at least one entry and front() below is valid.
    if (own == _entriesByService.end()) {
        return std::nullopt;
    }
    if (key.has_value()) {
        for (const std::size_t i : own->second) {
            if (_entries[i].Key == key) {
                return i;
            }
        }
        return std::nullopt;
    }
    for (const std::size_t i : own->second) {
        if (!_entries[i].Key.has_value()) {
            return i;
        }
    }
    // A keyless lookup falls back to the first keyed entry of the type.
    return own->second.front();
}

void ServiceManager::SetFactory(std::type_index service, const ServiceKey& key, FactoryMethod factory) {
    auto shared = std::make_shared<const FactoryMethod>(std::move(factory));
    // A singleton's slot lives inside its factory, so re-registering one that is already built
    // starts with an empty slot: the next look-up builds a second object while the first stays in
    // _owned.
    if (auto found = GetEntry(service, key)) {
        // Re-registration keeps the entry's first place in the build order.
        _entries[*found].Factory = std::move(shared);
        return;
    }
    _entries.push_back(ContainerEntry{key, service, std::move(shared)});
    // Positions stay valid when _entries reallocates, and entries are never erased; the third
    // registration is stored as 2.
    _entriesByService[service].push_back(_entries.size() - 1);
}

bool ServiceManager::HasService(const ServiceKey& key) const {
    for (const auto& entry : _entries) {
        if (entry.Key == key) {
            return true;
        }
    }
    return false;
}

bool ServiceManager::HasEntry(std::type_index service, const ServiceKey& key) const {
    return GetEntry(service, key).has_value();
}

void* ServiceManager::GetInstance(std::type_index service, const ServiceKey& key) {
    auto found = GetEntry(service, key);
    if (!found) {
        std::vector<ServiceKey>& keys = _missed[service];
        // Each missed key is kept once per type, so a look-up repeated every frame does not grow
        // the list.
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.push_back(key);
        }
        return nullptr;
    }
    // Held for the call: the factory may register entries (moving the list) or replace itself.
    std::shared_ptr<const FactoryMethod> factory = _entries[*found].Factory;
    return (*factory)(*this);
}

void ServiceManager::RegisterInstanceOf(std::type_index service, const ServiceKey& key,
                                        void* implementation) {
    // The container only passes this pointer on and never adds it to _owned, so the object must
    // outlive its use here.
    SetFactory(service, key, [implementation](ServiceManager&) { return implementation; });
}

std::vector<ServiceManager::UnansweredLookup> ServiceManager::UnansweredLookups() const {
    std::vector<UnansweredLookup> unanswered;
    for (const auto& [service, keys] : _missed) {
        for (const ServiceKey& key : keys) {
            if (!GetEntry(service, key).has_value()) {
                unanswered.push_back(UnansweredLookup{TypeName(service), key});
            }
        }
    }
    // The map yields types in no fixed order; sorting makes the report repeatable, with a keyless
    // miss ahead of keyed ones of the same type.
    std::sort(unanswered.begin(), unanswered.end(), [](const UnansweredLookup& a, const UnansweredLookup& b) {
        return std::tie(a.Type, a.Key) < std::tie(b.Type, b.Key);
    });
    return unanswered;
}

void ServiceManager::LoadServices() {
    // Indexed, with the size read again on each pass, because a factory may append entries and
    // reallocate the list, which would invalidate iterators.
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        std::shared_ptr<const FactoryMethod> factory = _entries[i].Factory;
        (*factory)(*this);
    }
}

} // namespace mirelon::kernel
