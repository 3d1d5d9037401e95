#pragma once

#include "kernel/services/ServiceManager.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace corvane::services::core {
class ServiceManager;
}
namespace corvane::services::initializeable {
class IInitializeableService;
}
namespace mirelon::platform {
struct DeviceInfo;
}

namespace mirelon::kernel {

class IConfig;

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

    template <class TService, class TImpl = TService> void AddSingleton(std::string entryName) {
        Add(std::move(entryName),
            [](ServiceManager& locator) { locator.RegisterSingleton<TService, TImpl>(); });
    }
    template <class TAlias, class TTarget> void AddAlias(std::string entryName) {
        Add(std::move(entryName), [](ServiceManager& locator) { locator.RegisterAlias<TAlias, TTarget>(); });
    }

    // An alias between two interfaces of one object (IBalanceProvider and IPaymentManager of the
    // wallet): TAlias resolves to TTarget's object when that object implements it, else to null.
    template <class TAlias, class TTarget> void AddCrossAlias(std::string entryName) {
        Add(std::move(entryName),
            [](ServiceManager& locator) { RegisterCrossAlias<TAlias, TTarget>(locator); });
    }
    // An entry whose object is made by the layer's own factory (a value type whose constructor
    // takes functions rather than services). Built once, on first use; the registration owns it,
    // so it outlives every object the container built. Not announced through Activated.
    template <class TService>
    void AddFactory(std::string entryName,
                    std::function<std::unique_ptr<TService>(ServiceManager&)> factory) {
        Add(std::move(entryName), [factory = std::move(factory)](ServiceManager& locator) {
            RegisterFactory<TService>(locator, factory);
        });
    }
    template <class TService>
    static void RegisterFactory(ServiceManager& locator,
                                std::function<std::unique_ptr<TService>(ServiceManager&)> factory) {
        auto slot = std::make_shared<std::unique_ptr<TService>>();
        locator.RegisterHandler<TService>(
            std::nullopt, [slot, factory = std::move(factory)](ServiceManager& services) -> TService* {
                if (!*slot) {
                    *slot = factory(services);
                }
                return slot->get();
            });
    }
    template <class TAlias, class TTarget> static void RegisterCrossAlias(ServiceManager& locator) {
        locator.RegisterHandler<TAlias>(std::nullopt, [](ServiceManager& services) -> TAlias* {
            return dynamic_cast<TAlias*>(services.GetService<TTarget>());
        });
    }

    template <class TSeam, class TService> void AddSeam() {
        if constexpr (std::is_convertible_v<TService*, TSeam*>) {
            _seams.push_back([](ServiceManager& locator) { locator.RegisterAlias<TSeam, TService>(); });
        } else {
            _seams.push_back([](ServiceManager& locator) { RegisterCrossAlias<TSeam, TService>(locator); });
        }
    }

    // Objects registered as instances before the list (the web message queue under its key):
    // the function registers them and answers what keeps them alive; the scene root holds that
    // until the container is gone. Instances are not routed to the updater or the initializer.
    using InstanceRegistration = std::function<std::shared_ptr<void>(ServiceManager&)>;
    void AddInstances(InstanceRegistration registration) { _instances.push_back(std::move(registration)); }
    const std::vector<InstanceRegistration>& Instances() const { return _instances; }

    // The language service of the maker's packages, which the login waits for: the layer that owns
    // it registers it with the package registry and answers it. Without one the scene root uses
    // a stand-in that is ready one frame after it starts.
    using LanguageServiceRegistration =
        std::function<corvane::services::initializeable::IInitializeableService&(
            corvane::services::core::ServiceManager&, const platform::DeviceInfo&)>;
    void SetLanguageService(LanguageServiceRegistration registration) {
        _languageService = std::move(registration);
    }
    const LanguageServiceRegistration& LanguageService() const { return _languageService; }

    // Package services of higher layers (the payment service): registered with the package
    // registry after the language service and before the serialisation service, so that the
    // loading sequence runs them by their priority. The game container is not loaded yet when
    // they register; they resolve what they need from it later.
    using PackageServiceRegistration =
        std::function<void(corvane::services::core::ServiceManager&, ServiceManager&, const IConfig&)>;
    void AddPackageService(PackageServiceRegistration registration) {
        _packageServices.push_back(std::move(registration));
    }
    const std::vector<PackageServiceRegistration>& PackageServices() const { return _packageServices; }

    // The registration of an entry, or nullptr when no layer provides it.
    const Registration* Find(std::string_view entryName) const;
    const std::vector<Registration>& Seams() const { return _seams; }

private:
    std::vector<std::pair<std::string, Registration>> _entries;
    std::vector<Registration> _seams;
    std::vector<InstanceRegistration> _instances;
    LanguageServiceRegistration _languageService;
    std::vector<PackageServiceRegistration> _packageServices;
};

} // namespace mirelon::kernel
