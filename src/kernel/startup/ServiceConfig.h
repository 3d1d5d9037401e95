#pragma once

#include "kernel/services/ServiceManager.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::kernel {

class ServiceCatalog;

// One entry of the game's registration list: registered as Service, built as Implementation
// (an alias resolves whatever Implementation resolves to).
struct ServiceEntry {
    int Number;
    std::string_view Service;
    std::string_view Implementation;
    bool Alias;
};

// The one place where the game's services are registered, in a fixed order that is also their
// build order, the order of updatables in the updater and of initialisables within a phase.
// The registrations themselves come from the catalogue each layer fills; an entry no layer
// registers is skipped (and logged once, when the list is registered).
class ServiceConfig final : public IServiceLocatorConfig {
public:
    explicit ServiceConfig(const ServiceCatalog& catalog) : _catalog(catalog) {}

    // The full list, in registration order.
    static std::span<const ServiceEntry> Entries();

    // Registers every entry the catalogue provides, in list order.
    void ConfigureServiceLocator(ServiceManager& locator) override;

    // Names of the entries registered and skipped by the last ConfigureServiceLocator.
    const std::vector<std::string>& Registered() const { return _registered; }
    const std::vector<std::string>& Skipped() const { return _skipped; }

private:
    const ServiceCatalog& _catalog;
    std::vector<std::string> _registered;
    std::vector<std::string> _skipped;
};

} // namespace mirelon::kernel
