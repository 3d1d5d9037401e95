#pragma once

#include "kernel/services/ServiceManager.h"

#include <functional>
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

    // The registration of an entry, or nullptr when no layer provides it (yet).
    const Registration* Find(std::string_view entryName) const;
    const std::vector<Registration>& Seams() const { return _seams; }

private:
    std::vector<std::pair<std::string, Registration>> _entries;
    std::vector<Registration> _seams;
};

} // namespace mirelon::kernel
