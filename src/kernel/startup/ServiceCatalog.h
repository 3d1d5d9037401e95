#pragma once

#include "kernel/services/ServiceManager.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirelon::kernel {

// Registration functions of the entries of the game's fixed registration list, by entry name
// ("IUserManager", "ConfigVersionService"). Each layer adds the entries whose types it owns
// (kernel::AddKernelServices, server::AddServerServices, ...); the executable fills one catalogue
// and hands it to the scene root, whose ServiceConfig registers the entries in the list's order.
//
// Seams: the kernel reaches higher layers through interfaces it owns (IUserLogin ...). A layer
// whose service implements such an interface names it with AddSeam; the scene root registers
// the seam as an alias of that service once the list is registered.
class ServiceCatalog {
public:
    using Registration = std::function<void(ServiceManager&)>;

    // Throws std::logic_error when the entry already has a registration.
    void Add(std::string entryName, Registration registration);

    template <class TService, class TImpl = TService>
    void AddSingleton(std::string entryName) {
        Add(std::move(entryName), [](ServiceManager& locator) { locator.RegisterSingleton<TService, TImpl>(); });
    }
    template <class TAlias, class TTarget>
    void AddAlias(std::string entryName) {
        Add(std::move(entryName), [](ServiceManager& locator) { locator.RegisterAlias<TAlias, TTarget>(); });
    }

    template <class TSeam, class TService>
    void AddSeam() {
        _seams.push_back([](ServiceManager& locator) { locator.RegisterAlias<TSeam, TService>(); });
    }

    // Objects registered as instances before the list (the web message queue under its key):
    // the function registers them and answers what keeps them alive; the scene root holds that
    // until the container is gone. Instances are not routed to the updater or the initializer.
    using InstanceRegistration = std::function<std::shared_ptr<void>(ServiceManager&)>;
    void AddInstances(InstanceRegistration registration) { _instances.push_back(std::move(registration)); }
    const std::vector<InstanceRegistration>& Instances() const { return _instances; }

    // The registration of an entry, or nullptr when no layer provides it (yet).
    const Registration* Find(std::string_view entryName) const;
    const std::vector<Registration>& Seams() const { return _seams; }

private:
    std::vector<std::pair<std::string, Registration>> _entries;
    std::vector<Registration> _seams;
    std::vector<InstanceRegistration> _instances;
};

} // namespace mirelon::kernel
